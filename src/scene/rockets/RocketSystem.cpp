// The rockets: loading, the step's stage, fingers, drawing and what drawing sets, the digest.
// What a catch does is RocketCargo.cpp's.
#include "scene/rockets/RocketSystem.h"

#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "game/Mover.h"
#include "game/elements/Candy.h"
#include "game/Weight.h"
#include "game/gadgets/Rocket.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/Animation.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/timeline/KeyFrame.h"
#include "graphics/timeline/Timeline.h"
#include "math/Geometry.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"
#include "scene/StateWriter.h"

using namespace sceneres;
using namespace scenekit;

namespace {

constexpr int SND_ROCKET_DRENCHED = 171;

// A tap on a rocket: any turn still running ends where it was going, and a new turn of 45
// degrees from there starts.
void tapTurnRocket(Rocket* rocket)
{
    constexpr float ROCKET_TAP_TURN = 45.0f;
    constexpr float ROCKET_TAP_TIME = 0.1f;
    YArray<Timeline>* running = rocket->getCurrentTimelines();
    Timeline* first = running && running->count() > 0 ? running->objectAtIndex(0) : nullptr;
    if (first && first->state == TIMELINE_PLAYING) {
        // Key frame 1 is the end of the turn. Jumping there first makes quick taps add full turns:
        // two taps from 0 end at 90, not somewhere between.
        first->jumpToTrackKeyFrame(TRACK_ROTATION, 1);
        // The jump may itself have ended the timeline, so it is asked again before being stopped.
        if (first->state == TIMELINE_PLAYING)
            first->stopTimeline();
    }
    // The old turn gives up its id before the new one is added under it.
    rocket->removeTimeline(ROCKET_TIMELINE_TAP_TURN);
    Timeline* turn = Timeline::createWithMaxKeyFramesOnTrack(2);
    turn->addKeyFrame(makeRotationKeyFrame(0, TRANSITION_LINEAR, rocket->rotation));
    turn->addKeyFrame(makeRotationKeyFrame(ROCKET_TAP_TIME, TRANSITION_LINEAR, rocket->rotation + ROCKET_TAP_TURN));
    turn->delegate = static_cast<TimelineDelegate*>(rocket);
    rocket->addTimelinewithID(turn, ROCKET_TIMELINE_TAP_TURN);
    rocket->playTimeline(ROCKET_TIMELINE_TAP_TURN);
    // The base angle takes the whole turn at once, while the visible rotation needs a tenth of a
    // second to get there.
    rocket->startRotation += ROCKET_TAP_TURN;
}

} // namespace

RocketSystem::RocketSystem(GameScene& scene) : scene(scene)
{
    LevelEvents& events = core(scene).events;
    // The address of the list pointer is offered, not the list, so clear() can put a new list
    // there without offering again.
    events.airCarried.offer(&rockets_);
    events.candyCarried.offer<&RocketSystem::candyCarried>(this);
    events.candyBouncedOffLine.listen([this](int slot, float angle) { mirrorOffLine(slot, angle); });
    events.candyBouncedOffWall.listen([this](int slot, float wall) { mirrorOffWall(slot, wall); });
    events.wingsBroken.listen([this](Candy* candy) { stopWithoutWings(candy); });
    events.candyLeaves.listen([this](int slot) { loadLeaves(slot); });
    events.recordPoints.listen<&RocketSystem::recordPoints>(this);
    events.forcePoint.listen<&RocketSystem::forcePoint>(this);
    events.weightCarried.offer<&RocketSystem::weightCarried>(this);
    events.candyDrenched.listen<&RocketSystem::candyDrenched>(this);
    events.weightDrenched.listen<&RocketSystem::weightDrenched>(this);
    // Here and below the weight may ride nothing; spendRocket and burnOut both accept null.
    events.weightLeaves.listen([](Weight* w) { spendRocket(w->rocket); });
    events.weightWentOff.listen([](Weight* w) { burnOut(w->rocket); });
    events.pausedRunning.listen([this](bool running) { enginesRunning(running); });
}

Rocket* RocketSystem::candyRocket(int slot) const
{
    YArray<Candy>* candies = core(scene).candies;
    // The slot is the candy's place in the list. A negative slot or a missing list gives null,
    // which the callers take as "not carried".
    Candy* candy = slot >= 0 && candies ? candies->objectAtIndex(slot) : nullptr;
    return candy ? candy->rocket : nullptr;
}

bool RocketSystem::candyCarried(int slot) const
{
    return candyRocket(slot) != nullptr;
}

bool RocketSystem::weightCarried(const Weight* w) const
{
    return w->rocket != nullptr;
}

// Cuts the link on the loads' side alone: the rockets' states and the points' gravity stay as they
// are.
void RocketSystem::dropLoads()
{
    for (int i = 0; i < core(scene).candies->count(); i++)
        if (Candy* candy = core(scene).candies->objectAtIndex(i))
            candy->rocket = nullptr;
    core(scene).events.weights.each([](Weight* w) { w->rocket = nullptr; });
}

void RocketSystem::stopSounds()
{
    // Goes by the weights alone; enginesRunning asks the candies as well.
    core(scene).events.weights.each([](Weight* w) {
        if (w->rocket)
            stopSound(SET_SND_ROCKET_FLY, 1);
    });
}

void RocketSystem::resumeSounds()
{
    core(scene).events.weights.each([](Weight* w) {
        if (w->rocket)
            playSound(SET_SND_ROCKET_FLY, -1);
    });
}

void RocketSystem::enginesRunning(bool running)
{
    // Asked per load, not per rocket, so a rocket is found through whatever rides it and one
    // without a load makes no call.
    auto engine = [running](Rocket* rocket) {
        if (!rocket)
            return;
        if (running)
            playSound(SET_SND_ROCKET_FLY, -1);
        else
            stopSound(SET_SND_ROCKET_FLY, 1);
    };
    forEach(core(scene).candies, [&engine](Candy* candy) { engine(candy->rocket); });
    core(scene).events.weights.each([&engine](Weight* w) { engine(w->rocket); });
}

void RocketSystem::candyDrenched(int slot)
{
    putOut(candyRocket(slot));
}

void RocketSystem::weightDrenched(Weight* w)
{
    putOut(w->rocket);
}

void RocketSystem::putOut(Rocket* r)
{
    // Water reports a load at every step it stays under. The change of state lets the sound play
    // once, and a rocket still pulling its load in is not put out.
    if (r && r->state == ROCKET_FLYING) {
        playSound(SND_ROCKET_DRENCHED);
        r->state = ROCKET_EXHAUSTED;
        r->stopAnimation();
    }
}

// True while a load of this rocket is inside a teleport. draw() and followLoads() then skip the
// rocket, so it is neither shown nor moved to a point that is not where the load appears.
bool RocketSystem::loadAway(Rocket* r) const
{
    for (int k = 0; core(scene).candies && k < core(scene).candies->count(); k++)
        if (Candy* c = core(scene).candies->objectAtIndex(k); c && c->rocket == r && core(scene).events.candyAway(k))
            return true;
    return core(scene).events.weights.any([r](Weight* w) { return w->rocket == r && w->teleportTarget; });
}

void RocketSystem::stopWithoutWings(Candy* candy)
{
    ConstraintedPoint* point = scene.getCandyMatPoint(candy->candyIndex);
    // Just a candy on a rocket is stopped; a free one keeps its motion. prevPos goes to pos so
    // that no displacement is left over.
    if (candy->rocket && point) {
        point->posDelta = Vector{0, 0};
        point->v = Vector{0, 0};
        point->a = Vector{0, 0};
        point->prevPos = point->pos;
    }
}

void RocketSystem::mirrorOffLine(int slot, float angle)
{
    if (Rocket* r = candyRocket(slot))
        r->startRotation += -2 * (r->rotation - angle);
}

void RocketSystem::mirrorOffWall(int slot, float wall)
{
    // Mirrors across the wall's normal: at rotation 30 with a wall at 0 the change is 180 - 60 =
    // 120, giving 150, so the sideways part of the thrust flips and the vertical part stays.
    if (Rocket* r = candyRocket(slot))
        r->startRotation += 180 - 2 * angleTo0_360(r->rotation - wall);
}

void RocketSystem::loadLeaves(int slot)
{
    // The rocket is spent whatever its state, since its load is gone; a candy that rides none
    // gives null, which is ignored.
    spendRocket(candyRocket(slot));
}

// Candies by slot, then the weights: of several loads the last one's point wins.
template <class F> void RocketSystem::eachLoadPoint(Rocket* r, F f)
{
    // f also gets true for a candy and false for a weight, which draw() uses to pick the layer.
    for (int k = 0; core(scene).candies && k < core(scene).candies->count(); k++) {
        Candy* c = core(scene).candies->objectAtIndex(k);
        ConstraintedPoint* p = scene.getCandyMatPoint(k);
        if (c && c->rocket == r && p)
            f(p, true);
    }
    core(scene).events.weights.each([&](Weight* w) {
        if (w->rocket == r && w->point)
            f(w->point, false);
    });
}

void RocketSystem::load(XMLNode* object)
{
    constexpr float ROCKET_SCALE = 0.71f;
    constexpr float DEFAULT_IMPULSE_FACTOR = 0.6f;
    const int body = QUAD(SET_IMG_OBJ_ROCKET, 10);
    Rocket* rocket = Rocket::createWithResIDQuad(SET_IMG_OBJ_ROCKET, body);
    rocket->setScale(Vector{ROCKET_SCALE, ROCKET_SCALE});
    rocket->doRestoreCutTransparency();
    rocket->delegate = this;
    // A thin box along the body, on the body's centre.
    const Vector size = getQuadSize(body);
    const Vector centre = getQuadCenter(body);
    // A picture of 200 by 100 gets a box of 130 by 5, so a load must meet the body itself to be
    // caught.
    const float w = 0.65f * size.x;
    const float h = 0.05f * size.y;
    rocket->bb = Rectangle{centre.x - w / 2, centre.y - h / 2, w, h};

    // A design angle of 180 becomes rotation 0, where the thrust points to -x.
    const float angle = object->floatAttr(ascii("angle")) - 180;
    const float factor = object->floatAttr(ascii("impulseFactor"));
    rocket->rotation = angle;
    rocket->impulse = 2 * object->floatAttr(ascii("impulse"));
    // A factor of 0 counts as not given and becomes 0.6; a rope cannot be made to cancel the
    // thrust this way.
    rocket->impulseFactor = factor == 0 ? DEFAULT_IMPULSE_FACTOR : factor;
    rocket->time = object->floatAttr(ascii("time"));
    rocket->isRotatable = object->boolAttr(ascii("isRotatable"));
    rocket->bombsHighPriority = object->boolAttr(ascii("bombsHighPriority"));

    const Vector at = floatPosition(object);
    placeAt(rocket, at);
    rocket->parseMover(object);
    // Written again after parseMover, so the design's angle holds whatever the mover's attributes
    // did to it, and then given to the mover so that both agree.
    rocket->rotation = angle;
    if (rocket->mover)
        rocket->mover->angle = static_cast<double>(angle);
    scene.finishMover(rocket->mover, object);
    // The rotation it catches with.
    rocket->startRotation = angle;
    // The box is turned after the final angle is set; earlier it would match the wrong one.
    rocket->rotateWithBB(rocket->rotation);
    rocket->updateRotation();
    rocket->anchor = CENTER;
    rocket->showBB = false;
    // The place in this list is also the rocket's record slot, so the order of loading matters to
    // recordPoints and forcePoint.
    rockets_->addObject(rocket);
    rocket->point->pos = at;
    // Both positions are set, or the point would start with a jump from its old place.
    rocket->point->prevPos = at;
    if (rocket->isRotatable) {
        // The powers' outline shows which rockets turn.
        Image* outline = Image::createWithQuad(QUAD(SET_IMG_OBJ_ROCKET, 0));
        outline->setAnchors(CENTER);
        outline->doRestoreCutTransparency();
        outline->setPos(at);
        core(scene).events.showsWithPowers(outline);
    }
    calculateTopLeft(rocket);
}

void RocketSystem::stage(float dt, float step)
{
    const bool timeStopped = core(scene).timeStopped;
    each(rockets_, [&](Rocket* r) {
        // update takes step before dt, the reverse of the handlers below.
        r->update(step, dt, timeStopped);
        r->updateRotation();
        // A switched-off rocket still runs the candy handler, even in stopped time, so a candy
        // already carried flies on; the catch test there refuses new ones.
        if (core(scene).events.switchedOff(r)) {
            handleRocketAndCandy(r, dt, step);
        } else if (!timeStopped) {
            // The order decides who is caught when an idle rocket meets several loads in one step:
            // the first catch leaves the idle state, and the later handlers find nothing to take.
            if (r->bombsHighPriority) {
                handleRocketAndAxe(r, dt, step);
                handleRocketAndBomb(r, dt, step);
                handleRocketAndCandy(r, dt, step);
            } else {
                handleRocketAndCandy(r, dt, step);
                handleRocketAndAxe(r, dt, step);
                handleRocketAndBomb(r, dt, step);
            }
        } else if (r->state == ROCKET_FLYING && r->point) {
            // Paused: the rocket stays with what it carries.
            eachLoadPoint(r, [r](ConstraintedPoint* p, bool) { r->point->pos = p->pos; });
        }
    });
}

bool RocketSystem::touchDown(Vector w, int touchIndex)
{
    constexpr float ROCKET_REACH = 80.0f;
    // Only an idle rocket that may turn takes a finger, within its reach.
    const auto takes = [w](Rocket* r) {
        const float dx = r->x - w.x;
        const float dy = r->y - w.y;
        // Compared as squares to avoid a root. A finger at 48 and 64 away gives 2304 + 4096 =
        // 6400, exactly 80, and is refused.
        return r->state == ROCKET_IDLE && r->isRotatable && dx * dx + dy * dy < ROCKET_REACH * ROCKET_REACH;
    };
    return takeTurnable(rockets_, touchIndex, w, takes) != nullptr;
}

bool RocketSystem::touchMove(Vector w, int touchIndex)
{
    return turnHeld(rockets_, touchIndex, w);
}

bool RocketSystem::touchUp(Vector w, int touchIndex)
{
    return letGoTurned(rockets_, touchIndex, w, tapTurnRocket) != nullptr;
}

void RocketSystem::draw()
{
    // A scene that has loaded nothing yet has no lists.
    if (!flyingCandies_)
        return;
    // Refilled at each draw, so drawFlyingCandies must come after draw() in the same frame.
    flyingCandies_->removeAllObjects();
    for (int i = 0; rockets_ && i < rockets_->count(); i++) {
        Rocket* r = rockets_->objectAtIndex(i);
        if (!r || loadAway(r))
            continue;
        bool defer = false;
        if (r->state == ROCKET_FLYING) {
            eachLoadPoint(r, [r, &defer](ConstraintedPoint* p, bool candy) {
                // The rocket is moved onto its load just before drawing, so the two do not drift
                // apart on screen.
                r->point->pos = p->pos;
                r->x = p->pos.x;
                r->y = p->pos.y;
                defer = defer || candy;
            });
        }
        // One candy among the loads is enough to put the rocket off to the later layer; with
        // weights alone it is drawn now.
        if (defer)
            flyingCandies_->addObject(r);
        else
            r->draw();
    }
}

void RocketSystem::drawFlyingCandies()
{
    // Shows what the last draw() set aside, already placed on its loads.
    drawAll(flyingCandies_);
}

// The same placing as in draw(), for when positions are needed without drawing; rockets that are
// not flying keep their place.
void RocketSystem::followLoads()
{
    for (int i = 0; rockets_ && i < rockets_->count(); i++) {
        Rocket* r = rockets_->objectAtIndex(i);
        if (!r || loadAway(r) || r->state != ROCKET_FLYING)
            continue;
        eachLoadPoint(r, [r](ConstraintedPoint* p, bool) {
            if (r->point)
                r->point->pos = p->pos;
            r->setPos(p->pos);
        });
    }
}

void RocketSystem::syncDrawState()
{
    syncAll(rockets_);
}

void RocketSystem::digest(StateWriter& w) const
{
    w.list("rockets", rockets_, [&w, this](Rocket* r) {
        w.point(r->point);
        w.fields(r->time, r->steerAngle, r->startRotation, r->capturedRotation, r->touchIndex,
                 core(scene).events.switchedOff(r));
    });
}

void RocketSystem::recordPoints(LevelHint::CandyRecord& record) const
{
    // The slot follows the place in the list: the third rocket writes FIRST_RECORD_SLOT + 2. One
    // without a point writes nothing but still uses up its slot.
    for (int i = 0; rockets_ && i < rockets_->count(); i++)
        if (Rocket* r = rockets_->objectAtIndex(i))
            if (r->point)
                record[FIRST_RECORD_SLOT + i] = r->point->pos;
}

void RocketSystem::forcePoint(int slot, Vector at) const
{
    // Lower slots are not rockets'. Without this test the index below would be negative.
    if (slot < FIRST_RECORD_SLOT)
        return;
    const int i = slot - FIRST_RECORD_SLOT;
    Rocket* r = rockets_ && i < rockets_->count() ? rockets_->objectAtIndex(i) : nullptr;
    // Moves pos alone; prevPos keeps its value.
    if (r && r->point)
        r->point->pos = at;
}

void RocketSystem::clear()
{
    // Both lists are made anew, so a level can load straight after this, whereas release() leaves
    // none and draw() then returns at once.
    remakeList(rockets_);
    remakeList(flyingCandies_);
}

void RocketSystem::release()
{
    releaseAndClear(rockets_);
    releaseAndClear(flyingCandies_);
}
