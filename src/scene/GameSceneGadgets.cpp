// GameScene: the gadgets of the fourth pass, one creation rule each: rockets.
#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "graphics/animation/Animation.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "game/Mover.h"
#include "game/gadgets/Rocket.h"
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

// Builds a rocket from its map node: box, angle and thrust, then its path, and last its list entry
// and physics point. A rotatable one also gets an outline on the superpower layer.
constexpr float ROCKET_SCALE = 0.71f;
constexpr float DEFAULT_IMPULSE_FACTOR = 0.6f;

} // namespace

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
    // With a body of 200 by 100 centred on (100, 50) this is 130 wide and 5 high, from (35, 47.5).
    rocket->bb = Rectangle{centre.x - w / 2, centre.y - h / 2, w, h};

    const float angle = object->floatAttr(attr("angle")) - 180;
    const float factor = object->floatAttr(attr("impulseFactor"));
    rocket->rotation = angle;
    rocket->impulse = 2 * object->floatAttr(attr("impulse"));
    // 0 stands for the default, so a map cannot ask for a factor of 0.
    rocket->impulseFactor = factor == 0 ? DEFAULT_IMPULSE_FACTOR : factor;
    rocket->time = object->floatAttr(attr("time"));
    rocket->isRotatable = object->boolAttr(attr("isRotatable"));
    rocket->bombsHighPriority = object->boolAttr(attr("bombsHighPriority"));

    const Vector at = floatPosition(object);
    rocket->x = at.x;
    rocket->y = at.y;
    rocket->parseMover(object);
    // Written again after parseMover, and into the mover as well, so that the sprite and its path
    // start from one angle.
    rocket->rotation = angle;
    if (rocket->mover)
        rocket->mover->angle = static_cast<double>(angle);
    finishMover(rocket->mover, object);
    // The rotation it catches with.
    rocket->startRotation = angle;
    // Needs the box and the final rotation, so it stays below both.
    rocket->rotateWithBB(rocket->rotation);
    rocket->updateRotation();
    rocket->anchor = CENTER;
    rocket->showBB = false;
    rockets->addObject(rocket);
    // Equal current and previous positions mean the point starts with no motion of its own.
    rocket->point->pos = at;
    rocket->point->prevPos = at;
    if (rocket->isRotatable) {
        // The superpower outline shows which rockets turn.
        Image* outline = Image::createWithQuad(QUAD(SET_IMG_OBJ_ROCKET, 0));
        outline->setAnchors(CENTER);
        outline->doRestoreCutTransparency();
        outline->setPos(at);
        superpowerSystem_.layer()->addChild(outline);
    }
    calculateTopLeft(rocket);
}
