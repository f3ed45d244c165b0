#pragma once
// The rope: a chain of points from a head to a tail, each held to its predecessor by a 60 px
// constraint. The rope integrates only its inner points (the anchor holds the head, the scene
// integrates the candy's point that is usually the tail) and relaxes all of them 30 times a step.
// A cut takes effect in the fourth step of 1/60 s and both pieces then fade out.
#include "game/physics/ConstraintSystem.h"

class Image;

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

    // Either point may be null: the rope then makes its own. Both are placed at the given
    // positions. The total rest length comes out as 60 + length, cut to whole pixels.
    virtual Bungee* initWithHeadAtXYTailAtTXTYandLength(ConstraintedPoint* head, float x, float y,
                                                        ConstraintedPoint* tail, float tx, float ty,
                                                        float length);
    void dealloc() override;

    using ConstraintSystem::update;
    // Advances the cut, integrates the inner points and, when relax is set, relaxes every point.
    virtual void update(float dt, bool relax);

    // Length of the polyline through all points, each segment rounded down within the sum.
    virtual int getLength();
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
    bool useBatchAlpha;

private:
    ConstraintedPoint* newPoint(float weight, Vector position);
    ConstraintedPoint* beforeTail();
};
