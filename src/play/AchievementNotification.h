#pragma once
// The banner that slides up from the bottom edge when an achievement completes. Banners queue and
// show one at a time, each 3.0 s (0.5 s in, 2.0 s still, 0.5 s out), on the current view of the
// root's current controller; screens pause the queue before they change their view and continue it
// after. Main thread only.
#include "graphics/element/BaseElement.h"
#include "graphics/timeline/TimelineDelegate.h"
#include "framework/YArray.h"

class Achievement;

class AchievementNotificationView : public BaseElement {
public:
    virtual AchievementNotificationView* initWithAchievement(const Achievement* achievement) { return this; }
    virtual void playNext() {}
};

class AchievementNotificationFabric {
public:
    virtual ~AchievementNotificationFabric() = default;
    // A new view, autoreleased.
    virtual AchievementNotificationView* createWithAchievement(const Achievement* achievement) = 0;
};

class MainAchievementNotificationView : public AchievementNotificationView, public TimelineDelegate {
public:
    Y_OBJECT_ALLOC(MainAchievementNotificationView)

    MainAchievementNotificationView* initWithAchievement(const Achievement* achievement) override;
    void playNext() override;
    void timelineFinished(Timeline* timeline) override;

    const Achievement* achievement = nullptr;
};

class MainAchievementsNotificationFabric : public AchievementNotificationFabric {
public:
    AchievementNotificationView* createWithAchievement(const Achievement* achievement) override;
};

class AchievementNotification {
public:
    static void setup(AchievementNotificationFabric* fabric);
    // Queues a banner; the first in the queue starts at once.
    static AchievementNotificationView* addAchievement(const Achievement* achievement);
    static AchievementNotificationView* addAchievementForID(YString* fullId);
    // Before a screen changes its view: a banner on screen goes; one not started stays queued.
    static void pauseQueue();
    // After the change: the first queued banner starts on the new view.
    static void continueQueue();
    static AchievementNotificationView* popQueue();
    static void removeElementQueue(AchievementNotificationView* view);
    static int queueSize();
    // Empties the queue (the root's teardown).
    static void cleanUp();
};
