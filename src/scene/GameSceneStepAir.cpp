// GameScene: the bubbles of the step: catching candies, bombs and axes, and lifting candies.
// Walks read a list's count once and its entries by index.
#include "framework/media/SoundMgr.h"
#include "game/elements/Bubble.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Rocket.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/Animation.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"

using namespace sceneres;
using namespace scenekit;

namespace {

constexpr float BUBBLE_HALF = 60;
constexpr float BUBBLE_LIFT = -35;
constexpr float BUBBLE_DAMPING = 14;
constexpr float CANDY_BUBBLE_DAMPING = -1.5f;
constexpr int BUBBLE_PICTURE = 3; // a bomb's or an axe's child

// The bubble's catch box: lower bounds in, upper bounds out.
bool inBubbleBox(Bubble* b, float x, float y)
{
    // A bubble at x = 100 takes x from 40 up to but not including 160, and y likewise.
    return x >= b->x - BUBBLE_HALF && x < b->x + BUBBLE_HALF && y >= b->y - BUBBLE_HALF && y < b->y + BUBBLE_HALF;
}

} // namespace

// ---- 18

void GameScene::stageBubbles(float dt)
{
    each(bubbles, [&](Bubble* b) {
        b->update(dt, -1);
        // The update above still runs for a taken bubble; only the catching stops here.
        if (b->taken || b->inFanStream)
            return;
        // A bubble is spent on one catch, so of two candies in its box the one with the lower
        // index gets it.
        for (int i = 0, n = candies->count(); i < n && !b->taken; i++) {
            Candy* c = candies->objectAtIndex(i);
            if (!c || c->teleportSock || c->inFanStream || !inBubbleBox(b, c->x, c->y))
                continue;
            if (c->bubble)
                popBubbleAtXY(b->x, b->y);
            if (c->rocket) {
                // A rocket's load is not caught, but the bubble is spent.
                playSound(SET_SND_BUBBLE_BREAK);
            } else {
                c->bubble = b;
                if (c->bubbleAnimation)
                    c->bubbleAnimation->visible = true;
                playSound(SET_SND_BUBBLE);
            }
            // Set on both branches, so a bubble that meets a rocket's load is used up although no
            // candy points to it.
            b->taken = true;
        }
        // Shared by bombs and axes, which offer the same fields. Unlike a candy, a weight keeps
        // only a flag and not the bubble itself. Candies have been tried by now, so they win over
        // weights, and bombs win over axes.
        auto catchWeight = [&](auto* w) {
            if (b->taken || !w->point || w->teleportTarget || !inBubbleBox(b, w->x, w->y))
                return;
            if (w->inBubble)
                popBubbleAtXY(b->x, b->y);
            if (BaseElement* picture = w->getChild(BUBBLE_PICTURE))
                picture->visible = true;
            w->inBubble = true;
            b->taken = true;
        };
        each(bombs, [&](Bomb* bomb) {
            if (!bomb->exploded)
                catchWeight(bomb);
        });
        each(axes, [&](Axe* axe) { catchWeight(axe); });
    });
}

// ---- 25

void GameScene::stageBubbleLift(float step)
{
    for (int i = 0, n = candies->count(); i < n; i++) {
        Candy* c = candies->objectAtIndex(i);
        ConstraintedPoint* p = getCandyMatPoint(i);
        // Driven candies get no lift even while they hold a bubble.
        if (!c || !p || !c->bubble || c->isDriven)
            continue;
        // The two divisors make -v / 21, a drag against the motion, weaker than the -v / 14 that
        // bombs and axes get in liftInBubble. Falling at v.y = 42 gives -2 - 35 = -37; rising at
        // v.y = -735 gives 35 - 35 = 0, so the push fades out as the candy speeds up.
        p->applyImpulseDelta(Vector{(p->v.x / BUBBLE_DAMPING) / CANDY_BUBBLE_DAMPING,
                                    (p->v.y / BUBBLE_DAMPING) / CANDY_BUBBLE_DAMPING + BUBBLE_LIFT},
                             step);
    }
}
