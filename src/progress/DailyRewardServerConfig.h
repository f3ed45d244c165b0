#pragma once
// The daily gift's part of the remote configuration: it sends the stored gift ticket with each
// request, reads the gift lists and the gift period, and decides whether a gift is due: the server
// names a new period (a ticket other than the stored one) after at least one period has passed.
// The first ticket ever seen is only stored. Main thread only.
#include "progress/ServerConfigManager.h"

#include "progress/DailyReward.h"

class DailyRewardServerConfig : public ServerConfigManagerDelegate {
public:
    // The process's one, made on first use.
    static DailyRewardServerConfig* instance();

    DailyRewardServerConfig() = default;
    ~DailyRewardServerConfig() override;
    DailyRewardServerConfig(const DailyRewardServerConfig&) = delete;
    DailyRewardServerConfig& operator=(const DailyRewardServerConfig&) = delete;

    // "gift_time_ticket=<encoded ticket>" when a ticket is stored; else empty.
    YArray<YString>* getRequestParams() override;
    void onXmlLoadedFromServer(XMLNode* root) override;
    // Stores the current ticket as the one given, saved at once: the gift screen has been shown,
    // and a quit right after must not offer the same period again.
    void updateTimeTicket();
    // Grants a gift of the gift screen into the stock, with the period's ticket in the same save:
    // a stop right after a grant must neither lose it nor give the period's gift again. Says
    // "DAILYGIFT_GIFT_TAKEN"; false (nothing granted) for NO_GIFT or an unknown kind.
    bool grantGift(const gift& g);
    // Null before a document with a daily gift node has come in this run.
    DailyReward* getReward() const { return reward; }

    YString* timeTicket = nullptr; // retained
    int periodsPassed = 0;
    DailyReward* reward = nullptr; // retained
};
