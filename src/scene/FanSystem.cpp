// The fans. Walks read a list's entries by index.
#include "scene/AxeSystem.h"
#include "scene/BombSystem.h"
#include "scene/BouncerSystem.h"
#include "scene/BubbleSystem.h"
#include "scene/Creatures.h"
#include "scene/FanSystem.h"

#include "game/elements/Bubble.h"
#include "game/elements/Snail.h"
#include "game/elements/Star.h"
#include "game/elements/Wumpet.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Bouncer.h"
#include "game/gadgets/Fan.h"
#include "game/gadgets/Rocket.h"
#include "game/gadgets/Sock.h"
#include "game/gadgets/Spike.h"
#include "progress/Achievement.h"
#include "scene/GameScene.h"
#include "scene/SceneKit.h"
#include "scene/SnailSystem.h"
#include "scene/SockSystem.h"
#include "scene/SpikeSystem.h"
#include "scene/StarSystem.h"
#include "scene/StateWriter.h"
#include "scene/rockets/RocketSystem.h"

using namespace scenekit;

namespace {

constexpr float FAN_TAP_TURN = 90.0f;

} // namespace

template class ElementListSystem<Fan>;

void FanSystem::load(XMLNode* object)
{
    Fan* fan = Fan::createNew(object->floatAttr(attr("angle")), object->floatAttr(attr("angleLength")),
                              object->floatAttr(attr("length")));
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
    each(list_, [&](Fan* fan) { fan->update(step, dt, core(scene_).timeStopped); });
}

// Marked anew every step before any later stage reads it; candies are never marked.
void FanSystem::markStreams()
{
    // The fan-sensitive elements, in the order the cones test them.
    auto visit = [this](auto f) {
        if (scene_.system<Creatures>().basicWumpet())
            f(scene_.system<Creatures>().basicWumpet());
        if (scene_.system<Creatures>().ancestorWumpet())
            f(scene_.system<Creatures>().ancestorWumpet());
        each(scene_.system<BubbleSystem>().list(), f);
        each(scene_.system<SpikeSystem>().spikes(), f);
        each(scene_.system<BouncerSystem>().bouncers(), f);
        each(scene_.system<SockSystem>().list(), f);
        each(scene_.system<BombSystem>().bombs(), f);
        each(scene_.system<RocketSystem>().rockets(), f);
        each(scene_.system<SnailSystem>().list(), f);
        each(scene_.system<AxeSystem>().axes(), f);
        each(scene_.system<StarSystem>().stars(), f);
    };
    visit([](FanDriftable* e) { e->inFanStream = false; });
    each(list_, [&](Fan* fan) {
        visit([fan](FanDriftable* e) {
            if (fan->intersect(e->x, e->y))
                e->inFanStream = true;
        });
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
    for (int i = 0; i < list_->count(); i++) {
        Fan* fan = list_->objectAtIndex(i);
        if (fan && fan->touchIndex == -1 && fan->intersect(w.x, w.y)) {
            fan->handleTouch(w);
            fan->playSound();
            fan->touchIndex = touchIndex;
            return true;
        }
    }
    return false;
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

void FanSystem::draw()
{
    drawAll(list_);
}

void FanSystem::syncDrawState()
{
    syncAll(list_);
}

void FanSystem::digest(StateWriter& w) const
{
    w.list("fans", list_, [&w](Fan* f) {
        w.f(f->destAngle);
        w.f(f->startAngle);
    });
}

