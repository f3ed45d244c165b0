// The fans. Walks read a list's entries by index.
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
#include "scene/StateWriter.h"

using namespace scenekit;

namespace {

constexpr float FAN_TAP_TURN = 90.0f;

} // namespace

void FanSystem::load(XMLNode* object)
{
    Fan* fan = Fan::createNew(object->floatAttr(attr("angle")), object->floatAttr(attr("angleLength")),
                              object->floatAttr(attr("length")));
    const Vector at = floatPosition(object);
    fan->x = at.x;
    fan->y = at.y;
    fan->rotateWithBB(fan->rotation);
    fan->anchor = CENTER;
    fan->showBB = false;
    fan->soundTurn = &soundTurn;
    fans->addObject(fan);
}

void FanSystem::stage(float dt, float step)
{
    each(fans, [&](Fan* fan) { fan->update(step, dt, scene.timeStopped); });
}

// Marked anew every step before any later stage reads it; candies are never marked.
void FanSystem::markStreams()
{
    // The fan-sensitive elements, in the order the cones test them.
    auto visit = [this](auto f) {
        if (scene.creatures_.basicWumpet())
            f(scene.creatures_.basicWumpet());
        if (scene.creatures_.ancestorWumpet())
            f(scene.creatures_.ancestorWumpet());
        each(scene.bubbleSystem().list(), f);
        each(scene.spikeSystem().spikes(), f);
        each(scene.bouncerSystem().bouncers(), f);
        each(scene.sockSystem().list(), f);
        each(scene.bombSystem().bombs(), f);
        each(scene.rocketSystem().rockets(), f);
        each(scene.snailSystem().list(), f);
        each(scene.axeSystem().axes(), f);
        each(scene.stars_.stars(), f);
    };
    visit([](FanDriftable* e) { e->inFanStream = false; });
    each(fans, [&](Fan* fan) {
        visit([fan](FanDriftable* e) {
            if (fan->intersect(e->x, e->y))
                e->inFanStream = true;
        });
    });
}

Fan* FanSystem::fanAt(float x, float y) const
{
    for (int i = 0; fans && i < fans->count(); i++)
        if (Fan* f = fans->objectAtIndex(i); f && f->intersect(x, y))
            return f;
    return nullptr;
}

bool FanSystem::touchDown(Vector w, int touchIndex)
{
    for (int i = 0; i < fans->count(); i++) {
        Fan* fan = fans->objectAtIndex(i);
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
    for (int i = 0; i < fans->count(); i++) {
        Fan* fan = fans->objectAtIndex(i);
        if (fan && fan->touchIndex == touchIndex) {
            fan->handleRotate(w);
            return true;
        }
    }
    return false;
}

bool FanSystem::touchUp(Vector w, int touchIndex)
{
    for (int i = 0; i < fans->count(); i++) {
        Fan* fan = fans->objectAtIndex(i);
        if (!fan || fan->touchIndex != touchIndex)
            continue;
        if (fan->rotating)
            fan->handleRotateFinal(w);
        else
            fan->setDestAngle(fan->getDestAngle() + FAN_TAP_TURN);
        acFans100->increment(1);
        fan->endTouch();
        fan->touchIndex = -1;
        fan->rotating = false;
        return true;
    }
    return false;
}

void FanSystem::draw()
{
    for (int i = 0; fans && i < fans->count(); i++)
        if (Fan* f = fans->objectAtIndex(i))
            f->draw();
}

void FanSystem::syncDrawState()
{
    each(fans, [](Fan* f) { f->syncDrawState(); });
}

void FanSystem::digest(StateWriter& w) const
{
    w.list("fans", fans, [&w](Fan* f) {
        w.f(f->destAngle);
        w.f(f->startAngle);
    });
}

void FanSystem::clear()
{
    releaseAndClear(fans);
    fans = YArray<Fan>::alloc()->init();
}

void FanSystem::release()
{
    releaseAndClear(fans);
}
