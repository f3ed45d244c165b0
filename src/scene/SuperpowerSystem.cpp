/*
 * Switches the player's powers on and off and runs what they do in the level. toggleSuperpowers is
 * the gate: it sets the core's powers, then activates or deactivates the effects, and the stages
 * read those same powers each step. The edge bounce throws candies back from the map's borders;
 * the antimagnet pushes them away from a held finger. The dim overlay and the pulsing frame live
 * in one layer, which create must make before powers can go on, while the aura, the flashes and
 * the tip are held apart and drawn by their own methods.
 */
#include "scene/Creatures.h"
#include "scene/SuperpowerSystem.h"

#include <algorithm>
#include <cmath>

#include "framework/ResourceLookup.h"
#include "framework/ValueHelpers.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "game/Camera2D.h"
#include "game/TargetMover.h"
#include "game/effects/AntimagnetFlash.h"
#include "game/effects/BounceFlash.h"
#include "game/effects/BoundsAnimations.h"
#include "game/effects/SuperpowerTip.h"
#include "game/elements/Candy.h"
#include "game/elements/Wumpet.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/animation/Animation.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/Image.h"
#include "graphics/element/RectangleElement.h"
#include "graphics/timeline/Action.h"
#include "graphics/timeline/Timeline.h"
#include "math/Geometry.h"
#include "progress/MainPreferences.h"
#include "resources/ElementScenes.h"
#include "scene/GameScene.h"
#include "scene/GameScreenDelegate.h"
#include "scene/SceneArt.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"
#include "scene/SceneState.h"
#include "scene/SegmentRules.h"
#include "scene/StateWriter.h"

using namespace sceneres;
using scenekit::CLEAR_BLACK;
using scenekit::CLEAR_WHITE;
using scenekit::WHITE;

namespace {

constexpr int SET_FX_SP_AURA = 72;

// The layer's children are found again by these names, so no pointer to them is kept that
// clearLayer could leave dangling.
YString* const DIM_NAME = makePermanentString("dim");
YString* const BOUNDS_NAME = makePermanentString("bounds");

// Switching on wants candies 0 and 1 this far inside the map; the bounce's edges are as far in.
constexpr float EDGE_MARGIN = 32;

// The dim overlay's timelines.
enum { FADE_IN = 0, FADE_OUT = 1 };
// The frame's timelines: START only waits, then plays PULSE.
enum { PULSE = 0, START = 1 };

// The dim overlay over the map with its fade in (timeline 0) and its fade out that hides it.
RectangleElement* makeDim(Vector size)
{
    const RGBAColor DIM_COLOUR{45.0f / 255, 2.0f / 255, 43.0f / 255, 0.2f};
    constexpr float DIM_FADE = 0.3f;
    RectangleElement* dim = RectangleElement::create();
    dim->setName(DIM_NAME);
    dim->blendingMode = BLENDING_NORMAL;
    dim->x = 0;
    dim->y = 0;
    dim->width = size.x;
    dim->height = size.y;
    dim->color = DIM_COLOUR;

    Timeline* in = Timeline::createWithMaxKeyFramesOnTrack(2);
    in->addKeyFrame(makeColorKeyFrame(0, TRANSITION_IMMEDIATE, CLEAR_WHITE));
    in->addKeyFrame(makeColorKeyFrame(DIM_FADE, TRANSITION_LINEAR, DIM_COLOUR));
    dim->addTimelinewithID(in, FADE_IN);

    // The limit of two counts for each track: two frames go to the colour track and two to the
    // action track.
    Timeline* out = Timeline::createWithMaxKeyFramesOnTrack(2);
    out->addKeyFrame(makeColorKeyFrame(0, TRANSITION_IMMEDIATE, DIM_COLOUR));
    out->addKeyFrame(makeColorKeyFrame(DIM_FADE, TRANSITION_LINEAR, CLEAR_WHITE));
    // A timeline sends its first action key frame when it starts: a blank one comes first.
    out->addKeyFrame(blankKeyFrame(0, TRACK_ACTION, TRANSITION_LINEAR));
    // Timed to the end of the fade, so the overlay is hidden only once it is fully clear.
    out->addKeyFrame(makeSingleAction(dim, ACTION_SET_VISIBLE, 0, 0, DIM_FADE));
    dim->addTimelinewithID(out, FADE_OUT);
    return dim;
}

// One of the frame's pulses, starting `delay` seconds after its timeline 1 is played.
BoundsAnimations* makeFramePulse(float delay)
{
    constexpr float FRAME_PULSE = 1;
    constexpr float FRAME_SCALE_FROM = 1.1f;
    constexpr float FRAME_SCALE_TO = 0.89f;
    const Vector full = ScreenSizeMgr::FULL_SCREEN;
    BoundsAnimations* frame = BoundsAnimations::allocAndAutorelease();
    frame->initWithWidthHeight(full.x, full.y);
    frame->blendingMode = BLENDING_ADDITIVE;
    // Clear until the pulse starts, so a frame still waiting out its delay does not show.
    frame->color = CLEAR_WHITE;
    frame->parentAnchor = LEFT | TOP;

    // Colour and scale run side by side: over one second the frame fades out while it shrinks from
    // 1.1 to 0.89 of its size.
    Timeline* pulse = Timeline::createWithMaxKeyFramesOnTrack(2);
    pulse->addKeyFrame(makeColorKeyFrame(0, TRANSITION_IMMEDIATE, WHITE));
    pulse->addKeyFrame(makeColorKeyFrame(FRAME_PULSE, TRANSITION_LINEAR, CLEAR_WHITE));
    pulse->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_IMMEDIATE, Vector{FRAME_SCALE_FROM, FRAME_SCALE_FROM}));
    pulse->addKeyFrame(makeScaleKeyFrame(FRAME_PULSE, TRANSITION_LINEAR, Vector{FRAME_SCALE_TO, FRAME_SCALE_TO}));
    // The delay is waited out once; after that the pulse repeats by itself until the frame is
    // removed.
    pulse->setTimelineLoopType(LOOP_REPLAY);
    frame->addTimelinewithID(pulse, PULSE);

    Timeline* start = Timeline::createWithMaxKeyFramesOnTrack(2);
    // As with the overlay, a blank action comes first, so that the real one waits for its time.
    start->addKeyFrame(blankKeyFrame(0, TRACK_ACTION, TRANSITION_LINEAR));
    start->addKeyFrame(makeSingleAction(frame, ACTION_PLAY_TIMELINE, 0, PULSE, delay));
    frame->addTimelinewithID(start, START);
    frame->playTimeline(START);
    return frame;
}

// The finger's distance from a point, and the way away from the finger; a point at the finger
// has no way and is not pushed.
float span(Vector v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

Vector awayFrom(Vector finger, Vector p)
{
    const Vector v{p.x - finger.x, p.y - finger.y};
    const float l = span(v);
    // A finger at (0, 0) and a point at (3, 4) are 5 apart, which gives (0.6, 0.8). The test keeps
    // a zero distance out of the division.
    return l > 0 ? Vector{v.x / l, v.y / l} : Vector{0, 0};
}

} // namespace

SuperpowerSystem::SuperpowerSystem(GameScene& scene) : scene_(scene)
{
    LevelEvents& events = core(scene).events;
    // switchOff does nothing while no power is on, so the end of a level never switches the powers
    // on.
    events.levelOver.listen([this] { switchOff(); });
    // The button takes touches at once, unless a hint plays.
    events.creatureInPlace.listen([this] {
        GameScreenDelegate* controller = core(scene_).gameController;
        if (!controller)
            return;
        if (BaseElement* button = controller->getSuperpowerButton())
            button->setTouchMode(YTOUCH_TOUCHABLE, !controller->isHintInUse());
    });
    events.candyBounceFlashed.listen([this](int slot, Vector at, float angle) {
        // False tells the spike that no flash was shown, and it then plays the bounce sound
        // itself.
        if (!bounceFlash_)
            return false;
        // The flash numbers the candies from 1, so slot 0 becomes 1.
        bounceFlash_->flashAtPosAndAngle(slot + 1, at, angle);
        return true;
    });
    // The layer is looked up when the event comes, not here, so create may run after the
    // constructor but must run before the event.
    events.showsWithPowers.listen([this](BaseElement* e) { layer_->addChild(e); });
}

// ---- the layer, loading

void SuperpowerSystem::create()
{
    // Held by this object until release.
    layer_ = BaseElement::alloc()->init();
}

void SuperpowerSystem::release()
{
    // Each pointer is null afterwards, which the stage and draw methods take as nothing to do.
    releaseAndClear(antimagnetFlash_);
    releaseAndClear(bounceFlash_);
    releaseAndClear(aura_);
    releaseAndClear(tip_);
    releaseAndClear(layer_);
}

void SuperpowerSystem::clearLayer()
{
    // The overlay and the frames go too. The next activation finds no overlay by its name and
    // makes a new one.
    layer_->removeAllChildren();
}

PlayerPowers SuperpowerSystem::powers() const
{
    // Returned by value: to change the powers, write to the core as toggleSuperpowers does.
    return core(scene_).powers;
}

void SuperpowerSystem::switchOff()
{
    // Without this test the toggle would switch the powers on when they are off.
    if (powers().any())
        toggleSuperpowers();
}

void SuperpowerSystem::reset()
{
    // The timer needs no reset here, because touchDown sets it to 0 at the start of every drag.
    drag_ = false;
    used_ = false;
}

void SuperpowerSystem::makeEffects()
{
    GameScene& s = scene_;
    // The aura of the creature's superpowers, shown while they are on.
    releaseAndClear(aura_);
    aura_ = sceneart::element(SET_FX_SP_AURA);
    // Kept beyond this call, so it is retained; release gives the reference back.
    aura_->retain();
    aura_->setTimelineLoopType(FX_SP_AURA_CHAR_ANIMATION_SP_IDLE_ACTIVE, LOOP_REPLAY);
    aura_->playTimeline(FX_SP_AURA_CHAR_ANIMATION_SP_IDLE_ACTIVE);
    aura_->setAnchors(CENTER);
    aura_->blendingMode = BLENDING_ADDITIVE;
    // The place is taken once, here. Without the creature the aura stays where its art put it.
    if (s.system<Creatures>().basicWumpet())
        aura_->setPos(s.system<Creatures>().basicWumpet()->getPos());
    aura_->scaleY = 0.8f;
    makeSuperpowerFlashes();
    releaseAndClear(tip_);
    tip_ = SuperpowerTip::alloc()->init();
}

void SuperpowerSystem::makeSuperpowerFlashes()
{
    GameScene& s = scene_;
    // Without the creature the flash is cast from the origin.
    const Vector caster = s.system<Creatures>().basicWumpet() ? s.system<Creatures>().basicWumpet()->getPos() : Vector{0, 0};
    releaseAndClear(antimagnetFlash_);
    antimagnetFlash_ = AntimagnetFlash::alloc()->initWithCasterPosAndPulsePos(caster, Vector{-1, -1});
    // Hidden until a finger goes down with the antimagnet on.
    antimagnetFlash_->visible = false;
    Candy* first = core(s).candies->objectAtIndex(0);
    Candy* second = core(s).candies->objectAtIndex(1);
    // Null when the candy, its blink child or the animation type is missing; the flash is made in
    // each of these cases.
    Animation* firstBlink = first ? dynamic_cast<Animation*>(first->getChild(CANDY_CHILD_BLINK)) : nullptr;
    Animation* secondBlink = second ? dynamic_cast<Animation*>(second->getChild(CANDY_CHILD_BLINK)) : nullptr;
    releaseAndClear(bounceFlash_);
    bounceFlash_ = BounceFlash::alloc()->initWithCandyBlinkAndTIndex(firstBlink, secondBlink, 1);
}

// ---- switching on and off

bool SuperpowerSystem::toggleSuperpowers()
{
    GameScene& s = scene_;
    if (powers().any()) {
        // Cleared before the call below, because deactivateSuperpowers stops halfway while any
        // power is still on.
        core(s).powers = PlayerPowers();
        deactivateSuperpowers();
        // True means that the powers changed, either way; false means that switching on was
        // refused.
        return true;
    }
    // A candy already off the screen loses the level first.
    s.checkCandyIsOutOfScreen();
    // Read after the check above, so a lock that the check itself sets also refuses the powers.
    if (core(s).inputLocked)
        return false;
    // Only candies 0 and 1 are asked for, and a slot without a point does not refuse. On a map 320
    // wide their x must lie from 32 to 288, otherwise the edge bounce would catch them at once.
    for (int i = 0; i < 2; i++) {
        ConstraintedPoint* p = s.getCandyMatPoint(i);
        if (p && (p->pos.x < EDGE_MARGIN || p->pos.x > core(s).mapSize.x - EDGE_MARGIN || p->pos.y < EDGE_MARGIN ||
                  p->pos.y > core(s).mapSize.y - EDGE_MARGIN))
            return false;
    }
    // Set first, so that whatever activation calls already sees the powers on.
    core(s).powers = PlayerPowers::on();
    activateSuperpowers();
    return true;
}

void SuperpowerSystem::activateSuperpowers()
{
    // Outlines pulse three times, once where they would crowd the field.
    constexpr int OUTLINE_FEW = 1;
    constexpr int OUTLINE_USUAL = 3;
    constexpr float ANCESTOR_MARGIN = 15;
    constexpr int TIP_STRING = 130;
    GameScene& s = scene_;
    // An overlay from an earlier switch is used again.
    BaseElement* dim = layer_->getChildWithName(DIM_NAME);
    if (!dim) {
        dim = makeDim(core(s).mapSize);
        layer_->addChild(dim);
    }
    // The last fade out may have ended by hiding it.
    dim->visible = true;
    dim->playTimeline(FADE_IN);

    core(s).events.powersOn();

    // The creature's hat: a sleeping creature glows first and puts it on later.
    s.system<Creatures>().putOnHat();

    core(s).events.lessonLearned();
    // Stays set when the powers go off; only reset clears it.
    used_ = true;
    showBoundsAnimation();
    if (aura_)
        aura_->visible = true;

    // Every kind is asked before the first one is shown, so one crowded kind lowers the pulses of
    // all. Ten spikes, for example, give every kind one pulse instead of three.
    bool crowded = false;
    for (OutlinedKind* kind : core(s).events.outlinedKinds)
        crowded = crowded || kind->crowdsOutlines();
    const int outline = crowded ? OUTLINE_FEW : OUTLINE_USUAL;
    for (OutlinedKind* kind : core(s).events.outlinedKinds)
        kind->showOutlines(outline);

    for (int i = 0; i < core(s).candies->count(); i++)
        if (Candy* c = core(s).candies->objectAtIndex(i); c && c->isDriven)
            s.breakWingsForCandy(c, true);
    for (int i = 0; i < s.system<Creatures>().targetMovers()->count(); i++)
        if (TargetMover* m = s.system<Creatures>().targetMovers()->objectAtIndex(i))
            m->setSync(false);

    // The ancestor comes inside the screen, its support with it.
    if (Wumpet* ancestor = s.system<Creatures>().ancestorWumpet()) {
        Image* ancestorSupport = s.system<Creatures>().ancestorSupport();
        // Taken before the ancestor moves, so that the support can be set back at the same
        // distance from it.
        const Vector support = ancestorSupport ? Vector{ancestorSupport->x - ancestor->x, ancestorSupport->y - ancestor->y}
                                               : Vector{0, 0};
        // The width of the box serves for both directions. With a width of 60 the margin is 75,
        // and on a screen 320 wide the ancestor's x is held from 75 to 245.
        const float m = ancestor->bb.w + ANCESTOR_MARGIN;
        const Vector screen = ScreenSizeMgr::SCREEN;
        // On a screen narrower than two margins the ancestor stands at the low bound.
        ancestor->x = std::max(m, std::min(ancestor->x, screen.x - m));
        ancestor->y = std::max(m, std::min(ancestor->y, screen.y - m));
        if (ancestorSupport) {
            ancestorSupport->x = ancestor->x + support.x;
            ancestorSupport->y = ancestor->y + support.y;
        }
    }

    MainPreferences* preferences = MainPreferences::shared();
    // The tip shows only when the preferences answer false, and only if its text is found.
    if (preferences && !preferences->setTipShownFlagForPower() && tip_) {
        YString* tip = resourceMgr ? resourceMgr->getString(QUAD(SET_STR_STRINGS, TIP_STRING)) : nullptr;
        if (tip)
            tip_->showWithMessage(tip);
    }
    if (soundMgr)
        soundMgr->play(SET_SND_SP_FIELD, 0, 1.0f);
    if (core(s).gameController)
        core(s).gameController->activateSuperpowers();
}

void SuperpowerSystem::deactivateSuperpowers()
{
    GameScene& s = scene_;
    // Everything down to the test of the powers is undone even if some power remains on.
    hideBoundsAnimation();
    for (OutlinedKind* kind : core(s).events.outlinedKinds)
        kind->hideOutlines();
    if (antimagnetFlash_)
        antimagnetFlash_->setIsActive(false);
    if (aura_)
        aura_->visible = false;
    if (core(s).gameController)
        core(s).gameController->deactivateSuperpowers();
    // With a power left, the overlay stays and powersOff is not sent. The toggle clears all powers
    // first, so its call goes on to the end.
    if (powers().any())
        return;
    // The overlay hides itself when the fade ends and stays in the layer for the next activation.
    if (BaseElement* dim = layer_->getChildWithName(DIM_NAME))
        dim->playTimeline(FADE_OUT);
    core(s).events.powersOff();
    if (s.system<Creatures>().basicWumpet())
        s.system<Creatures>().basicWumpet()->visible = true;
    // The hat stays on until the idle script picks the creature's next animation.
    s.system<Creatures>().resetBasicIdleCountdown();
}

void SuperpowerSystem::showBoundsAnimation()
{
    constexpr int FRAMES = 6;
    const Vector full = ScreenSizeMgr::FULL_SCREEN;
    const Vector offset = ScreenSizeMgr::SCREEN_OFFSET;
    BaseElement* bounds = BaseElement::create();
    bounds->setName(BOUNDS_NAME);
    bounds->width = full.x;
    bounds->height = full.y;
    // Shifted back by the screen's offset, because the frame covers the full screen while the
    // layer's origin lies at the map's.
    bounds->x = -offset.x;
    bounds->y = -offset.y;
    layer_->addChild(bounds);
    // The delays are 0, 1/6, 2/6 and so on to 5/6 of a second. A pulse lasts one second, so the
    // six follow each other evenly and without a gap.
    for (int i = 0; i < FRAMES; i++)
        bounds->addChild(makeFramePulse(static_cast<float>(i) / FRAMES));
}

void SuperpowerSystem::hideBoundsAnimation()
{
    // Every frame of the name: one switched on and off again before the layer's next update is
    // still there beside a newer one.
    YArray<BaseElement>* children = layer_->getChildren();
    for (int i = 0; children && i < children->count(); i++) {
        BaseElement* e = children->objectAtIndex(i);
        // Only marked here, so the list does not change while the loop walks it.
        if (e && e->name && e->name->isEqualToString(BOUNDS_NAME))
            e->removeOnNextUpdate = true;
    }
}

// ---- the step

void SuperpowerSystem::checkSPBounceForCandy(ConstraintedPoint* point, float step)
{
    if (!point)
        return;
    GameScene& s = scene_;
    const float w = core(s).mapSize.x;
    const float h = core(s).mapSize.y;
    const Vector offset = ScreenSizeMgr::SCREEN_OFFSET;
    const Vector p = point->pos;
    // The bounds lie 32 inside the map, widened by the screen's offset. For a map 320 wide, an
    // offset of 0 gives 32 to 288, and an offset of 20 gives 12 to 308.
    const float left = EDGE_MARGIN - offset.x;
    const float right = offset.x + w - EDGE_MARGIN;
    const float top = EDGE_MARGIN - offset.y;
    const float bottom = offset.y + h - EDGE_MARGIN;
    const bool outX = p.x < left || p.x > right;
    const bool outY = p.y < top || p.y > bottom;
    // The distance to the nearer side, which goes negative once the point is past it.
    const float dx = std::min(p.x, w - p.x + offset.x);
    const float dy = std::min(p.y, h - p.y + offset.y);
    // Being out of bounds is not enough: the distance must also be at least one whole unit. With
    // no offset, x = 20 bounces, while x = 0.5 is cut to 0 and does not.
    if (!((outX && std::fabs(std::trunc(dx)) >= 1) || (outY && std::fabs(std::trunc(dy)) >= 1)))
        return;

    int slot = -1;
    for (int i = 0; i <= 6; i++)
        if (core(s).candyPoints->objectAtIndex(i) == point)
            slot = i;
    Candy* candy = slot >= 0 ? core(s).candies->objectAtIndex(slot) : nullptr;

    double flashX = p.x;
    double flashY = p.y;
    float angle = 0;
    // The event and the flash use different angles: the top wall, for instance, is 90 for the
    // event and -90 for the flash.
    if (outX) {
        if (p.x < left) {
            flashX = left;
            angle = 0;
            core(s).events.candyBouncedOffWall(slot, 0);
        } else {
            flashX = static_cast<double>(offset.x) + static_cast<double>(w) - EDGE_MARGIN;
            angle = 180;
            core(s).events.candyBouncedOffWall(slot, 180);
        }
    }
    // In a corner both walls are reported, but this one, coming last, sets the flash's place and
    // angle.
    if (outY) {
        flashX = p.x;
        if (p.y < top) {
            flashY = top;
            angle = -90;
            core(s).events.candyBouncedOffWall(slot, 90);
        } else {
            flashY = static_cast<double>(offset.y) + static_cast<double>(h) - EDGE_MARGIN;
            angle = 90;
            core(s).events.candyBouncedOffWall(slot, 270);
        }
    }

    // Inward from the wall met: across x for a side wall, else across y.
    const float beta = outX ? static_cast<float>(M_PI / 2) : 0.0f;
    float side = p.x < left ? -1.0f : 1.0f;
    if (p.y > bottom)
        side = -1.0f;
    // The strength is taken from the point before its motion is changed below.
    const float strength = segmentrules::bounceStrength(point);
    const Vector wall = vectForAngle(beta);
    // At the left wall side is -1 and the wall runs along y, so the impulse is +strength in x. At
    // the top wall side is 1 and the wall runs along x, so it is +strength in y. Both point into
    // the map.
    const Vector impulse{side * strength * -wall.y, side * strength * wall.x};

    // The motion across the wall is dropped, the motion along it kept.
    Vector pos = vectRotate(point->pos, -beta);
    // Turned by -beta, the wall lies along x, and y holds the motion across it.
    Vector prev = vectRotate(point->prevPos, -beta);
    // A point's motion is the gap between pos and prevPos, so equal y values leave none across the
    // wall. The impulse must come after this, or it would be lost with the old motion.
    prev.y = pos.y;
    point->pos = vectRotate(pos, beta);
    point->prevPos = vectRotate(prev, beta);
    point->applyImpulseDelta(impulse, step);

    // The finger's push can hold a candy against the wall, so with the antimagnet on the point is
    // also set back within the bounds.
    if (powers().has(PlayerPower::Antimagnet)) {
        point->pos.x = std::max(left, std::min(point->pos.x, right));
        point->pos.y = std::max(top, std::min(point->pos.y, bottom));
    }

    // The flash knows only candies 0 and 1; the other slots bounce without it.
    if ((slot == 0 || slot == 1) && candy && !core(s).events.candyAway(slot) && bounceFlash_)
        bounceFlash_->flashAtPosAndAngle(slot + 1, Vector{static_cast<float>(flashX), static_cast<float>(flashY)},
                                        angle);
}

void SuperpowerSystem::stageSuperpowerBounce(float step)
{
    if (!powers().has(PlayerPower::EdgeBounce))
        return;
    GameScene& s = scene_;
    for (int k = 0; k <= 6; k++) {
        Candy* c = core(s).candies->objectAtIndex(k);
        ConstraintedPoint* p = s.getCandyMatPoint(k);
        if (c && p && !c->isDisco())
            checkSPBounceForCandy(p, step);
    }
}

void SuperpowerSystem::stageAntimagnet(float dt, float step)
{
    // The antimagnet pushes once the finger has been down this long, candies within reach of the
    // flash, weaker with distance; a candy then moves no more than the step's limit.
    constexpr float ANTIMAGNET_DELAY = 0.3f;
    constexpr float ANTIMAGNET_REACH = 400;
    constexpr float ANTIMAGNET_FALLOFF = 0.0025f;
    constexpr float ANTIMAGNET_STRENGTH = 70;
    constexpr float ANTIMAGNET_MAX_STEP = 6;
    if (!powers().has(PlayerPower::Antimagnet))
        return;
    GameScene& s = scene_;
    // Runs whether or not a finger is down; this does no harm, as touchDown starts it from 0.
    timer_ += dt;
    // The drag starts only in touchDown with the antimagnet on, so a finger already down when the
    // powers come on must be lifted and put down again.
    if (!core(s).touchActive[0] || !drag_)
        return;
    // The flash becomes active at once, while the push waits for the delay.
    if (antimagnetFlash_ && !antimagnetFlash_->isActive)
        antimagnetFlash_->setIsActive(true);
    if (timer_ > ANTIMAGNET_DELAY && antimagnetFlash_) {
        const Vector camera = core(s).camera ? core(s).camera->pos : Vector{0, 0};
        // Touches are kept relative to the camera and candies in the map's coordinates, so the
        // camera's place is added.
        const Vector finger{core(s).prevTouchPos[0].x + camera.x, core(s).prevTouchPos[0].y + camera.y};
        const Vector flash = antimagnetFlash_->getPos();
        for (int k = 0; k <= 6; k++) {
            ConstraintedPoint* p = s.getCandyMatPoint(k);
            if (!p)
                continue;
            // The reach is measured from the flash, while the direction of the push is taken from
            // the finger.
            const float d = span(Vector{p->pos.x - flash.x, p->pos.y - flash.y});
            if (d > ANTIMAGNET_REACH)
                continue;
            const Vector u = awayFrom(finger, p->pos);
            // The strength is 70 at the flash, (1 - 0.5) * 70 = 35 at a distance of 200, and 0 at
            // 400. The falloff is 1 / 400, so it must change together with the reach: with a
            // longer reach alone, the far candies would be pulled in.
            const float strength = (1 - ANTIMAGNET_FALLOFF * d) * ANTIMAGNET_STRENGTH;
            p->applyImpulseDelta(Vector{u.x * strength, u.y * strength}, step);
        }
    }
    // This limit holds for all slots while the finger drags, including candies out of reach and
    // the time before the delay is over.
    for (int k = 0; k <= 6; k++) {
        ConstraintedPoint* p = s.getCandyMatPoint(k);
        // Without an earlier position there is no motion to measure.
        if (!p || p->prevPos.x == ConstraintedPoint::kUnset)
            continue;
        const Vector moved{p->pos.x - p->prevPos.x, p->pos.y - p->prevPos.y};
        const float l = span(moved);
        if (l > ANTIMAGNET_MAX_STEP) {
            // A move of (12, 0) has length 12, so half of it is kept and the candy moves 6. The
            // direction does not change.
            const float keep = ANTIMAGNET_MAX_STEP / l;
            p->pos = Vector{p->prevPos.x + moved.x * keep, p->prevPos.y + moved.y * keep};
        }
    }
}

void SuperpowerSystem::stageFlashes(float dt)
{
    GameScene& s = scene_;
    // The flash follows the first finger even while the powers are off, so it is in place when a
    // drag starts.
    if (core(s).touchActive[0] && antimagnetFlash_) {
        const Vector camera = core(s).camera ? core(s).camera->pos : Vector{0, 0};
        antimagnetFlash_->setPos(Vector{core(s).prevTouchPos[0].x + camera.x, core(s).prevTouchPos[0].y + camera.y});
    }
    if (antimagnetFlash_ && antimagnetFlash_->updateable)
        antimagnetFlash_->update(dt);
    if (bounceFlash_)
        bounceFlash_->update(dt);
    if (tip_)
        tip_->update(dt);
}

void SuperpowerSystem::stageLayer(float dt)
{
    // The overlay's fade, the frame's pulses and the removal of marked frames all depend on this
    // update, so it has to go on after the powers are switched off.
    if (layer_)
        layer_->update(dt);
}

void SuperpowerSystem::updateAura(float dt)
{
    // The aura is not a child of the layer, so it needs its own update.
    if (aura_)
        aura_->update(dt);
}

// ---- touches, drawing, digest

void SuperpowerSystem::touchDown(int touchIndex)
{
    // Only the first finger works the antimagnet.
    if (touchIndex != 0 || !powers().has(PlayerPower::Antimagnet))
        return;
    drag_ = true;
    // Every new touch waits out the delay again.
    timer_ = 0;
    if (antimagnetFlash_)
        antimagnetFlash_->visible = true;
}

void SuperpowerSystem::touchUp(int touchIndex)
{
    if (touchIndex != 0 || !powers().has(PlayerPower::Antimagnet))
        return;
    drag_ = false;
    // The flash is made inactive but not hidden here, so drawWaves can still draw the waves that
    // are fading.
    if (antimagnetFlash_)
        antimagnetFlash_->setIsActive(false);
}

void SuperpowerSystem::drawLayer()
{
    if (layer_)
        layer_->draw();
}

void SuperpowerSystem::drawAntimagnetFlash()
{
    if (antimagnetFlash_ && antimagnetFlash_->visible)
        antimagnetFlash_->draw();
}

void SuperpowerSystem::drawAura()
{
    // Asks whether the flash is active, not visible: the aura shows only while the antimagnet is
    // in use.
    if (aura_ && antimagnetFlash_ && antimagnetFlash_->isActive)
        aura_->draw();
}

void SuperpowerSystem::drawBounceFlash()
{
    if (bounceFlash_)
        bounceFlash_->draw();
}

void SuperpowerSystem::drawWaves()
{
    if (antimagnetFlash_ && antimagnetFlash_->visible) {
        antimagnetFlash_->drawWaves();
        antimagnetFlash_->drawFadingWaves();
    }
}

void SuperpowerSystem::drawTip()
{
    if (tip_)
        tip_->draw();
}

void SuperpowerSystem::digest(StateWriter& w) const
{
    // Eight bytes for the powers, eight for the timer's bits and one for the flag. A change of
    // order or type changes the digest.
    w.i(powers().bits());
    w.f(timer_);
    w.b(used_);
}

