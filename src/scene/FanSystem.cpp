// The fans. Walks read a list's entries by index.
#include "scene/Creatures.h"
#include "scene/FanSystem.h"

#include "game/FanDriftable.h"
#include "game/gadgets/Fan.h"
#include "progress/Achievement.h"
#include "scene/GameScene.h"
#include "scene/SceneKit.h"
#include "scene/StateWriter.h"

using namespace scenekit;

namespace {

constexpr float FAN_TAP_TURN = 90.0f;

} // namespace

FanSystem::FanSystem(GameScene& scene) : ElementListSystem(scene)
{
    core(scene).events.inAir.offer<&FanSystem::inAir>(this);
    core(scene).events.switchedOff.offer<&FanSystem::switchesOff>(this);
}

void FanSystem::load(XMLNode* object)
{
    Fan* fan = Fan::createNew(object->floatAttr(ascii("angle")), object->floatAttr(ascii("angleLength")),
                              object->floatAttr(ascii("length")));
    const Vector at = floatPosition(object);
    placeAt(fan, at);
    fan->rotateWithBB(fan->rotation);
    fan->anchor = CENTER;
    fan->showBB = false;
    fan->soundTurn = &soundTurn;
    list_->addObject(fan);
}

void FanSystem::stage(float dt, float step)
{
    each(list_, [&](Fan* fan) { fan->advanceTurn(step); });
}

// Marked anew every step before any later stage asks what is switched off; candies are never
// marked.
void FanSystem::markStreams()
{
    // What the air can carry, as the systems offered it. Each mark depends on one element and one
    // fan only, so the order of the walk does not matter.
    const ElementLists<GameObject>& carried = core(scene_).events.airCarried;
    auto clear = [](GameObject* e) { static_cast<FanDriftable*>(e)->inFanStream = false; };
    carried.each(clear);
    each(list_, [&](Fan* fan) {
        auto mark = [fan](GameObject* g) {
            FanDriftable* e = static_cast<FanDriftable*>(g);
            if (fan->intersect(e->x, e->y))
                e->inFanStream = true;
        };
        carried.each(mark);
    });
}

Fan* FanSystem::fanAt(float x, float y) const
{
    for (int i = 0; list_ && i < list_->count(); i++)
        if (Fan* f = list_->objectAtIndex(i); f && f->intersect(x, y))
            return f;
    return nullptr;
}

bool FanSystem::touchDown(Vector w, int touchIndex)
{
    Fan* fan = takeTurnable(list_, touchIndex, w, [w](Fan* f) { return f->intersect(w.x, w.y); });
    if (fan)
        fan->playSound();
    return fan != nullptr;
}

bool FanSystem::touchMove(Vector w, int touchIndex)
{
    return turnHeld(list_, touchIndex, w);
}

bool FanSystem::touchUp(Vector w, int touchIndex)
{
    Fan* fan = letGoTurned(list_, touchIndex, w, [](Fan* f) { f->setDestAngle(f->getDestAngle() + FAN_TAP_TURN); });
    if (!fan)
        return false;
    acFans100->increment(1);
    fan->endTouch();
    return true;
}

void FanSystem::digest(StateWriter& w) const
{
    w.list("fans", list_, [&w](Fan* f) {
        w.f(f->destAngle);
        w.f(f->startAngle);
    });
}

