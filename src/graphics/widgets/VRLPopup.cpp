/*
 * Runs a popup's life from its framed box to its removal, with two scale timelines driving the
 * steps. Showing adds the popup to a view and plays the first; its end lets touches through to the
 * children. Hiding blocks them again and plays the second, whose end tells the delegate and marks
 * the popup for removal. Both ends arrive in timelineFinished, which tells them apart by timeline.
 */
#include "graphics/widgets/VRLPopup.h"
#include "graphics/widgets/TapTrace.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <random>

#include "framework/media/SoundMgr.h"
#include "graphics/Drawing.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/TiledImage.h"
#include "platform/gl/GLCalls.h"

RGBAColor POPUP_FADE_COLOR = {0, 0, 0, 0.5f};

namespace {

enum { SHOW_TIMELINE = 0, HIDE_TIMELINE = 1 };

struct ScaleStep {
    float time; // since the previous key frame
    uint8_t transition;
    Vector scale;
};

const ScaleStep SHOW_STEPS[] = {
    {0, TRANSITION_LINEAR, {0, 0}},
    {0.3f, TRANSITION_EASE_OUT, {1.1f, 1.0f}},
    {0.1f, TRANSITION_EASE_OUT, {0.9f, 0.9f}},
    {0.2f, TRANSITION_EASE_OUT, {1.0f, 1.0f}},
};

const ScaleStep HIDE_STEPS[] = {
    {0, TRANSITION_EASE_OUT, {1.0f, 1.0f}},
    {0.3f, TRANSITION_LINEAR, {0, 0}},
};

// N comes from the table, so the key frame capacity follows when steps are added.
template <size_t N> Timeline* scaleTimeline(const ScaleStep (&steps)[N], TimelineDelegate* delegate)
{
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(static_cast<int>(N));
    for (const ScaleStep& s : steps)
        t->addKeyFrame(makeScaleKeyFrame(s.time, s.transition, s.scale));
    t->delegate = delegate;
    return t;
}

// Which of the two click sounds a press plays; the choice is decoration, kept apart from every
// generator of game logic.
std::minstd_rand& clickRandom()
{
    // The fixed seed repeats the same sequence of sounds in each run, and all popups draw from
    // this one generator.
    static std::minstd_rand generator(359);
    return generator;
}

} // namespace

VRLPopup* VRLPopup::initWithHeight(float h)
{
    return initWithHeight(h, (FRAME_RESOURCE << 16) | 2, (FRAME_RESOURCE << 16) | 1, (FRAME_RESOURCE << 16) | 0);
}

VRLPopup* VRLPopup::initWithHeight(float h, int topQuad, int middleQuad, int bottomQuad)
{
    BaseElement::init();
    topImage = Image::createWithQuad(topQuad);
    TiledImage* middle = TiledImage::createWithQuad(middleQuad, false);
    Image* bottom = Image::createWithQuad(bottomQuad);

    // The width comes from the middle piece; the ends are centred on it.
    width = middle->width;
    height = h;

    topImage->setAnchors(TOP | HCENTER);
    addChild(topImage);
    bottom->setAnchors(BOTTOM | HCENTER);
    addChild(bottom);
    // Added last so that it is drawn over the two ends.
    middle->y = topImage->height;
    // With h 300 and ends of 40 and 50, the middle starts at 40 and is 210 high. h should be at
    // least the sum of the two ends.
    middle->height = h - (topImage->height + bottom->height);
    middle->setAnchors(TOP | HCENTER);
    addChild(middle);

    addTimelinewithID(scaleTimeline(SHOW_STEPS, this), SHOW_TIMELINE);
    addTimelinewithID(scaleTimeline(HIDE_STEPS, this), HIDE_TIMELINE);

    // Touches start out blocked and are released when the show timeline ends.
    isModal = true;
    blockTouches = true;
    return this;
}

void VRLPopup::draw()
{
    // Outside the popup's own transform: the dimming neither scales nor fades with the popup.
    glCalls.blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const Vector offset = ScreenSizeMgr::SCREEN_OFFSET;
    const Vector screen = ScreenSizeMgr::SCREEN;
    // The logical screen is widened by the offset on both sides: 320 with an offset of 20 covers
    // -20 to 340. Black at alpha 0.5 under this blending halves the brightness of what lies
    // behind.
    drawSolidRectWOBorder(-offset.x, -offset.y, screen.x + 2 * offset.x, screen.y + 2 * offset.y, POPUP_FADE_COLOR);
    preDraw();
    postDraw();
}

// While blocked, the children are not even asked. A modal popup still returns true, so the touch
// goes no further.
bool VRLPopup::processTouchDown(float x, float y, int touchIndex)
{
    const bool taken = !blockTouches && BaseElement::processTouchDown(x, y, touchIndex);
    return taken || isModal;
}

bool VRLPopup::processTouchUp(float x, float y, int touchIndex)
{
    const bool taken = !blockTouches && BaseElement::processTouchUp(x, y, touchIndex);
    return taken || isModal;
}

bool VRLPopup::processTouchMove(float x, float y, int touchIndex)
{
    const bool taken = !blockTouches && BaseElement::processTouchMove(x, y, touchIndex);
    return taken || isModal;
}

void VRLPopup::showPopupInView(View* view)
{
    // Without a view nothing is played and the delegate hears nothing.
    if (!view)
        return;
    view->addChild(this);
    playTimeline(SHOW_TIMELINE);
    if (delegate)
        delegate->popupWillShow(this);
}

void VRLPopup::showPopupInCurrentView()
{
    RootController* root = Application::sharedRootController();
    ViewController* current = root ? root->getCurrentController() : nullptr;
    View* view = current ? current->currentView() : nullptr;
    if (!view) {
        fprintf(stderr, "VRLPopup: no view on screen to show the popup in\n");
        return;
    }
    showPopupInView(view);
}

void VRLPopup::hidePopup()
{
    // Keeps a second call from restarting the animation and so delaying its end.
    if (isTimelineAtIndexPlaying(HIDE_TIMELINE))
        return;
    blockTouches = true;
    playTimeline(HIDE_TIMELINE);
}

void VRLPopup::onButtonPressed(int id)
{
    if (isTimelineAtIndexPlaying(SHOW_TIMELINE))
        return;
    if (soundMgr)
        soundMgr->play(CLICK_SOUND_A + static_cast<int>(clickRandom()() % 2), 0, 1.0f);
    if (id != 0)
        return;
    // The delegate is told while it is still set and before the hide timeline starts.
    if (delegate)
        delegate->popupClosePressed(this);
    hidePopup();
}

void VRLPopup::timelineFinished(Timeline* t)
{
    // The popup goes on using its own fields after popupClosed, so the delegate must not destroy
    // it in that call.
    if (t && t == getTimeline(HIDE_TIMELINE)) {
        // Forgotten right after: a hide played again never reports a second time.
        if (delegate)
            delegate->popupClosed(this);
        delegate = nullptr;
        // Removal is left to a later update, since this runs inside the callback of one of the
        // popup's own timelines.
        removeOnNextUpdate = true;
        // A popup closed while it still scaled in was never said to be shown.
        if (shownSaid)
            taptrace::popupClosed(this);
        return;
    }
    // The show has ended; a hide started during it keeps the children's touches blocked.
    if (!isTimelineAtIndexPlaying(HIDE_TIMELINE)) {
        // The flag is set even with tracing off; taptrace itself decides whether a line is
        // written.
        blockTouches = false;
        shownSaid = true;
        taptrace::popupShown(this);
    }
}
