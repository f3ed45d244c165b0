// GameScene: the element kinds of the later passes, one creation rule each (grabs and their ropes,
// stars, snowflakes, the pause and magnet switches), and the finishing steps of loading that touch
// the elements made.
#include <cmath>

#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/ActionNames.h"
#include "graphics/timeline/Timeline.h"
#include "game/Mover.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/Snowflake.h"
#include "game/elements/Star.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "progress/MainPreferences.h"
#include "scene/GameScene.h"
#include "scene/SceneArt.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"

using namespace sceneres;
using scenekit::attr;
using scenekit::ordinal;
using scenekit::floatPosition;
using scenekit::intPosition;

namespace {

// Creates grabs, stars and snowflakes from their map nodes and runs the last steps once the
// elements are made. loadGrab turns the map's candy number into a slot, and heldPoint maps that
// slot to a physics point: 0 to 6 are candies, 7 to 11 bombs, 12 and up axes. A rope needs that
// point at once, so what a grab holds has to be loaded before the grab. finishElements comes after
// the loaders and adjusts what they left in the lists.
constexpr float ROPE_WIDTH = 4;
constexpr float KICKED_HEAD_WEIGHT = 0.12f;

void place(GameObject* o, Vector at)
{
    o->x = at.x;
    o->y = at.y;
}

} // namespace

// ---- grabs

void GameScene::loadGrab(XMLNode* object)
{
    Grab* grab = Grab::alloc();
    grab->init();
    place(grab, intPosition(object));
    int pack = -1, level = -1;
    // Also false when there is no current pack and level, not just for other packs.
    grab->darkPack = currentPackAndLevel(pack, level) && (pack == 0 || pack == 2);

    grab->wheel = object->boolAttr(attr("wheel"));
    grab->gun = object->boolAttr(attr("gun"));
    grab->kickable = object->boolAttr(attr("kickable"));
    grab->kicked = object->boolAttr(attr("kicked"));
    grab->invisible = object->boolAttr(attr("invisible"));
    grab->setSpider(object->boolAttr(attr("spider")));
    grab->bombsHighPriority = object->boolAttr(attr("bombsHighPriority"));
    // Absent is breakable; present and anything but "true" is a chain.
    grab->unbreakable = object->hasAttr(attr("breakable")) && !object->boolAttr(attr("breakable"));

    // Bombed is asked before axed, axed before disco. With n 2 they give slots 9, 14 and 4; a
    // plain candy counts only as 0 or 1, and otherwise the slot is -1, nothing held.
    const int n = ordinal(object->stringAttr(attr("candyNumber")));
    int slot;
    if (object->boolAttr(attr("bombed")))
        slot = n < 0 ? -1 : 7 + n;
    else if (object->boolAttr(attr("axed")))
        slot = n < 0 ? -1 : 12 + n;
    else if (object->boolAttr(attr("disco")))
        slot = n < 0 ? -1 : 2 + n;
    else
        slot = n == 0 || n == 1 ? n : -1;
    grab->targetIndex = slot;

    const float mapRadius = object->floatAttr(attr("radius"));
    // -1 means no radius and must not be doubled, since the rope test below compares with it; 60
    // becomes 120.
    const float radius = mapRadius == -1 ? -1 : 2 * mapRadius;
    const float length = 2.0f * static_cast<float>(object->intAttr(attr("length")));
    const float moveLength = 2 * object->floatAttr(attr("moveLength"));
    const float moveOffset = 2 * object->floatAttr(attr("moveOffset"));
    const bool moveVertical = object->boolAttr(attr("moveVertical"));

    ConstraintedPoint* held = heldPoint(slot);
    // The rope is made now only for a grab without a radius that is no gun and whose slot is
    // filled; the others leave here without one.
    if (radius == -1 && !grab->gun && held) {
        Bungee* rope = Bungee::alloc();
        rope->initWithHeadAtXYTailAtTXTYandLength(nullptr, grab->x, grab->y, held, held->pos.x, held->pos.y, length);
        rope->lineWidth = ROPE_WIDTH;
        rope->head->pin = rope->head->pos;
        grab->setRope(rope);
        if (grab->unbreakable)
            rope->setUnBreakable();
        if (grab->kicked) {
            // Takes back the pin set above, so the head of a kicked grab moves under its own
            // weight.
            rope->head->pin = Vector{-1, -1};
            rope->head->setWeight(KICKED_HEAD_WEIGHT);
        }
        // Gives up the reference from alloc once the grab has the rope.
        rope->release();
    }
    grab->setRadius(radius);
    grab->setMoveLengthVerticalOffset(moveLength, moveVertical, moveOffset);

    // A gun turns its cup toward what it holds, a bomb or an axe as well as a candy.
    if (grab->gun && held && grab->gunCup) {
        // The angle runs from the held point to the grab, so 0 means the held point is straight to
        // the left; one 200 straight below the grab gives atan2(-200, 0), -90 degrees.
        const double degrees = std::atan2(static_cast<double>(grab->y - held->pos.y),
                                          static_cast<double>(grab->x - held->pos.x)) * 180.0 / M_PI;
        grab->gunCup->rotation = static_cast<float>(degrees);
    }
    grabs->addObject(grab);
    grab->release();
}

ConstraintedPoint* GameScene::heldPoint(int slot)
{
    if (slot < 0)
        return nullptr;
    if (slot <= 6)
        return getCandyMatPoint(slot);
    // Of several weights of one number the last in map order.
    if (slot <= 11)
        return bombSystem_.heldPoint(slot);
    return axeSystem_.heldPoint(slot);
}

// ---- stars, snowflakes

void GameScene::loadStar(XMLNode* object)
{
    Star* star = Star::createWithResID(SET_IMG_STAR_IDLE);
    star->timeout = object->floatAttr(attr("timeout"));
    place(star, floatPosition(object));
    star->parseMover(object);
    finishMover(star->mover, object);
    star->createAnimations(levelRandom);
    star->bb = Rectangle{44, 40, 55, 55};
    star->update(0, 0, true, true);
    star->showBB = false;
    stars->addObject(star);
    calculateTopLeft(star);
}

void GameScene::loadSnowflake(XMLNode* object)
{
    MainPreferences* preferences = dynamic_cast<MainPreferences*>(prefs);
    int pack = 0, level = 0;
    // With no current level the collected test is skipped, and the snowflake appears unless the
    // hat is bought.
    const bool playing = currentPackAndLevel(pack, level);
    if ((playing && Snowflake::collectedOnLevel(pack, level)) || (preferences && preferences->isThemeHatBought()))
        return;
    snowflakes->addObject(Snowflake::createWithAttributes(object->attributes()));
}

// ---- the finishing steps

void GameScene::finishElements()
{
    // Every candy blinks as the level opens.
    for (int i = 0; i < candies->count(); i++)
        if (candies->objectAtIndex(i))
            doCandyBlink(i);

    hiddenElementSystem_.reset();
    setCandiesEnabled(true);
    Candy* first = candies->objectAtIndex(0);
    Candy* second = candies->objectAtIndex(1);
    // The offset leads from the partner to the driven candy: with slot 0 driven at (100, 50) and
    // slot 1 at (160, 50) it is (-60, 0). If both are driven, slot 1 decides.
    if (first && second) {
        const Vector p0 = getCandyMatPoint(0)->pos;
        const Vector p1 = getCandyMatPoint(1)->pos;
        if (first->isDriven)
            candyPairOffset = Vector{p0.x - p1.x, p0.y - p1.y};
        if (second->isDriven)
            candyPairOffset = Vector{p1.x - p0.x, p1.y - p0.y};
    }

    // Time that a switch or a clock drives keeps the elements on their paths from hovering.
    if (switchSystem_.drivesTime() || clockSystem_.drivesMovers()) {
        hiddenElementSystem_.stopHovering();
        for (int i = 0; i < stars->count(); i++) {
            Star* star = stars->objectAtIndex(i);
            if (star && star->mover)
                star->stopTimeline(0);
        }
    }

    // Nothing starts the level riding a rocket.
    for (int i = 0; i < candies->count(); i++)
        if (Candy* candy = candies->objectAtIndex(i))
            candy->rocket = nullptr;
    // Bombs keep their rocket links in their own system, out of reach of the candy loop.
    bombSystem_.dropRockets();

    creatures_.finishLoad();
}
