/*
 * Keeps a level's flowers and lets a candy collect the blue star from one of them. The constructor
 * offers the list to the path riders and subscribes to the powers' on and off events; load fills
 * the list, and stage then moves each flower, tests the candies against it and sets its star to
 * match the powers. The flag blueStarTaken_ ties the steps together: once set, it stops further
 * tests until reset clears it.
 */
#include "scene/HiddenElementSystem.h"

#include "framework/XMLNode.h"
#include "framework/YDictionary.h"
#include "game/elements/Candy.h"
#include "game/elements/HiddenElement.h"
#include "game/physics/ConstraintedPoint.h"
#include "progress/Achievement.h"
#include "resources/ElementScenes.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"
#include "scene/StateWriter.h"

using namespace sceneres;
using namespace scenekit;

namespace {

constexpr float BLUE_STAR_REACH = 52;

} // namespace

HiddenElementSystem::HiddenElementSystem(GameScene& scene) : ElementListSystem(scene)
{
    // The address of the list pointer is handed over, not the list itself. The listeners below
    // capture this, so the system must stay alive while the events can still call them.
    core(scene).events.pathRiders.offer(&list_);
    core(scene).events.powersOn.listen([this] { showBlueStars(); });
    core(scene).events.powersOff.listen([this] { hideBlueStars(); });
}

void HiddenElementSystem::load(XMLNode* object)
{
    // The flower floats by its own animation: a turn of the map's would fight it.
    object->attributes()->removeObjectForKey(ascii("rotateSpeed"));
    HiddenElement* flower = HiddenElement::createWithResID(SET_IMG_OBJ_BLUE_STAR);
    const Vector at = intPosition(object);
    placeAt(flower, at);
    flower->parseMover(object);
    scene_.finishMover(flower->mover, object);
    flower->createAnimation();
    list_->addObject(flower);
    calculateTopLeft(flower);
}

void HiddenElementSystem::reset()
{
    blueStarTaken_ = false;
}

void HiddenElementSystem::stopHovering()
{
    for (int i = 0; i < list_->count(); i++) {
        HiddenElement* flower = list_->objectAtIndex(i);
        if (flower && flower->mover)
            flower->stopTimeline(flower->bounceTimelineId);
    }
}

// ---- the stage (9 to 23)

void HiddenElementSystem::stage(float dt, float step)
{
    const bool moversRun = !core(scene_).events.ridersDriven();
    YArray<Candy>* candies = core(scene_).candies;
    each(list_, [&](HiddenElement* h) {
        h->update(step, dt, moversRun, true);
        // The flag is part of the loop condition, so the first candy to reach a flower ends the
        // search for later candies and flowers too.
        for (int k = 0, m = candies->count(); k < m && !blueStarTaken_; k++) {
            Candy* c = candies->objectAtIndex(k);
            ConstraintedPoint* p = scene_.getCandyMatPoint(k);
            // A distance of exactly 52 still reaches; written as a negated <=, the test also
            // treats a NaN distance as a miss.
            if (!c || !p || c->isDisco() || !core(scene_).powers.any() ||
                core(scene_).events.candyAway(k) ||
                !(distance(p->pos, h->getPos()) <= BLUE_STAR_REACH))
                continue;
            core(scene_).events.bonusTaken();
            h->collectBlueStar();
            blueStarTaken_ = true;
            acStarsCollected200->increment(1);
            if (c->isDriven)
                acFlyStars20->increment(1);
        }
        // Set again in each step, so a flower's star does not depend on the on and off events
        // alone.
        if (core(scene_).powers.any())
            h->showBlueStar();
        else
            h->hideBlueStar();
    });
}

void HiddenElementSystem::showBlueStars()
{
    forEach(list_, [](HiddenElement* h) { h->showBlueStar(); });
}

void HiddenElementSystem::hideBlueStars()
{
    forEach(list_, [](HiddenElement* h) { h->hideBlueStar(); });
}

void HiddenElementSystem::digestState(StateWriter& w) const
{
    w.b(blueStarTaken_);
}

void HiddenElementSystem::digest(StateWriter& w) const
{
    w.list("hidden elements", list_, [&w](HiddenElement* h) { w.i(h->starState); });
}
