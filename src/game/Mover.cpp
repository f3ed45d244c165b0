/*
 * Walks pos along a closed ring of points and turns angle beside it. offset is the velocity toward
 * path[targetPoint]; it is worked out again when the target changes, and update only applies it.
 * Passing a point snaps pos onto it, keeps the surplus time in overflow and moves the target on.
 * The order of calls is init for the capacity, then the points, then start, then update once per
 * step.
 */
#include "game/Mover.h"

#include <cmath>

#include "framework/YArray.h"
#include "framework/YString.h"

void Mover::dealloc()
{
    delete[] moveSpeeds;
    delete[] path;
    moveSpeeds = nullptr;
    path = nullptr;
    YObject::dealloc();
}

Mover* Mover::initWithPathCapacityMoveSpeedRotateSpeed(int capacity, int moveSpeed, int rotateSpeed)
{
    pathLen = 0;
    pathCapacity = capacity;
    this->rotateSpeed = static_cast<float>(rotateSpeed);
    paused = false;
    reverse = false;
    overflow = 0.0f;
    if (capacity >= 1) {
        moveSpeeds = new float[capacity];
        path = new Vector[capacity]();
        for (int i = 0; i < capacity; ++i)
            moveSpeeds[i] = static_cast<float>(moveSpeed);
    }
    return this;
}

void Mover::addPathPoint(Vector p)
{
    if (pathLen < pathCapacity)
        path[pathLen++] = p;
}

// pos lands on the target itself, so offset becomes zero; the next update moves nothing and just
// picks the following point.
void Mover::jumpToPoint(int index)
{
    if (index < 0 || index >= pathLen)
        return;
    targetPoint = index;
    pos = path[index];
    calculateOffset();
}

void Mover::setMoveSpeed(float speed)
{
    for (int i = 0; i < pathCapacity; ++i)
        moveSpeeds[i] = speed;
}

void Mover::setMoveSpeedforPoint(float speed, int index)
{
    if (index >= 0 && index < pathCapacity)
        moveSpeeds[index] = speed;
}

void Mover::setRotateSpeed(float speed)
{
    rotateSpeed = speed;
}

void Mover::setMoveReverse(bool value)
{
    reverse = value;
}

void Mover::setPathFromStringandStart(YString* text, Vector start)
{
    if (!text)
        return;
    int length = text->length();
    if (length >= 1 && text->characterAtIndex(0) == U'R') {
        bool clockwise = length >= 2 && text->characterAtIndex(1) == U'C';
        int radius = length >= 3 ? text->substringFromIndex(2)->intValue() : 0;
        int k = radius / 2;
        if (k < 1)
            return;
        float step = static_cast<float>(2.0 * 3.14159265358979323846 / static_cast<double>(k));
        if (!clockwise)
            step = -step;
        float a = 0.0f;
        float n = static_cast<float>(radius);
        // "RC8" gives 4 points a quarter turn apart: start plus (8, 0), (0, 8), (-8, 0) and (0,
        // -8), clockwise with y pointing down. The start itself is not on the path.
        for (int i = 0; i < k; ++i) {
            addPathPoint(Vector{start.x + n * std::cos(a), start.y + n * std::sin(a)});
            a += step;
        }
        return;
    }
    addPathPoint(start);
    if (length >= 1 && text->characterAtIndex(length - 1) == U',')
        text = text->substringToIndex(length - 1);
    YString* comma = YString::createWithAscii(",", 1);
    YArray<YString>* parts = text->componentsSeparatedByString(comma);
    int count = parts ? parts->count() : 0;
    for (int i = 0; i < count; i += 2) {
        YString* dx = parts->objectAtIndex(i);
        // An odd count leaves the last dy at 0: from start (100, 100), "50,0,20" adds (150, 100)
        // and (120, 100).
        YString* dy = i + 1 < count ? parts->objectAtIndex(i + 1) : nullptr;
        addPathPoint(Vector{start.x + (dx ? dx->floatValue() : 0.0f),
                            start.y + (dy ? dy->floatValue() : 0.0f)});
    }
}

void Mover::start()
{
    if (pathLen < 1)
        return;
    if (pathLen == 1) {
        // No segment: the mover stays on its one point and only rotates.
        pos = path[0];
        targetPoint = 0;
        offset = Vector{0.0f, 0.0f};
        return;
    }
    if (reverse) {
        pos = path[pathLen - 1];
        targetPoint = pathLen - 2;
    } else {
        pos = path[0];
        targetPoint = 1;
    }
    calculateOffset();
}

void Mover::pause()
{
    paused = true;
}

void Mover::unpause()
{
    paused = false;
}

// The speed is that of the point being approached. From (0, 0) to (30, 40) at speed 100 the length
// is 50 and offset becomes (60, 80).
void Mover::calculateOffset()
{
    if (targetPoint < 0 || targetPoint >= pathLen) {
        offset = Vector{0.0f, 0.0f};
        return;
    }
    Vector d = {path[targetPoint].x - pos.x, path[targetPoint].y - pos.y};
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Standing on the target: update sees it reached before moving, so the offset is unused;
    // zero keeps it a number.
    if (length == 0.0f) {
        offset = Vector{0.0f, 0.0f};
        return;
    }
    float inverse = 1.0f / length;
    float speed = moveSpeeds[targetPoint];
    offset = Vector{d.x * inverse * speed, d.y * inverse * speed};
}

// Wrapping at either end is what closes the ring.
void Mover::advanceTarget()
{
    if (reverse) {
        targetPoint = targetPoint <= 0 ? pathLen - 1 : targetPoint - 1;
    } else {
        ++targetPoint;
        if (targetPoint >= pathLen)
            targetPoint = 0;
    }
    calculateOffset();
}

void Mover::update(float delta)
{
    if (paused)
        return;
    if (pathLen >= 1 && targetPoint >= 0 && targetPoint < pathLen) {
        Vector t = path[targetPoint];
        // Exact comparison works because arriving assigns the point itself to pos.
        bool reached = pos.x == t.x && pos.y == t.y;
        if (!reached && (offset.x != 0.0f || offset.y != 0.0f)) {
            float dt = delta;
            if (overflow != 0.0f) {
                dt = overflow + delta;
                overflow = 0.0f;
            }
            pos.x = dt * offset.x + pos.x;
            pos.y = dt * offset.y + pos.y;
            float dx = t.x - pos.x;
            float dy = t.y - pos.y;
            // An axis is short while the distance left still points along the velocity; one axis
            // past the point is enough to arrive.
            bool shortX = (offset.x >= 0.0f && dx >= 0.0f) || (offset.x < 0.0f && dx < 0.0f);
            bool shortY = (offset.y >= 0.0f && dy >= 0.0f) || (offset.y < 0.0f && dy < 0.0f);
            if (!(shortX && shortY)) {
                float beyond = std::sqrt(dx * dx + dy * dy);
                float speed = std::sqrt(offset.x * offset.x + offset.y * offset.y);
                // With 5 px too far at 100 px/s, overflow is 0.05, so a next step of 0.1 s moves
                // for 0.15 s at the new segment's velocity.
                overflow = beyond / speed;
                pos = t;
                reached = true;
            }
        }
        if (reached)
            advanceTarget();
    }
    // Takes delta alone, without the overflow, and goes on when there is no path to walk.
    if (rotateSpeed != 0.0f)
        angle += static_cast<double>(rotateSpeed * delta);
}
