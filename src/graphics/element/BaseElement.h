#pragma once
// BaseElement: the node of the scene tree. Position, size, alignment, an optional transform, a
// colour that tints the subtree, a blending mode, visibility/update/touch flags, children and
// timelines by index (removal leaves a hole, other indices never move), touch handlers.
//
// The class is split by concern:
//   BaseElement.cpp          creation, properties, cloning, dealloc
//   BaseElementLayout.cpp    calculateTopLeft, alignment strings, size from children
//   BaseElementTree.cpp      children
//   BaseElementUpdate.cpp    update
//   BaseElementDraw.cpp      preDraw, postDraw, draw
//   BaseElementTimelines.cpp every call into Timeline
//   ElementTouch.cpp         touch zone and dispatch
//   ElementActions.cpp       handleAction
//
// Main thread only, except that an element may be released for the last time on the resource
// loader thread; its dealloc then runs there.
#include <cstdint>
#include <functional>

#include "math/ValueTypes.h"
#include "framework/YArray.h"
#include "framework/YObject.h"
#include "graphics/element/ActionData.h"

class YString;
class XMLNode;
class Timeline;
// Defined with the timelines (LOOP_NONE, LOOP_REPLAY, LOOP_PING_PONG); the underlying type must
// stay the same there.
enum TimeLineLoopType : uint8_t;

// Alignment bits of anchor and parentAnchor (and of text and box alignment elsewhere).
enum : int8_t {
    LEFT = 1,
    HCENTER = 2,
    RIGHT = 4,
    TOP = 8,
    VCENTER = 16,
    BOTTOM = 32,
    CENTER = 18,
    CUSTOM = 64,
};

// Touch-mode bits.
enum YTOUCH_SETTING : uint32_t {
    YTOUCH_TOUCHABLE = 1,     // the parent passes touches to this element
    YTOUCH_SELF = 4,          // tests its own zone, calls its own handlers, keeps its touch matrix
    YTOUCH_CHILDREN_ZONE = 8, // a point inside a child counts as inside
    YTOUCH_EVERYWHERE = 16,   // the zone is the whole plane
    YTOUCH_MULTITOUCH = 32,   // touches with index 1 and above are handled too
};

enum Y_BASE_EVENT {
    Y_EVENT_TOUCH_DOWN = 0,
    Y_EVENT_TOUCH_UP = 1,
    Y_EVENT_TOUCH_MOVE = 2,
};

// Blend function while an element and its subtree draw.
enum : int8_t {
    BLENDING_NORMAL = 0,                 // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    BLENDING_PREMULTIPLIED = 1,          // ONE, ONE_MINUS_SRC_ALPHA
    BLENDING_ADDITIVE = 2,               // SRC_ALPHA, ONE
    BLENDING_ADDITIVE_PREMULTIPLIED = 3, // ONE, ONE
    BLENDING_OFF = 4,                    // blending disabled
    BLENDING_INHERIT = 5,                // GL state unchanged
};

using TouchHandler = std::function<bool(float, float, int)>;

class BaseElement : public YObject {
public:
    Y_OBJECT_ALLOC(BaseElement)

    // Allocated, initialised and autoreleased.
    static BaseElement* create();
    // The node is not read.
    static BaseElement* createFromXML(XMLNode* node);

    BaseElement* init() override;
    void dealloc() override;

    // --- virtual operations, in the order of the class's table ---

    // Act on this element, then on every non-empty child whose excludeFromRecursion is false.
    virtual void playTimelineRecursively(int index);
    virtual void pauseTimelineRecursively(int index);
    virtual void stopTimelineRecursively(int index);
    virtual void setTimelineLoopTypeRecursively(int index, TimeLineLoopType type);

    virtual void preDraw();
    // preDraw(), own content at drawX/drawY, postDraw().
    virtual void draw();
    virtual void postDraw();
    // What a draw works out for touches, without painting: every visible element's top-left and,
    // for those that take touches themselves, the matrix their hit test maps through.
    void layOutUndrawn();
    virtual void update(float dt);

    // Depth-first, children in index order.
    virtual BaseElement* getChildWithName(const YString* name);
    virtual void show();
    virtual void hide();
    // True when the name is known and was performed. Subclasses call this first and handle their
    // own names only when it returns false.
    virtual bool handleAction(ActionData data);

    virtual void addChildwithID(BaseElement* child, int id);
    // Fills the first empty index and returns it.
    virtual int addChild(BaseElement* child);
    virtual void removeChildWithID(int id);
    virtual void removeChild(BaseElement* child);
    virtual void removeAllChildren();
    virtual BaseElement* getChild(int index);
    // Empty slots included.
    virtual int childrenCount();
    virtual YArray<BaseElement>* getChildren();

    virtual int addTimeline(Timeline* timeline);
    virtual int addAndPlayTimeline(Timeline* timeline);
    virtual void addTimelinewithID(Timeline* timeline, int id);
    // Restarts a running timeline, resumes a paused one.
    virtual void playTimeline(int index);
    // Leaves the slot empty.
    virtual void removeTimeline(int index);
    // Closes the gap: later timelines move down one index.
    virtual void removeTimeline(Timeline* timeline);
    virtual Timeline* getTimeline(int index);
    virtual void pauseTimeline(int index);
    // Marks it stopped; the next update drops it from the current list.
    virtual void stopTimeline(int index);
    virtual void stopTimeline(Timeline* timeline);
    virtual void playAllTimelines();
    virtual void pauseAllTimelines();
    virtual void stopAllTimelines();
    virtual bool isTimelineAtIndexPlaying(int index);
    virtual int getTimelineIndex(Timeline* timeline);
    virtual int getTimelinesCount();
    virtual YArray<Timeline>* getTimelines();
    virtual int getCurrentTimelinesCount();
    virtual YArray<Timeline>* getCurrentTimelines();

    // (x, y) in the logical space of the tree's root; true when some receiver took the touch.
    virtual bool processTouchDown(float x, float y, int touchIndex);
    virtual bool processTouchUp(float x, float y, int touchIndex);
    virtual bool processTouchMove(float x, float y, int touchIndex);

    // visible, updateable and the YTOUCH_TOUCHABLE bit together.
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled();
    // Stores a copy.
    virtual void setName(const YString* newName);

    // Grows the size to the union with the children's rectangles; the position stays.
    virtual void setSizeToChildrenBounds();
    // anchor and parentAnchor both.
    virtual void setAnchors(signed char a);
    virtual void setSize(Vector size);
    virtual void setPos(Vector pos);
    virtual void setTranslate(Vector t);
    virtual void setScale(Vector s);
    virtual void setScale(float s);
    virtual void setRotationCenter(Vector c);
    virtual Vector getPos();
    virtual Vector getScale();

    // A new autoreleased element of the same class with this one's fields, children and timelines.
    virtual BaseElement* clone();
    virtual void cloneIvarsFor(BaseElement* target, bool withChildren);

    // --- plain operations ---

    Vector getSize() const { return Vector{width, height}; }
    void setTouchMode(uint32_t bits, bool on);
    // True when any of the bits is set.
    bool getTouchModeValue(uint32_t bits) const { return (touchMode & bits) != 0; }
    // The first handler registered for an event stays.
    void registerEvent(Y_BASE_EVENT event, TouchHandler&& handler);
    bool isInTouchZone(Vector point);
    void scaleToWidth(float w);
    void scaleToHeight(float h);

    // "LEFT", "HCENTER", "CENTER", "RIGHT", "TOP", "VCENTER", "BOTTOM", "CUSTOM" to alignment bits.
    static int8_t parseAlignmentString(YString* text);

    // --- fields ---

    // The first cache line (with the vtable and the retain count) holds what the frame's walks
    // read of every element: update's flags, and the layout that places it under its parent.
    bool visible;
    bool updateable;
    bool removeOnNextUpdate;

private:
    // False once the running list was seen empty, until a timeline plays: most elements never
    // animate, and the frame's walk then leaves their list untouched.
    bool timelinesMayRun_ = false;

public:
    YArray<BaseElement>* children;
    BaseElement* parent; // weak
    float x;
    float y;
    float drawX;
    float drawY;
    float width;
    float height;
    uint32_t touchMode;
    int8_t anchor;
    int8_t parentAnchor; // -1: none
    bool passTransformationsToChildren;

    // The rest: read when an element draws, transforms or is touched.
    float touchIncreaseX;
    float touchIncreaseY;
    YString* name;
    float rotation; // degrees, clockwise on screen
    float rotationCenterX;
    float rotationCenterY;
    float scaleX;
    float scaleY;
    float skewX; // degrees
    float skewY;
    RGBAColor color;
    bool premultiplyColor;
    float translateX;
    float translateY;
    float anchorX;
    float anchorY;
    float parentAnchorX;
    float parentAnchorY;
    bool passColorToChildren;
    bool passTouchEventsToAllChildren;
    bool excludeFromRecursion;
    int8_t blendingMode;
    int8_t savedBlendingMode;
    YArray<Timeline>* timelines;
    YArray<Timeline>* currentTimelines; // without gaps
    Matrix3x3 touchMatrix;
    TouchHandler eventHandlers[3]; // by Y_BASE_EVENT

    // True when rotation, scale, skew or translation asks for a matrix.
    bool hasTransform() const;
    // The affine matrix preDraw pushes (tools that check a screen follow it to where things land).
    Matrix3x3 transformMatrix() const;

protected:
    // Whether the point lies in the rectangle as touchMatrix maps it: the quadrilateral test of
    // the touch zone, for widgets that widen the rectangle their own way.
    bool isInTransformedRect(float left, float top, float right, float bottom, Vector point) const;
    // Pushes the colour preDraw pushes (premultiplied when premultiplyColor is set); the caller
    // pops it.
    void pushDrawColor() const;
    // The empty timeline lists of a new element.
    void createTimelineLists();
    // Releases both timeline lists; a timeline that outlives this element no longer names it
    // as its owner.
    void releaseTimelineLists();
    // Runs the timelines of currentTimelines for one frame and drops the stopped ones.
    void updateTimelines(float dt);
    // Copies the timelines into the target (the clone's part that needs Timeline).
    void cloneTimelinesFor(BaseElement* target);
    // "AC_JTF": moves timeline `index` to key frame `frame` of its track `track`.
    void jumpTimelineToKeyFrame(int index, int track, int frame);
    // Forgets this element as the parent of `child` when it still is.
    void disownChild(BaseElement* child);

private:
    friend void restoreTransformations(BaseElement* element);

    // Whether preDraw pushed a matrix: postDraw pops exactly what was pushed even when the
    // fields changed in between.
    bool pushedMatrix_;
};

// Pops the matrix that the element's last preDraw pushed, if it pushed one.
void restoreTransformations(BaseElement* element);

// Layout of one element from its parent's layout of the same frame.
void calculateTopLeft(BaseElement* element);
// The parent (one level only), then the element.
void calculateTopLeftRecursively(BaseElement* element);
