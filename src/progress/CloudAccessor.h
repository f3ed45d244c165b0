#pragma once
// CloudAccessor: the shared accessor of the cloud progress with the two flows that read the
// cloud (updateProgress, restoreProgress); the game's operations are virtual and live in
// MainCloudAccessor. Used only while the cloud folder is available and the player has switched
// cloud saving on ("PREFS_CLOUD_STORAGE_ON"). Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "framework/YObject.h"
#include "progress/CloudStorage.h"

class YDictionary;

// What the accessor asks of the screens above it; the root controller answers.
class CloudScreens {
public:
    virtual ~CloudScreens() = default;
    // The root's active child is the main menu (child 2).
    virtual bool isMenuActive() = 0;
    // The offer to switch cloud saving on, in the current view.
    virtual void showCloudPopup() = 0;
    virtual void showRestoreStatusPopup(bool ok) = 0;
    // The menu rebuilds its level select the next time it shows it.
    virtual void markLevelSelectForRebuild() = 0;
};

// The achievements' stored percents, as the merge reads and applies them.
class CloudAchievements {
public:
    struct Entry {
        std::string fullId; // the game service's id: prefix, application id, ".", name
        std::string name;   // "acRopesCut500"
    };
    virtual ~CloudAchievements() = default;
    virtual std::vector<Entry> list() = 0;
    virtual double storedPercent(const std::string& fullId) = 0;
    // Not saved: the apply saves once.
    virtual void setStoredPercent(const std::string& fullId, double percent) = 0;
    // The game service client sends its stored achievements again.
    virtual void reportStored() = 0;
    // The game service's provider ("GameCenter" here).
    virtual std::string providerName() = 0;
};

class CloudAccessor : public YObject, public CloudStorageDelegate {
public:
    // Stores the shared accessor (retained; null lets it go) and sets the cloud store up with it
    // as the delegate.
    static void setup(CloudAccessor* accessor);
    static CloudAccessor* sharedInstance();
    // The folder is available and cloud saving is switched on.
    static bool isTurnedOn();

    virtual void processCloudProgress(YDictionary* cloud) = 0;
    virtual YDictionary* getLocalProgress() = 0;
    virtual YDictionary* mergeProgresses(YDictionary* local, YDictionary* cloud) = 0;
    virtual void applyProgress(YDictionary* progress) = 0;
    // Under the folder's lock: the local progress merged with the cloud's, written back, the
    // stock restored, and with `apply` the merge applied here. Skipped when the lock cannot be had.
    virtual void updateProgress(bool apply);
    // The cloud's progress applied as it is; an empty cloud applies nothing and reports failure.
    virtual void restoreProgress();
    virtual void updatePurchases() = 0;
    virtual void tryToRestorePurchases() = 0;
    virtual void showCloudNotificationPopup() = 0;
    virtual void showRestorePopup(bool success) = 0;
    void onCloudDataChanged() override = 0;
    virtual void refresh(std::function<void(bool)> callback) = 0;
};
