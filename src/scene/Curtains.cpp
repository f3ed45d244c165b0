/*
 * Frames the screen with two copies of one animation, the top one flipped, and lets a single state
 * decide whether they tick and draw. Showing sets that state at once; a gradual hide only starts
 * the closing scene and leaves the state shown, so updates keep running until the finished
 * callback sees that scene end. Both copies report to the same callback, so the first to finish
 * hides the pair.
 */
#include "scene/Curtains.h"

#include "graphics/ScreenSizeMgr.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/timeline/Timeline.h"
#include "resources/ElementScenes.h"

namespace {
constexpr int RES_FIREFLY = 64;
constexpr int SET_IMG_GAME_GRADIENTS = 61;
} // namespace

Curtains* Curtains::initWith()
{
    BaseElement::init();
    setSize(ScreenSizeMgr::SCREEN);
    ScreenSizeMgr::attach(this, ATTACH_SCALE_SELF_TO_FULLSCREEN_X | ATTACH_SCALE_SELF_TO_FULLSCREEN_Y);
    top = FlashAnimation::createWithScenes(RES_FIREFLY, FL_FIREFLY_CURTAIN_ON, FL_FIREFLY_CURTAIN_OFF);
    bottom = FlashAnimation::createWithScenes(RES_FIREFLY, FL_FIREFLY_CURTAIN_ON, FL_FIREFLY_CURTAIN_OFF);
    if (top) {
        top->anchor = CENTER;
        top->parentAnchor = HCENTER | TOP;
        top->scaleY = -1; // the bottom curtain upside down
        top->setDelegate(this);
        top->y -= 1;
        addChild(top);
    }
    if (bottom) {
        bottom->anchor = CENTER;
        bottom->parentAnchor = HCENTER | BOTTOM;
        bottom->scaleX = -1;
        bottom->setDelegate(this);
        // The shift is 0.3 of the quad's height, so a quad 100 high moves the curtain by 30.
        bottom->y += 0.3f * getQuadSize((SET_IMG_GAME_GRADIENTS << 16) | 1).y;
        addChild(bottom);
    }
    state = STATE_HIDDEN;
    return this;
}

void Curtains::show()
{
    state = STATE_SHOWN;
    for (FlashAnimation* curtain : {top, bottom})
        if (curtain) {
            // A closing scene still running from an earlier hide could finish during the opening
            // and set the state to hidden.
            curtain->stopTimeline(FL_FIREFLY_CURTAIN_OFF);
            curtain->playTimeline(FL_FIREFLY_CURTAIN_ON);
        }
}

void Curtains::hide(bool immediately)
{
    // No timeline is stopped here: update returns early once hidden, and show stops a leftover
    // closing scene.
    if (immediately) {
        state = STATE_HIDDEN;
        return;
    }
    if (state != STATE_SHOWN)
        return;
    // Without the art there is nothing to play out.
    if (!top && !bottom)
        state = STATE_HIDDEN;
    for (FlashAnimation* curtain : {top, bottom})
        if (curtain)
            curtain->playTimeline(FL_FIREFLY_CURTAIN_OFF);
}

void Curtains::timelineFinished(Timeline* timeline)
{
    // The art's parts carry the scenes' timelines under the scenes' ids.
    if (timeline && timeline->element && timeline->element->getTimelineIndex(timeline) == FL_FIREFLY_CURTAIN_OFF)
        state = STATE_HIDDEN;
}

void Curtains::update(float dt)
{
    if (state == STATE_HIDDEN)
        return;
    BaseElement::update(dt);
}

void Curtains::draw()
{
    if (state == STATE_HIDDEN)
        return;
    preDraw();
    postDraw();
}
