// The frame update of the scroll view and what moves the content: the held touch hand-over,
// bounce, travel to a scroll point and inertia, in that order.
#include <algorithm>
#include <cmath>

#include "math/Geometry.h"
#include "math/MoveVariable.h"
#include "graphics/widgets/ScrollableContainer.h"

namespace {

// Inertia loses this many times dt of itself per frame; an axis whose step falls below the
// minimum stops.
const float INERTIA_DECAY = 2.0f;
const float INERTIA_MIN_STEP = 0.2f;
// Bounce back at BOUNCE_FACTOR × overshoot + BOUNCE_BASE per second.
const float BOUNCE_FACTOR = 5.0f;
const float BOUNCE_BASE = 50.0f;
// Travel to a scroll point at SNAP_FACTOR × distance × moveMultiplier per second, at least
// SNAP_MIN_SPEED.
const float SNAP_FACTOR = 4.0f;
const float SNAP_MIN_SPEED = 100.0f;
// A release this fast or faster travels proportionally faster.
const float FLING_REFERENCE_SPEED = 500.0f;
const float DIRECTION_CONE = 90.0f;

float length(Vector v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Degrees in 0..360.
float angleOf(Vector v)
{
    return angleTo0_360(
        static_cast<float>(std::atan2(static_cast<double>(v.y), static_cast<double>(v.x)) * 180.0 / M_PI));
}

// How far apart two directions are, going round the shorter way: 350° and 10° are 20° apart.
float angleBetween(float a, float b)
{
    float d = std::fabs(a - b);
    d = std::fmod(d, 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

// A point is within the content's range along an axis when it lies between the lowest position
// and 0; 0 itself always is.
bool reachable(float p, float lowest)
{
    return !(p > 0) && !(p < 0 && p < lowest);
}

} // namespace

void ScrollableContainer::update(float dt)
{
    BaseElement::update(dt);

    if (touchDelayTimer > 0) {
        touchDelayTimer -= dt;
        if (touchDelayTimer <= 0) {
            touchDelayTimer = 0;
            heldTouchDelivered = true;
            // The content took the touch: the scroll view stops following it.
            if (BaseElement::processTouchDown(heldTouchX, heldTouchY, heldTouchIndex))
                touchState = TOUCH_IDLE;
        }
    }

    if (heldTouchUpTimer > 0) {
        heldTouchUpTimer -= dt;
        if (heldTouchUpTimer <= 0) {
            heldTouchUpTimer = 0;
            BaseElement::processTouchUp(heldTouchX, heldTouchY, heldTouchIndex);
        }
    }

    if (touchState == TOUCH_IDLE) {
        const Vector lowest = minPosition();
        if (bounceX) {
            const float cx = container->x;
            if (cx > 0)
                moveToPointDeltaSpeed(Vector{0, container->y}, dt, std::fabs(cx) * BOUNCE_FACTOR + BOUNCE_BASE);
            else if (cx < 0 && cx < lowest.x)
                moveToPointDeltaSpeed(Vector{lowest.x, container->y}, dt,
                                      std::fabs(lowest.x - cx) * BOUNCE_FACTOR + BOUNCE_BASE);
        }
        if (bounceY) {
            const float cy = container->y;
            if (cy > 0)
                moveToPointDeltaSpeed(Vector{container->x, 0}, dt, std::fabs(cy) * BOUNCE_FACTOR + BOUNCE_BASE);
            else if (cy < 0 && cy < lowest.y)
                moveToPointDeltaSpeed(Vector{container->x, lowest.y}, dt,
                                      std::fabs(lowest.y - cy) * BOUNCE_FACTOR + BOUNCE_BASE);
        }
    }

    if (movingToScrollPoint) {
        if (!isScrollPoint(targetScrollPoint)) {
            // Nothing to travel to.
            movingToScrollPoint = false;
        } else {
            const Vector p = scrollPoints[targetScrollPoint];
            const Vector c = contentPosition();
            const float distance = length(Vector{p.x - c.x, p.y - c.y});
            const float speed = std::max(SNAP_FACTOR * distance * moveMultiplier, SNAP_MIN_SPEED);
            moveToPointDeltaSpeed(p, dt, speed);
            if (container->x == p.x && container->y == p.y) {
                if (delegate)
                    delegate->scrollableContainerreachedScrollPoint(this, targetScrollPoint);
                movingToScrollPoint = false;
                targetScrollPoint = -1;
                lastTargetScrollPoint = -1;
                inertia = Vector{0, 0};
            }
        }
    }

    if (inertia.x != 0 || inertia.y != 0) {
        inertia.x -= inertia.x * INERTIA_DECAY * dt;
        inertia.y -= inertia.y * INERTIA_DECAY * dt;
        Vector step{inertia.x * dt, inertia.y * dt};
        if (std::fabs(step.x) < INERTIA_MIN_STEP) {
            inertia.x = 0;
            step.x = 0;
        }
        if (std::fabs(step.y) < INERTIA_MIN_STEP) {
            inertia.y = 0;
            step.y = 0;
        }
        moveContainerBy(step);
    }

    if (moveTimer > 0)
        moveTimer -= dt;
}

void ScrollableContainer::moveToPointDeltaSpeed(Vector p, float dt, float speed)
{
    const Vector d{p.x - container->x, p.y - container->y};
    const float len = length(d);
    const Vector u = len > 0 ? Vector{d.x / len, d.y / len} : Vector{0, 0};
    moveVariableToTarget(&container->x, p.x, std::fabs(u.x) * speed, dt);
    moveVariableToTarget(&container->y, p.y, std::fabs(u.y) * speed, dt);
    inertia = Vector{0, 0};
}

Vector ScrollableContainer::moveContainerBy(Vector d)
{
    const Vector old = contentPosition();
    const Vector lowest = minPosition();
    float nx = old.x + d.x;
    float ny = old.y + d.y;
    // Raised to the lowest position first, so a content narrower than the view stays at 0.
    if (!bounceX)
        nx = std::min(std::max(nx, lowest.x), 0.0f);
    if (!bounceY)
        ny = std::min(std::max(ny, lowest.y), 0.0f);
    if (useScrollBounds) {
        nx = std::max(std::min(nx, scrollBoundsMax.x), scrollBoundsMin.x);
        ny = std::max(std::min(ny, scrollBoundsMax.y), scrollBoundsMin.y);
    }
    setContentPosition(Vector{nx, ny});
    return Vector{nx - old.x, ny - old.y};
}

int ScrollableContainer::searchScrollPoint(Vector dir) const
{
    const Vector c = contentPosition();
    const Vector lowest = minPosition();
    const bool anyDirection = dir.x == 0 && dir.y == 0;
    const float dirAngle = angleOf(dir);
    int best = -1;
    float bestDistance = 9999999.0f;
    for (int i = 0; i < scrollPointsCount; i++) {
        const Vector p = scrollPoints[i];
        if (!reachable(p.x, lowest.x) || !reachable(p.y, lowest.y))
            continue;
        const Vector toPoint{p.x - c.x, p.y - c.y};
        const float d = length(toPoint);
        if (d >= bestDistance)
            continue;
        if (anyDirection || angleBetween(angleOf(toPoint), dirAngle) <= DIRECTION_CONE) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void ScrollableContainer::calculateNearsetScrollPointInDirection(Vector dir)
{
    int best = scrollPoints ? searchScrollPoint(dir) : -1;
    if (best < 0 && scrollPoints && (dir.x != 0 || dir.y != 0))
        best = searchScrollPoint(Vector{0, 0});

    targetScrollPoint = best;
    if (best < 0) {
        // No point in the content's range: the content stays where it is.
        movingToScrollPoint = false;
    } else {
        const Vector p = scrollPoints[best];
        if (best != lastTargetScrollPoint && delegate)
            delegate->scrollableContainerchangedTargetScrollPoint(this, best);
        const Vector c = contentPosition();
        const float diff = angleTo0_360(angleOf(inertia) - angleOf(Vector{p.x - c.x, p.y - c.y}));
        if (diff < DIRECTION_CONE) {
            const float s = length(inertia) / FLING_REFERENCE_SPEED;
            moveMultiplier = s < 1 ? 1.0f : s;
        } else {
            moveMultiplier = 0.5f;
        }
    }
    lastTargetScrollPoint = targetScrollPoint;
}
