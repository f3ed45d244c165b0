/*
 * Builds a rope as a list of points that runs from head to tail, and lengthens, shortens, cuts and
 * stiffens it. Each inner point holds a link to its predecessor, and length is added or taken off
 * just before the tail, which therefore has to stay last in the list. setCut starts a countdown
 * that update advances, and removePart splits the rope when it has run far enough. Moving the head
 * and tail points is left to the caller; relaxation covers them too.
 */
#include "game/physics/Bungee.h"

#include <climits>
#include <cmath>

#include "math/MoveVariable.h"

Bungee* Bungee::initWithHeadAtXYTailAtTXTYandLength(ConstraintedPoint* headPoint, float x, float y,
                                                    ConstraintedPoint* tailPoint, float tx, float ty,
                                                    float length)
{
    if (!ConstraintSystem::init())
        return nullptr;
    unbreakable = false;
    relaxationTimes = kRelaxationTimes;
    cut = -1;
    lineWidth = 3;
    cutPending = false;
    hideHeadPart = hideTailPart = disableStretchColour = darkStyle = false;

    // A point passed in keeps its own weight; only points made here get the rope's weights.
    bool madeHead = headPoint == nullptr;
    if (madeHead)
        headPoint = ConstraintedPoint::create();
    if (!tailPoint) {
        tailPoint = ConstraintedPoint::create();
        tailPoint->setWeight(kTailWeight);
    }
    if (madeHead)
        headPoint->setWeight(kHeadWeight);
    headPoint->pos = Vector{x, y};
    tailPoint->pos = Vector{tx, ty};
    head = headPoint;
    tail = tailPoint;
    addPart(head);
    addPart(tail);
    // This first 60 px link must exist before the roll below, which reads its rest length and
    // moves it along to each new point.
    tail->addConstraintwithRestLengthofType(head, BUNGEE_REST_LEN, Constraint::DISTANCE);

    // A length of 180 gives 5 pieces: the roll inserts three points at 1/5, 2/5 and 3/5 of the
    // way, and the tail's segment spans the rest.
    double pieces = static_cast<double>(length) / 60.0 + 2.0;
    // Only a positive finite length places points; the guard keeps the division defined.
    int n = pieces >= 1.0 && pieces < 2.0e9 ? static_cast<int>(pieces) : 1;
    Vector offset = {(tail->pos.x - head->pos.x) / static_cast<float>(n),
                     (tail->pos.y - head->pos.y) / static_cast<float>(n)};
    rollplacingWithOffset(length, offset);
    return this;
}

void Bungee::dealloc()
{
    // The tail is usually the candy's point, which outlives the rope: it must keep no link to
    // a point that dies with it (its predecessor, or the head after strengthen).
    if (parts && tail) {
        int n = parts->count();
        for (int i = 0; i < n; ++i) {
            ConstraintedPoint* p = parts->objectAtIndex(i);
            if (!p || p == tail)
                continue;
            // One point can be linked twice: after strengthen on a three-point rope, rollBack by
            // 60 leaves the tail with both a limit and a distance link to the head.
            while (tail->hasConstraintTo(p))
                tail->removeConstraint(p);
        }
    }
    releaseDrawing();
    // Releases parts, so the unlinking above has to come first.
    ConstraintSystem::dealloc();
}

ConstraintedPoint* Bungee::newPoint(float weight, Vector position)
{
    // Sets weight and position but no motion; removePart copies prevPos itself for that reason.
    ConstraintedPoint* p = ConstraintedPoint::create();
    p->setWeight(weight);
    p->pos = position;
    return p;
}

ConstraintedPoint* Bungee::beforeTail()
{
    // Relies on at least two points, with the tail last.
    return parts->objectAtIndex(parts->count() - 2);
}

void Bungee::update(float dt, bool relax)
{
    if (cutTime > 0.0f) {
        moveVariableToTarget(&cutTime, 0.0f, 1.0f, dt);
        // removePart clears cutPending, so the split happens once while cutTime runs on to 0. With
        // steps of 1/60 s the fourth leaves about 1.933, below 1.95.
        if (cutPending && static_cast<double>(cutTime) < kCutTakesEffect)
            removePart(cut);
    }
    // Counted after the cut, which may have added a point.
    int n = parts->count();
    for (int i = 0; i < n; ++i) {
        ConstraintedPoint* p = parts->objectAtIndex(i);
        if (p && p != head && p != tail)
            p->update(dt);
    }
    if (relax)
        ConstraintSystem::relax(n, relaxationTimes);
}

int Bungee::getLength()
{
    int total = 0;
    int n = parts->count();
    for (int i = 1; i < n; ++i) {
        ConstraintedPoint* p = parts->objectAtIndex(i);
        ConstraintedPoint* q = parts->objectAtIndex(i - 1);
        if (!p || !q)
            continue;
        float dx = p->pos.x - q->pos.x;
        float dy = p->pos.y - q->pos.y;
        // The test below is negated so that NaN also takes the INT_MAX return and never reaches
        // the int cast.
        const float sum = static_cast<float>(total) + std::sqrt(dx * dx + dy * dy);
        // Points flung beyond any level make a length no int holds: it stays at the largest.
        if (!(sum < 2147483648.0f))
            return INT_MAX;
        // The fraction is dropped at each segment: two of 60.6 px give 60, then 120, not 121.
        total = static_cast<int>(sum);
    }
    return total;
}

bool Bungee::liesNearItsLength()
{
    ConstraintedPoint* last = parts ? parts->lastObject() : nullptr;
    if (!head || !last)
        return false;
    const int length = getLength();
    const float dx = head->pos.x - last->pos.x;
    const float dy = head->pos.y - last->pos.y;
    // For a length of 250 the whole quarter is 62, so the span must lie between 188 and 312, both
    // excluded. A length under 4 has a quarter of 0 and never passes.
    const float span = std::sqrt(dx * dx + dy * dy);
    // Within a whole quarter, compared as floats: the difference of a far-flung rope is no int.
    return std::fabs(span - static_cast<float>(length)) < static_cast<float>(length / 4);
}

void Bungee::setCut(int index)
{
    // Nothing is split yet; update does that, so the index must still fit the list a few steps
    // later.
    cut = index;
    cutTime = kCutLife;
    cutPending = true;
}

void Bungee::removePart(int index)
{
    // Cleared before the range check, so an index that no longer fits drops the cut instead of
    // trying again each step.
    cutPending = false;
    int n = parts->count();
    if (index < 0 || index >= n)
        return;
    ConstraintedPoint* p1 = parts->objectAtIndex(index);
    ConstraintedPoint* p2 = index + 1 < n ? parts->objectAtIndex(index + 1) : nullptr;
    if (p2) {
        if (p2->hasConstraintTo(p1)) {
            p2->removeConstraint(p1);
            // Cutting segment 2 unlinks point 3 from point 2 and inserts the loose end at index 3,
            // so the old point 3 starts the tail piece at index 4. Cutting segment 0 leaves the
            // head alone, with no segment to end.
            if (index > 0) {
                // The head piece's own loose end, starting where the tail piece goes on, with
                // its velocity.
                ConstraintedPoint* end = newPoint(kLooseWeight, p2->pos);
                end->prevPos = p2->prevPos;
                addPartAt(end, index + 1);
                end->addConstraintwithRestLengthofType(p1, BUNGEE_REST_LEN, Constraint::DISTANCE);
            }
        }
    } else if (index >= 1) {
        // The index is the last one: the tail drops its link to its predecessor and no loose end
        // is made.
        tail->removeConstraint(parts->objectAtIndex(index - 1));
    }
    // Both pieces weigh next to nothing now, so the candy falls freely and the rope follows.
    n = parts->count();
    for (int i = 0; i < n; ++i) {
        ConstraintedPoint* p = parts->objectAtIndex(i);
        if (p && p != head && p != tail)
            p->setWeight(kLooseWeight);
    }
}

void Bungee::roll(float length)
{
    // New points start on top of their predecessor; relaxation gives coincident points a direction
    // and spreads them.
    rollplacingWithOffset(length, Vector{0.0f, 0.0f});
}

void Bungee::rollplacingWithOffset(float length, Vector offset)
{
    // An infinite length would add points for ever, and NaN has no whole part.
    if (!std::isfinite(length))
        return;
    float r = tail->restLengthFor(beforeTail());
    float remaining = length;
    while (remaining > 0.0f) {
        if (remaining >= BUNGEE_REST_LEN) {
            // Read before the insertion, after which beforeTail returns the new point.
            ConstraintedPoint* p = beforeTail();
            ConstraintedPoint* inserted =
                newPoint(kInsertedWeight, Vector{p->pos.x + offset.x, p->pos.y + offset.y});
            addPartAt(inserted, parts->count() - 1);
            tail->changeConstraintFromTowithRestLength(p, inserted, r);
            inserted->addConstraintwithRestLengthofType(p, BUNGEE_REST_LEN, Constraint::DISTANCE);
            remaining -= BUNGEE_REST_LEN;
        } else {
            int whole = static_cast<int>(r + remaining);
            // With r 60 and 25 to add, whole is 85: r becomes 25 and the next pass inserts a 60 px
            // segment. With r 25 and 30 to add, the tail's link just grows to 55.
            if (whole >= 61) {
                // Split into one more 60 px segment and the rest on the tail.
                r = static_cast<float>(whole - 60);
                remaining = BUNGEE_REST_LEN;
            } else {
                tail->changeRestLengthToFor(static_cast<float>(whole), beforeTail());
                remaining = 0.0f;
            }
        }
    }
}

float Bungee::rollBack(float length)
{
    float r = tail->restLengthFor(beforeTail());
    float remaining = length;
    while (remaining > 0.0f) {
        ConstraintedPoint* p1 = beforeTail();
        bool p1IsHead = p1 == head;
        if (remaining >= BUNGEE_REST_LEN) {
            if (p1IsHead)
                break;
            // Exists because p1 is not the head, so there are at least three points.
            ConstraintedPoint* p2 = parts->objectAtIndex(parts->count() - 3);
            tail->changeConstraintFromTowithRestLength(p1, p2, r);
            // Links hold their far point weakly, so none may still name p1 when the list lets it
            // go.
            while (tail->hasConstraintTo(p1))
                tail->removeConstraint(p1);
            parts->removeObjectAtIndex(parts->count() - 2);
            remaining -= BUNGEE_REST_LEN;
        } else {
            float shorter = r - remaining;
            if (shorter >= 1.0f) {
                tail->changeRestLengthToFor(shorter, p1);
                remaining = 0.0f;
            } else {
                // Checked before r changes, so the amount returned is what was really left to take
                // off.
                if (p1IsHead)
                    break;
                // A tail segment under 1 px is not kept; a whole segment is given up instead. With
                // r 20 and 50 to take off, r becomes 31 and the next pass removes one point.
                r = shorter + BUNGEE_REST_LEN + 1.0f;
                remaining = BUNGEE_REST_LEN;
            }
        }
    }
    // The tail's limit from strengthen belongs to its old index; with four points left it becomes
    // 3 * 63 = 189.
    float limit = static_cast<float>(parts->count() - 1) * kStrengthenLimit;
    int n = tail->constraints->count();
    for (int i = 0; i < n; ++i) {
        Constraint* c = tail->constraints->objectAtIndex(i);
        if (c && c->type == Constraint::NOT_MORE_THAN)
            c->restLength = limit;
    }
    return remaining;
}

void Bungee::strengthen()
{
    if (!head->isPinned())
        return;
    int n = parts->count();
    for (int i = 0; i < n; i += 2) {
        ConstraintedPoint* p = parts->objectAtIndex(i);
        if (!p)
            continue;
        // The tail keeps its weight, since it may be a point shared with the object it carries.
        if (p != tail)
            p->setWeight(kStrengthenWeight);
        // Index 0 is the head, which cannot link to itself. Point 2 may be 126 px away, against
        // 120 px of rest length.
        if (i > 0)
            p->addConstraintwithRestLengthofType(head, static_cast<float>(i) * kStrengthenLimit,
                                                 Constraint::NOT_MORE_THAN);
    }
}
