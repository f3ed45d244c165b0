/*
 * Holds the one shared accessor and runs the two sync flows in a fixed order, leaving each
 * game-specific step to virtual methods. An update merges both sides and writes the cloud; a
 * restore reads the cloud and replaces the local progress.
 */
#include "progress/CloudAccessor.h"

#include "framework/YDictionary.h"
#include "framework/YString.h"
#include "progress/MainPreferences.h"

namespace {

CloudAccessor*& shared()
{
    static CloudAccessor* accessor = nullptr;
    return accessor;
}

bool cloudSwitchedOn()
{
    MainPreferences* preferences = MainPreferences::shared();
    return preferences && preferences->getBooleanForKey(YString::createWithAscii("PREFS_CLOUD_STORAGE_ON", -1));
}

} // namespace

void CloudAccessor::setup(CloudAccessor* accessor)
{
    // Retained before the old one is released, so passing the current accessor again does not
    // destroy it.
    if (accessor)
        accessor->retain();
    if (shared())
        shared()->release();
    shared() = accessor;
    if (accessor)
        CloudStorage::setup(accessor);
    else
        CloudStorage::reset();
}

CloudAccessor* CloudAccessor::sharedInstance()
{
    return shared();
}

bool CloudAccessor::isTurnedOn()
{
    return cloudSwitchedOn() && CloudStorage::isAvailable();
}

void CloudAccessor::updateProgress(bool apply)
{
    if (!isTurnedOn())
        return;
    // Read, merge and write under one hold, so that another install's write between them is
    // never lost.
    CloudStorage::Hold hold;
    if (!hold.held())
        return;
    YDictionary* local = getLocalProgress();
    YDictionary* cloud = CloudStorage::getCloudProgress();
    // With no cloud progress yet, the local progress is written as it is and becomes the first
    // copy there.
    YDictionary* result = local;
    if (cloud) {
        // Runs before the merge, so mergeProgresses() gets the processed cloud data.
        processCloudProgress(cloud);
        result = mergeProgresses(local, cloud);
    }
    CloudStorage::saveProgressInCloud(result);
    tryToRestorePurchases();
    // Without apply, the merged result reaches the cloud but is not applied to the local progress.
    if (apply)
        applyProgress(result);
}

void CloudAccessor::restoreProgress()
{
    if (!isTurnedOn())
        return;
    YDictionary* cloud = CloudStorage::getCloudProgress();
    // Nothing in the cloud is nothing restored: the local progress stays and the player is told.
    const bool found = cloud && cloud->count() > 0;
    if (found) {
        processCloudProgress(cloud);
        applyProgress(cloud);
        tryToRestorePurchases();
    }
    showRestorePopup(found);
}
