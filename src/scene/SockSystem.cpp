// The socks. Walks read a list's count once and its entries by index: sending a candy on lets go
// of its ropes on the way.
#include "scene/SockSystem.h"

#include <cmath>

#include "framework/ValueHelpers.h"
#include "game/DelayedDispatcher.h"
#include "game/Mover.h"
#include "game/elements/Candy.h"
#include "game/Weight.h"
#include "game/gadgets/Sock.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/FlashAnimation.h"
#include "math/Geometry.h"
#include "math/MoveVariable.h"
#include "progress/Achievement.h"
#include "resources/ElementScenes.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"
#include "scene/SegmentRules.h"
#include "scene/StateWriter.h"

using namespace sceneres;
using namespace scenekit;
using segmentrules::segmentsMeetSquare;

namespace {

// Runs f with the sock raised to where its art is drawn. The sock's y comes back as it was, not
// lowered again, so that its position stays exact.
template <class F> void withSockRaised(Sock* sock, F f)
{
    // Sock art is drawn this much higher than the sock stands.
    constexpr float SOCK_DRAW_LIFT = 50.0f;
    const float y = sock->y;
    sock->y = y - SOCK_DRAW_LIFT;
    f();
    sock->y = y;
}

// The object's last step, turned into the sock's frame, runs into its mouth. An object at rest
// runs nowhere.
bool movesIntoSock(ConstraintedPoint* p, Sock* sock)
{
    // Within 60 degrees of straight in.
    constexpr float SOCK_ENTRY_DIRECTION = 0.5f;
    const Vector d = vectRotate(p->posDelta, -static_cast<double>(sock->rotation) * M_PI / 180.0);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    return length > 0 && d.y / length >= SOCK_ENTRY_DIRECTION;
}

Sock* partnerOf(YArray<Sock>* socks, Sock* sock)
{
    for (int i = 0, n = socks->count(); i < n; i++) {
        Sock* other = socks->objectAtIndex(i);
        if (other && other != sock && other->group == sock->group)
            return other;
    }
    return nullptr;
}

} // namespace

SockSystem::SockSystem(GameScene& scene) : ElementListSystem(scene)
{
    core(scene).events.pathRiders.offer(&list_);
    core(scene).events.airCarried.offer(&list_);
    core(scene).events.candyAway.offer<&SockSystem::candyInside>(this);
    core(scene).events.elementLeaves.listen([this](YObject* object) { cancelTeleport(object); });
    core(scene).events.timeStops.listen([this] { readyAll(); });
}

void SockSystem::load(XMLNode* object)
{
    constexpr float SOCK_SCALE = 0.7f;
    Sock* sock = Sock::createWithResID(SET_IMG_OBJ_PORTAL);
    sock->createAnimations();
    sock->setScale(Vector{SOCK_SCALE, SOCK_SCALE});
    sock->doRestoreCutTransparency();
    const Vector at = intPosition(object);
    placeAt(sock, at);
    sock->group = object->intAttr(ascii("group"));
    sock->rotation = object->floatAttr(ascii("angle"));
    sock->rotationCenterY -= sock->height / 2 - 50;
    sock->setDrawQuad(QUAD(SET_IMG_OBJ_PORTAL, sock->group == 0 ? 2 : 1));
    sock->bb = Rectangle{64, 25, 125, 115};
    sock->state = SOCK_READY;
    sock->parseMover(object);
    sock->rotation += 90;
    if (sock->mover)
        sock->mover->angle += 90;
    scene_.finishMover(sock->mover, object);
    sock->showBB = false;
    sock->updateRotation();
    list_->addObject(sock);
    calculateTopLeft(sock);
}

void SockSystem::stage(float dt, float step)
{
    constexpr float SOCK_ENTRY_HALF = 20;
    constexpr float SOCK_COOLDOWN = 0.8f;
    constexpr float SOCK_SEND_DELAY = 0.2f;
    // What comes out of the partner sock has lost a tenth of its speed.
    constexpr float SOCK_EXIT_SPEED = 0.9f;
    const bool moversRun = !core(scene_).timeStopped && !core(scene_).events.ridersDriven();
    for (int i = 0, n = list_->count(); i < n; i++) {
        Sock* sock = list_->objectAtIndex(i);
        if (!sock)
            continue;
        sock->update(step, dt, moversRun);
        if (core(scene_).events.switchedOff(sock) || core(scene_).timeStopped)
            continue;
        if (moveVariableToTarget(&sock->cooldown, 0, 1.0f, dt))
            sock->state = SOCK_READY;

        // 0: not entering, the walk goes on; 1: entering a busy sock; 2: the walk of the kind ends.
        auto enter = [&](ConstraintedPoint* p, int index, YObject* object, DispatchFunction teleport, Sock** target,
                         float* speed) {
            if (!movesIntoSock(p, sock) || !(segmentsMeetSquare(sock->entryQuad, p->pos, SOCK_ENTRY_HALF))) {
                // Something passing by that is not going in arms the way back to ready.
                if (sock->state != SOCK_READY && sock->cooldown == 0)
                    sock->cooldown = SOCK_COOLDOWN;
                return 0;
            }
            if (sock->state != SOCK_READY)
                return 1;
            // A sock without a partner keeps what falls in.
            if (Sock* partner = partnerOf(list_, sock)) {
                sock->state = SOCK_JUST_ENTERED;
                partner->state = SOCK_JUST_LEFT;
                scene_.releaseRopeForTheCandy(index, false);
                *speed = std::sqrt(p->v.x * p->v.x + p->v.y * p->v.y) * SOCK_EXIT_SPEED;
                *target = partner;
                if (sock->glow)
                    sock->glow->playTimeline(FX_PORTAL_GLOW_SCENE1);
                playSound(SET_SND_TELEPORT);
                if (core(scene_).elementDispatcher)
                    core(scene_).elementDispatcher->callObjectSelectorParamafterDelay(static_cast<GameSceneDelegate*>(&scene_),
                                                                         teleport, object, SOCK_SEND_DELAY);
                if (dynamic_cast<Candy*>(object))
                    acHatToHat20->increment(1);
            }
            return 2;
        };
        for (int k = 0, m = core(scene_).candies->count(); k < m; k++) {
            Candy* c = core(scene_).candies->objectAtIndex(k);
            ConstraintedPoint* p = scene_.getCandyMatPoint(k);
            if (!c || !p || c->teleportSock)
                continue;
            if (enter(p, k, c, Candy::teleport, &c->teleportSock, &c->teleportSpeed) == 2)
                break;
        }
        core(scene_).events.weights.each([&](Weight* w) {
            if (!w->point || !w->live() || w->teleportTarget)
                return WeightLists::Next::Go;
            if (enter(w->point, w->pointIndex, w, Weight::teleport, &w->teleportTarget, &w->teleportSpeed) == 2)
                return WeightLists::Next::NextKind;
            return WeightLists::Next::Go;
        });
    }
}

void SockSystem::readyAll()
{
    for (int i = 0; list_ && i < list_->count(); i++)
        if (Sock* sock = list_->objectAtIndex(i))
            sock->state = SOCK_READY;
}

void SockSystem::draw()
{
    each(list_, [](Sock* s) { withSockRaised(s, [s] { s->draw(); }); });
}

void SockSystem::syncDrawState()
{
    each(list_, [](Sock* s) { withSockRaised(s, [s] { s->syncDrawState(); }); });
}

void SockSystem::digest(StateWriter& w) const
{
    w.list("socks", list_, [&w, this](Sock* s) {
        w.f(s->cooldown);
        w.b(core(scene_).events.switchedOff(s));
    });
}

void SockSystem::cancelTeleport(YObject* object)
{
    if (!core(scene_).elementDispatcher || !object)
        return;
    void* delegate = static_cast<GameSceneDelegate*>(&scene_);
    if (dynamic_cast<Candy*>(object))
        core(scene_).elementDispatcher->cancelDispatchWithObjectSelectorParam(delegate, Candy::teleport, object);
    else if (dynamic_cast<Weight*>(object))
        core(scene_).elementDispatcher->cancelDispatchWithObjectSelectorParam(delegate, Weight::teleport, object);
}

bool SockSystem::candyInside(int slot) const
{
    Candy* c = slot >= 0 && core(scene_).candies ? core(scene_).candies->objectAtIndex(slot) : nullptr;
    return c && c->teleportSock;
}
