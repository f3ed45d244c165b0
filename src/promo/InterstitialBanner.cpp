/*
 * Shows one banner picture over the whole screen as a popup that scales in, waits for a tap,
 * scales out and is removed. Initialisation builds the elements and starts timeline 0; when that
 * ends, touches are enabled. Closing runs timeline 1, whose end tells the delegate and leaves the
 * removal to the next update(). Button presses and taps beside the buttons meet in
 * onButtonPressed, while a few flags see to it that the opening is reported once and only while
 * the view is shown.
 */
#include "promo/InterstitialBanner.h"

#include <algorithm>

#include "framework/YString.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/Image.h"
#include "graphics/timeline/KeyFrame.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/TapTrace.h"
#include "platform/host/Trace.h"
#include "promo/BaseBanner.h"
#include "promo/PopupRemoval.h"

// Banner and delegate must be set before constructElement, which takes the picture from one and
// the buttons from the other. The retain is paired with the release in dealloc.
InterstitialBanner* InterstitialBanner::initWithBannerAndDelegate(BaseBanner* b, InterstitialBannerDelegate* d)
{
    init();
    banner = b;
    if (banner)
        banner->retain();
    delegate = d;
    constructElement();
    return this;
}

void InterstitialBanner::dealloc()
{
    if (banner)
        banner->release();
    banner = nullptr;
    RectangleElement::dealloc();
}

// The fit alternates by band: 1.3 fits the width, 1.5 the height, 1.6 the width and 2.0 the
// height. The limits belong to the upper band, so exactly 4/3 fits the height.
bool InterstitialBanner::scalesToWidth(double a)
{
    if (a < 4.0 / 3.0)
        return true;
    if (a < 14.0 / 9.0)
        return false;
    return a < 16.0 / 9.0;
}

void InterstitialBanner::constructElement()
{
    setName(YString::createWithAscii("interstitial", -1));
    // Touches stay off until timelineFinished sees the end of the appearing.
    setTouchMode(YTOUCH_TOUCHABLE, false);
    solid = true;
    color = RGBAColor{0, 0, 0, 0};
    ScreenSizeMgr::attach(this, ATTACH_LEFT | ATTACH_TOP | ATTACH_FULLSCREEN_WIDTH | ATTACH_FULLSCREEN_HEIGHT);

    // The system checked the picture just before; if it went since, the view shows without it.
    if (Image* image = banner ? banner->getImage() : nullptr) {
        image->setAnchors(CENTER);
        const Vector physical = ScreenSizeMgr::PHYSICAL_SCREEN;
        const Vector full = ScreenSizeMgr::FULL_SCREEN;
        // An unknown physical size counts as 1.5, which fits the height. A full height of 480 and
        // a picture 320 high give a scale of 1.5; a picture without a size keeps 1.
        const double aspect = physical.x > 0 ? physical.y / physical.x : 1.5;
        float scale = 1.0f;
        if (scalesToWidth(aspect) && image->width > 0)
            scale = full.x / image->width;
        else if (!scalesToWidth(aspect) && image->height > 0)
            scale = full.y / image->height;
        image->scaleX = image->scaleY = scale;
        addChild(image);
    }

    const RGBAColor clear{1, 1, 1, 0}, white{1, 1, 1, 1};
    // Two key frames per track are enough, as colour and scale each have only a start and an end.
    // The ids 0 and 1 are what timelineFinished uses to tell the timelines apart.
    Timeline* appear = Timeline::createWithMaxKeyFramesOnTrack(2);
    appear->addKeyFrame(makeColorKeyFrame(0, TRANSITION_IMMEDIATE, clear));
    appear->addKeyFrame(makeColorKeyFrame(kAppearSeconds, TRANSITION_LINEAR, white));
    appear->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_IMMEDIATE, Vector{0, 0}));
    appear->addKeyFrame(makeScaleKeyFrame(kAppearSeconds, TRANSITION_EASE_IN, Vector{1, 1}));
    appear->delegate = this;
    addTimelinewithID(appear, 0);

    Timeline* disappear = Timeline::createWithMaxKeyFramesOnTrack(2);
    disappear->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_IMMEDIATE, Vector{1, 1}));
    disappear->addKeyFrame(makeScaleKeyFrame(kAppearSeconds, TRANSITION_EASE_IN, Vector{0, 0}));
    disappear->addKeyFrame(makeColorKeyFrame(0, TRANSITION_IMMEDIATE, white));
    disappear->addKeyFrame(makeColorKeyFrame(kAppearSeconds, TRANSITION_LINEAR, clear));
    disappear->delegate = this;
    addTimelinewithID(disappear, 1);

    if (BaseElement* action = delegate ? delegate->provideActionButton(banner) : nullptr) {
        // An element that is not a Button is still placed, but its presses are not wired to this
        // view.
        if (Button* button = dynamic_cast<Button*>(action)) {
            button->buttonID = BUTTON_ACTION;
            button->delegate = this;
        }
        action->anchor = action->parentAnchor = BOTTOM | HCENTER;
        // The sign is the opposite of the close button's, so both buttons shift by the same amount
        // in opposite directions.
        action->y -= ScreenSizeMgr::SCREEN_OFFSET.y;
        addChild(action);
    }
    if (BaseElement* closeButton = delegate ? delegate->provideCloseButton(banner) : nullptr) {
        if (Button* button = dynamic_cast<Button*>(closeButton)) {
            button->buttonID = BUTTON_CLOSE;
            button->delegate = this;
        }
        closeButton->anchor = closeButton->parentAnchor = TOP | RIGHT;
        closeButton->y += ScreenSizeMgr::SCREEN_OFFSET.y;
        addChild(closeButton);
    }
    playTimeline(0);
}

// Takes the same path as the close button, so the delegate hears of the cancel here too.
void InterstitialBanner::close()
{
    onButtonPressed(BUTTON_CLOSE);
}

void InterstitialBanner::onButtonPressed(int id)
{
    if (id == BUTTON_CLOSE) {
        // A second close would tell the delegate twice and start the closing animation again.
        if (closing)
            return;
        closing = true;
        if (delegate)
            delegate->interstitialCancelPressed(banner);
        // close() may come while the view still appears; both timelines drive colour and scale, so
        // the first has to stop before the second plays.
        stopAllTimelines();
        // Stops taking touches at once.
        setTouchMode(YTOUCH_TOUCHABLE, false);
        playTimeline(1);
    } else if (id == BUTTON_ACTION && delegate) {
        // The press alone does not close the view, and it can be reported more than once.
        delegate->interstitialActionPressed(banner);
    }
}

void InterstitialBanner::timelineFinished(Timeline* timeline)
{
    if (timeline == getTimeline(0)) {
        setTouchMode(YTOUCH_TOUCHABLE, true);
        appeared = true;
        sayWhenSeen();
    } else if (timeline == getTimeline(1)) {
        if (delegate)
            delegate->interstitialClosed(banner);
        // Removal waits for update(), because this call comes from a timeline that the element
        // still owns.
        removeAtNextUpdate = true;
    }
}

void InterstitialBanner::update(float dt)
{
    if (removeAtNextUpdate) {
        removeAtNextUpdate = false;
        // Closed while it still appeared, it was never said to be seen: nor is its closing.
        promo::removePopup(this, reported ? "popup interstitial closed" : nullptr);
        // Nothing may touch the element after removePopup, which may have dropped the last
        // reference to it.
        return;
    }
    // A long frame counts as at most 0.032 s, so the 0.5 s animation takes at least 16 frames and
    // is not skipped after a stall.
    RectangleElement::update(std::min(dt, kMaxStep));
    sayWhenSeen();
}

void InterstitialBanner::show()
{
    RectangleElement::show();
    viewHidden = false;
}

void InterstitialBanner::hide()
{
    RectangleElement::hide();
    // Its view goes (the screen fades to another): its taps are said again when it comes back.
    viewHidden = true;
    tapsSaid = false;
}

// Called at the end of the appearing and at each update, since the view may be hidden when the
// animation ends. `tapsSaid` resets with hide(), `reported` does not, so the delegate hears of the
// opening once.
void InterstitialBanner::sayWhenSeen()
{
    if (!appeared || closing || viewHidden || tapsSaid)
        return;
    tapsSaid = true;
    platform::trace::line("popup interstitial" + taptrace::buttons(this));
    // The player sees the ad now, the first time.
    if (!reported) {
        reported = true;
        if (delegate)
            delegate->interstitialOpened(banner);
    }
}

bool InterstitialBanner::processTouchDown(float x, float y, int touchIndex)
{
    // The children still get the touch, but their answer is dropped so that it goes no further
    // down.
    RectangleElement::processTouchDown(x, y, touchIndex);
    return true;
}

bool InterstitialBanner::processTouchUp(float x, float y, int touchIndex)
{
    // The base returns true when a child took the release, so a button press does not also count
    // as the action. The closing test drops a release that comes after the close has begun.
    if (!RectangleElement::processTouchUp(x, y, touchIndex) && !closing)
        onButtonPressed(BUTTON_ACTION);
    return true;
}
