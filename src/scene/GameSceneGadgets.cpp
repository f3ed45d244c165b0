// GameScene: the gadgets of the third and fourth passes, one creation rule each: bombs and axes
// (which ropes may hold), clocks, rockets, spikes and bouncers.
#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "graphics/animation/Animation.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "game/Mover.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Bouncer.h"
#include "game/gadgets/Clock.h"
#include "game/gadgets/Rocket.h"
#include "game/gadgets/Spike.h"
#include "game/physics/ConstraintedPoint.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"

using namespace sceneres;
using scenekit::attr;
using scenekit::ordinal;
using scenekit::floatPosition;
using scenekit::intPosition;

namespace {

constexpr float ROCKET_SCALE = 0.71f;
constexpr float DEFAULT_IMPULSE_FACTOR = 0.6f;

// The hidden bubble a bomb or an axe floats in: child 3.
void addBubble(GameObject* weight)
{
    Animation* bubble = Animation::createWithResID(SET_IMG_OBJ_BUBBLE_FLIGHT);
    bubble->playTimeline(bubble->addAnimationDelayLoopFirstLast(0.05f, LOOP_REPLAY, QUAD(SET_IMG_OBJ_BUBBLE_FLIGHT, 0),
                                                                QUAD(SET_IMG_OBJ_BUBBLE_FLIGHT, 12)));
    bubble->setPos(Vector{0, 0});
    bubble->setAnchors(CENTER);
    bubble->visible = false;
    weight->addChildwithID(bubble, 3);
}

} // namespace

void GameScene::loadBomb(XMLNode* object)
{
    const Vector at = floatPosition(object);
    Bomb* bomb = Bomb::createWithParams(SET_IMG_OBJ_BOMB, 0, at.x, at.y);
    bomb->update(0, 0, true);
    bomb->showBB = false;
    const int n = ordinal(object->stringAttr(attr("bombNumber")));
    bomb->pointIndex = 7 + (n < 0 ? 0 : n);
    bombs->addObject(bomb);
    addBubble(bomb);
    calculateTopLeft(bomb);
}

void GameScene::loadAxe(XMLNode* object)
{
    const Vector at = floatPosition(object);
    Axe* axe = Axe::createWithParams(SET_IMG_OBJ_AXE, QUAD(SET_IMG_OBJ_AXE, 0), at.x, at.y);
    axe->update(0, 0, true);
    axe->showBB = false;
    const int n = ordinal(object->stringAttr(attr("axeNumber")));
    axe->pointIndex = 12 + (n < 0 ? 0 : n);
    axes->addObject(axe);
    addBubble(axe);
    calculateTopLeft(axe);
}


void GameScene::loadClock(XMLNode* object)
{
    Clock* clock = Clock::createWithResIDQuad(SET_IMG_OBJ_CLOCK, QUAD(SET_IMG_OBJ_CLOCK, 0));
    const Vector at = floatPosition(object);
    clock->x = at.x;
    clock->y = at.y;
    clock->update(0, -1);
    clock->showBB = false;
    clocks->addObject(clock);
    calculateTopLeft(clock);
}

void GameScene::loadRocket(XMLNode* object)
{
    const int body = QUAD(SET_IMG_OBJ_ROCKET, 10);
    Rocket* rocket = Rocket::createWithResIDQuad(SET_IMG_OBJ_ROCKET, body);
    rocket->setScale(Vector{ROCKET_SCALE, ROCKET_SCALE});
    rocket->doRestoreCutTransparency();
    rocket->delegate = this;
    // A thin box along the body, on the body's centre.
    const Vector size = getQuadSize(body);
    const Vector centre = getQuadCenter(body);
    const float w = 0.65f * size.x;
    const float h = 0.05f * size.y;
    rocket->bb = Rectangle{centre.x - w / 2, centre.y - h / 2, w, h};

    const float angle = object->floatAttr(attr("angle")) - 180;
    const float factor = object->floatAttr(attr("impulseFactor"));
    rocket->rotation = angle;
    rocket->impulse = 2 * object->floatAttr(attr("impulse"));
    rocket->impulseFactor = factor == 0 ? DEFAULT_IMPULSE_FACTOR : factor;
    rocket->time = object->floatAttr(attr("time"));
    rocket->isRotatable = object->boolAttr(attr("isRotatable"));
    rocket->bombsHighPriority = object->boolAttr(attr("bombsHighPriority"));

    const Vector at = floatPosition(object);
    rocket->x = at.x;
    rocket->y = at.y;
    rocket->parseMover(object);
    rocket->rotation = angle;
    if (rocket->mover)
        rocket->mover->angle = static_cast<double>(angle);
    finishMover(rocket->mover, object);
    // The rotation it catches with.
    rocket->startRotation = angle;
    rocket->rotateWithBB(rocket->rotation);
    rocket->updateRotation();
    rocket->anchor = CENTER;
    rocket->showBB = false;
    rockets->addObject(rocket);
    rocket->point->pos = at;
    rocket->point->prevPos = at;
    if (rocket->isRotatable) {
        // The superpower outline shows which rockets turn.
        Image* outline = Image::createWithQuad(QUAD(SET_IMG_OBJ_ROCKET, 0));
        outline->setAnchors(CENTER);
        outline->doRestoreCutTransparency();
        outline->setPos(at);
        superpowerLayer->addChild(outline);
    }
    calculateTopLeft(rocket);
}

void GameScene::loadSpike(XMLNode* object)
{
    const Vector at = intPosition(object);
    // The map check refuses sizes without art, so a spike is always made here.
    Spike* spike = Spike::createWithPosXYWidthAngle(at.x, at.y, object->intAttr(attr("size")),
                                                    object->floatAttr(attr("angle")));
    if (!spike)
        return;
    spike->parseMover(object);
    finishMover(spike->mover, object);
    spikes->addObject(spike);
    calculateTopLeft(spike);
}

void GameScene::loadBouncer(XMLNode* object)
{
    const Vector at = intPosition(object);
    Bouncer* bouncer = Bouncer::createWithPosXYWidthAngle(at.x, at.y, object->intAttr(attr("size")),
                                                          object->floatAttr(attr("angle")));
    if (!bouncer)
        return;
    bouncer->parseMover(object);
    finishMover(bouncer->mover, object);
    bouncer->showBB = false;
    bouncers->addObject(bouncer);
    calculateTopLeft(bouncer);
}

