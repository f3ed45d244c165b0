#include "scene/Creatures.h"
#include "scene/HiddenElementSystem.h"
#include "scene/SpikeSystem.h"
#include "scene/SuperpowerSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/Preferences.h"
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
#include "game/elements/Tutorials.h"
#include "game/elements/Wumpet.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/animation/Animation.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/BlackoutElement.h"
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
#include "scene/SceneState.h"
#include "scene/StateWriter.h"
#include "scene/TutorialSystem.h"

using namespace sceneres;

namespace {

constexpr int SET_FX_SP_AURA = 72;

YString* const DIM_NAME = makePermanentString("dim");
YString* const BOUNDS_NAME = makePermanentString("bounds");

// Switching on wants candies 0 and 1 this far inside the map; the bounce's edges are as far in.
constexpr float EDGE_MARGIN = 32;
constexpr float BOUNCE_FACTOR = 40;
constexpr float MIN_BOUNCE = 600;
// Outlines pulse three times, once where they would crowd the field.
constexpr int OUTLINE_FEW = 1;
constexpr int OUTLINE_USUAL = 3;

const RGBAColor CLEAR_WHITE{1, 1, 1, 0};
const RGBAColor WHITE{1, 1, 1, 1};
const RGBAColor DIM_COLOUR{45.0f / 255, 2.0f / 255, 43.0f / 255, 0.2f};
constexpr float DIM_FADE = 0.3f;

constexpr int FRAMES = 6;
constexpr float FRAME_PULSE = 1;
constexpr float FRAME_SCALE_FROM = 1.1f;
constexpr float FRAME_SCALE_TO = 0.89f;


constexpr float ANCESTOR_MARGIN = 15;
constexpr int TIP_STRING = 130;

// The antimagnet pushes once the finger has been down this long, candies within reach of the
// flash, weaker with distance; a candy then moves no more than the step's limit.
constexpr float ANTIMAGNET_DELAY = 0.3f;
constexpr float ANTIMAGNET_REACH = 400;
constexpr float ANTIMAGNET_FALLOFF = 0.0025f;
constexpr float ANTIMAGNET_STRENGTH = 70;
constexpr float ANTIMAGNET_MAX_STEP = 6;

const RGBAColor CLEAR_BLACK{0, 0, 0, 0};

// The one-time gift of the tutorial, a bit of the grants already made.
constexpr int TUTORIAL_GIFT = 2;
constexpr int GIFT_SUPERPOWERS = 3;
const Vector HOLE{60, 30};
// Where the finger stands below the button, from the physical screen's top-left corner.
const Vector FINGER_AT{110, 110};
constexpr float FINGER_TURN = 20;
constexpr float FINGER_SCALE = 0.6f;
constexpr float TAP = -20;
constexpr int FINGER_TIMELINE = 1;
constexpr int SUPERPOWER_TUTORIAL = 4;
constexpr int FINGER_PICTURE = 9;

enum { FADE_IN = 0, FADE_OUT = 1 };
enum { PULSE = 0, START = 1 };

// The dim overlay over the map with its fade in (timeline 0) and its fade out that hides it.
RectangleElement* makeDim(Vector size)
{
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

    Timeline* out = Timeline::createWithMaxKeyFramesOnTrack(2);
    out->addKeyFrame(makeColorKeyFrame(0, TRANSITION_IMMEDIATE, DIM_COLOUR));
    out->addKeyFrame(makeColorKeyFrame(DIM_FADE, TRANSITION_LINEAR, CLEAR_WHITE));
    // A timeline sends its first action key frame when it starts: a blank one comes first.
    out->addKeyFrame(blankKeyFrame(0, TRACK_ACTION, TRANSITION_LINEAR));
    out->addKeyFrame(makeSingleAction(dim, ACTION_SET_VISIBLE, 0, 0, DIM_FADE));
    dim->addTimelinewithID(out, FADE_OUT);
    return dim;
}

// One of the frame's pulses, starting `delay` seconds after its timeline 1 is played.
BoundsAnimations* makeFramePulse(float delay)
{
    const Vector full = ScreenSizeMgr::FULL_SCREEN;
    BoundsAnimations* frame = BoundsAnimations::allocAndAutorelease();
    frame->initWithWidthHeight(full.x, full.y);
    frame->blendingMode = BLENDING_ADDITIVE;
    frame->color = CLEAR_WHITE;
    frame->parentAnchor = LEFT | TOP;

    Timeline* pulse = Timeline::createWithMaxKeyFramesOnTrack(2);
    pulse->addKeyFrame(makeColorKeyFrame(0, TRANSITION_IMMEDIATE, WHITE));
    pulse->addKeyFrame(makeColorKeyFrame(FRAME_PULSE, TRANSITION_LINEAR, CLEAR_WHITE));
    pulse->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_IMMEDIATE, Vector{FRAME_SCALE_FROM, FRAME_SCALE_FROM}));
    pulse->addKeyFrame(makeScaleKeyFrame(FRAME_PULSE, TRANSITION_LINEAR, Vector{FRAME_SCALE_TO, FRAME_SCALE_TO}));
    pulse->setTimelineLoopType(LOOP_REPLAY);
    frame->addTimelinewithID(pulse, PULSE);

    Timeline* start = Timeline::createWithMaxKeyFramesOnTrack(2);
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
    return l > 0 ? Vector{v.x / l, v.y / l} : Vector{0, 0};
}

YString* tutorialShownKey()
{
    return YString::createWithAscii("PREFS_SUPERPOWERS_TUTORIAL_SHOWN", -1);
}

// One tapping cycle: the finger fades in after 1.5 s, taps in two groups of three, fades out.
Timeline* fingerCycle(unsigned repeats)
{
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(15);
    t->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, CLEAR_WHITE));
    t->addKeyFrame(makeColorKeyFrame(1.5f, TRANSITION_LINEAR, CLEAR_WHITE));
    t->addKeyFrame(makeColorKeyFrame(0.5f, TRANSITION_LINEAR, WHITE));
    t->addKeyFrame(makeColorKeyFrame(4.5f, TRANSITION_LINEAR, WHITE));
    t->addKeyFrame(makeColorKeyFrame(0.5f, TRANSITION_LINEAR, CLEAR_WHITE));

    const Vector rest{0, 0};
    const Vector up{0, TAP};
    t->addKeyFrame(makePositionKeyFrame(0, TRANSITION_LINEAR, rest));
    t->addKeyFrame(makePositionKeyFrame(0.5f, TRANSITION_LINEAR, rest));
    const float taps[] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    for (size_t i = 0; i < sizeof taps / sizeof taps[0]; i++)
        t->addKeyFrame(makePositionKeyFrame(taps[i], TRANSITION_EASE_IN_OUT, i % 2 == 0 ? up : rest));
    t->addKeyFrame(makePositionKeyFrame(0.5f, TRANSITION_LINEAR, rest));

    t->setTimelineLoopType(LOOP_REPLAY);
    if (repeats != 0)
        t->loopsCount = static_cast<int32_t>(repeats);
    return t;
}

// A retained reference that lets go with its last copy.
std::shared_ptr<TutorialImage> holdImage(TutorialImage* image)
{
    image->retain();
    return std::shared_ptr<TutorialImage>(image, [](TutorialImage* i) { i->release(); });
}

} // namespace


SuperpowerSystem::SuperpowerSystem(GameScene& scene) : scene_(scene)
{
    core(scene).events.lessonHoldsLock.listen([this] { return tutorialActive_; });
}

// ---- the layer, loading

void SuperpowerSystem::create()
{
    layer_ = BaseElement::alloc()->init();
}

void SuperpowerSystem::release()
{
    releaseAndClear(antimagnetFlash_);
    releaseAndClear(bounceFlash_);
    releaseAndClear(aura_);
    releaseAndClear(tip_);
    releaseAndClear(layer_);
    releaseAndClear(tutorialBlackout_);
}

void SuperpowerSystem::clearLayer()
{
    layer_->removeAllChildren();
}

void SuperpowerSystem::switchOff()
{
    if (powers_.any())
        toggleSuperpowers();
}

void SuperpowerSystem::reset()
{
    drag_ = false;
    used_ = false;
}

void SuperpowerSystem::clearTutorial()
{
    releaseAndClear(tutorialBlackout_);
    tutorialActive_ = false;
}

void SuperpowerSystem::makeEffects()
{
    GameScene& s = scene_;
    // The aura of the creature's superpowers, shown while they are on.
    releaseAndClear(aura_);
    aura_ = sceneart::element(SET_FX_SP_AURA);
    aura_->retain();
    aura_->setTimelineLoopType(FX_SP_AURA_CHAR_ANIMATION_SP_IDLE_ACTIVE, LOOP_REPLAY);
    aura_->playTimeline(FX_SP_AURA_CHAR_ANIMATION_SP_IDLE_ACTIVE);
    aura_->setAnchors(CENTER);
    aura_->blendingMode = BLENDING_ADDITIVE;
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
    const Vector caster = s.system<Creatures>().basicWumpet() ? s.system<Creatures>().basicWumpet()->getPos() : Vector{0, 0};
    releaseAndClear(antimagnetFlash_);
    antimagnetFlash_ = AntimagnetFlash::alloc()->initWithCasterPosAndPulsePos(caster, Vector{-1, -1});
    antimagnetFlash_->visible = false;
    Candy* first = core(s).candies->objectAtIndex(0);
    Candy* second = core(s).candies->objectAtIndex(1);
    Animation* firstBlink = first ? dynamic_cast<Animation*>(first->getChild(CANDY_CHILD_BLINK)) : nullptr;
    Animation* secondBlink = second ? dynamic_cast<Animation*>(second->getChild(CANDY_CHILD_BLINK)) : nullptr;
    releaseAndClear(bounceFlash_);
    bounceFlash_ = BounceFlash::alloc()->initWithCandyBlinkAndTIndex(firstBlink, secondBlink, 1);
}

// ---- switching on and off

bool SuperpowerSystem::toggleSuperpowers()
{
    GameScene& s = scene_;
    if (powers_.any()) {
        powers_ = Superpowers();
        deactivateSuperpowers();
        return true;
    }
    // A candy already off the screen loses the level first.
    s.checkCandyIsOutOfScreen();
    if (core(s).inputLocked)
        return false;
    for (int i = 0; i < 2; i++) {
        ConstraintedPoint* p = s.getCandyMatPoint(i);
        if (p && (p->pos.x < EDGE_MARGIN || p->pos.x > core(s).mapSize.x - EDGE_MARGIN || p->pos.y < EDGE_MARGIN ||
                  p->pos.y > core(s).mapSize.y - EDGE_MARGIN))
            return false;
    }
    powers_ = Superpowers::on();
    activateSuperpowers();
    return true;
}

void SuperpowerSystem::activateSuperpowers()
{
    GameScene& s = scene_;
    BaseElement* dim = layer_->getChildWithName(DIM_NAME);
    if (!dim) {
        dim = makeDim(core(s).mapSize);
        layer_->addChild(dim);
    }
    dim->visible = true;
    dim->playTimeline(FADE_IN);

    core(s).events.powersOn();

    // The creature's hat: a sleeping creature glows first and puts it on later.
    s.system<Creatures>().putOnHat();

    if (tutorialActive_) {
        core(s).sceneState = SceneState::Play;
        tutorialActive_ = false;
    }
    used_ = true;
    showBoundsAnimation();
    if (aura_)
        aura_->visible = true;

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
        const Vector support = ancestorSupport ? Vector{ancestorSupport->x - ancestor->x, ancestorSupport->y - ancestor->y}
                                               : Vector{0, 0};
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
    hideBoundsAnimation();
    for (OutlinedKind* kind : core(s).events.outlinedKinds)
        kind->hideOutlines();
    if (antimagnetFlash_)
        antimagnetFlash_->setIsActive(false);
    if (aura_)
        aura_->visible = false;
    if (core(s).gameController)
        core(s).gameController->deactivateSuperpowers();
    if (powers_.any())
        return;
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
    const Vector full = ScreenSizeMgr::FULL_SCREEN;
    const Vector offset = ScreenSizeMgr::SCREEN_OFFSET;
    BaseElement* bounds = BaseElement::create();
    bounds->setName(BOUNDS_NAME);
    bounds->width = full.x;
    bounds->height = full.y;
    bounds->x = -offset.x;
    bounds->y = -offset.y;
    layer_->addChild(bounds);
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
    const float left = EDGE_MARGIN - offset.x;
    const float right = offset.x + w - EDGE_MARGIN;
    const float top = EDGE_MARGIN - offset.y;
    const float bottom = offset.y + h - EDGE_MARGIN;
    const bool outX = p.x < left || p.x > right;
    const bool outY = p.y < top || p.y > bottom;
    const float dx = std::min(p.x, w - p.x + offset.x);
    const float dy = std::min(p.y, h - p.y + offset.y);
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
    const float mx = point->prevPos.x - point->pos.x;
    const float my = point->prevPos.y - point->pos.y;
    const float moved = std::sqrt(mx * mx + my * my);
    float strength = BOUNCE_FACTOR * moved;
    if (!(strength > MIN_BOUNCE))
        strength = MIN_BOUNCE;
    const Vector wall = vectForAngle(beta);
    const Vector impulse{side * strength * -wall.y, side * strength * wall.x};

    // The motion across the wall is dropped, the motion along it kept.
    Vector pos = vectRotate(point->pos, -beta);
    Vector prev = vectRotate(point->prevPos, -beta);
    prev.y = pos.y;
    point->pos = vectRotate(pos, beta);
    point->prevPos = vectRotate(prev, beta);
    point->applyImpulseDelta(impulse, step);

    if (powers_.has(Superpower::Antimagnet)) {
        point->pos.x = std::max(left, std::min(point->pos.x, right));
        point->pos.y = std::max(top, std::min(point->pos.y, bottom));
    }

    if ((slot == 0 || slot == 1) && candy && !core(s).events.candyAway(slot) && bounceFlash_)
        bounceFlash_->flashAtPosAndAngle(slot + 1, Vector{static_cast<float>(flashX), static_cast<float>(flashY)},
                                        angle);
}

void SuperpowerSystem::stageSuperpowerBounce(float step)
{
    if (!powers_.has(Superpower::EdgeBounce))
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
    if (!powers_.has(Superpower::Antimagnet))
        return;
    GameScene& s = scene_;
    timer_ += dt;
    if (!core(s).touchActive[0] || !drag_)
        return;
    if (antimagnetFlash_ && !antimagnetFlash_->isActive)
        antimagnetFlash_->setIsActive(true);
    if (timer_ > ANTIMAGNET_DELAY && antimagnetFlash_) {
        const Vector camera = core(s).camera ? core(s).camera->pos : Vector{0, 0};
        const Vector finger{core(s).prevTouchPos[0].x + camera.x, core(s).prevTouchPos[0].y + camera.y};
        const Vector flash = antimagnetFlash_->getPos();
        for (int k = 0; k <= 6; k++) {
            ConstraintedPoint* p = s.getCandyMatPoint(k);
            if (!p)
                continue;
            const float d = span(Vector{p->pos.x - flash.x, p->pos.y - flash.y});
            if (d > ANTIMAGNET_REACH)
                continue;
            const Vector u = awayFrom(finger, p->pos);
            const float strength = (1 - ANTIMAGNET_FALLOFF * d) * ANTIMAGNET_STRENGTH;
            p->applyImpulseDelta(Vector{u.x * strength, u.y * strength}, step);
        }
    }
    for (int k = 0; k <= 6; k++) {
        ConstraintedPoint* p = s.getCandyMatPoint(k);
        if (!p || p->prevPos.x == ConstraintedPoint::kUnset)
            continue;
        const Vector moved{p->pos.x - p->prevPos.x, p->pos.y - p->prevPos.y};
        const float l = span(moved);
        if (l > ANTIMAGNET_MAX_STEP) {
            const float keep = ANTIMAGNET_MAX_STEP / l;
            p->pos = Vector{p->prevPos.x + moved.x * keep, p->prevPos.y + moved.y * keep};
        }
    }
}

void SuperpowerSystem::stageFlashes(float dt)
{
    GameScene& s = scene_;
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
    if (layer_)
        layer_->update(dt);
}

void SuperpowerSystem::updateAura(float dt)
{
    if (aura_)
        aura_->update(dt);
}

// ---- touches, drawing, digest

void SuperpowerSystem::touchDown(int touchIndex)
{
    if (touchIndex != 0 || !powers_.has(Superpower::Antimagnet))
        return;
    drag_ = true;
    timer_ = 0;
    if (antimagnetFlash_)
        antimagnetFlash_->visible = true;
}

void SuperpowerSystem::touchUp(int touchIndex)
{
    if (touchIndex != 0 || !powers_.has(Superpower::Antimagnet))
        return;
    drag_ = false;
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

void SuperpowerSystem::drawTutorialAndTip()
{
    if (tutorialActive_ && tutorialBlackout_)
        tutorialBlackout_->draw();
    if (tip_)
        tip_->draw();
}

void SuperpowerSystem::digest(StateWriter& w) const
{
    w.i(powers_.bits());
    w.f(timer_);
    w.b(used_);
    w.b(tutorialActive_);
}

// ---- the tutorial

void SuperpowerSystem::startSuperPowerTutorial(TutorialImage* image)
{
    if (!image || (prefs && prefs->getBooleanForKey(tutorialShownKey())))
        return;
    GameScene& s = scene_;
    MainPreferences* preferences = MainPreferences::shared();
    if (preferences && !preferences->getStuckSP(TUTORIAL_GIFT)) {
        preferences->setStuckSP(TUTORIAL_GIFT);
        preferences->alterSPCount(GIFT_SUPERPOWERS);
        if (core(s).gameController)
            core(s).gameController->updateSpCounter(true);
    }
    tutorialActive_ = true;
    releaseAndClear(tutorialBlackout_);
    tutorialBlackout_ = BlackoutElement::createWithPosition(HOLE);
    tutorialBlackout_->retain();
    animateSuperPowerTutorial(image, 0);
}

void SuperpowerSystem::animateSuperPowerTutorial(TutorialImage* image, unsigned repeats) const
{
    if (!image)
        return;
    GameScene& s = scene_;
    BaseElement* button = core(s).gameController ? core(s).gameController->getSuperpowerButton() : nullptr;
    if (button)
        calculateTopLeftRecursively(button);

    image->x = 0;
    image->y = 0;
    image->rotationCenterX = -image->width / 2;
    image->rotationCenterY = -image->height / 2;
    image->rotation = FINGER_TURN;
    image->scaleX = image->scaleY = FINGER_SCALE;
    image->anchor = LEFT | TOP;
    image->parentAnchor = LEFT | TOP;
    image->addTimelinewithID(fingerCycle(repeats), FINGER_TIMELINE);
    image->playTimeline(FINGER_TIMELINE);

    BaseElement* holder = BaseElement::create();
    holder->x = FINGER_AT.x;
    holder->y = FINGER_AT.y;
    holder->anchor = LEFT | TOP;
    holder->parentAnchor = LEFT | TOP;
    holder->addChild(image);
    ScreenSizeMgr::attach(holder, LEFT | TOP);
    s.system<TutorialSystem>().tutorialImages()->addObject(holder);

    GameScreenDelegate* controller = core(s).gameController;
    if (!controller)
        return;
    controller->playSPButtonTutorial();
    // The press handler keeps its own hold on the finger: a press that comes after the level was
    // cleared or reloaded finds it alive, just no longer shown. It reaches the controller, not
    // the scene, so it outlives neither.
    std::shared_ptr<TutorialImage> finger = holdImage(image);
    controller->superPowersActivateHandler = [finger, controller] {
        finger->stopTimeline(FINGER_TIMELINE);
        finger->removeTimeline(FINGER_TIMELINE);
        finger->color = CLEAR_WHITE;
        // Last: this replaces the running handler, and with it what it holds.
        controller->superPowersActivateHandler = [] {};
    };
}

void SuperpowerSystem::showSPFingerAnim()
{
    GameScene& s = scene_;
    int pack = 0;
    int level = 0;
    s.currentPackAndLevel(pack, level);
    TutorialImage* image = TutorialImage::createWithQuad(QUAD(SET_IMG_TUTORIAL_SIGNS, FINGER_PICTURE));
    image->color = CLEAR_WHITE;
    image->x = 120;
    image->y = 180;
    image->special = SUPERPOWER_TUTORIAL;

    Timeline* fade = Timeline::createWithMaxKeyFramesOnTrack(5);
    fade->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, CLEAR_BLACK));
    fade->addKeyFrame(makeColorKeyFrame(level == 0 && core(s).firstMapLoad ? 1.7f : 0.5f, TRANSITION_LINEAR, CLEAR_BLACK));
    fade->addKeyFrame(makeColorKeyFrame(1.0f, TRANSITION_LINEAR, WHITE));
    fade->addKeyFrame(makeColorKeyFrame(pack == 0 && level == 0 ? 10.0f : 5.2f, TRANSITION_LINEAR, WHITE));
    fade->addKeyFrame(makeColorKeyFrame(0.5f, TRANSITION_LINEAR, CLEAR_BLACK));
    image->addTimelinewithID(fade, 0);

    animateSuperPowerTutorial(image, 1);
}
