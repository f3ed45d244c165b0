/*
 * Places a level element from its map node, moves it along its path and answers the scene's box
 * tests. A node with a path gets a Mover; each update then steps that mover and copies its
 * position and angle back, so x, y and rotation follow the mover. The box tests read drawX and
 * drawY rather than x and y, so a move counts only once a draw or syncDrawState has computed the
 * top-left again. bb holds the unturned box, bbCorners its four corners as last turned or reset.
 */
#include "game/GameObject.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "framework/ValueHelpers.h"
#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YString.h"
#include "math/Geometry.h"
#include "game/Mover.h"
#include "graphics/Drawing.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/texture/Texture2D.h"

namespace {

YString* const X_ATTR = makePermanentString("x");
YString* const Y_ATTR = makePermanentString("y");
YString* const BB_ATTR = makePermanentString("bb");
YString* const ANGLE_ATTR = makePermanentString("angle");
YString* const PATH_ATTR = makePermanentString("path");
YString* const MOVE_SPEED_ATTR = makePermanentString("moveSpeed");
YString* const ROTATE_SPEED_ATTR = makePermanentString("rotateSpeed");
YString* const COMMA = makePermanentString(",");

// A circle of radius n takes n / 2 path slots; beyond this a map asks for a huge block of points
// no level needs.
constexpr int MAX_CIRCLE_RADIUS = 4096;

// Truncation toward zero; NaN gives 0 and values beyond int the nearest end, as the framework's
// number conversions do.
int truncateToInt(float v)
{
    // The final cast is defined only for values that fit an int, so the others are caught first.
    // 2147483648 is the first float beyond INT_MAX, while -2147483648 itself still fits and
    // reaches the cast.
    if (std::isnan(v))
        return 0;
    if (v >= 2147483648.0f)
        return INT_MAX;
    if (v < -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(v);
}

// Reads up to four whole numbers as x, y, w, h. Missing ones stay 0 and further ones are ignored:
// "5,6,20" gives a box at (5, 6), 20 wide and 0 high.
Rectangle parseBB(YString* text)
{
    int values[4] = {0, 0, 0, 0};
    YArray<YString>* parts = text->componentsSeparatedByString(COMMA);
    const int n = parts ? parts->count() : 0;
    for (int i = 0; i < n && i < 4; i++) {
        if (YString* part = parts->objectAtIndex(i))
            values[i] = part->intValue();
    }
    return Rectangle{static_cast<float>(values[0]), static_cast<float>(values[1]), static_cast<float>(values[2]),
                     static_cast<float>(values[3])};
}

// The box in scene coordinates.
struct Box {
    float left, top, right, bottom;
};

// An element drawn at (100, 50) with bb {10, 5, 20, 30} spans 110 to 130 across and 55 to 85 down.
Box sceneBox(const GameObject* o)
{
    const float left = o->drawX + o->bb.x;
    const float top = o->drawY + o->bb.y;
    return Box{left, top, left + o->bb.w, top + o->bb.h};
}

} // namespace

GameObject* GameObject::create(Texture2D* texture)
{
    GameObject* o = alloc();
    o->initWithTexture(texture);
    o->autorelease();
    return o;
}

GameObject* GameObject::createWithResIDQuad(int resId, int quad)
{
    GameObject* o = create(textureForResource(resId));
    o->setDrawQuad(quad);
    return o;
}

GameObject* GameObject::initWithTexture(Texture2D* texture)
{
    // Has to come first, as bb copies the width and height of the picture.
    Animation::initWithTexture(texture);
    bb = Rectangle{0, 0, width, height};
    resetBBCorners();
    anchor = CENTER;
    rotatedBB = false;
    topLeftReady = false;
    return this;
}

// Calls the base initialiser directly, so the centre anchor of initWithTexture is not applied. x
// and y must be set before parseMover, which builds the path around them.
GameObject* GameObject::initWithTextureIDxOffyOffXML(int newResId, int xOff, int yOff, XMLNode* node)
{
    Animation::initWithTexture(textureForResource(newResId));
    x = static_cast<float>(xOff) + static_cast<float>(node->intAttr(X_ATTR));
    y = static_cast<float>(yOff) + static_cast<float>(node->intAttr(Y_ATTR));
    resId = newResId;
    YString* box = node->stringAttr(BB_ATTR);
    bb = box ? parseBB(box) : Rectangle{0, 0, width, height};
    resetBBCorners();
    parseMover(node);
    return this;
}

void GameObject::parseMover(XMLNode* node)
{
    const float angle = node->floatAttr(ANGLE_ATTR);
    rotation = angle;
    YString* path = node->stringAttr(PATH_ATTR);
    if (!path)
        return;

    // A list path gets 100 slots, the start point included. A leading R marks a circle with its
    // radius after two characters: "RC120" gives room for 61 points, of which Mover fills 60.
    int capacity = 100;
    if (path->length() >= 1 && path->characterAtIndex(0) == U'R') {
        const int radius = path->length() >= 3 ? path->substringFromIndex(2)->intValue() : 0;
        if (radius > MAX_CIRCLE_RADIUS) {
            std::fprintf(stderr, "GameObject: a circle path of radius %d is refused (at most %d); the element stays put\n",
                         radius, MAX_CIRCLE_RADIUS);
            // The angle is already applied, so a refused element keeps its rotation but gets no
            // mover.
            return;
        }
        capacity = radius / 2 + 1;
    }
    const int moveSpeed = truncateToInt(node->floatAttr(MOVE_SPEED_ATTR));
    const int rotateSpeed = truncateToInt(node->floatAttr(ROTATE_SPEED_ATTR));

    Mover* m = Mover::allocAndAutorelease();
    m->initWithPathCapacityMoveSpeedRotateSpeed(capacity, moveSpeed, rotateSpeed);
    // followMover overwrites the element's rotation, so the mover has to begin at the node's
    // angle.
    m->angle = static_cast<double>(angle);
    m->setPathFromStringandStart(path, Vector{x, y});
    // m is autoreleased; the retain in setMover is what keeps it for later updates.
    setMover(m);
    m->start();
}

void GameObject::setMover(Mover* m)
{
    retainInto(mover, m);
}

void GameObject::setBBFromFirstQuad()
{
    // A texture that is not loaded or has no atlas has no quad 0 to read.
    if (!texture || texture->quadsCount < 1 || !texture->quadRects)
        return;
    const Vector offset = texture->quadOffsets ? texture->quadOffsets[0] : Vector{0, 0};
    const Rectangle& r = texture->quadRects[0];
    // Only the offset is rounded, not the size. Resetting the corners afterwards drops any turn
    // they had.
    bb = Rectangle{std::round(offset.x), std::round(offset.y), r.w, r.h};
    resetBBCorners();
}

void GameObject::rotateWithBB(float angle)
{
    rotatedBB = true;
    rotation = angle;
    // Taken from the unturned bb each time, so repeated calls do not add up. For an image 100 by
    // 50 with its pivot at the centre and bb covering it, 180 degrees takes the corner (0, 0) to
    // (100, 50).
    const Vector corners[4] = {
        {bb.x, bb.y},
        {bb.x + bb.w, bb.y},
        {bb.x, bb.y + bb.h},
        {bb.x + bb.w, bb.y + bb.h},
    };
    const float pivotX = static_cast<float>(static_cast<double>(width) * 0.5 + rotationCenterX);
    const float pivotY = static_cast<float>(static_cast<double>(height) * 0.5 + rotationCenterY);
    const double radians = static_cast<double>(angle) * M_PI / 180.0;
    for (int i = 0; i < 4; i++)
        bbCorners[i] = vectRotateAround(corners[i], radians, pivotX, pivotY);
}

// The top-left is placed before the mover steps, so after the first update the box tests still use
// the position held before that step, until a draw or syncDrawState.
void GameObject::update(float delta, float animDelta)
{
    Animation::update(animDelta == -1.0f ? delta : animDelta);
    placeTopLeftOnce();
    if (mover)
        followMover(delta);
}

void GameObject::placeTopLeftOnce()
{
    if (!topLeftReady) {
        calculateTopLeft(this);
        topLeftReady = true;
    }
}

void GameObject::followMover(float delta)
{
    mover->update(delta);
    x = mover->pos.x;
    y = mover->pos.y;
    if (rotatedBB)
        rotateWithBB(static_cast<float>(mover->angle));
    else
        rotation = static_cast<float>(mover->angle);
}

void GameObject::syncDrawState()
{
    calculateTopLeft(this);
}

void GameObject::draw()
{
    Animation::draw();
    if (showBB)
        drawBB();
}

void GameObject::drawBB()
{
    const RGBAColor red{1, 0, 0, 1};
    if (rotatedBB) {
        // Around the box: top-left, top-right, bottom-right, bottom-left.
        const int order[5] = {0, 1, 3, 2, 0};
        // The corners are stored row by row, so walking them as 0, 1, 2, 3 would draw two
        // diagonals.
        for (int i = 0; i < 4; i++) {
            const Vector a = bbCorners[order[i]];
            const Vector b = bbCorners[order[i + 1]];
            drawSegment(drawX + a.x, drawY + a.y, drawX + b.x, drawY + b.y, red);
        }
    } else {
        drawRect(drawX + bb.x, drawY + bb.y, bb.w, bb.h, red);
    }
}

void GameObject::dealloc()
{
    releaseAndClear(mover);
    Animation::dealloc();
}

// Has to follow a change of bb, or the rotated test would go on using the old corners.
void GameObject::resetBBCorners()
{
    bbCorners[0] = Vector{bb.x, bb.y};
    bbCorners[1] = Vector{bb.x + bb.w, bb.y};
    bbCorners[2] = Vector{bb.x, bb.y + bb.h};
    bbCorners[3] = Vector{bb.x + bb.w, bb.y + bb.h};
}

// Touching counts: boxes spanning 0 to 10 and 10 to 20 intersect.
bool objectsIntersect(GameObject* a, GameObject* b)
{
    const Box p = sceneBox(a);
    const Box q = sceneBox(b);
    return p.left <= q.right && p.right >= q.left && p.top <= q.bottom && p.bottom >= q.top;
}

// A point at x = 10 is inside a box from 10 to 20 but outside one from 0 to 10, so boxes side by
// side do not both claim it.
bool pointInObject(Vector p, GameObject* o)
{
    const Box b = sceneBox(o);
    return b.left <= p.x && p.x < b.right && b.top <= p.y && p.y < b.bottom;
}

bool rectInObject(float x1, float y1, float x2, float y2, GameObject* o)
{
    const Box b = sceneBox(o);
    return b.left <= x2 && b.right >= x1 && b.bottom >= y1 && b.top <= y2;
}

// obbInOBB gets each box corner by corner around its outline, while bbCorners is stored row by
// row; hence indices 3 and 2 change places.
bool objectsIntersectRotatedWithUnrotated(GameObject* a, GameObject* b)
{
    auto at = [a](int i) { return Vector{a->drawX + a->bbCorners[i].x, a->drawY + a->bbCorners[i].y}; };
    const Box q = sceneBox(b);
    return obbInOBB(at(0), at(1), at(3), at(2), Vector{q.left, q.top}, Vector{q.right, q.top},
                    Vector{q.right, q.bottom}, Vector{q.left, q.bottom});
}
