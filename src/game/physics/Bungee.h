#pragma once
// The rope: a chain of points from a head to a tail, each held to its predecessor by a 60 px
// constraint. The rope integrates only its inner points (the anchor holds the head, the scene
// integrates the candy's point that is usually the tail) and relaxes all of them 30 times a step.
// A cut takes effect in the fourth step of 1/60 s and both pieces then fade out.
//
// The drawing half (draw, the chain images and tints, stretchLevel) lives in
// src/game/BungeeDrawing.cpp, so that the physics needs no graphics.
#include <vector>

#include "game/physics/ConstraintSystem.h"

class Image;

// Tints of chain links, four vertex colours a link, made at the first drawing and kept so that
// they neither flicker nor cost random numbers each frame.
struct ChainColours {
    std::vector<RGBAColor> colours;
    bool filled = false;
};

class Bungee : public ConstraintSystem {
public:
    Y_OBJECT_ALLOC(Bungee)

    static constexpr float BUNGEE_REST_LEN = 60.0f;
    static constexpr int kRelaxationTimes = 30;
    static constexpr float kHeadWeight = 0.02f;
    static constexpr float kTailWeight = 1.0f;
    static constexpr float kInsertedWeight = 0.02f;
    static constexpr float kLooseWeight = 0.00001f;
    static constexpr float kStrengthenWeight = 0.5f;
    static constexpr float kStrengthenLimit = 63.0f;
    static constexpr float kCutLife = 2.0f;
    static constexpr double kCutTakesEffect = 1.95;

    // The whole rope, or the two pieces of a cut one, as a banded strip or as chain links, under
    // the current drawing state. Sets stretchLevel as calculateStretchLevel does.
    virtual void draw();

    // Either point may be null: the rope then makes its own. Both are placed at the given
    // positions. The total rest length comes out as 60 + length, cut to whole pixels.
    virtual Bungee* initWithHeadAtXYTailAtTXTYandLength(ConstraintedPoint* head, float x, float y,
                                                        ConstraintedPoint* tail, float tx, float ty,
                                                        float length);
    void dealloc() override;

    using ConstraintSystem::update;
    // Advances the cut, integrates the inner points and, when relax is set, relaxes every point.
    virtual void update(float dt, bool relax);

    // Length of the polyline through all points, each segment rounded down within the sum; INT_MAX
    // when that is beyond an int (or not a number).
    virtual int getLength();
    // The head and the last point lie within a quarter of getLength() of it: the rope is near
    // taut, so what hangs on it follows its turn.
    bool liesNearItsLength();
    // Segment index between points index and index + 1; the tail's own index detaches the tail.
    virtual void setCut(int index);
    // Makes the cut at once.
    virtual void removePart(int index);

    virtual void roll(float length);
    // Lengthens at the tail end; new points sit at their predecessor's position plus offset.
    virtual void rollplacingWithOffset(float length, Vector offset);
    // Shortens at the tail end and returns what was not taken off: 0 or less when all of it was,
    // more when the head would have had to go (the rope keeps at least its head and tail).
    virtual float rollBack(float length);
    // With a pinned head: every second point can never be farther from the head than 63 px per
    // index.
    virtual void strengthen();

    bool isUnBreakable() const { return unbreakable; }
    // Once only: makes the two chain-link images the rope is drawn with and marks it unbreakable.
    void setUnBreakable();

    // stretchLevel as draw() leaves it, without drawing: the rules read it whether or not the
    // rope is painted.
    void calculateStretchLevel();
    // One piece of a chain: links of image 1 on the curve's samples, of image 2 between them.
    // piece 1 is the tail piece of a cut rope and takes the tail tints.
    static void drawChain(Bungee* b, const Vector* points, int count, int segmentsPerPoint, int piece);
    // One of the three link tints, at random, with the given alpha.
    static RGBAColor getChainMaskColor(float alpha);

    bool unbreakable;
    Image* chainLink1; // retained; null until setUnBreakable
    Image* chainLink2; // retained; null until setUnBreakable
    ConstraintedPoint* head; // held by parts
    ConstraintedPoint* tail; // held by parts
    int cut;                 // -1 while whole
    int stretchLevel;
    bool cutPending;
    float cutTime;
    int lineWidth;
    bool hideHeadPart;
    bool hideTailPart;
    bool disableStretchColour;
    bool darkStyle;
    ChainColours chainColours;       // image 1, whole rope and head piece
    ChainColours chainColours2;      // image 2, whole rope and head piece
    ChainColours tailChainColours;   // image 1, tail piece after a cut
    ChainColours tailChainColours2;  // image 2, tail piece after a cut
    bool useBatchAlpha;
    // The object at the tail keeps the angle to the rope it had when the rope caught it: the
    // scene latches the offset between the two (degrees) while the rope turns it.
    bool followLatched;
    float followOffset;
    // The scene let go of an end of this cut rope (its object was released again).
    bool headReleased;
    bool tailReleased;

private:
    // The link images and tints; defined with the drawing.
    void releaseDrawing();
    ConstraintedPoint* newPoint(float weight, Vector position);
    ConstraintedPoint* beforeTail();
};
