/*
 * Turns atlas measurements into element positions. A quad id is resolved to a box of offset and
 * size, alignment picks a point on that box, and the relative forms subtract two such points. The
 * setters write the result to the element, some to x and y directly and others through setPos.
 * Lookups that find nothing yield zero boxes, so the arithmetic needs no further checks.
 */
#include "graphics/element/QuadPlacement.h"

#include <cmath>

#include "framework/ResourceLookup.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/BaseElement.h"
#include "graphics/element/Image.h"
#include "graphics/texture/Texture2D.h"

namespace {

// A quad as measured: rectangle size and offset in the uncut picture.
struct QuadBox {
    Vector offset;
    Vector size;
};

QuadBox quadBox(int quadId)
{
    Texture2D* t = textureForResource(quadId >> 16);
    const int q = quadId & 0xffff;
    if (!t || q >= t->quadsCount)
        return QuadBox{{0, 0}, {0, 0}};
    const Rectangle& r = t->quadRects[q];
    const Vector offset = t->quadOffsets ? t->quadOffsets[q] : Vector{0, 0};
    return QuadBox{offset, Vector{r.w, r.h}};
}

// Halves are rounded up to whole units: 15 gives 8.
float half(float v)
{
    return static_cast<float>(std::ceil(static_cast<double>(v) * 0.5));
}

// A box at (10, 20) of size 15 by 8 gives (25, 28) for RIGHT | BOTTOM and (18, 24) for HCENTER |
// VCENTER. Left and top need no test, since the offset is already that corner.
Vector alignedPoint(const QuadBox& box, int8_t align)
{
    Vector p = box.offset;
    if (align & RIGHT)
        p.x += box.size.x;
    if (align & HCENTER)
        p.x += half(box.size.x);
    if (align & BOTTOM)
        p.y += box.size.y;
    if (align & VCENTER)
        p.y += half(box.size.y);
    return p;
}

// The whole uncut picture of the other quad's texture.
QuadBox pictureBox(int otherQuadId)
{
    Texture2D* t = textureForResource(otherQuadId >> 16);
    return QuadBox{{0, 0}, t ? t->preCutSize : Vector{0, 0}};
}

} // namespace

Texture2D* textureForResource(int resourceId)
{
    if (!resourceMgr)
        return nullptr;
    // The cast also turns a resource of another type into null, so callers have one case to check.
    return dynamic_cast<Texture2D*>(resourceMgr->getResource(resourceId));
}

Vector getQuadSize(int quadId)
{
    return quadBox(quadId).size;
}

Vector getQuadOffset(int quadId)
{
    return quadBox(quadId).offset;
}

Vector getQuadOffsetEx(int quadId, int8_t align)
{
    return alignedPoint(quadBox(quadId), align);
}

Vector getQuadCenter(int quadId)
{
    return alignedPoint(quadBox(quadId), CENTER);
}

Vector getRelativeQuadOffset(int quadA, int quadB)
{
    const Vector a = getQuadOffset(quadA);
    const Vector b = getQuadOffset(quadB);
    return Vector{b.x - a.x, b.y - a.y};
}

Vector getRelativeQuadOffsetEx(int quadA, int8_t alignA, int quadB, int8_t alignB)
{
    // The -1 side borrows its texture from the other id. For a 200 by 100 picture aligned at its
    // centre and quad B at (30, 40) aligned left and top, the result is (30 - 100, 40 - 50) =
    // (-70, -10).
    const QuadBox boxA = quadA == -1 ? pictureBox(quadB) : quadBox(quadA);
    const QuadBox boxB = quadB == -1 ? pictureBox(quadA) : quadBox(quadB);
    const Vector a = alignedPoint(boxA, alignA);
    const Vector b = alignedPoint(boxB, alignB);
    return Vector{b.x - a.x, b.y - a.y};
}

void setElementPositionWithQuadCenter(BaseElement* e, int quadId)
{
    const Vector c = getQuadCenter(quadId);
    e->x = c.x;
    e->y = c.y;
    e->anchor = CENTER;
}

void setElementPositionWithQuadOffset(BaseElement* e, int quadId)
{
    const Vector p = getQuadOffset(quadId);
    e->x = p.x;
    e->y = p.y;
}

void setElementPositionWithRelativeQuadOffset(BaseElement* e, int quadA, int quadB)
{
    const Vector p = getRelativeQuadOffset(quadA, quadB);
    e->x = p.x;
    e->y = p.y;
}

void setElementPositionWithRelativeQuadOffsetEx(BaseElement* e, int quadA, int8_t alignA, int quadB, int8_t alignB)
{
    const Vector p = getRelativeQuadOffsetEx(quadA, alignA, quadB, alignB);
    e->x = p.x;
    e->y = p.y;
}

void setElementPositionWithRelativeQuadOffsetEx(BaseElement* e, int quadA, int8_t alignA, int quadB, int8_t alignB,
                                                bool setAnchors)
{
    e->setPos(getRelativeQuadOffsetEx(quadA, alignA, quadB, alignB));
    if (setAnchors) {
        e->parentAnchor = alignA;
        e->anchor = alignB;
    }
}

void setElementPositionFromCanvasCenter(BaseElement* e, int resourceId, int quadId)
{
    Texture2D* background = textureForResource(resourceId);
    const Vector s = background ? background->preCutSize : Vector{0, 0};
    const Vector ratio = ScreenSizeMgr::ASPECT_RATIO;
    const Vector physical = ScreenSizeMgr::PHYSICAL_SCREEN;
    // The free space is measured in physical pixels, halved, then divided by the ratio to return
    // to layout units: physical 1000, picture 400 and ratio 2 give (1000 - 800) / 2 / 2 = 50.
    const Vector margin{(physical.x - s.x * ratio.x) * 0.5f / ratio.x, (physical.y - s.y * ratio.y) * 0.5f / ratio.y};
    // Puts the quad's offset in e->x and e->y only as an intermediate value, which the final
    // setPos reads. With margin 50, quad offset 30 and screen offset 10, the position becomes 70.
    setElementPositionWithQuadOffset(e, quadId);
    const Vector offset = ScreenSizeMgr::SCREEN_OFFSET;
    e->setPos(Vector{margin.x + e->x - offset.x, margin.y + e->y - offset.y});
}

BaseElement* createFullElementWithLeftPart(int quadId)
{
    const Vector size = getQuadSize(quadId);
    BaseElement* whole = BaseElement::create();
    whole->width = size.x * 2;
    whole->height = size.y;

    // Both halves meet at the container's middle. For a quad 60 wide the container is 120 wide;
    // the left image has its right edge at 60, and the other has its left edge there and is
    // flipped by the negative scale.
    Image* left = Image::createWithQuad(quadId);
    left->parentAnchor = HCENTER | TOP;
    left->anchor = RIGHT | TOP;
    whole->addChild(left);

    Image* right = Image::createWithQuad(quadId);
    right->parentAnchor = HCENTER | TOP;
    right->anchor = LEFT | TOP;
    right->scaleX = -1;
    whole->addChild(right);
    return whole;
}
