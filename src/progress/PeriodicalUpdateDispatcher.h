#pragma once
// PeriodicalUpdateDispatcher: objects that want to be called now and then while the game runs.
// A few moments of the game ask it; it calls every registered object when more than a minute of
// wall-clock time has passed since its last dispatch, a time kept across launches in
// "PREFS_LAST_PERIODICAL_UPDATE". Objects stay registered for the life of the process. Main thread
// only.
#include "framework/YObject.h"

template <class T> class YArray;

class PeriodicalUpdateDispatcherDelegate : public YObject {
public:
    virtual void firePeriodicalUpdate() = 0;
};

class PeriodicalUpdateDispatcher : public YObject {
public:
    Y_OBJECT_ALLOC(PeriodicalUpdateDispatcher)

    // The process's one, made on first use and never destroyed.
    static PeriodicalUpdateDispatcher* sharedInstance();

    PeriodicalUpdateDispatcher* init() override;
    void dealloc() override;
    // False for null or for an object already registered; else it is kept (retained).
    bool registerForPeriodicalUpdates(PeriodicalUpdateDispatcherDelegate* delegate);
    // Calls every registered object and stores the time, when the last dispatch is more than 60 s
    // ago (a clock set back waits until it passes the stored time by 60 s).
    void checkForUpdate();

    YArray<PeriodicalUpdateDispatcherDelegate>* delegates;
    // Seconds since 1970 of the wall clock; tests set their own.
    double (*clock)();
};
