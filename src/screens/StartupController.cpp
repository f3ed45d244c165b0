#include "screens/StartupController.h"

#include <algorithm>

#include "framework/ResourceLookup.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/app/Application.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/element/RectangleElement.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/CroppedImage.h"
#include "graphics/widgets/TouchElement.h"
#include "platform/host/Trace.h"
#include "progress/MainPreferences.h"
#include "resources/ElementScenes.h"
#include "resources/MainResourceMgr.h"
#include "resources/Packs.h"
#include "screens/LoadFailedPanel.h"
#include "screens/MainRootController.h"

namespace {

ResourceMgr* manager()
{
    return dynamic_cast<ResourceMgr*>(resourceMgr);
}

// The pictures are made for the resolution class; the view is laid out in logical units.
void scaleForScreen(BaseElement* e)
{
    const float scale = resourceMgr ? resourceMgr->scales[resourceMgr->currentResolution] : 1.0f;
    const Vector ratio = ScreenSizeMgr::ASPECT_RATIO;
    if (ratio.x > 0 && ratio.y > 0)
        e->setScale(Vector{scale / ratio.x, scale / ratio.y});
}

// The scene's timeline: the animation's own, else the first of its parts that has one.
Timeline* sceneTimeline(BaseElement* e, int index)
{
    if (Timeline* own = e->getTimelinesCount() > index ? e->getTimeline(index) : nullptr)
        return own;
    for (int i = 0; i < e->childrenCount(); ++i) {
        if (Timeline* found = sceneTimeline(e->getChild(i), index))
            return found;
    }
    return nullptr;
}

} // namespace

StartupController* StartupController::initWithParent(ViewController* newParent)
{
    ViewController::initWithParent(newParent);
    View* v = View::alloc()->initFullscreen();
    addViewwithID(v, VIEW_STARTUP);
    v->release();

    RectangleElement* backdrop = RectangleElement::create();
    backdrop->setSize(ScreenSizeMgr::FULL_SCREEN);
    backdrop->setAnchors(CENTER);
    backdrop->color = RGBAColor{1, 1, 1, 1};
    v->addChild(backdrop);

    TouchElement* tap = TouchElement::createWithParams(ScreenSizeMgr::FULL_SCREEN, 0, this);
    tap->setAnchors(CENTER);
    v->addChild(tap);

    ResourceLookup* resources = resourceMgr;
    if (resources && resources->hasResource(SET_IMG_STARTUP_FLASK_EMPTY) &&
        resources->hasResource(SET_IMG_STARTUP_FLASK)) {
        emptyFlask = Image::createWithResID(SET_IMG_STARTUP_FLASK_EMPTY);
        emptyFlask->setAnchors(CENTER);
        scaleForScreen(emptyFlask);
        v->addChild(emptyFlask);
        fillBar = CroppedImage::createWithResID(SET_IMG_STARTUP_FLASK);
        fillBar->setAnchors(CENTER);
        fillBar->cropRatio = 0;
        scaleForScreen(fillBar);
        v->addChild(fillBar);
    }
    splash = nullptr;
    failurePanel = nullptr;
    waitingForHandOver = false;
    state = STARTUP_LOADING;
    soundDelay = 0;
    fullTime = 0;
    return this;
}

View* StartupController::view()
{
    return getView(VIEW_STARTUP);
}

void StartupController::activate()
{
    ViewController::activate();
    showView(VIEW_STARTUP);
    platform::trace::line("screen startup");
    if (!fillBar) {
        // The screen's own pack failed: nothing to show the progress with, and nothing to wait for.
        showFailurePanel();
        return;
    }
    if (ResourceMgr* resources = manager()) {
        resources->initLoading();
        resources->loadPack(PACK_MENU);
        resources->loadPack(PACK_COMMON);
        resources->loadAsync();
    }
}

void StartupController::update(float dt)
{
    ViewController::update(dt);
    if (waitingForHandOver) {
        endWhenRootReady();
        return;
    }
    if (fillBar && !failurePanel) {
        ResourceMgr* resources = manager();
        // Short of complete for good: the flask would never fill.
        if (!(LoadFailedPanel::batchFailed(resources) && showFailurePanel())) {
            const float percent = resources ? resources->getPercentLoaded() : 100.0f;
            const int p = std::max(0, std::min(100, static_cast<int>(percent)));
            fillBar->cropRatio = p / 100.0f;
            if (p > 99)
                fullTime += dt;
            if (fullTime >= FULL_HOLD)
                startSplash();
        }
    }
    if (soundDelay > 0) {
        soundDelay -= dt;
        if (soundDelay <= 0) {
            soundDelay = 0;
            if (SoundMgr* sounds = soundMgr)
                sounds->play(SET_SND_STARTUP_BUBBLES, 0, 1.0f);
        }
    }
}

void StartupController::startSplash()
{
    fillBar->setEnabled(false);
    emptyFlask->setEnabled(false);
    fillBar = nullptr;
    emptyFlask = nullptr;
    splash = FlashAnimation::createWithRes(SET_FL_STARTUP_FLASK);
    if (!splash) {
        // Nothing to play: the screen has shown what it loaded.
        quit();
        return;
    }
    splash->setTimelineLoopType(FL_STARTUP_FLASK_SCENE1, LOOP_NONE);
    if (Timeline* scene = sceneTimeline(splash, FL_STARTUP_FLASK_SCENE1))
        scene->delegate = this;
    splash->playTimeline(FL_STARTUP_FLASK_SCENE1);
    splash->setAnchors(CENTER);
    scaleForScreen(splash);
    view()->addChild(splash);
    state = STARTUP_SPLASH;
    soundDelay = SOUND_DELAY;
}

void StartupController::timelineFinished(Timeline*)
{
    quit();
}

void StartupController::onButtonPressed(int)
{
    if (state != STARTUP_SPLASH)
        return;
    if (splash)
        splash->stopAllTimelines();
    quit();
}

bool StartupController::backButtonPressed()
{
    if (failurePanel)
        return failurePanel->backButtonPressed();
    return true;
}

void StartupController::quit()
{
    // The splash ending after a tap has ended the screen changes nothing more.
    if (state == STARTUP_FINISHED)
        return;
    MainPreferences* preferences = MainPreferences::shared();
    if (preferences && preferences->shouldShowCoppa()) {
        // The age gate comes next and shows at once: its pictures load here, on this thread.
        if (ResourceMgr* resources = manager()) {
            resources->initLoading();
            resources->loadPack(PACK_COPPA);
            resources->loadImmediately(true);
        }
    }
    if (SoundMgr* sounds = soundMgr)
        sounds->stopAllSounds();
    // Ended before the bubbles: they must not start over the next screen.
    soundDelay = 0;
    state = STARTUP_FINISHED;
    endWhenRootReady();
}

void StartupController::endWhenRootReady()
{
    // While the root's hand-over still waits for the first configuration, this screen stays up:
    // gone, it would leave the window with nothing new to draw.
    MainRootController* root = dynamic_cast<MainRootController*>(parent);
    waitingForHandOver = root && !root->startupMayEnd();
    if (!waitingForHandOver)
        deactivate();
}

bool StartupController::showFailurePanel()
{
    if (failurePanel)
        return true;
    ResourceMgr* resources = manager();
    LoadFailedPanel* panel = LoadFailedPanel::createForBatch(resources);
    if (!panel) {
        // Our own pictures are missing without a failed batch to name them (nothing queued them).
        std::vector<ResourceFailure> missing;
        for (int id : {SET_IMG_STARTUP_FLASK, SET_IMG_STARTUP_FLASK_EMPTY}) {
            if (!resourceMgr || !resourceMgr->hasResource(id)) {
                YString* path = resources ? resources->getResPath(id) : nullptr;
                missing.push_back(ResourceFailure{id, path ? path->asUtf8() : std::string(), "not loaded", false});
            }
        }
        panel = LoadFailedPanel::createWithFailures(missing);
    }
    if (!panel)
        return false;
    failurePanel = panel;
    panel->showInView(view());
    return true;
}
