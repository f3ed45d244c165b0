#include "game/physics/ConstraintSystem.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <typeinfo>

namespace {

// Hides a value from the optimiser, so that it cannot merge the branch that chose it into a
// branch-free form.
inline float opaque(float v)
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __asm__ volatile("" : "+x"(v));
#endif
    return v;
}

// The square root of a sum of squares, which is never negative: the instruction alone, without
// std::sqrt's test that would call the library just to set errno.
inline float rootOfSquares(float v)
{
#if defined(__GNUC__) && defined(__SSE_MATH__)
    __asm__("sqrtss %0, %0" : "+x"(v));
    return v;
#else
    return std::sqrt(v);
#endif
}

} // namespace

ConstraintSystem* ConstraintSystem::init()
{
    relaxationTimes = 1;
    YArray<ConstraintedPoint>* list = YArray<ConstraintedPoint>::alloc();
    list->init();
    parts = list;
    reserveChain();
    return this;
}

void ConstraintSystem::dealloc()
{
    releaseAndClear(parts);
    YObject::dealloc();
}

void ConstraintSystem::addPart(ConstraintedPoint* p)
{
    parts->addObject(p);
    reserveChain();
}

void ConstraintSystem::addPartAt(ConstraintedPoint* p, int index)
{
    parts->insertObjectatIndex(p, index);
    reserveChain();
}

void ConstraintSystem::reserveChain()
{
    // Links are kept for points with several constraints: usually only the last one, which may
    // also hold the other ropes of its candy.
    size_t points = static_cast<size_t>(parts->count());
    if (chainPoints.capacity() < points)
        chainPoints.reserve(points < 8 ? 16 : points * 2);
    if (chainLinks.capacity() < points + 8)
        chainLinks.reserve(points < 8 ? 24 : points * 2 + 8);
}

void ConstraintSystem::relaxOnce(int n)
{
    for (int i = 0; i < n; ++i) {
        if (ConstraintedPoint* p = parts->objectAtIndex(i))
            p->satisfyConstraints();
    }
}

// A plain chain is one where relaxing point i touches only point i and its predecessor, except
// that the last point may also reach points outside the list (the candy's point is the tail of
// several ropes), and so may the first (the rope between two candies): then the passes can overlap
// without changing a single bit, as long as the two ends reach no outside point in common.
bool ConstraintSystem::gatherChain(int n)
{
    chainPoints.clear();
    chainLinks.clear();
    // Links point into chainPoints: it must not move while it fills.
    if (chainPoints.capacity() < static_cast<size_t>(n))
        chainPoints.reserve(static_cast<size_t>(n));
    ConstraintedPoint* previous = nullptr;
    for (int i = 0; i < n; ++i) {
        ConstraintedPoint* p = parts->objectAtIndex(i);
        // A subclass may relax in its own way.
        if (!p || typeid(*p) != typeid(ConstraintedPoint))
            return false;
        chainPoints.emplace_back();
        ChainPoint& point = chainPoints.back();
        point.pos = p->pos;
        point.pin = p->pin;
        point.position = &p->pos;
        point.firstLink = static_cast<int>(chainLinks.size());
        int links = 0;
        if (!p->isPinned()) {
            int m = p->constraints->count();
            for (int k = 0; k < m; ++k) {
                Constraint* c = p->constraints->objectAtIndex(k);
                if (!c)
                    continue;
                ConstraintedPoint* other = c->cp;
                if (!other || other == p)
                    return false;
                if (other != previous) {
                    if (i != 0 && i != n - 1)
                        return false;
                    for (int j = 0; j < n; ++j) {
                        if (parts->objectAtIndex(j) == other)
                            return false;
                    }
                    // The first point's relaxations run ahead of the last one's: they must not
                    // both move one outside point.
                    if (i != 0 && reachesFromFirst(&other->pos))
                        return false;
                }
                // The usual rope point is held to its predecessor alone: its link travels with it.
                // Each link is written where it stays, field by field: a copy of one just written
                // would read it back wider than it was stored, which stalls.
                ChainLink* link = &point.link;
                if (links > 0) {
                    if (links == 1)
                        chainLinks.push_back(point.link);
                    chainLinks.emplace_back();
                    link = &chainLinks.back();
                }
                ++links;
                // The predecessor's copy, or the outside point itself.
                link->otherPos = other == previous ? &chainPoints[i - 1].pos : &other->pos;
                link->restLength = c->restLength;
                link->restLength2 = c->restLength * c->restLength;
                link->ownShare = p->invWeight;
                link->otherShare = other->invWeight;
                link->shareSum = other->invWeight + p->invWeight;
                // Every other type acts as DISTANCE.
                link->type = c->type == Constraint::NOT_MORE_THAN   ? Constraint::NOT_MORE_THAN
                             : c->type == Constraint::NOT_LESS_THAN ? Constraint::NOT_LESS_THAN
                                                                    : Constraint::DISTANCE;
                link->otherPinned = other->isPinned();
            }
        }
        point.endLink = static_cast<int>(chainLinks.size());
        if (p->isPinned())
            point.kind = ChainPoint::PINNED;
        else if (links == 0)
            point.kind = ChainPoint::FREE;
        else if (links == 1)
            point.kind = ChainPoint::ONE_LINK;
        else
            point.kind = ChainPoint::LINKS;
        previous = p;
    }
    return true;
}

bool ConstraintSystem::reachesFromFirst(const Vector* outside) const
{
    if (chainPoints.empty())
        return false;
    const ChainPoint& first = chainPoints.front();
    if (first.kind == ChainPoint::ONE_LINK)
        return first.link.otherPos == outside;
    for (int k = first.firstLink; k < first.endLink; ++k) {
        if (chainLinks[static_cast<size_t>(k)].otherPos == outside)
            return true;
    }
    return false;
}

// In a chain, pass m + 1 may relax point i as soon as pass m has relaxed point i + 1: the two
// share no point with the work in between. Running the passes two points apart gives the processor
// independent square roots and divisions to overlap, instead of one long chain of them, in exactly
// the order each point sees in plain passes.
// Without pairing x and y in one register: the shuffles that split and join them would add their
// cycles to every relaxation of the chain.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-slp-vectorize")))
#endif
void ConstraintSystem::relaxChain(int passes)
{
    const int n = static_cast<int>(chainPoints.size());
    ChainPoint* points = chainPoints.data();
    const ChainLink* links = chainLinks.data();
    // ConstraintedPoint::relaxOwnConstraints for one constraint, operation for operation.
    auto relaxLink = [](float& x, float& y, const ChainLink& c) {
        float ox = c.otherPos->x;
        float oy = c.otherPos->y;
        float dx = ox - x;
        float dy = oy - y;
        // Both zero, of either sign: one test instead of two that must both be taken.
        std::uint32_t xBits;
        std::uint32_t yBits;
        std::memcpy(&xBits, &dx, sizeof xBits);
        std::memcpy(&yBits, &dy, sizeof yBits);
        if (((xBits | yBits) & 0x7fffffffu) == 0) {
            dx = 1.0f;
            dy = 1.0f;
        }
        float dist2 = dx * dx + dy * dy;
        if (c.type != Constraint::DISTANCE) {
            if (c.type == Constraint::NOT_LESS_THAN && dist2 >= c.restLength2)
                return;
            if (c.type == Constraint::NOT_MORE_THAN && dist2 <= c.restLength2)
                return;
        }
        float dist = rootOfSquares(dist2);
        // As a branch rather than a max: a rope's links are nearly always longer than 1, and the
        // max would add its latency to every relaxation of the chain.
        float floor = 1.0f;
        if (__builtin_expect(dist > 1.0f, 1))
            floor = opaque(dist);
        float k = (dist - c.restLength) / (floor * c.shareSum);
        x += dx * c.ownShare * k;
        y += dy * c.ownShare * k;
        if (!c.otherPinned) {
            c.otherPos->x = ox - dx * c.otherShare * k;
            c.otherPos->y = oy - dy * c.otherShare * k;
        }
    };
    auto relaxPoint = [&relaxLink, links](ChainPoint& point) {
        if (point.kind == ChainPoint::PINNED) {
            point.pos = point.pin;
        } else if (point.kind != ChainPoint::FREE) {
            float x = point.pos.x;
            float y = point.pos.y;
            if (point.kind == ChainPoint::ONE_LINK) {
                relaxLink(x, y, point.link);
            } else {
                for (int i = point.firstLink; i < point.endLink; ++i)
                    relaxLink(x, y, links[i]);
            }
            point.pos.x = x;
            point.pos.y = y;
        }
    };
    const int lastTime = n - 1 + 2 * (passes - 1);
    for (int t = 0; t <= lastTime; ++t) {
        int lowest = t - (n - 1) > 0 ? (t - (n - 1) + 1) / 2 : 0;
        int highest = t / 2 < passes - 1 ? t / 2 : passes - 1;
        for (int m = lowest; m <= highest; ++m)
            relaxPoint(points[t - 2 * m]);
    }
    for (int i = 0; i < n; ++i)
        *points[i].position = points[i].pos;
}

void ConstraintSystem::relax(int n, int passes)
{
    if (passes <= 0 || n <= 0)
        return;
    if (passes == 1 || !gatherChain(n)) {
        for (int pass = 0; pass < passes; ++pass)
            relaxOnce(n);
        return;
    }
    relaxChain(passes);
}

void ConstraintSystem::update(float dt)
{
    int n = parts->count();
    for (int i = 0; i < n; ++i) {
        if (ConstraintedPoint* p = parts->objectAtIndex(i))
            p->update(dt);
    }
    relax(n, relaxationTimes);
}
