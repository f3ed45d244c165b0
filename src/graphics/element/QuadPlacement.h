#pragma once
// Sizing and placing elements from atlas quads, the way screens lay themselves out from the atlas
// data of the resource catalogue. A quad id is (resource id << 16) | quad index; -1 in the
// relative forms stands for the whole uncut picture.
//
// A resource that is not loaded, is not a texture or has no such quad measures as an empty
// rectangle at (0, 0).
#include <cstdint>

#include "math/ValueTypes.h"

class BaseElement;
class Texture2D;

// The texture loaded under a resource id, or null.
Texture2D* textureForResource(int resourceId);

Vector getQuadSize(int quadId);
Vector getQuadOffset(int quadId);
// The offset moved to the quad's right / horizontal centre / bottom / vertical centre by align.
Vector getQuadOffsetEx(int quadId, int8_t align);
Vector getQuadCenter(int quadId);
// Offset of B minus offset of A.
Vector getRelativeQuadOffset(int quadA, int quadB);
// point(B, alignB) − point(A, alignA). At most one of the two may be -1.
Vector getRelativeQuadOffsetEx(int quadA, int8_t alignA, int quadB, int8_t alignB);

// Position at the quad's centre, anchor CENTER.
void setElementPositionWithQuadCenter(BaseElement* e, int quadId);
void setElementPositionWithQuadOffset(BaseElement* e, int quadId);
void setElementPositionWithRelativeQuadOffset(BaseElement* e, int quadA, int quadB);
void setElementPositionWithRelativeQuadOffsetEx(BaseElement* e, int quadA, int8_t alignA, int quadB, int8_t alignB);
// Through e's setPos; with setAnchors also parentAnchor = alignA and anchor = alignB, so that e
// keeps its place in a parent that shows quad A.
void setElementPositionWithRelativeQuadOffsetEx(BaseElement* e, int quadA, int8_t alignA, int quadB, int8_t alignB,
                                                bool setAnchors);
// Where the quad is shown when the background picture of resourceId is centred on the physical
// screen.
void setElementPositionFromCanvasCenter(BaseElement* e, int resourceId, int quadId);
// A symmetric picture from its left half: a container twice as wide as the quad holding the quad
// and its mirror image. Autoreleased.
BaseElement* createFullElementWithLeftPart(int quadId);
