#pragma once
// A list of points relaxed together: update integrates every point, then relaxes all their
// constraints relaxationTimes times, in list order (Gauss-Seidel).
#include <vector>

#include "framework/YArray.h"
#include "game/physics/ConstraintedPoint.h"

class ConstraintSystem : public YObject {
public:
    Y_OBJECT_ALLOC(ConstraintSystem)

    ConstraintSystem* init() override;
    void dealloc() override;

    virtual void addPart(ConstraintedPoint* p);
    virtual void addPartAt(ConstraintedPoint* p, int index);
    virtual void update(float dt);

    YArray<ConstraintedPoint>* parts;
    int relaxationTimes;

protected:
    // `passes` relaxation passes over the first n slots, each in list order; empty slots are
    // skipped.
    void relax(int n, int passes);

private:
    // One constraint of a point of a plain chain, with what the passes read of both ends. None of
    // it changes while the passes run: they move positions only.
    struct ChainLink {
        Vector* otherPos; // in chainPoints for the predecessor
        float restLength;
        float restLength2;
        float ownShare;   // the holder's invWeight
        float otherShare; // the other end's invWeight
        float shareSum;   // both invWeights, added as a lone constraint adds them
        signed char type;
        bool otherPinned;
    };
    // A point of a plain chain as one step's passes see it. They work on pos, a copy of the
    // point's position, side by side with its neighbours', and write it back at the end.
    struct ChainPoint {
        enum Kind : signed char { PINNED, FREE, ONE_LINK, LINKS };
        Vector pos;
        Vector pin;
        ChainLink link; // ONE_LINK
        int firstLink;  // LINKS: chainLinks[firstLink, endLink)
        int endLink;
        Kind kind;
        Vector* position; // the point's own
    };

    void relaxOnce(int n);
    // Fills chainPoints and chainLinks from the first n slots; false when they are no plain chain.
    bool gatherChain(int n);
    // Whether the gathered first point has a link to this outside position.
    bool reachesFromFirst(const Vector* outside) const;
    // The passes over the gathered chain, overlapped.
    void relaxChain(int passes);
    // Room for every point of the list, so that a step does not allocate.
    void reserveChain();

    std::vector<ChainPoint> chainPoints;
    std::vector<ChainLink> chainLinks;
};
