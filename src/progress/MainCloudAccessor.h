#pragma once
// MainCloudAccessor: the game's cloud accessor. It builds the local progress dictionary from the
// save data, merges it with the cloud's, applies a dictionary back, copies the stock to and from
// the cloud, and asks the screens for the cloud popups.
//
// What the cloud holds is checked against the game's ranges (pack and level status 0-2, star bits
// 0-31, scores 0-6000, snowflakes 0-40, percents 0-100): a value outside its range counts as
// missing in the merge and is never applied.
#include "progress/CloudAccessor.h"

class MainCloudAccessor : public CloudAccessor {
public:
    Y_OBJECT_ALLOC(MainCloudAccessor)

    // The achievements are the game's table with their percents in the save.
    MainCloudAccessor* init() override;

    // Where the popups go and where the achievement percents come from; either may be null.
    void setScreens(CloudScreens* screens) { screens_ = screens; }
    void setAchievements(CloudAchievements* achievements) { achievements_ = achievements; }

    void processCloudProgress(YDictionary* cloud) override {}
    YDictionary* getLocalProgress() override;
    YDictionary* mergeProgresses(YDictionary* local, YDictionary* cloud) override;
    void applyProgress(YDictionary* progress) override;
    void updatePurchases() override;
    void tryToRestorePurchases() override;
    // The record under the old install id, its superpower digest renewed when it is valid in
    // the old form.
    YDictionary* tryToRestoreOldPurchases();
    void showCloudNotificationPopup() override;
    void showRestorePopup(bool success) override;
    void onCloudDataChanged() override;
    void refresh(std::function<void(bool)> callback) override {}
    // Sends every stored percent again when the provider is the other platform's; never here.
    void patchSocialGamingNetwork();

    // The offer was shown in this run.
    bool notificationShowedThisLaunch = false;

private:
    CloudScreens* screens_ = nullptr;
    CloudAchievements* achievements_ = nullptr;
};
