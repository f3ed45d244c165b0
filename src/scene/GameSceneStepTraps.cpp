// GameScene: the stages of the step in which socks send candies, bombs and axes to their partner;
// also the cancelling of a teleport whose object leaves the level.
//
// Walks read a list's count once and its entries by index: breaking a candy empties its slot on
// the way.
#include <cmath>

#include "framework/ValueHelpers.h"
#include "framework/media/SoundMgr.h"
#include "game/DelayedDispatcher.h"
#include "game/elements/Candy.h"
#include "game/elements/Star.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Sock.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "math/Geometry.h"
#include "math/MoveVariable.h"
#include "progress/Achievement.h"
#include "resources/ElementScenes.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"
#include "scene/SegmentRules.h"

using namespace sceneres;
using namespace scenekit;
using segmentrules::segmentsMeetSquare;

namespace {

constexpr float SOCK_ENTRY_HALF = 20;
constexpr float SOCK_ENTRY_DIRECTION = 0.5f;
constexpr float SOCK_COOLDOWN = 0.8f;
constexpr float SOCK_SEND_DELAY = 0.2f;
constexpr float SOCK_EXIT_SPEED = 0.9f;

// The object's last step, turned into the sock's frame, runs into its mouth. An object at rest
// runs nowhere.
bool movesIntoSock(ConstraintedPoint* p, Sock* sock)
{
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

void GameScene::cancelTeleport(YObject* object)
{
    if (!elementDispatcher || !object)
        return;
    void* scene = static_cast<GameSceneDelegate*>(this);
    if (dynamic_cast<Candy*>(object))
        elementDispatcher->cancelDispatchWithObjectSelectorParam(scene, Candy::teleport, object);
    else if (dynamic_cast<Bomb*>(object))
        elementDispatcher->cancelDispatchWithObjectSelectorParam(scene, Bomb::teleport, object);
    else if (dynamic_cast<Axe*>(object))
        elementDispatcher->cancelDispatchWithObjectSelectorParam(scene, Axe::teleport, object);
}

// ---- 9

void GameScene::stageSocks(float dt, float step)
{
    const bool moversRun = !timeStopped && !clockSystem_.drivesMovers();
    for (int i = 0, n = socks->count(); i < n; i++) {
        Sock* sock = socks->objectAtIndex(i);
        if (!sock)
            continue;
        sock->update(step, dt, moversRun);
        if (sock->inFanStream || timeStopped)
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
            if (Sock* partner = partnerOf(socks, sock)) {
                sock->state = SOCK_JUST_ENTERED;
                partner->state = SOCK_JUST_LEFT;
                releaseRopeForTheCandy(index, false);
                *speed = std::sqrt(p->v.x * p->v.x + p->v.y * p->v.y) * SOCK_EXIT_SPEED;
                *target = partner;
                if (sock->glow)
                    sock->glow->playTimeline(FX_PORTAL_GLOW_SCENE1);
                playSound(SET_SND_TELEPORT);
                if (elementDispatcher)
                    elementDispatcher->callObjectSelectorParamafterDelay(static_cast<GameSceneDelegate*>(this),
                                                                         teleport, object, SOCK_SEND_DELAY);
                if (dynamic_cast<Candy*>(object))
                    acHatToHat20->increment(1);
            }
            return 2;
        };
        for (int k = 0, m = candies->count(); k < m; k++) {
            Candy* c = candies->objectAtIndex(k);
            ConstraintedPoint* p = getCandyMatPoint(k);
            if (!c || !p || c->teleportSock || c->inFanStream)
                continue;
            if (enter(p, k, c, Candy::teleport, &c->teleportSock, &c->teleportSpeed) == 2)
                break;
        }
        for (int k = 0, m = bombSystem_.bombs()->count(); k < m; k++) {
            Bomb* b = bombSystem_.bombs()->objectAtIndex(k);
            if (!b || !b->point || b->exploded || b->teleportTarget)
                continue;
            if (enter(b->point, b->pointIndex, b, Bomb::teleport, &b->teleportTarget, &b->teleportSpeed) == 2)
                break;
        }
        for (int k = 0, m = axeSystem_.axes()->count(); k < m; k++) {
            Axe* a = axeSystem_.axes()->objectAtIndex(k);
            if (!a || !a->point || a->teleportTarget)
                continue;
            if (enter(a->point, a->pointIndex, a, Axe::teleport, &a->teleportTarget, &a->teleportSpeed) == 2)
                break;
        }
    }
}

