#pragma once
// FreeSuperpowersChecker: takes a pushed superpower gift in as the pending gift of the save data.
// It is the periodic-update delegate registered when tracking is set up; each dispatch reads the
// list of pushed values (ApplicationFunctionality::getPushedMetadata): entry 0 the gift's stamp,
// 1 the amount, 2 the header, 3 the body. A phone's notification would fill the list; on the
// desktop the remote configuration's gift does (PushedGiftServerConfig). The list is emptied when
// read, so a value is taken in once. Main thread only.
#include "progress/PeriodicalUpdateDispatcher.h"

class FreeSuperpowersChecker : public PeriodicalUpdateDispatcherDelegate {
public:
    Y_OBJECT_ALLOC(FreeSuperpowersChecker)

    // The process's one, made on first use and never destroyed.
    static FreeSuperpowersChecker* sharedInstance();

    FreeSuperpowersChecker* init() override { return this; }
    // The intake: with an amount in the list, stores amount, header and body (those given), the
    // stamp as the pending time, and a fresh digest, saved at once.
    void firePeriodicalUpdate() override;
    // True when no digest is stored or the stored one matches the pending gift.
    static bool isGiftHashValid();
};
