/*
 * Draws a rectangle of water in two passes and runs the lights, bubbles and drops inside it.
 * drawBack paints the body and the back wave, draw the lights, particles, tint and front wave, so
 * what the caller draws between them appears to stand in the water. Each light glows, reports its
 * end to timelineFinished, waits on the dispatcher and is started again by doItDelayed. Particles
 * live in the pool, which draw leaves out of its child loop because drawPool clips and fades them
 * itself.
 */
#include "game/elements/WaterElement.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "math/MoveVariable.h"
#include "framework/YString.h"
#include "game/DelayedDispatcher.h"
#include "game/ResourceIds.h"
#include "game/effects/WaterParticles.h"
#include "graphics/Drawing.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/YGLBatch.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/ImageMultiDrawerWithColors.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/element/ScissorElement.h"
#include "graphics/particles/ParticleRandom.h"
#include "graphics/texture/Texture2D.h"
#include "graphics/timeline/Action.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/ImageTiling.h"


namespace {

enum : int { QUAD_BODY = 0, QUAD_TINT = 1, QUAD_BACK_WAVE = 2, QUAD_FRONT_WAVE = 3, QUAD_SPOT = 6, QUAD_SHAFT = 7 };

constexpr float WAVE_SPEED = 200.0f; // px/s
constexpr float TINT_ALPHA = 0.5f;
constexpr int SHAFTS = 11;
constexpr float TOUCH_SPREAD = 20.0f;

YString* const SPOT_NAME = makePermanentString("spot");

float sanitizedSize(float v)
{
    // NaN, infinite and negative sizes become 0, and both drawing passes return early for an empty
    // area.
    return std::isfinite(v) && v > 0 ? v : 0.0f;
}

// A uniform integer in [0, n] from the decoration stream.
float decorationInt(float n)
{
    const uint32_t bound = n >= 0 && n < 4.0e9f ? static_cast<uint32_t>(n) : 0;
    return static_cast<float>(ParticleRandom::decoration().uniform(bound + 1));
}

// Anywhere between a quarter and three quarters of the logical screen's width.
float spotX()
{
    const float s = ScreenSizeMgr::SCREEN.x;
    // On a screen 1000 wide this is 250 plus 0 to 500.
    return s / 4 + decorationInt(3 * s / 4 - s / 4);
}

// Scales the particles' own colours (which the colour stack does not reach) by `k` for one draw.
class ParticleTint {
public:
    // Does nothing for an element that is not a particle system, has no drawer or is drawn at full
    // strength. The element has to outlive this object, whose destructor writes to it again.
    ParticleTint(BaseElement* e, float k) : system_(dynamic_cast<Particles*>(e))
    {
        if (!system_ || !system_->drawer || k >= 1)
            return;
        std::vector<RGBAColor>& colors = system_->drawer->colors;
        // Saved before scaling, because the drawer's colours last beyond this draw. Without the
        // restore, k = 0.5 would leave them at 0.5, then 0.25, and so on with each frame.
        saved_ = colors;
        for (RGBAColor& c : colors)
            c = RGBAColor{c.r * k, c.g * k, c.b * k, c.a * k};
        tinted_ = true;
    }
    ~ParticleTint()
    {
        // Set only once a copy has been saved, so an idle tint never overwrites the colours with
        // an empty list.
        if (tinted_)
            system_->drawer->colors = saved_;
    }
    ParticleTint(const ParticleTint&) = delete;
    ParticleTint& operator=(const ParticleTint&) = delete;

private:
    Particles* system_;
    std::vector<RGBAColor> saved_;
    bool tinted_ = false;
};

} // namespace

WaterElement* WaterElement::initWithWidthAndHeight(float w, float h)
{
    Image::initWithTexture(textureForResource(SET_IMG_WATER_TILE));
    w = sanitizedSize(w);
    h = sanitizedSize(h);
    width = w;
    height = h;
    retainInto(dispatcher, DelayedDispatcher::create());
    // Each light waits for its next turn on the dispatcher.
    dispatcher->reserve(SHAFTS + 1);

    quad1Size = getQuadSize(quadOf(SET_IMG_WATER_TILE, QUAD_TINT));
    quad0Size = getQuadSize(quadOf(SET_IMG_WATER_TILE, QUAD_BODY));
    quad3Size = getQuadSize(quadOf(SET_IMG_WATER_TILE, QUAD_FRONT_WAVE));
    quad2Size = getQuadSize(quadOf(SET_IMG_WATER_TILE, QUAD_BACK_WAVE));
    // The back wave runs from its full width down to 0 and the front wave from 0 up, so the two
    // scroll in opposite directions.
    quad2Offset = quad2Size.x;
    quad3Offset = 0;

    // The shafts stand a tenth of the logical screen apart, the first one step left of it.
    const float s = ScreenSizeMgr::SCREEN.x;
    for (int i = 0; i < SHAFTS; i++) {
        // On a screen 1000 wide the shafts stand at -100, 0, 100 and so on up to 900; the two
        // outermost glow at half strength.
        const float alpha = (i == 0 || i == SHAFTS - 1) ? 0.5f : 1.0f;
        addChild(createLightWithXPosQuadAlphaColorDelegate((i - 1) * s / 10, quadOf(SET_IMG_WATER_TILE, QUAD_SHAFT),
                                                           RGBAColor{1, 1, 1, alpha}, this));
    }
    Image* spot = createLightWithXPosQuadAlphaColorDelegate(spotX(), quadOf(SET_IMG_WATER_TILE, QUAD_SPOT),
                                                            RGBAColor{1, 1, 1, 0.6f}, this);
    // The name marks the one light that timelineFinished moves to a new place.
    spot->setName(SPOT_NAME);
    addChild(spot);

    Timeline* fadeIn = Timeline::createWithMaxKeyFramesOnTrack(2);
    fadeIn->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0}));
    fadeIn->addKeyFrame(makeColorKeyFrame(0.1f, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 1}));
    addTimelinewithID(fadeIn, 0);
    playTimeline(0);

    pool = AnimationsPool::create();
    pool->parentAnchor = LEFT | TOP;
    addChild(pool);

    WaterBubbles* b = WaterBubbles::allocAndAutorelease();
    b->init();
    // Held in addition to the reference of its parent, since update and addParticlesAtXY use the
    // pointer directly.
    retainInto(bubbles, b);
    bubbles->width = w;
    bubbles->height = h;
    bubbles->x = w / 2;
    bubbles->delegate = pool;
    bubbles->startSystem(1);

    clip = ScissorElement::create();
    clip->parentAnchor = LEFT | TOP;
    clip->width = w;
    clip->height = h;
    // Lowered by the height of the front wave, so bubbles vanish below the surface. The area then
    // reaches past the bottom of the water by the same amount, which drawPool cuts off.
    clip->y = quad3Size.y;
    clip->addChild(bubbles);
    pool->addChild(clip);
    return this;
}

Image* WaterElement::createLightWithXPosQuadAlphaColorDelegate(float x, int quadId, RGBAColor target,
                                                               TimelineDelegate* delegate)
{
    Image* light = Image::createWithQuad(quadId);
    light->setAnchors(LEFT | TOP);
    light->x = x;
    light->y = 0;
    light->color = RGBAColor{1, 1, 1, 0};
    light->doRestoreCutTransparency();

    const RGBAColor clear{1, 1, 1, 0};
    // Rises for 0.7 s, holds for 0.6 s and fades for 0.7 s, 2 s in all. It ends fully transparent,
    // which lets the light be moved unseen.
    Timeline* glow = Timeline::createWithMaxKeyFramesOnTrack(5);
    glow->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, clear));
    glow->addKeyFrame(makeColorKeyFrame(0.7f, TRANSITION_LINEAR, target));
    glow->addKeyFrame(makeColorKeyFrame(0.6f, TRANSITION_LINEAR, target));
    glow->addKeyFrame(makeColorKeyFrame(0.7f, TRANSITION_LINEAR, clear));
    glow->delegate = delegate;
    // Both the first wait and doItDelayed start the glow by this index.
    light->addTimelinewithID(glow, 0);

    // The first wait: 0 to 2 s in steps of 0.1 s. A track sends its first key frame's actions
    // when the timeline starts, so the play waits behind an empty one.
    Timeline* wait = Timeline::createWithMaxKeyFramesOnTrack(2);
    wait->addKeyFrame(blankKeyFrame(0, TRACK_ACTION, TRANSITION_LINEAR));
    wait->addKeyFrame(makeSingleAction(light, ACTION_PLAY_TIMELINE, 0, 0, decorationInt(20) / 10));
    light->addTimelinewithID(wait, 1);
    light->playTimeline(1);
    return light;
}

// The light travels as the parameter, so the first argument, the water itself, is not needed.
void WaterElement::doItDelayed(void*, YObject* param)
{
    if (BaseElement* light = static_cast<BaseElement*>(param))
        light->playTimeline(0);
}

// Reached at the end of a glow; the wait timeline has no delegate. A light therefore has at most
// one restart pending, as it cannot finish again before that restart has played it.
void WaterElement::timelineFinished(Timeline* t)
{
    BaseElement* light = t ? t->element : nullptr;
    if (!light)
        return;
    // 0 to 1 s in steps of 0.05 s.
    dispatcher->callObjectSelectorParamafterDelay(this, doItDelayed, light, decorationInt(20) / 20);
    if (light->name)
        light->x = spotX();
}

void WaterElement::dealloc()
{
    // Pending restarts die with the dispatcher before the lights they name.
    releaseAndClear(dispatcher);
    // Gives back the extra reference taken at creation; the clip area holds its own.
    releaseAndClear(bubbles);
    Image::dealloc();
}

void WaterElement::update(float dt)
{
    Image::update(dt);
    if (dispatcher)
        dispatcher->update(dt);
    // On arrival the offset jumps back by one whole tile, which shows the same picture, so the
    // scroll has no seam. A tile 100 px wide loops in half a second.
    if (moveVariableToTarget(&quad2Offset, 0, WAVE_SPEED, dt))
        quad2Offset = quad2Size.x;
    if (moveVariableToTarget(&quad3Offset, quad3Size.x, WAVE_SPEED, dt))
        quad3Offset = 0;
    // Keeps the source on the bottom edge when the water moves or its height changes.
    if (bubbles)
        bubbles->y = y + height;
}

// Borrows the running bubble system: its source is moved to the given point, three bubbles are
// added within 20 px of it on each axis, and the source is put back.
void WaterElement::addParticlesAtXY(float px, float py)
{
    if (!bubbles)
        return;
    const float savedX = bubbles->x, savedY = bubbles->y;
    bubbles->x = px;
    bubbles->y = py;
    bubbles->sourcePosVar = Vector{TOUCH_SPREAD, TOUCH_SPREAD};
    for (int i = 0; i < 3; i++)
        bubbles->addParticle();
    bubbles->x = savedX;
    bubbles->y = savedY;
    // Around the middle, half the width to either side covers the whole bottom edge.
    bubbles->sourcePosVar = Vector{width / 2, 0};
}

// The drops go straight into the pool and not into the bubbles' clip area, so they can be seen up
// to the top of the water.
void WaterElement::addWaterParticlesAtXY(float px, float py)
{
    if (!pool)
        return;
    WaterDrops* drops = WaterDrops::allocAndAutorelease();
    drops->init();
    drops->color = RGBAColor{0, 0, 0, 1};
    drops->x = px;
    drops->y = py;
    drops->delegate = pool;
    pool->addChild(drops);
    drops->startSystem(10);
}

// ---- drawing

void WaterElement::clipToRectangle()
{
    // Relies on drawX and drawY, so calculateTopLeft must come first. The caller switches the test
    // off again.
    glEnable(GL_SCISSOR_TEST);
    setScissorRectangle(drawX, drawY, width, height);
}

void WaterElement::drawBack()
{
    if (!visible || !texture || !(width > 0 && height > 0))
        return;
    calculateTopLeft(this);
    // Water lower than the wave is all band: with a height of 10 and a wave of 16 the band is 10
    // and nothing is left for the body.
    const float band = std::min(quad3Size.y, height);
    // The colour is multiplied by its own alpha: white at alpha 0.5 is pushed as 0.5 in all four
    // channels.
    YGLBatch::applyAndPushColor(RGBAColor{color.r * color.a, color.g * color.a, color.b * color.a, color.a});
    clipToRectangle();
    drawImageTiled(texture, QUAD_BODY, drawX, drawY + band, width, height - band, 0, 0);
    drawImageTiled(texture, QUAD_BACK_WAVE, drawX, drawY, width, std::min(quad2Size.y, height), quad2Offset, 0);
    glDisable(GL_SCISSOR_TEST);
    YGLBatch::popColor();
}

void WaterElement::draw()
{
    if (!visible || !(width > 0 && height > 0))
        return;
    calculateTopLeft(this);
    const float band = std::min(quad3Size.y, height);
    YGLBatch::applyAndPushColor(RGBAColor{color.r * color.a, color.g * color.a, color.b * color.a, color.a});
    clipToRectangle();

    const int n = children->count();
    for (int i = 0; i < n; i++) {
        BaseElement* child = children->objectAtIndex(i);
        if (child && child != pool && child->visible)
            child->draw();
    }
    drawPool();

    if (texture) {
        const float below = height - band;
        YGLBatch::applyAndPushColor(RGBAColor{TINT_ALPHA, TINT_ALPHA, TINT_ALPHA, TINT_ALPHA});
        Rectangle tint{0, 0, 0, 0};
        // If the texture lacks this quad, the rectangle stays empty and the tint is skipped.
        if (texture->quadsCount > QUAD_TINT)
            tint = texture->quadRects[QUAD_TINT];
        if (below > 0 && tint.w > 0 && tint.h > 0) {
            // One quad is stretched over everything below the wave band, where the waves are tiled
            // instead.
            const float x1 = drawX + width, y0 = drawY + band, y1 = drawY + height;
            texture->drawRectAtRect(texture->getTextureCoordinates(tint), Quad2D{{drawX, y0}, {x1, y0}, {drawX, y1}, {x1, y1}},
                                    false);
        }
        // Popped before the front wave, which takes the water's colour without the tint's half
        // strength.
        YGLBatch::popColor();
        drawImageTiled(texture, QUAD_FRONT_WAVE, drawX, drawY, width, band, quad3Offset, 0);
    }

    glDisable(GL_SCISSOR_TEST);
    YGLBatch::popColor();
}

void WaterElement::drawPool()
{
    if (!pool || !pool->visible)
        return;
    // The clip area is placed relative to the pool, so the pool's corner is worked out before the
    // clip's.
    calculateTopLeft(pool);
    const int n = pool->childrenCount();
    for (int i = 0; i < n; i++) {
        BaseElement* child = pool->getChild(i);
        if (!child || !child->visible)
            continue;
        if (child != clip) {
            ParticleTint tint(child, color.a);
            child->draw();
            continue;
        }
        // The bubbles' clipping area, cut to the water: one scissor box, as boxes do not nest.
        calculateTopLeft(clip);
        // Water from 100 to 400 and a clip from 120 to 420 leave 120 to 400. With no overlap the
        // bubbles are not drawn at all.
        const float left = std::max(clip->drawX, drawX);
        const float top = std::max(clip->drawY, drawY);
        const float right = std::min(clip->drawX + clip->width, drawX + width);
        const float bottom = std::min(clip->drawY + clip->height, drawY + height);
        if (right > left && bottom > top) {
            setScissorRectangle(left, top, right - left, bottom - top);
            const int m = clip->childrenCount();
            for (int j = 0; j < m; j++) {
                BaseElement* inner = clip->getChild(j);
                if (!inner || !inner->visible)
                    continue;
                ParticleTint tint(inner, color.a);
                inner->draw();
            }
            // Pool children still to come, and the tint and front wave after them, need the full
            // water box again.
            setScissorRectangle(drawX, drawY, width, height);
        }
    }
}
