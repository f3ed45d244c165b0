/*
 * Drives the loading screen from the resource manager's batch. Each update first tries a warm-up
 * draw and notes it in warmedThisFrame, which loadNext reads to decide whether to sleep, so the
 * draw has to come before the base class's update. A failed batch stops the counting and puts up a
 * retained panel, which then receives the back key until activate or dealloc lets it go.
 */
#include "screens/MainLoadingController.h"

#include <unistd.h>

#include "framework/ResourceLookup.h"
#include "graphics/DrawWarmUp.h"
#include "graphics/app/Application.h"
#include "graphics/app/View.h"
#include "resources/ResourceMgr.h"
#include "screens/LoadFailedPanel.h"
#include "screens/MainRootController.h"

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
    // A panel left from an earlier showing has to leave the view too, since releasing this
    // reference alone would not take it off the screen.
    if (failurePanel) {
        if (View* view = getView(VIEW_LOADING))
            view->removeChild(failurePanel);
        releaseAndClear(failurePanel);
    }
    MainAbstractLoadingController::activate();
    // The ad layer may put its own layer over the loading screen.
    if (MainRootController* root = dynamic_cast<MainRootController*>(parent))
        root->promo()->adEvent(PromoServices::AD_EVENT_LOADING_SHOWN, getView(VIEW_LOADING));
}

void MainLoadingController::dealloc()
{
    releaseAndClear(failurePanel);
    MainAbstractLoadingController::dealloc();
}

bool MainLoadingController::backButtonPressed()
{
    // Over the failure panel the back key quits, as its button does.
    if (failurePanel)
        return failurePanel->backButtonPressed();
    return MainAbstractLoadingController::backButtonPressed();
}

void MainLoadingController::update(float dt)
{
    warmedThisFrame = warmUpDrawing();
    if (counting && !loadFailureShown && batchFailed()) {
        // Set even if no panel can be made, so the failure is handled once per activation.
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
    if (counting && resources && !resources->isBatchFinished() && !warmedThisFrame)
        sleepForLoader();
}

bool MainLoadingController::isLoadingFinished()
{
    // Asks for everything loaded, not just for a finished batch, so a batch that ended with
    // failures does not let the screen go on.
    ResourceMgr* resources = manager();
    return !resources || resources->isAllLoaded();
}

bool MainLoadingController::batchFailed()
{
    return LoadFailedPanel::batchFailed(manager());
}

void MainLoadingController::sleepForLoader()
{
    usleep(50000);
}

bool MainLoadingController::warmUpDrawing()
{
    // The order matters: without a screen or drawn frames, warmUpNextDrawState is not called at
    // all.
    return Application::mainScreen && Application::drawsFrames() && warmUpNextDrawState();
}

void MainLoadingController::showLoadFailure()
{
    LoadFailedPanel* panel = LoadFailedPanel::createForBatch(manager());
    if (!panel)
        return;
    retainInto(failurePanel, panel);
    panel->showInView(getView(VIEW_LOADING));
}
