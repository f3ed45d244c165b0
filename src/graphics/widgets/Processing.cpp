/*
 * Covers the current view with a modal dimming layer, with or without a spinner and text, and
 * fades it out again. No pointer to the overlay is kept: it is looked up by name in the root
 * controller's current view, so hiding works only while the view it was added to is current.
 * hideProcessing merely starts the hide timeline; its end arrives in timelineFinished, which marks
 * the overlay for removal.
 */
#include "graphics/widgets/Processing.h"

#include "framework/ResourceLookup.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "graphics/app/View.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/Timeline.h"

namespace {

// The ids under which initWithProgress registers the two timelines; playing them and recognising
// the finished one depend on the same values.
enum { SHOW_TIMELINE = 0, HIDE_TIMELINE = 1 };

YString* const PROCESSING_NAME = makePermanentString("processing");

const RGBAColor CLEAR = {0, 0, 0, 0};
const RGBAColor DIMMED = {0, 0, 0, 0.7f};

// The view on screen: the root controller's current view.
View* screenView()
{
    RootController* root = Application::sharedRootController();
    return root ? root->currentView() : nullptr;
}

BaseElement* findOverlay()
{
    View* view = screenView();
    return view ? view->getChildWithName(PROCESSING_NAME) : nullptr;
}

} // namespace

void Processing::showProcessing(bool withProgress)
{
    View* view = screenView();
    // Keeps the overlay single within a view. One that is still fading out counts as active until
    // it has been removed, so a call during the fade shows nothing new.
    if (!view || isActive())
        return;
    Processing* overlay = allocAndAutorelease();
    overlay->initWithProgress(withProgress);
    overlay->parentAnchor = LEFT | TOP;
    // Without this name findOverlay could not find the overlay, and neither isActive nor
    // hideProcessing would work.
    overlay->setName(PROCESSING_NAME);
    view->addChild(overlay);
    overlay->playTimeline(SHOW_TIMELINE);
}

bool Processing::isActive()
{
    return findOverlay() != nullptr;
}

void Processing::hideProcessing()
{
    if (BaseElement* overlay = findOverlay())
        overlay->playTimeline(HIDE_TIMELINE);
}

Image* Processing::generateSpiral()
{
    Image* spinner = Image::createWithQuad(ART_RESOURCE << 16);
    Timeline* turn = Timeline::createWithMaxKeyFramesOnTrack(2);
    turn->addKeyFrame(makeRotationKeyFrame(0, TRANSITION_LINEAR, 0));
    // A full turn ends in the same pose as 0 degrees, so the replay shows no jump.
    turn->addKeyFrame(makeRotationKeyFrame(0.8f, TRANSITION_LINEAR, 360));
    turn->setTimelineLoopType(LOOP_REPLAY);
    spinner->addAndPlayTimeline(turn);
    // The text hangs below the spinner and must not turn with it.
    spinner->passTransformationsToChildren = false;
    return spinner;
}

Processing* Processing::initWithProgress(bool withProgress)
{
    RectangleElement::init();
    isModal = true;
    // Starts fully transparent, matching the first key frame of the show timeline.
    color = CLEAR;
    // The dimming must not tint the spinner or the text.
    passColorToChildren = false;
    ScreenSizeMgr::attach(this, ATTACH_LEFT | ATTACH_TOP | ATTACH_FULLSCREEN_WIDTH | ATTACH_FULLSCREEN_HEIGHT);

    Timeline* show = Timeline::createWithMaxKeyFramesOnTrack(3);
    show->addKeyFrame(makeColorKeyFrame(0, TRANSITION_IMMEDIATE, CLEAR));
    show->addKeyFrame(makeColorKeyFrame(0.1f, TRANSITION_IMMEDIATE, DIMMED));
    show->addKeyFrame(makeColorKeyFrame(0.2f, TRANSITION_LINEAR, DIMMED));
    addTimelinewithID(show, SHOW_TIMELINE);

    Timeline* hide = Timeline::createWithMaxKeyFramesOnTrack(2);
    // Begins at the colour the show timeline ends on, so a fade after a completed show starts
    // without a jump.
    hide->addKeyFrame(makeColorKeyFrame(0, TRANSITION_IMMEDIATE, DIMMED));
    hide->addKeyFrame(makeColorKeyFrame(0.2f, TRANSITION_LINEAR, CLEAR));
    // Set on this timeline alone; the end of the show timeline is not reported to the overlay.
    hide->delegate = this;
    addTimelinewithID(hide, HIDE_TIMELINE);

    if (withProgress) {
        // Gives the spinner a parent of the logical screen size to be placed in, as the overlay
        // itself is attached to the full screen width and height.
        BaseElement* container = BaseElement::create();
        container->setSize(ScreenSizeMgr::SCREEN);
        addChild(container);
        Image* spinner = generateSpiral();
        setElementPositionWithQuadOffset(spinner, ART_RESOURCE << 16);
        spinner->parentAnchor = LEFT | TOP;
        container->addChild(spinner);
        // Without a resource manager the text is created from a null string.
        YString* busyText = resourceMgr ? resourceMgr->getString(TEXT_STRING) : nullptr;
        Text* text = Text::createWithFontandString(TEXT_FONT, busyText);
        // Quad 1 serves only as a place marker here: its centre positions the text, and no image
        // is made from it.
        setElementPositionWithQuadCenter(text, (ART_RESOURCE << 16) | 1);
        spinner->addChild(text);
    }
    return this;
}

bool Processing::processTouchDown(float x, float y, int touchIndex)
{
    // The base call comes first, so children still receive the touch. While the overlay is modal
    // the touch is then reported as handled whatever they answered; lifting and moving follow the
    // same rule.
    return BaseElement::processTouchDown(x, y, touchIndex) || isModal;
}

bool Processing::processTouchUp(float x, float y, int touchIndex)
{
    return BaseElement::processTouchUp(x, y, touchIndex) || isModal;
}

bool Processing::processTouchMove(float x, float y, int touchIndex)
{
    return BaseElement::processTouchMove(x, y, touchIndex) || isModal;
}

void Processing::timelineFinished(Timeline* t)
{
    // The null test keeps a null argument from matching a hide timeline that is not there. Removal
    // is left to the next update instead of taking place inside the timeline's own callback.
    if (t && t == getTimeline(HIDE_TIMELINE))
        removeOnNextUpdate = true;
}
