/*
 * Finds the candies and weights that touch a bouncer and throws them off it, and sets winged
 * candies down beside it. stage updates a bouncer, tests its collisionQuad against a square around
 * a point, and passes contacts through poweredSlide, when a power is on, to handleBounce. The two
 * share bounceLatch: handleBounce refuses to act while it is set and sets it on a throw, and stage
 * clears it. Driven candies get no throw from stage; stageWinged moves them.
 */
#include "scene/BouncerSystem.h"

#include <cmath>

#include "framework/ValueHelpers.h"
#include "framework/XMLNode.h"
#include "game/elements/Candy.h"
#include "game/Weight.h"
#include "game/gadgets/Bouncer.h"
#include "game/physics/ConstraintedPoint.h"
#include "math/Geometry.h"
#include "platform/Invariant.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"
#include "scene/SegmentRules.h"
#include "scene/StateWriter.h"

using namespace sceneres;
using namespace scenekit;
using segmentrules::bounceOffSegment;
using segmentrules::segmentsMeetSquare;

namespace {

// Half the side of the contact square: an object is tested as 80 by 80, centred on its point.
constexpr float BOUNCER_HALF = 40;

// Under the powers, from the fourth contact step within the bouncer's half-second window on, an
// object that is not already fast slides toward the bouncer's upper end.
void poweredSlide(Bouncer* b, ConstraintedPoint* p, float step)
{
    constexpr float BOUNCER_WINDOW = 0.5f;
    constexpr int BOUNCER_RESTING_CONTACTS = 2;
    constexpr float BOUNCER_SLIDE = 6;
    constexpr float BOUNCER_SLIDE_SPEED_SQUARED = 360000; // 600 px/s
    // A window that is still running is not extended by further contacts.
    if (b->bounceWindow <= 0)
        b->bounceWindow = BOUNCER_WINDOW;
    // Read before the count goes up: from 0, the first three calls see 0, 1 and 2 and return, and
    // the fourth sees 3 and slides.
    const bool resting = b->bounceCount > BOUNCER_RESTING_CONTACTS;
    b->bounceCount += 1;
    if (!resting)
        return;
    const Vector a = b->collisionQuad[0];
    const Vector c = b->collisionQuad[1];
    // Runs from the lower end to the upper, as y grows downward: ends (0, 10) and (80, 50) give
    // (-80, -40). It is not normalised, so a longer bouncer pushes harder.
    const Vector up = a.y <= c.y ? Vector{a.x - c.x, a.y - c.y} : Vector{c.x - a.x, c.y - a.y};
    if (p->v.x * p->v.x + p->v.y * p->v.y < BOUNCER_SLIDE_SPEED_SQUARED)
        p->applyImpulseDelta(Vector{up.x * BOUNCER_SLIDE, up.y * BOUNCER_SLIDE}, step);
}

} // namespace

BouncerSystem::BouncerSystem(GameScene& scene) : ElementListSystem(scene)
{
    core(scene).events.pathRiders.offer(&list_);
    core(scene).events.airCarried.offer(&list_);
    core(scene).events.solid.offer<&BouncerSystem::isPointIntersectBouncer>(this);
}

void BouncerSystem::load(XMLNode* object)
{
    // The map check refuses sizes without art, so a bouncer is always made here.
    Bouncer* bouncer = segmentrules::segmentFromMap<Bouncer>(object);
    WUMPET_INVARIANT(bouncer != nullptr);
    scene_.finishMover(bouncer->mover, object);
    bouncer->showBB = false;
    list_->addObject(bouncer);
    calculateTopLeft(bouncer);
}

// ---- the stage (9 to 23)

void BouncerSystem::stage(float dt, float step)
{
    GameScene& s = scene_;
    // Holds back the movers only; the bouncer itself is still updated.
    const bool moversRun = !core(s).timeStopped && !core(s).events.ridersDriven();
    each(list_, [&](Bouncer* b) {
        b->update(step, dt, moversRun);
        if (core(s).events.switchedOff(b))
            return;
        bool touched = false;
        for (int k = 0, m = core(s).candies->count(); k < m; k++) {
            Candy* c = core(s).candies->objectAtIndex(k);
            ConstraintedPoint* p = s.getCandyMatPoint(k);
            if (!c || !p || !segmentsMeetSquare(b->collisionQuad, p->pos, BOUNCER_HALF))
                continue;
            // Set before the time test, so a contact during stopped time still clears the latch
            // below, though nothing is slid or thrown.
            touched = true;
            if (core(s).timeStopped)
                continue;
            if (core(s).powers.any())
                poweredSlide(b, p, step);
            // Winged candies are set off bouncers later in the step.
            if (!c->isDriven)
                handleBounce(b, p, step);
        }
        // Cleared after the whole walk, so the candies share one throw a step: if two touch
        // together, the lower index is thrown and the other finds the latch set.
        if (touched)
            b->bounceLatch = 0;
        auto weight = [&](ConstraintedPoint* p) {
            if (!p || !segmentsMeetSquare(b->collisionQuad, p->pos, BOUNCER_HALF))
                return;
            if (core(s).powers.any())
                poweredSlide(b, p, step);
            handleBounce(b, p, step);
            // Cleared after each touching weight, unlike for candies, so a second weight in the
            // same step can be thrown too.
            b->bounceLatch = 0;
        };
        core(s).events.weights.each([&](Weight* w) {
            if (w->live())
                weight(w->point);
        });
    });
}

void BouncerSystem::handleBounce(Bouncer* bouncer, ConstraintedPoint* point, float step)
{
    constexpr int SET_SND_BOUNCER = 159;
    if (!bouncer || !point || bouncer->bounceLatch != 0)
        return;
    // While the player holds time, bouncers throw nothing.
    if (core(scene_).events.timeHeld())
        return;
    // Set after the held-time test, so a refused throw does not use up the latch.
    bouncer->bounceLatch = 1;
    bounceOffSegment(Vector{bouncer->x, bouncer->y}, bouncer->angleRadians, point, step);
    bouncer->playTimeline(0);
    playSound(SET_SND_BOUNCER);
}

// ---- 41

void BouncerSystem::stageWinged()
{
    // How far from the bouncer's face a winged candy is set down.
    constexpr float WING_OFF_BOUNCER = 40;
    const float half = BOUNCER_HALF;
    const float side = 2 * BOUNCER_HALF;
    for (int k = 0; k <= 6; k++) {
        Candy* c = core(scene_).candies->objectAtIndex(k);
        ConstraintedPoint* point = scene_.getCandyMatPoint(k);
        if (!c || !point || !c->isDriven)
            continue;
        for (int i = 0, n = list_ ? list_->count() : 0; i < n; i++) {
            Bouncer* b = list_->objectAtIndex(i);
            if (!b || core(scene_).events.switchedOff(b))
                continue;
            // Read again for each bouncer, so a candy just set off one is tested against the next
            // from its new place.
            const Vector p = point->pos;
            const Vector* q = b->collisionQuad;
            Vector normal;
            Vector a;
            Vector e;
            // This edge is tried first and the opposite one only if it misses, so a candy whose
            // square meets both leaves by this side.
            if (lineInRect(q[0].x, q[0].y, q[1].x, q[1].y, p.x - half, p.y - half, side, side)) {
                normal = vectRotate(Vector{0, -1}, b->angleRadians);
                a = q[0];
                e = q[1];
            } else if (lineInRect(q[2].x, q[2].y, q[3].x, q[3].y, p.x - half, p.y - half, side, side)) {
                normal = vectRotate(Vector{0, 1}, b->angleRadians);
                a = q[2];
                e = q[3];
            } else {
                continue;
            }
            const Vector along{e.x - a.x, e.y - a.y};
            const float projection = (p.x - a.x) * along.x + (p.y - a.y) * along.y;
            const float squared = along.x * along.x + along.y * along.y;
            // Skips candies beyond the edge's ends. For an edge from (0, 0) to (80, 0) and a candy
            // at (20, 10), projection is 1600 and squared 6400, so t is 0.25 and c0 is (20, 0).
            // The test for a zero length comes before the division.
            if (projection < 0 || squared <= 0 || projection / squared > 1)
                continue;
            const float t = projection / squared;
            const Vector c0{a.x + along.x * t, a.y + along.y * t};
            const Vector away{p.x - c0.x, p.y - c0.y};
            const float l = length(away);
            // Only the sizes of u's parts are used below; the signs come from the normal. In that
            // example u is (0, 1) and an upward normal puts the candy at (20, -40), across the
            // edge. A candy exactly on the edge has u zero and is put at c0 itself.
            const Vector u = l > 0 ? Vector{away.x / l, away.y / l} : Vector{0, 0};
            // Set off on the bouncer's facing side, at rest: winged candies never bounce.
            point->pos = Vector{c0.x + (normal.x < 0 ? -std::abs(u.x) : std::abs(u.x)) * WING_OFF_BOUNCER,
                                c0.y + (normal.y < 0 ? -std::abs(u.y) : std::abs(u.y)) * WING_OFF_BOUNCER};
            point->prevPos = point->pos;
        }
    }
}

bool BouncerSystem::isPointIntersectBouncer(Vector p) const
{
    for (int i = 0, n = list_ ? list_->count() : 0; i < n; i++) {
        Bouncer* b = list_->objectAtIndex(i);
        // The point is widened to the same square as in a contact, so one merely close to the
        // bouncer counts as well.
        if (b && segmentsMeetSquare(b->collisionQuad, p, BOUNCER_HALF))
            return true;
    }
    return false;
}

// ---- drawing, digest

void BouncerSystem::digest(StateWriter& w) const
{
    // The switched-off state comes from the scene's events, not from the bouncer, so it is passed
    // along separately.
    w.list("bouncers", list_, [&w, this](Bouncer* b) { w.bounce(b, core(scene_).events.switchedOff(b)); });
}
