// GameScene: superpowers in the level. Switching them on dims the field, pulses a frame along the
// screen's edges, outlines spikes and axes, shows the hidden blue stars, puts the creature's hat on,
// breaks wings and unsyncs the target movers; switching off undoes what lasts. While bit 0 is set
// the step bounces candies back from the map's edges here.
#include <algorithm>
#include <cmath>

#include "framework/ResourceLookup.h"
#include "framework/ValueHelpers.h"
#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "game/TargetMover.h"
#include "game/effects/AntimagnetFlash.h"
#include "game/effects/BounceFlash.h"
#include "game/effects/BoundsAnimations.h"
#include "game/effects/SuperpowerTip.h"
#include "game/elements/Candy.h"
#include "game/elements/Wumpet.h"
#include "game/gadgets/Rocket.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/ScreenSizeMgr.h"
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
#include "scene/SceneIds.h"

using namespace sceneres;

namespace {

YString* const DIM_NAME = makePermanentString("dim");
YString* const BOUNDS_NAME = makePermanentString("bounds");

// Switching on wants candies 0 and 1 this far inside the map; the bounce's edges are as far in.
constexpr float EDGE_MARGIN = 32;
constexpr float BOUNCE_FACTOR = 40;
constexpr float MIN_BOUNCE = 600;
constexpr int SUPERPOWERS_ON = 5;
constexpr int HOLD_INSIDE = 4;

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

// The rocket's heading mirrored about a wall whose direction is `wall` degrees off its own.
void mirrorRocket(Rocket* rocket, float wall)
{
    if (rocket)
        rocket->startRotation += 180 - 2 * angleTo0_360(rocket->rotation - wall);
}

} // namespace

bool GameScene::toggleSuperpowers()
{
    if (superpowers != 0) {
        superpowers = 0;
        deactivateSuperpowers();
        return true;
    }
    // A candy already off the screen loses the level first.
    checkCandyIsOutOfScreen();
    if (inputLocked)
        return false;
    for (int i = 0; i < 2; i++) {
        ConstraintedPoint* p = getCandyMatPoint(i);
        if (p && (p->pos.x < EDGE_MARGIN || p->pos.x > mapSize.x - EDGE_MARGIN || p->pos.y < EDGE_MARGIN ||
                  p->pos.y > mapSize.y - EDGE_MARGIN))
            return false;
    }
    superpowers = SUPERPOWERS_ON;
    activateSuperpowers();
    return true;
}

void GameScene::activateSuperpowers()
{
    BaseElement* dim = superpowerLayer->getChildWithName(DIM_NAME);
    if (!dim) {
        dim = makeDim(mapSize);
        superpowerLayer->addChild(dim);
    }
    dim->visible = true;
    dim->playTimeline(FADE_IN);

    hiddenElementSystem_.showBlueStars();

    // The creature's hat: a sleeping creature glows first and puts it on later.
    creatures_.putOnHat();

    if (spTutorialActive) {
        sceneState = 0;
        spTutorialActive = false;
    }
    superpowersUsed = true;
    showBoundsAnimation();
    if (superpowerAura)
        superpowerAura->visible = true;

    const int outline = spikeSystem_.outlinePulses();
    spikeSystem_.showOutlines(outline);
    axeSystem_.showOutlines(outline);

    for (int i = 0; i < candies->count(); i++)
        if (Candy* c = candies->objectAtIndex(i); c && c->isDriven)
            breakWingsForCandy(c, true);
    for (int i = 0; i < creatures_.targetMovers()->count(); i++)
        if (TargetMover* m = creatures_.targetMovers()->objectAtIndex(i))
            m->setSync(false);

    // The ancestor comes inside the screen, its support with it.
    if (creatures_.ancestorWumpet()) {
        const Vector support = creatures_.ancestorSupport()
                                   ? Vector{creatures_.ancestorSupport()->x - creatures_.ancestorWumpet()->x,
                                            creatures_.ancestorSupport()->y - creatures_.ancestorWumpet()->y}
                                   : Vector{0, 0};
        const float m = creatures_.ancestorWumpet()->bb.w + ANCESTOR_MARGIN;
        const Vector screen = ScreenSizeMgr::SCREEN;
        // On a screen narrower than two margins the ancestor stands at the low bound.
        creatures_.ancestorWumpet()->x = std::max(m, std::min(creatures_.ancestorWumpet()->x, screen.x - m));
        creatures_.ancestorWumpet()->y = std::max(m, std::min(creatures_.ancestorWumpet()->y, screen.y - m));
        if (creatures_.ancestorSupport()) {
            creatures_.ancestorSupport()->x = creatures_.ancestorWumpet()->x + support.x;
            creatures_.ancestorSupport()->y = creatures_.ancestorWumpet()->y + support.y;
        }
    }

    MainPreferences* preferences = MainPreferences::shared();
    if (preferences && !preferences->setTipShownFlagForPower() && superpowerTip) {
        YString* tip = resourceMgr ? resourceMgr->getString(QUAD(SET_STR_STRINGS, TIP_STRING)) : nullptr;
        if (tip)
            superpowerTip->showWithMessage(tip);
    }
    if (soundMgr)
        soundMgr->play(SET_SND_SP_FIELD, 0, 1.0f);
    if (gameController)
        gameController->activateSuperpowers();
}

void GameScene::deactivateSuperpowers()
{
    hideBoundsAnimation();
    spikeSystem_.hideOutlines();
    axeSystem_.hideOutlines();
    if (antimagnetFlash)
        antimagnetFlash->setIsActive(false);
    if (superpowerAura)
        superpowerAura->visible = false;
    if (gameController)
        gameController->deactivateSuperpowers();
    if (superpowers != 0)
        return;
    if (BaseElement* dim = superpowerLayer->getChildWithName(DIM_NAME))
        dim->playTimeline(FADE_OUT);
    hiddenElementSystem_.hideBlueStars();
    if (creatures_.basicWumpet())
        creatures_.basicWumpet()->visible = true;
    // The hat stays on until the idle script picks the creature's next animation.
    creatures_.resetBasicIdleCountdown();
}

void GameScene::showBoundsAnimation()
{
    const Vector full = ScreenSizeMgr::FULL_SCREEN;
    const Vector offset = ScreenSizeMgr::SCREEN_OFFSET;
    BaseElement* bounds = BaseElement::create();
    bounds->setName(BOUNDS_NAME);
    bounds->width = full.x;
    bounds->height = full.y;
    bounds->x = -offset.x;
    bounds->y = -offset.y;
    superpowerLayer->addChild(bounds);
    for (int i = 0; i < FRAMES; i++)
        bounds->addChild(makeFramePulse(static_cast<float>(i) / FRAMES));
}

void GameScene::hideBoundsAnimation()
{
    // Every frame of the name: one switched on and off again before the layer's next update is
    // still there beside a newer one.
    YArray<BaseElement>* children = superpowerLayer->getChildren();
    for (int i = 0; children && i < children->count(); i++) {
        BaseElement* e = children->objectAtIndex(i);
        if (e && e->name && e->name->isEqualToString(BOUNDS_NAME))
            e->removeOnNextUpdate = true;
    }
}

void GameScene::checkSPBounceForCandy(ConstraintedPoint* point, float step)
{
    if (!point)
        return;
    const float w = mapSize.x;
    const float h = mapSize.y;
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
        if (candyPoints->objectAtIndex(i) == point)
            slot = i;
    Candy* candy = slot >= 0 ? candies->objectAtIndex(slot) : nullptr;
    Rocket* rocket = candy ? candy->rocket : nullptr;

    double flashX = p.x;
    double flashY = p.y;
    float angle = 0;
    if (outX) {
        if (p.x < left) {
            flashX = left;
            angle = 0;
            mirrorRocket(rocket, 0);
        } else {
            flashX = static_cast<double>(offset.x) + static_cast<double>(w) - EDGE_MARGIN;
            angle = 180;
            mirrorRocket(rocket, 180);
        }
    }
    if (outY) {
        flashX = p.x;
        if (p.y < top) {
            flashY = top;
            angle = -90;
            mirrorRocket(rocket, 90);
        } else {
            flashY = static_cast<double>(offset.y) + static_cast<double>(h) - EDGE_MARGIN;
            angle = 90;
            mirrorRocket(rocket, 270);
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

    if (superpowers & HOLD_INSIDE) {
        point->pos.x = std::max(left, std::min(point->pos.x, right));
        point->pos.y = std::max(top, std::min(point->pos.y, bottom));
    }

    if ((slot == 0 || slot == 1) && candy && !candy->teleportSock && bounceFlash)
        bounceFlash->flashAtPosAndAngle(slot + 1, Vector{static_cast<float>(flashX), static_cast<float>(flashY)},
                                        angle);
}
