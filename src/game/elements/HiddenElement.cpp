/*
 * Builds the star from separately animated layers and runs it as a small state machine.
 * createWithResID makes every child and timeline up front, so the later methods only look a child
 * up by name and start a timeline by its number. showBlueStar and hideBlueStar may alternate
 * freely, while collectBlueStar is final, because nothing here leaves HIDDEN_STAR_COLLECTED. The
 * end of the star's show timeline comes back through timelineFinished, which starts the looping
 * sparkle. The bobbing of createAnimation and the mover act on the parent element and leave the
 * star's state alone.
 */
#include "game/elements/HiddenElement.h"

#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "game/Mover.h"
#include "game/ResourceIds.h"
#include "graphics/animation/Animation.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/timeline/Timeline.h"


namespace {

// A quad's full id holds the resource number from bit 16 up and one of these below it: the shine
// of resource 46 is (46 << 16) | 19 = 3014675.
enum : int { QUAD_GLOW = 0, QUAD_FIRST_FRAME = 1, QUAD_LAST_FRAME = 18, QUAD_SHINE = 19, QUAD_PETAL = 20 };
// Timeline numbers on the star. The glow uses the same 0, 1 and 2 for its own show, collect and
// hide, and the shine has only 0. Keep 0 as the show on all three, since showBlueStar plays that
// number on each.
enum : int { STAR_SHOW = 0, STAR_COLLECT = 1, STAR_HIDE = 2, STAR_SPARKLE = 3 };

YString* const PETALS_NAME = makePermanentString("petalsContainer");
YString* const SHINE_NAME = makePermanentString("shine");
YString* const GLOW_NAME = makePermanentString("glow");
YString* const STAR_NAME = makePermanentString("blueStar");

constexpr float FLOAT_RANGE = 12.0f;

RGBAColor alpha(float a)
{
    return RGBAColor{1, 1, 1, a};
}

Vector both(float s)
{
    return Vector{s, s};
}

Timeline* timeline(int maxKeyFrames)
{
    return Timeline::createWithMaxKeyFramesOnTrack(maxKeyFrames);
}

// Scale and alpha from full to nothing in 0.2 s.
Timeline* hideTimeline()
{
    // A key frame's time counts from the frame before it on the same track, and the scale and
    // colour tracks run side by side, so the whole lasts 0.2 s, not 0.4 s.
    Timeline* t = timeline(2);
    t->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_LINEAR, both(1)));
    t->addKeyFrame(makeScaleKeyFrame(0.2f, TRANSITION_LINEAR, both(0)));
    t->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, alpha(1)));
    t->addKeyFrame(makeColorKeyFrame(0.2f, TRANSITION_LINEAR, alpha(0)));
    return t;
}

// Held for 0.05 s, then alpha and scale to nothing in 0.75 s.
Timeline* collectTimeline(bool spin)
{
    // Three frames is what each track needs: start, end of the hold, end of the fade. The times
    // add up to 0.05 + 0.75 = 0.8 s.
    Timeline* t = timeline(3);
    t->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, alpha(1)));
    t->addKeyFrame(makeColorKeyFrame(0.05f, TRANSITION_LINEAR, alpha(1)));
    t->addKeyFrame(makeColorKeyFrame(0.75f, TRANSITION_LINEAR, alpha(0)));
    if (spin) {
        t->addKeyFrame(makeRotationKeyFrame(0, TRANSITION_LINEAR, 0));
        t->addKeyFrame(makeRotationKeyFrame(0.05f, TRANSITION_LINEAR, 0));
        t->addKeyFrame(makeRotationKeyFrame(0.75f, TRANSITION_LINEAR, 360));
    }
    t->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_LINEAR, both(1)));
    t->addKeyFrame(makeScaleKeyFrame(0.05f, TRANSITION_LINEAR, both(1)));
    t->addKeyFrame(makeScaleKeyFrame(0.75f, TRANSITION_LINEAR, both(0)));
    return t;
}

// A transparent picture of the texture's pre-cut size, centred on its parent.
template <class T> T* prepare(T* e)
{
    e->setAnchors(CENTER);
    e->doRestoreCutTransparency();
    e->color = alpha(0);
    return e;
}

} // namespace

HiddenElement* HiddenElement::createWithResID(int res)
{
    HiddenElement* h = allocAndAutorelease();
    h->GameObject::initWithTexture(textureForResource(res));
    h->color = alpha(0);
    h->passColorToChildren = false;
    h->anchor = CENTER;
    // This has to be set explicitly: the hidden state is 1, and a zero would mean shown, which
    // showBlueStar refuses.
    h->starState = HIDDEN_STAR_HIDDEN;

    Image* shine = prepare(Image::createWithQuad((res << 16) | QUAD_SHINE));
    shine->setName(SHINE_NAME);
    Image* glow = prepare(Image::createWithQuad((res << 16) | QUAD_GLOW));
    glow->setName(GLOW_NAME);
    Animation* star = Animation::createWithResID(res);
    // The star's own picture until the sparkle frames take over.
    star->setDrawQuad(QUAD_FIRST_FRAME);
    prepare(star);
    star->setName(STAR_NAME);

    Timeline* show = timeline(2);
    show->addKeyFrame(makeRotationKeyFrame(0, TRANSITION_LINEAR, 0));
    show->addKeyFrame(makeRotationKeyFrame(0.1f, TRANSITION_LINEAR, 0));
    show->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_LINEAR, both(0)));
    show->addKeyFrame(makeScaleKeyFrame(0.2f, TRANSITION_LINEAR, both(1)));
    show->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, alpha(0)));
    show->addKeyFrame(makeColorKeyFrame(0.2f, TRANSITION_LINEAR, alpha(1)));
    // Only the show timeline is given the element as its delegate, so the ends of the hide and
    // collect timelines start nothing.
    show->delegate = h;
    star->addTimelinewithID(show, STAR_SHOW);

    // The colour track is the longest: 0.05 + 0.25 + 0.2 = 0.5 s. The scale is complete at 0.25 s,
    // so the shine stands at full size for 0.05 s before it starts to fade at 0.3 s, and it ends
    // transparent.
    Timeline* shineShow = timeline(4);
    shineShow->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_LINEAR, both(0)));
    shineShow->addKeyFrame(makeScaleKeyFrame(0.25f, TRANSITION_LINEAR, both(1)));
    shineShow->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, alpha(0)));
    shineShow->addKeyFrame(makeColorKeyFrame(0.05f, TRANSITION_LINEAR, alpha(1)));
    shineShow->addKeyFrame(makeColorKeyFrame(0.25f, TRANSITION_LINEAR, alpha(1)));
    shineShow->addKeyFrame(makeColorKeyFrame(0.2f, TRANSITION_LINEAR, alpha(0)));
    shine->addTimelinewithID(shineShow, 0);

    Timeline* glowShow = timeline(2);
    glowShow->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_LINEAR, both(0)));
    glowShow->addKeyFrame(makeScaleKeyFrame(0.2f, TRANSITION_LINEAR, both(1)));
    glowShow->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, alpha(0)));
    glowShow->addKeyFrame(makeColorKeyFrame(0.2f, TRANSITION_LINEAR, alpha(1)));
    glow->addTimelinewithID(glowShow, 0);

    star->addTimelinewithID(hideTimeline(), STAR_HIDE);
    glow->addTimelinewithID(hideTimeline(), 2);
    star->addTimelinewithID(collectTimeline(true), STAR_COLLECT);
    glow->addTimelinewithID(collectTimeline(false), 1);
    // Frames 1 to 18 at 0.05 s each give a sparkle cycle of 0.9 s.
    star->addAnimationWithIDDelayLoopFirstLast(STAR_SPARKLE, 0.05f, LOOP_REPLAY, QUAD_FIRST_FRAME, QUAD_LAST_FRAME);

    BaseElement* petals = BaseElement::create();
    petals->setAnchors(CENTER);
    petals->setName(PETALS_NAME);
    // The two kinds alternate every 60 degrees round the flower: 30 is of the first kind, 90 of
    // the second, 150 of the first again.
    const float firstAngles[3] = {30, 150, 270};
    const float secondAngles[3] = {90, 210, 330};
    for (float a : firstAngles) {
        BaseElement* petal = createPetal(false);
        petal->rotation = a;
        petals->addChild(petal);
    }
    for (float a : secondAngles) {
        BaseElement* petal = createPetal(true);
        petal->rotation = a;
        petals->addChild(petal);
    }

    h->addChild(petals);
    h->addChild(shine);
    h->addChild(glow);
    h->addChild(star);
    return h;
}

BaseElement* HiddenElement::createPetal(bool second)
{
    // The holder carries the direction and the petal carries the motion. One path can thus serve
    // three directions, and the petal can spin about itself without bending its path.
    BaseElement* holder = BaseElement::create();
    holder->setAnchors(LEFT | TOP);

    Image* petal = Image::createWithQuad((SET_IMG_OBJ_BLUE_STAR << 16) | QUAD_PETAL);
    petal->setAnchors(CENTER);
    petal->color = alpha(0);

    // Positions in the holder's turned frame, each after the duration before it.
    struct Step {
        float time;
        Vector pos;
    };
    // These durations add up to 0.7 s, the same as the shrink in span.
    static const Step firstPath[] = {{0, {0, 0}},         {0.05f, {0, 20}},     {0.1f, {-8, 40}},
                                     {0.13f, {-24, 56}}, {0.18f, {-50, 60}}, {0.24f, {-60, 64}}};
    // The first two steps share a position, which keeps the petal at the centre for 0.09 s. The
    // durations add up to 0.94 s, so the last 0.04 s are travelled after the petal has shrunk to
    // nothing.
    static const Step secondPath[] = {{0, {0, 0}},        {0.09f, {0, 0}},      {0.09f, {0, 20}},
                                      {0.1f, {-8, 40}},   {0.12f, {-24, 56}},   {0.15f, {-50, 64}},
                                      {0.17f, {-70, 68}}, {0.22f, {-90, 72}}};
    const float span = second ? 0.9f : 0.7f;
    const float turn = second ? 405.0f : 315.0f;
    // The fade-out begins at 0.1 + hold, which is 0.7 s or 0.9 s, exactly when the scale reaches
    // 0. The petal therefore disappears by shrinking; the fade only leaves it transparent at the
    // end.
    const float hold = second ? 0.8f : 0.6f;

    // The capacity is the length of the position path, the longest track. A step added to either
    // path needs a larger number here.
    Timeline* t = timeline(second ? 8 : 6);
    t->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_LINEAR, both(1)));
    t->addKeyFrame(makeScaleKeyFrame(span, TRANSITION_LINEAR, both(0)));
    t->addKeyFrame(makeRotationKeyFrame(0, TRANSITION_LINEAR, 0));
    t->addKeyFrame(makeRotationKeyFrame(span, TRANSITION_LINEAR, turn));
    t->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, alpha(0)));
    t->addKeyFrame(makeColorKeyFrame(0.1f, TRANSITION_LINEAR, alpha(1)));
    t->addKeyFrame(makeColorKeyFrame(hold, TRANSITION_LINEAR, alpha(1)));
    t->addKeyFrame(makeColorKeyFrame(0.1f, TRANSITION_LINEAR, alpha(0)));
    if (second) {
        for (const Step& s : secondPath)
            t->addKeyFrame(makePositionKeyFrame(s.time, TRANSITION_LINEAR, s.pos));
    } else {
        for (const Step& s : firstPath)
            t->addKeyFrame(makePositionKeyFrame(s.time, TRANSITION_LINEAR, s.pos));
    }
    petal->addTimelinewithID(t, 0);
    holder->addChild(petal);
    return holder;
}

void HiddenElement::createAnimation()
{
    // The position is copied into the key frames as absolute coordinates, so the element must be
    // placed before this call; the running timeline would overwrite a later change of x or y.
    const Vector p{x, y};
    Timeline* t = timeline(5);
    t->addKeyFrame(makePositionKeyFrame(0, TRANSITION_LINEAR, p));
    t->addKeyFrame(makePositionKeyFrame(0.5f, TRANSITION_EASE_OUT, Vector{p.x, p.y - FLOAT_RANGE}));
    t->addKeyFrame(makePositionKeyFrame(0.5f, TRANSITION_EASE_IN, p));
    t->addKeyFrame(makePositionKeyFrame(0.5f, TRANSITION_EASE_OUT, Vector{p.x, p.y + FLOAT_RANGE}));
    // The last frame equals the first, so the replay starts again without a jump.
    t->addKeyFrame(makePositionKeyFrame(0.5f, TRANSITION_EASE_IN, p));
    t->setTimelineLoopType(LOOP_REPLAY);
    bounceTimelineId = addTimeline(t);
    playTimeline(bounceTimelineId);
}

void HiddenElement::showBlueStar()
{
    // A collected star stops here too, so it cannot be shown again.
    if (starState != HIDDEN_STAR_HIDDEN)
        return;
    starState = HIDDEN_STAR_SHOWN;
    for (const YString* name : {STAR_NAME, SHINE_NAME, GLOW_NAME}) {
        if (BaseElement* e = getChildWithName(name))
            e->playTimeline(0);
    }
}

void HiddenElement::hideBlueStar()
{
    if (starState != HIDDEN_STAR_SHOWN)
        return;
    // This must come before the glow's own timeline is started, because it stops every timeline of
    // the glow and makes it transparent. The other way round the glow would vanish at once instead
    // of shrinking.
    genericHideBlueStar(STAR_HIDE);
    if (BaseElement* glow = getChildWithName(GLOW_NAME))
        glow->playTimeline(2);
    starState = HIDDEN_STAR_HIDDEN;
}

void HiddenElement::genericHideBlueStar(int timelineId)
{
    if (BaseElement* star = getChildWithName(STAR_NAME))
        star->playTimeline(timelineId);
    // The shine gets no closing timeline from either caller, so it goes out at once. The callers
    // restart the glow afterwards.
    for (const YString* name : {SHINE_NAME, GLOW_NAME}) {
        if (BaseElement* e = getChildWithName(name)) {
            e->stopAllTimelines();
            e->color = alpha(0);
        }
    }
}

void HiddenElement::collectBlueStar()
{
    // Collecting is accepted from the hidden state as well as the shown one. A repeated call is
    // dropped, so the petals and the sound play once.
    if (starState == HIDDEN_STAR_COLLECTED)
        return;
    genericHideBlueStar(STAR_COLLECT);
    playPetalAnimation();
    if (BaseElement* glow = getChildWithName(GLOW_NAME))
        glow->playTimeline(1);
    starState = HIDDEN_STAR_COLLECTED;
    if (soundMgr)
        soundMgr->play(SET_SND_SP_CLOVERLEAF, 0, 1.0f);
}

void HiddenElement::playPetalAnimation()
{
    BaseElement* petals = getChildWithName(PETALS_NAME);
    if (!petals)
        return;
    // The container's children are the holders, and the petal is child 0 of each, as createPetal
    // built them.
    for (int i = petals->childrenCount() - 1; i >= 0; i--) {
        BaseElement* holder = petals->getChild(i);
        if (BaseElement* petal = holder ? holder->getChild(0) : nullptr)
            petal->playTimeline(0);
    }
}

void HiddenElement::timelineFinished(Timeline* t)
{
    BaseElement* star = getChildWithName(STAR_NAME);
    if (star && t && t == star->getTimeline(STAR_SHOW))
        star->playTimeline(STAR_SPARKLE);
}

void HiddenElement::update(float delta, float animDelta, bool moving, bool animating)
{
    // The timelines and the mover take separate time steps and can be halted separately. When both
    // run, the mover comes last, so its position replaces the bobbing of createAnimation for that
    // step.
    if (animating)
        Animation::update(animDelta);
    placeTopLeftOnce();
    if (mover && moving)
        followMover(delta);
}
