#pragma once
// GameObject: the base of every level element. An animation placed from a level-map node, with an
// optional Mover that drives its position and rotation along a path, and a bounding box relative
// to its drawing top-left (drawX, drawY) for the scene's collision tests.
//
// The top-left is computed by the first update and afterwards by every draw, not by later
// updates: between two draws an element moved by its mover is box-tested where it was last drawn.
// syncDrawState() computes the same without drawing, so a run that paints nothing plays the same.
// Main thread only.
#include "math/ValueTypes.h"
#include "graphics/animation/Animation.h"

class Mover;
class XMLNode;

class GameObject : public Animation {
public:
    Y_OBJECT_ALLOC(GameObject)

    // Initialised and autoreleased.
    static GameObject* create(Texture2D* texture);
    // Shows atlas quad `quad` of the texture loaded under resId, at that quad's size; bb keeps the
    // size of the picture the element had before the quad was chosen.
    static GameObject* createWithResIDQuad(int resId, int quad);

    void dealloc() override;
    // The image, then the box outline when showBB is set.
    void draw() override;
    // Anchored at its centre; bb covers the element.
    GameObject* initWithTexture(Texture2D* texture) override;
    using Animation::update;

    // --- virtual operations, in order ---

    // The per-step update: timelines and children by animDelta (delta when animDelta is -1), the
    // top-left once, then the mover by delta.
    virtual void update(float delta, float animDelta);
    // Texture resId, position ("x", "y") offset by xOff, yOff, "bb", then parseMover. Keeps the
    // default top-left anchor.
    virtual GameObject* initWithTextureIDxOffyOffXML(int resId, int xOff, int yOff, XMLNode* node);
    // "angle", and with a "path" a mover built about the current position and started.
    virtual void parseMover(XMLNode* node);
    // Retained; released in dealloc.
    virtual void setMover(Mover* mover);
    // bb from quad 0 of the texture: its offset (rounded) and size. Without a quad bb stays.
    virtual void setBBFromFirstQuad();
    // Sets the rotation and turns the corners of bb about the image's pivot; bb itself stays.
    // From the first call on, the mover's angle goes through here.
    virtual void rotateWithBB(float angle);
    virtual void drawBB();
    // What a draw sets that the rules read (drawX, drawY), computed without drawing. The scene
    // calls it instead of drawing on the elements a draw would reach.
    virtual void syncDrawState();

    // --- fields, in order ---

    int32_t state; // the subclass's phase; never touched here
    int32_t resId;
    Mover* mover;
    Rectangle bb;
    Vector bbCorners[4]; // top-left, top-right, bottom-left, bottom-right
    bool rotatedBB;
    bool showBB;
    bool topLeftReady;

protected:
    // The unrotated corners of bb.
    void resetBBCorners();
    // The top-left, computed by the first update only (afterwards the draws keep it).
    void placeTopLeftOnce();
    // The mover's step by delta; the element takes its position, and its angle (through
    // rotateWithBB once the box has been turned). The element must have a mover.
    void followMover(float delta);
};

// Box tests in scene coordinates (drawX + bb.x, drawY + bb.y, bb.w, bb.h). Nothing is allocated.
// Edges included.
bool objectsIntersect(GameObject* a, GameObject* b);
// Left and top edges inside, right and bottom edges outside.
bool pointInObject(Vector p, GameObject* o);
// The rectangle from (x1, y1) top-left to (x2, y2) bottom-right; edges included.
bool rectInObject(float x1, float y1, float x2, float y2, GameObject* o);
// a's corners as rotateWithBB left them against b's unrotated box.
bool objectsIntersectRotatedWithUnrotated(GameObject* a, GameObject* b);
