#pragma once
// Grab: the hook a rope hangs from. It starts with its rope tied, or shows a dashed circle within
// which the scene ties a rope to the first candy, axe or bomb that comes near. It may slide along
// a straight track the player drags it on, or hang free at the head of its rope ("kicked"). It
// owns its rope and draws it between its back and front layers.
//
// The wheel, gun and spider flags come from the map but have no art: their images stay null and
// drawing skips them. Main thread only.
#include <vector>

#include "game/GameObject.h"

class Bungee;
class HorizontallyTiledImage;
class Image;

class Grab : public GameObject {
public:
    Y_OBJECT_ALLOC(Grab)

    // No texture of its own; rope none, touch slots free.
    Grab* init() override;
    void dealloc() override;
    // Timelines and children, then the circle's fade.
    void update(float delta) override;
    using GameObject::update;
    // The front layers with the rope between them.
    void draw() override;

    // r -1: no circle and no auto-rope. Not finite or beyond 4096 px counts as none.
    virtual void setRadius(float r);
    // The circle's points for the current position and radius.
    virtual void reCalcCircle();
    // A track of `length` px (none at 0 or less), `offset` px of it left of (or above) the grab.
    virtual void setMoveLengthVerticalOffset(float length, bool vertical, float offset);
    // Retains the new rope (null allowed) and clears the radius; a fading circle fades on.
    virtual void setRope(Bungee* rope);
    virtual void destroyRope();
    virtual void handleWheelTouch(Vector p);
    virtual void setSpider(bool on) {}
    // The back layer (or the track) and the circle.
    virtual void drawBack();
    virtual void drawSpider();
    virtual void drawGunCup();

    static constexpr float MAX_RADIUS = 4096.0f;
    static constexpr float MAX_TRACK_LENGTH = 4096.0f;

    Image* baseImage;  // child, hidden; drawn by drawBack
    Image* frontImage; // child, hidden; drawn by draw
    Bungee* rope;      // retained
    float radius;
    float circleAlpha;
    bool circleFading;
    std::vector<Vector> circleVertices; // an even count; joined in pairs as dashes
    int32_t circleVertexCount;
    bool wheel;
    Image* wheelImage; // no art: stays null
    int32_t wheelTouchIndex;
    Vector wheelTouch;
    float moveLength;
    bool moveVertical;
    float moveOffset;
    HorizontallyTiledImage* track; // child of hookIdle, hidden; drawn by drawBack
    Image* hookHeld;               // child, hidden
    Image* hookIdle;               // child, hidden
    int32_t moveTouchIndex;
    float minPos;
    float maxPos;
    bool hasSpider;
    BaseElement* spider; // no art: stays null
    bool spiderActive;
    bool gun;
    bool gunFired;
    Image* gunBase; // no art: the gun's images stay null
    Image* gunBarrel;
    Image* gunFront;
    Animation* gunCup;
    float gunCupRotation;     // the flying cup's turn, added to the candy's
    float gunCupRotationBase; // taken off the flying cup's turn
    bool kickable;
    bool kicked;
    bool invisible; // nothing drawn, the rope included
    bool darkPack;  // the level's pack (0 or 2) draws the reach circle darker
    bool bombsHighPriority;
    int32_t targetIndex; // 0-1 candies, 2-6 disco balls, 7-11 bombs, 12-16 axes, -1 none
    bool unbreakable;

private:
    void makeLayerImages();
    void removeChildElement(BaseElement* child);
};

// The dashed circle: point 2k joined to point 2k + 1, four pixels wide.
void drawGrabCircle(Grab* grab, int count, RGBAColor colour);
