/*
 * Builds a two-layer tint with one timeline to fade it in and one to fade it out, and spawns
 * batches of short wave animations along the screen edges. update drives both: it advances the
 * element tree at reduced speed, then counts the unscaled step towards the next batch. The fades
 * report to the delegate handed to initWith, while the waves report to this object, which marks
 * them for removal. Wave positions come from width and height, so the screen layout has to be in
 * place before createWaves runs.
 */
#include "game/elements/PauseSwitcherWaves.h"

#include <cmath>

#include "game/ResourceIds.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "graphics/particles/ParticleRandom.h"
#include "graphics/timeline/Timeline.h"


namespace {

// Scales the step for timelines and children: 0.1 s of game time ages them by 0.08 s. The batch
// timer is not scaled.
constexpr float SPEED = 0.8f;
constexpr float WAVE_INTERVAL = 0.8f;

Timeline* fade(float from, float to, TimelineDelegate* delegate)
{
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(2);
    t->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, RGBAColor{1, 1, 1, from}));
    t->addKeyFrame(makeColorKeyFrame(0.1f, TRANSITION_EASE_IN_OUT, RGBAColor{1, 1, 1, to}));
    t->setTimelineLoopType(LOOP_NONE);
    t->delegate = delegate;
    return t;
}

// A uniform integer in [0, n], n the integer part of a length; a length that is no number or
// not positive gives 0.
float randomAlong(float length)
{
    // NaN fails the first test, and the upper limit keeps the cast and the n + 1 below within 32
    // bits. A length of 320.7 gives n = 320, so 321 possible places.
    const uint32_t n = length > 0 && length < 4.0e9f ? static_cast<uint32_t>(length) : 0;
    return static_cast<float>(ParticleRandom::decoration().uniform(n + 1));
}

} // namespace

PauseSwitcherWaves* PauseSwitcherWaves::initWith(TimelineDelegate* delegate)
{
    BaseElement::init();
    anchor = LEFT | TOP;
    blendingMode = BLENDING_ADDITIVE;
    ScreenSizeMgr::attach(this, ATTACH_FULLSCREEN_WIDTH | ATTACH_FULLSCREEN_HEIGHT | ATTACH_LEFT | ATTACH_TOP);

    Image* tint = Image::createWithQuad(quadOf(SET_IMG_OBJ_PAUSE_SWITCHER, 2));
    tint->setAnchors(CENTER);
    ScreenSizeMgr::attach(tint, ATTACH_SCALE_SELF_TO_FULLSCREEN_X | ATTACH_SCALE_SELF_TO_FULLSCREEN_Y);
    Image* glow = Image::createWithQuad(quadOf(SET_IMG_OBJ_PAUSE_SWITCHER, 3));
    glow->setAnchors(CENTER);
    glow->blendingMode = BLENDING_ADDITIVE;
    tint->addChild(glow);
    addChild(tint);

    addTimelinewithID(fade(0, 1, delegate), 0);
    addTimelinewithID(fade(1, 0, delegate), 1);
    waveTimer = 0;
    return this;
}

void PauseSwitcherWaves::update(float dt)
{
    BaseElement::update(SPEED * dt);
    waveTimer += dt;
    // The excess is dropped, not carried over: with steps of 0.3 s a batch comes every 0.9 s.
    if (waveTimer > WAVE_INTERVAL) {
        waveTimer = 0;
        createWaves();
    }
}

void PauseSwitcherWaves::createWaves()
{
    struct Edge {
        int count;
        float rotation;
        bool alongWidth; // the random place runs along the width (else the height)
        float fixedX, fixedY; // the other coordinate, as a fraction of the size
    };
    // With a size of 400 by 300, a bottom wave gets a random x and y = 300, and a right one x =
    // 400 and a random y.
    const Edge edges[4] = {
        {5, 0, true, 0, 1},    // bottom
        {5, 180, true, 0, 0},  // top
        {8, 90, false, 0, 0},  // left
        {8, -90, false, 1, 0}, // right
    };
    for (const Edge& e : edges) {
        for (int i = 0; i < e.count; i++) {
            const float along = randomAlong(e.alongWidth ? width : height);
            FlashAnimation* wave = FlashAnimation::createWithRes(SET_FX_PAUSE_SWITCHER_WAVE);
            if (!wave)
                continue;
            wave->anchor = CENTER;
            wave->parentAnchor = LEFT | TOP;
            wave->rotation = e.rotation;
            wave->x = e.alongWidth ? along : e.fixedX * width;
            wave->y = e.alongWidth ? e.fixedY * height : along;
            wave->setTimelineLoopType(FX_PAUSE_SWITCHER_WAVE_SCENE1, LOOP_NONE);
            wave->setDelegate(this);
            wave->playTimeline(FX_PAUSE_SWITCHER_WAVE_SCENE1);
            addChild(wave);
        }
    }
}

void PauseSwitcherWaves::timelineFinished(Timeline* t)
{
    // Only a flag is set, because the report can arrive while the tree is still walking its
    // children.
    if (t && t->element)
        t->element->removeOnNextUpdate = true;
}
