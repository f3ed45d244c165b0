/*
 * A move request stores a target and a velocity, update advances the position until it reaches or
 * passes that target, and the transformation pair shifts drawing by the result.
 */
#include "game/Camera2D.h"

#include <cmath>

#include "graphics/YGLBatch.h"

Camera2D* Camera2D::initWithSpeedandType(float newSpeed, int newType)
{
    speed = newSpeed;
    type = newType;
    return this;
}

void Camera2D::moveToXYImmediate(float x, float y, bool immediate)
{
    target = Vector{x, y};
    if (immediate) {
        pos = target;
        return;
    }
    const Vector d{target.x - pos.x, target.y - pos.y};
    if (type == CAMERA_SPEED_PIXELS) {
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // Already there: no direction to take, and update will not move anyway.
        if (length == 0) {
            offset = Vector{0, 0};
            return;
        }
        offset = Vector{d.x / length * speed, d.y / length * speed};
    } else if (type == CAMERA_SPEED_DELAY) {
        // At speed 2 with 100 pixels to go, the velocity is 200, so the distance takes half a
        // second.
        offset = Vector{d.x * speed, d.y * speed};
    }
}

void Camera2D::update(float delta)
{
    if (pos.x == target.x && pos.y == target.y)
        return;
    pos.x = std::round(offset.x * delta + pos.x);
    pos.y = std::round(offset.y * delta + pos.y);
    const float dx = target.x - pos.x;
    const float dy = target.y - pos.y;
    // An axis still falls short while its remaining distance has the velocity's sign. From 90
    // toward 100 at 200 with delta 0.1, pos.x becomes 110 and dx -10, so both axes snap to the
    // target.
    const bool shortX = (offset.x >= 0 && dx >= 0) || (offset.x < 0 && dx < 0);
    const bool shortY = (offset.y >= 0 && dy >= 0) || (offset.y < 0 && dy < 0);
    if (!shortX || !shortY)
        pos = target;
}

void Camera2D::applyCameraTransformation()
{
    YGLBatch::applyAndPushMatrix(Matrix3x3{{1, 0, 0, 0, 1, 0, -pos.x, -pos.y, 1}});
}

void Camera2D::cancelCameraTransformation()
{
    YGLBatch::popMatrix();
}
