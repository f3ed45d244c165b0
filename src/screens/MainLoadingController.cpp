#include "screens/MainLoadingController.h"

#include <unistd.h>

#include "framework/ResourceLookup.h"
#include "resources/ResourceMgr.h"

namespace {

ResourceMgr* manager()
{
    return dynamic_cast<ResourceMgr*>(resourceMgr);
}

} // namespace

MainLoadingController* MainLoadingController::initWithParent(ViewController* newParent)
{
    MainAbstractLoadingController::initWithParent(newParent);
    return this;
}

void MainLoadingController::activate()
{
    loadFailureShown = false;
    MainAbstractLoadingController::activate();
}

void MainLoadingController::update(float dt)
{
    if (counting && !loadFailureShown && batchFailed()) {
        loadFailureShown = true;
        counting = false;
        showLoadFailure();
    }
    MainAbstractLoadingController::update(dt);
}

float MainLoadingController::getPercentLoaded()
{
    ResourceMgr* resources = manager();
    return resources ? resources->getPercentLoaded() : 100;
}

void MainLoadingController::loadNext()
{
    ResourceMgr* resources = manager();
    if (counting && resources && !resources->isBatchFinished())
        sleepForLoader();
}

bool MainLoadingController::isLoadingFinished()
{
    ResourceMgr* resources = manager();
    return !resources || resources->isAllLoaded();
}

bool MainLoadingController::batchFailed()
{
    ResourceMgr* resources = manager();
    return resources && resources->isBatchFinished() && !resources->isAllLoaded();
}

void MainLoadingController::sleepForLoader()
{
    usleep(50000);
}

void MainLoadingController::showLoadFailure()
{
    // The load-failure panel goes here once it exists; until then the screen stops counting.
}
