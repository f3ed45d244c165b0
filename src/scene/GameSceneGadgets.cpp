// GameScene: the gadgets of the fourth pass, one creation rule each: pumps, fans, rockets and
// socks.
#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "graphics/animation/Animation.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "game/Mover.h"
#include "game/gadgets/Fan.h"
#include "game/gadgets/Pump.h"
#include "game/gadgets/Rocket.h"
#include "game/gadgets/Sock.h"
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
constexpr float SOCK_SCALE = 0.7f;
constexpr float DEFAULT_IMPULSE_FACTOR = 0.6f;

} // namespace

void GameScene::loadPump(XMLNode* object)
{
    Pump* pump = Pump::createWithResID(SET_IMG_OBJ_PUMP);
    pump->doRestoreCutTransparency();
    pump->addAnimationWithIDDelayLoopFirstLast(0, 0.05f, LOOP_NONE, QUAD(SET_IMG_OBJ_PUMP, 0), QUAD(SET_IMG_OBJ_PUMP, 5));
    pump->bb = Rectangle{188, 190, 114, 114};
    const Vector at = floatPosition(object);
    pump->x = at.x;
    pump->y = at.y;
    // The pump's own reading: rotation and mover angle "angle" + 90.
    pump->parseMover(object);
    finishMover(pump->mover, object);
    pump->updateRotation();
    pump->anchor = CENTER;
    pump->showBB = false;
    pumps->addObject(pump);
    calculateTopLeft(pump);
}

void GameScene::loadFan(XMLNode* object)
{
    Fan* fan = Fan::createNew(object->floatAttr(attr("angle")), object->floatAttr(attr("angleLength")),
                              object->floatAttr(attr("length")));
    const Vector at = floatPosition(object);
    fan->x = at.x;
    fan->y = at.y;
    fan->rotateWithBB(fan->rotation);
    fan->anchor = CENTER;
    fan->showBB = false;
    fan->soundTurn = &fanSoundTurn;
    fans->addObject(fan);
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

void GameScene::loadSock(XMLNode* object)
{
    Sock* sock = Sock::createWithResID(SET_IMG_OBJ_PORTAL);
    sock->createAnimations();
    sock->setScale(Vector{SOCK_SCALE, SOCK_SCALE});
    sock->doRestoreCutTransparency();
    const Vector at = intPosition(object);
    sock->x = at.x;
    sock->y = at.y;
    sock->group = object->intAttr(attr("group"));
    sock->rotation = object->floatAttr(attr("angle"));
    sock->rotationCenterY -= sock->height / 2 - 50;
    sock->setDrawQuad(QUAD(SET_IMG_OBJ_PORTAL, sock->group == 0 ? 2 : 1));
    sock->bb = Rectangle{64, 25, 125, 115};
    sock->state = SOCK_READY;
    sock->parseMover(object);
    sock->rotation += 90;
    if (sock->mover)
        sock->mover->angle += 90;
    finishMover(sock->mover, object);
    sock->showBB = false;
    sock->updateRotation();
    socks->addObject(sock);
    calculateTopLeft(sock);
}
