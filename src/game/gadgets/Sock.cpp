/*
 * Builds a sock's look out of child elements and keeps its mouth in scene space. After
 * createWithResID, createAnimations adds the children; from then on update advances them, lets the
 * mover run if allowed and recomputes the mouth through updateRotation. Without a mover, update
 * leaves the mouth alone, so code that moves or turns such a sock must call updateRotation itself.
 */
#include "game/gadgets/Sock.h"

#include <cmath>

#include "game/Mover.h"
#include "game/ResourceIds.h"
#include "game/gadgets/GadgetMotion.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/particles/ParticleRandom.h"
#include "graphics/timeline/Timeline.h"

namespace {

// Half the mouth's width and its thickness, px.
constexpr float MOUTH_HALF_WIDTH = 30.0f;
constexpr float MOUTH_THICKNESS = 2.0f;
// The pulse starts somewhere in its first two seconds, in whole milliseconds.
constexpr uint32_t PULSE_START_SPREAD_MS = 2000;

Timeline* makePulse()
{
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(3);
    t->addKeyFrame(makeColorKeyFrame(0, TRANSITION_IMMEDIATE, RGBAColor{1, 1, 1, 0.3f}));
    t->addKeyFrame(makeColorKeyFrame(1, TRANSITION_EASE_IN_OUT, RGBAColor{1, 1, 1, 0.6f}));
    // Ends on the opacity the first key sets, so the replay starts over without a visible jump.
    t->addKeyFrame(makeColorKeyFrame(1, TRANSITION_EASE_IN_OUT, RGBAColor{1, 1, 1, 0.3f}));
    t->setTimelineLoopType(LOOP_REPLAY);
    return t;
}

} // namespace

Sock* Sock::createWithResID(int res)
{
    Sock* s = alloc();
    s->initWithTexture(textureForResource(res));
    s->anchor = TOP | HCENTER;
    s->parentAnchor = CENTER;
    // Zero alpha hides the sock's own quad, and not passing the colour on keeps the children
    // visible.
    s->color = RGBAColor{1, 1, 1, 0};
    s->passColorToChildren = false;
    s->autorelease();
    return s;
}

void Sock::createAnimations()
{
    spiral = FlashAnimation::createWithRes(SET_FX_PORTAL_SPIRAL);
    // The art may be missing, so spiral, like glow below, can stay null after this call.
    if (spiral) {
        spiral->setTimelineLoopType(FX_PORTAL_SPIRAL_SCENE1, LOOP_REPLAY);
        spiral->playTimeline(FX_PORTAL_SPIRAL_SCENE1);
        spiral->setAnchors(CENTER);
        spiral->scaleY = 0.4f;
        spiral->y = -81;
        spiral->blendingMode = BLENDING_PREMULTIPLIED;
        addChild(spiral);
    }

    rim = Image::createWithResID(SET_IMG_OBJ_PORTAL);
    rim->setAnchors(CENTER);
    rim->y = -70;
    addChild(rim);

    pulse = Image::createWithQuad((SET_IMG_OBJ_PORTAL << 16) | 3);
    pulse->anchor = BOTTOM | HCENTER;
    pulse->parentAnchor = CENTER;
    pulse->y = -50;
    pulse->blendingMode = BLENDING_ADDITIVE;
    const int pulseTimeline = pulse->addTimeline(makePulse());
    pulse->playTimeline(pulseTimeline);
    // Socks side by side do not pulse in step. Decoration only: the rules never read it.
    const uint32_t ms = ParticleRandom::decoration().uniform(PULSE_START_SPREAD_MS + 1);
    // Moves the playing pulse ahead: a draw of 1500 ms puts it at 1.5 s, in the fading half.
    Timeline::updateTimeline(pulse->getTimeline(pulseTimeline), static_cast<float>(ms) / 1000.0f);
    addChild(pulse);

    glow = FlashAnimation::createWithRes(SET_FX_PORTAL_GLOW);
    if (glow) {
        glow->anchor = TOP | LEFT;
        glow->parentAnchor = CENTER;
        glow->y = -76;
        glow->blendingMode = BLENDING_PREMULTIPLIED;
        addChild(glow);
    }
}

void Sock::update(float delta, float animDelta, bool moverRuns)
{
    BaseElement::update(animDelta);
    placeTopLeftOnce();
    if (mover && moverRuns)
        followMover(delta);
    // Not tied to moverRuns, because the position may have been stepped elsewhere since the last
    // update.
    if (mover)
        updateRotation();
}

void Sock::updateRotation()
{
    angleRadians = static_cast<double>(rotation) * M_PI / 180.0;
    // Corners go row by row, not round the outline. At (100, 200) and rotation 90 they become
    // (100, 170), (100, 230), (98, 170) and (98, 230).
    const Vector mouth[4] = {
        {x - MOUTH_HALF_WIDTH, y},
        {x + MOUTH_HALF_WIDTH, y},
        {x - MOUTH_HALF_WIDTH, y + MOUTH_THICKNESS},
        {x + MOUTH_HALF_WIDTH, y + MOUTH_THICKNESS},
    };
    turnPoints(mouth, entryQuad, 4, angleRadians, x, y);
}
