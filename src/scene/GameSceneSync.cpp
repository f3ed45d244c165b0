// GameScene: what a draw sets that the rules read, without drawing. Drawing moves a few things
// (candies onto their points, kicked grabs onto their rope's head, carried loads with their carrier),
// ropes learn their stretch level when drawn and elements their top-left; the rules read all of
// it in the next step. The update ends here so that a level plays the same whether or not it is
// painted, and how often.
#include <cmath>

#include "game/PathDrawer.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/Wumpet.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/element/Image.h"
#include "scene/Creatures.h"
#include "scene/GameScene.h"
#include "scene/SceneKit.h"

using namespace scenekit;

namespace {

template <class T> void topLeftOfList(YArray<T>* list)
{
    for (int i = 0; list && i < list->count(); i++)
        if (T* e = list->objectAtIndex(i))
            calculateTopLeft(e);
}

void syncRope(Bungee* rope)
{
    if (rope)
        rope->calculateStretchLevel();
}

} // namespace

void GameScene::syncDrawState()
{
    // Grabs: a kicked one hangs at its rope's head (an invisible grab draws nothing, so it stays).
    for (int i = 0; grabs && i < grabs->count(); i++) {
        Grab* g = grabs->objectAtIndex(i);
        if (g && !g->invisible && g->kickable && g->kicked && g->rope) {
            g->x = g->rope->head->pos.x;
            g->y = g->rope->head->pos.y;
        }
    }

    syncSystems(SyncPlace::Carriers);

    // Candies stand where their points are.
    for (int i = 0; candyPoints && i < candyPoints->count() && i <= 6; i++) {
        ConstraintedPoint* p = candyPoints->objectAtIndex(i);
        Candy* c = candies ? candies->objectAtIndex(i) : nullptr;
        if (p && c) {
            c->x = p->pos.x;
            c->y = p->pos.y;
        }
    }

    // The weights ropes hold stand at their points.
    syncSystems(SyncPlace::Weights);

    // A gun that has not fired faces the candy it holds; a fired gun's cup rides on the candy.
    for (int i = 0; grabs && i < grabs->count(); i++) {
        Grab* g = grabs->objectAtIndex(i);
        if (!g || !g->gun)
            continue;
        ConstraintedPoint* p = getCandyMatPoint(g->targetIndex);
        if (!g->gunFired) {
            if (g->gunBarrel && p)
                g->gunBarrel->rotation = static_cast<float>(
                    std::atan2(static_cast<double>(g->y - p->pos.y), static_cast<double>(g->x - p->pos.x)) * 180.0 /
                    M_PI);
        } else if (g->gunCup && p && !g->gunCup->isTimelineAtIndexPlaying(2)) {
            g->gunCup->setPos(p->pos);
        }
    }

    // Ropes take the stretch level of their drawing; an invisible grab's rope is never drawn.
    for (int i = 0; grabs && i < grabs->count(); i++) {
        Grab* g = grabs->objectAtIndex(i);
        if (g && !g->invisible)
            syncRope(g->rope);
    }
    syncRope(connectingRope);

    // Every element's top-left.
    syncSystems(SyncPlace::FirstElements);
    syncAll(candies);
    syncAll(grabs);
    syncSystems(SyncPlace::Elements);
    topLeftOfList(pathDrawers);
    system<Creatures>().syncDrawState();
    syncSystems(SyncPlace::Last);
}

