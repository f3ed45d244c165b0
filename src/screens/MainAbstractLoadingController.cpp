/*
 * Runs a loading screen in three parts, in, count and out, and loads while the count part shows.
 * timelineFinished leads from one part to the next and deactivates the controller after the last.
 * During the count the animation's own updates are off, and update moves it forward by the share
 * that has been loaded, so the picture follows the loading and not the clock. The view is built at
 * init, and activate resets the shared progress fields before each run.
 */
#include "screens/MainAbstractLoadingController.h"

#include "framework/ResourceLookup.h"
#include "framework/YString.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "graphics/app/View.h"
#include "graphics/element/RectangleElement.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/KeyFrame.h"
#include "graphics/timeline/Timeline.h"
#include "resources/ElementScenes.h"

namespace {

constexpr RGBAColor WHITE{1, 1, 1, 1};
// Differs from WHITE in alpha alone, so a fade between the two changes the opacity and not the
// hue.
constexpr RGBAColor CLEAR_WHITE{1, 1, 1, 0};

// With equal colours nothing visible changes and the timeline is a plain timer, which is what
// blankAnimation uses it for.
Timeline* fade(RGBAColor from, RGBAColor to, float seconds)
{
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(2);
    t->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, from));
    t->addKeyFrame(makeColorKeyFrame(seconds, TRANSITION_LINEAR, to));
    return t;
}

// Without its element file the screen still runs its three parts, only with nothing to see, so
// that a level still loads behind it.
FlashAnimation* blankAnimation()
{
    FlashAnimation* a = FlashAnimation::create();
    a->addTimelinewithID(fade(WHITE, WHITE, 0.5f), ELT_MENU_LOADING_IN);
    // The 3 seconds become countLength, the scale for the percentage; how long this part lasts
    // depends on the loading.
    a->addTimelinewithID(fade(WHITE, WHITE, 3.0f), ELT_MENU_LOADING_COUNT);
    a->addTimelinewithID(fade(WHITE, WHITE, 0.5f), ELT_MENU_LOADING_OUT);
    return a;
}

} // namespace

MainAbstractLoadingController* MainAbstractLoadingController::initWithParent(ViewController* newParent)
{
    ViewController::initWithParent(newParent);
    buildView();
    loadingTarget = 0;
    menuEntryMode = MENU_ENTRY_NONE;
    return this;
}

void MainAbstractLoadingController::buildView()
{
    View* view = View::alloc()->initFullscreen();
    addViewwithID(view, VIEW_LOADING);
    view->release();

    FlashAnimation* art = FlashAnimation::createWithRes(ANIMATION);
    // One missing part counts as no art at all: timelineFinished needs the end of each part to go
    // on, and countLength is read from the count part.
    artMissing = !art || !art->getTimeline(ELT_MENU_LOADING_IN) || !art->getTimeline(ELT_MENU_LOADING_COUNT) ||
                 !art->getTimeline(ELT_MENU_LOADING_OUT);
    animation = artMissing ? blankAnimation() : art;
    // A part that looped would not finish, and the chain in timelineFinished would stop there.
    for (int scene : {ELT_MENU_LOADING_IN, ELT_MENU_LOADING_COUNT, ELT_MENU_LOADING_OUT})
        animation->setTimelineLoopType(scene, LOOP_NONE);
    animation->setAnchors(CENTER);
    animation->setDelegate(this);

    RectangleElement* backdrop = RectangleElement::create();
    // An animation without a size of its own covers the design screen.
    backdrop->width = animation->width > 0 ? animation->width : ScreenSizeMgr::SCREEN.x;
    backdrop->height = animation->height > 0 ? animation->height : ScreenSizeMgr::SCREEN.y;
    backdrop->color = WHITE;
    backdrop->setAnchors(CENTER);
    ScreenSizeMgr::attach(backdrop, ATTACH_SCALE_SELF_TO_FULLSCREEN_X | ATTACH_SCALE_SELF_TO_FULLSCREEN_Y);
    // Added before the animation, so it lies behind it.
    view->addChild(backdrop);
    view->addChild(animation);

    // Without a manager or the string the text is empty but still exists, so the later calls on it
    // need no test.
    YString* words = resourceMgr ? resourceMgr->getString(TEXT) : nullptr;
    text = Text::createWithFontandString(FONT, words ? words : YString::createWithAscii("", -1));
    text->anchor = HCENTER | BOTTOM;
    text->parentAnchor = CENTER;
    text->y = 200;
    // Fully transparent until activate plays the fade in.
    text->color = RGBAColor{0, 0, 0, 0};
    text->addTimelinewithID(fade(CLEAR_WHITE, WHITE, TEXT_FADE), TEXT_FADE_IN);
    text->addTimelinewithID(fade(WHITE, CLEAR_WHITE, TEXT_FADE), TEXT_FADE_OUT);
    view->addChild(text);

    // update turns the loaded percentage into a time on the count timeline with this length.
    countLength = animation->getTimeline(ELT_MENU_LOADING_COUNT)->getLength();
}

void MainAbstractLoadingController::activate()
{
    // Made before its art was loaded: built again now that the art may be there.
    if (artMissing && resourceMgr && resourceMgr->getResource(ANIMATION))
        buildView();
    // Progress left from an earlier run would make update hold the count back until the loading
    // had passed the old mark.
    counting = false;
    countAdvanced = 0;
    ViewController::activate();
    showView(VIEW_LOADING);
    for (int scene : {ELT_MENU_LOADING_IN, ELT_MENU_LOADING_COUNT, ELT_MENU_LOADING_OUT})
        animation->stopTimeline(scene);
    // The count part switches this off, so it has to be on again for the first part to move by
    // itself.
    animation->updateable = true;
    animation->playTimeline(ELT_MENU_LOADING_IN);
    text->playTimeline(TEXT_FADE_IN);
    if (RootController* root = Application::sharedRootController())
        root->holdTransitionSource = false;
}

void MainAbstractLoadingController::deactivate()
{
    if (RootController* root = Application::sharedRootController()) {
        // The transition and its delay are set before the base class deactivates, so that they are
        // in place for the change of view.
        root->setViewTransition(VIEW_TRANSITION_FADE_BLACK);
        root->setViewTransitionDelay(0.3f);
    }
    ViewController::deactivate();
}

// One call to loadNext per frame while counting, then the count is brought up to the new
// percentage before the ordinary update of the views.
void MainAbstractLoadingController::update(float dt)
{
    if (counting) {
        loadNext();
        float percent = getPercentLoaded();
        // Out of range or not a number: the count neither runs past its end nor goes back.
        if (!(percent >= 0))
            percent = 0;
        if (percent > 100)
            percent = 100;
        // The step is the target time less the time already advanced. With a countLength of 3, 50
        // percent and 1.2 advanced, the target is 1.5 and the step 0.3; if the percentage then
        // fell to 40, the step would be negative and the picture would stay where it is.
        const float step = percent * countLength / 100 - countAdvanced;
        if (step > 0) {
            // Added before the animation moves, since that update may finish the count part and
            // call timelineFinished.
            countAdvanced += step;
            // A direct call, which moves the animation although its regular updates are switched
            // off.
            animation->update(step);
        }
    }
    ViewController::update(dt);
}

void MainAbstractLoadingController::timelineFinished(Timeline* timeline)
{
    if (!animation)
        return;
    if (timeline == animation->getTimeline(ELT_MENU_LOADING_IN)) {
        // From here on update loads and drives the animation. Reaching 100 percent carries the
        // count timeline to its end, which brings the next branch.
        counting = true;
        animation->playTimeline(ELT_MENU_LOADING_COUNT);
        animation->updateable = false;
    } else if (timeline == animation->getTimeline(ELT_MENU_LOADING_COUNT)) {
        animation->playTimeline(ELT_MENU_LOADING_OUT);
        // The last part runs on the clock again, together with the fade out of the text.
        animation->updateable = true;
        text->playTimeline(TEXT_FADE_OUT);
    } else if (timeline == animation->getTimeline(ELT_MENU_LOADING_OUT)) {
        // Loading calls stop here, at the end of the last part and not at the end of the count.
        counting = false;
        deactivate();
    }
}
