// The snails. Walks read a list's count once and its entries by index.
#include "scene/SnailSystem.h"

#include "game/elements/Candy.h"
#include "game/elements/Snail.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/Animation.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"
#include "scene/StateWriter.h"

using namespace sceneres;
using namespace scenekit;

namespace {

constexpr float SNAIL_BOX = 64.0f;
// The snail's weight on a candy ends with the tap that frees it.
constexpr float FREE_WEIGHT = 1.0f;

} // namespace

SnailSystem::SnailSystem(GameScene& scene) : ElementListSystem(scene)
{
    core(scene).events.candyLeaves.listen([this](int slot) { detachActiveSnailsForCandy(slot); });
    // Offers the address of the list pointer, not the list, so a list made anew for the next level
    // is found without registering again.
    core(scene).events.airCarried.offer(&list_);
}

void SnailSystem::load(XMLNode* object)
{
    Snail* snail = Snail::createWithResIDQuad(SET_IMG_OBJ_SNAIL, QUAD(SET_IMG_OBJ_SNAIL, 8), core(scene_).levelRandom);
    const Vector at = intPosition(object);
    placeAt(snail, at);
    list_->addObject(snail);
    snail->showBB = false;
    calculateTopLeft(snail);
}

void SnailSystem::stage(float dt, float)
{
    constexpr float SNAIL_WEIGHT = 4.8f;
    for (int i = 0, n = list_ ? list_->count() : 0; i < n; i++) {
        Snail* s = list_->objectAtIndex(i);
        if (!s)
            continue;
        s->update(dt);
        // A switched-off snail is still updated, but it neither follows its candy, takes a new
        // one, nor leaves the list.
        if (core(scene_).events.switchedOff(s))
            continue;
        if (s->state == 1 && s->candyIndex != -1) {
            Candy* c = core(scene_).candies->objectAtIndex(s->candyIndex);
            BaseElement* picture = c ? c->getChild(CANDY_CHILD_FIRST_HALF) : nullptr;
            if (picture)
                s->rotation = picture->rotation - s->rotationOffset;
            // A snail on a candy bursts what holds it aloft.
            if (c && core(scene_).events.candyAloft(s->candyIndex))
                core(scene_).events.candyPinned(s->candyIndex, Vector{s->x, s->y});
        }
        // The walk goes on only while the state is 0, so a snail that attaching has moved out of
        // that state takes no second candy.
        for (int k = 0, m = core(scene_).candies->count(); k < m && s->state == 0; k++) {
            Candy* c = core(scene_).candies->objectAtIndex(k);
            ConstraintedPoint* p = scene_.getCandyMatPoint(k);
            if (!c || !p || !objectsIntersect(c, s))
                continue;
            // The snail takes the candy from any other.
            detachActiveSnailsForCandy(k);
            s->candyIndex = k;
            // Keeps the picture's angle at the moment of contact, so the snail later turns only by
            // what the candy has turned since. From an offset of 0, contact at 30 and a picture
            // now at 50 give the snail 20.
            if (BaseElement* picture = c->getChild(CANDY_CHILD_FIRST_HALF))
                s->rotationOffset += picture->rotation;
            s->attachToPoint(p);
            // A candy of weight 1 comes to 5.8, above FREE_WEIGHT, which is what lets touchCandy
            // accept a tap on it.
            p->setWeight(p->weight + SNAIL_WEIGHT);
        }
        if (s->state == 3) {
            // Removal moves the next snail into this index, so both index and count step back;
            // otherwise that snail would miss its turn.
            list_->removeObjectAtIndex(i);
            i--;
            n--;
        }
    }
}

bool SnailSystem::touchCandy(Vector w, Candy* candy, ConstraintedPoint* point)
{
    // Weight alone decides: a tap on a candy at weight 1 or less is refused and changes nothing.
    if (!inBox(w, point->pos, SNAIL_BOX) || !(point->weight > FREE_WEIGHT))
        return false;
    // Sets the weight outright instead of subtracting, so the result does not depend on how much
    // was added.
    point->setWeight(FREE_WEIGHT);
    detachActiveSnailsForCandy(candy->candyIndex);
    return true;
}

void SnailSystem::drawFree()
{
    for (int i = 0; list_ && i < list_->count(); i++)
        if (Snail* s = list_->objectAtIndex(i); s && s->candyIndex == -1)
            s->draw();
}

void SnailSystem::drawOnCandies()
{
    for (int i = 0; list_ && i < list_->count(); i++)
        if (Snail* s = list_->objectAtIndex(i); s && s->candyIndex != -1)
            s->draw();
}

void SnailSystem::digest(StateWriter& w) const
{
    w.list("snails", list_, [&w, this](Snail* s) {
        w.b(core(scene_).events.switchedOff(s));
        w.i(s->candyIndex);
        w.f(s->rotationOffset);
    });
}

// Passes over snails in other states even if they still name the slot. It removes nothing from the
// list, so stage can call it in the middle of its own walk.
void SnailSystem::detachActiveSnailsForCandy(int slot)
{
    for (int i = 0, n = list_ ? list_->count() : 0; i < n; i++) {
        Snail* s = list_->objectAtIndex(i);
        if (s && s->state == 1 && s->candyIndex == slot)
            s->detach();
    }
}
