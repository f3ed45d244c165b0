#include "scene/HiddenElementSystem.h"

#include "framework/XMLNode.h"
#include "framework/YDictionary.h"
#include "game/elements/Candy.h"
#include "game/elements/HiddenElement.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/FlashAnimation.h"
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
constexpr int HUD_BLUE_STAR = 3;

} // namespace

template class ElementListSystem<HiddenElement>;

HiddenElementSystem::HiddenElementSystem(GameScene& scene) : ElementListSystem(scene)
{
    scene.hooks.handTurned.offer(&list_);
}

void HiddenElementSystem::load(XMLNode* object)
{
    // The flower floats by its own animation: a turn of the map's would fight it.
    object->attributes()->removeObjectForKey(attr("rotateSpeed"));
    HiddenElement* flower = HiddenElement::createWithResID(SET_IMG_OBJ_BLUE_STAR);
    const Vector at = intPosition(object);
    flower->x = at.x;
    flower->y = at.y;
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

// ---- 10

void HiddenElementSystem::stage(float dt, float step)
{
    const bool noClocks = !scene_.clockSystem().drivesMovers();
    YArray<Candy>* candies = scene_.candies;
    each(list_, [&](HiddenElement* h) {
        h->update(step, dt, noClocks, true);
        for (int k = 0, m = candies->count(); k < m && !blueStarTaken_; k++) {
            Candy* c = candies->objectAtIndex(k);
            ConstraintedPoint* p = scene_.getCandyMatPoint(k);
            if (!c || !p || c->isDisco() || !scene_.superpowerSystem().on() || c->teleportSock ||
                !(distance(p->pos, h->getPos()) <= BLUE_STAR_REACH))
                continue;
            if (FlashAnimation* star = scene_.starSystem().hudStar(HUD_BLUE_STAR)) {
                star->visible = true;
                star->playTimeline(FX_HUD_STAR_STARS);
            }
            h->collectBlueStar();
            blueStarTaken_ = true;
            acStarsCollected200->increment(1);
            if (c->isDriven)
                acFlyStars20->increment(1);
        }
        if (scene_.superpowerSystem().on())
            h->showBlueStar();
        else
            h->hideBlueStar();
    });
}

void HiddenElementSystem::showBlueStars()
{
    for (int i = 0; i < list_->count(); i++)
        if (HiddenElement* h = list_->objectAtIndex(i))
            h->showBlueStar();
}

void HiddenElementSystem::hideBlueStars()
{
    for (int i = 0; i < list_->count(); i++)
        if (HiddenElement* h = list_->objectAtIndex(i))
            h->hideBlueStar();
}

void HiddenElementSystem::draw()
{
    each(list_, [](HiddenElement* h) { h->draw(); });
}

void HiddenElementSystem::syncDrawState()
{
    each(list_, [](HiddenElement* h) { h->syncDrawState(); });
}

void HiddenElementSystem::digestState(StateWriter& w) const
{
    w.b(blueStarTaken_);
}

void HiddenElementSystem::digestList(StateWriter& w) const
{
    w.list("hidden elements", list_, [&w](HiddenElement* h) { w.i(h->starState); });
}
