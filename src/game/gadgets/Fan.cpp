#include "game/gadgets/Fan.h"

#include <cmath>

#include "framework/media/SoundMgr.h"
#include "math/Geometry.h"
#include "graphics/element/QuadPlacement.h"
#include "game/ResourceIds.h"


namespace {

// The art covers a reach of this many pixels.
constexpr float ART_REACH = 150.0f;
// A drag must sweep more than this either way before the fan follows it.
constexpr float DRAG_THRESHOLD = 15.0f;

// The three-argument normalisation of a turn: whole turns off, then a negative angle lifted once.
// fmod gives the exact remainder that repeated subtraction of 360 would reach, and ends on
// values no loop would.
float wrapAngle(float a)
{
    float r = std::fmod(a, 360.0f) + 0.0f; // + 0: -0 becomes 0
    if (r < 0)
        r += 360.0f;
    return r;
}

} // namespace

float distanceBetweenAngles(float a, float b)
{
    const float d = std::fabs(wrapAngle(a) - wrapAngle(b));
    return d > 180.0f ? 360.0f - d : d;
}

Fan* Fan::createNew(float angle, float newAngleLength, float newLength)
{
    Fan* fan = alloc();
    fan->initWithTexture(textureForResource(SET_IMG_OBJ_FAN));
    // Each bound belongs to the wider cone.
    int quad = 0;
    if (newAngleLength < 100)
        quad = 3;
    else if (newAngleLength < 145)
        quad = 2;
    else if (newAngleLength < 190)
        quad = 1;
    fan->setDrawQuad(quad);
    fan->angleLength = newAngleLength;
    fan->dragged = false;
    const float a = angleTo0_360(angle);
    fan->initialAngle = a;
    fan->rotation = a;
    fan->destAngle = a;
    fan->startAngle = a;
    fan->anchor = CENTER;
    fan->length = newLength;
    fan->scaleX = fan->scaleY = newLength / ART_REACH;
    fan->touchIndex = -1;
    fan->rotating = false;
    fan->autorelease();
    return fan;
}

float Fan::getRotateAngleForStartEndCenter(Vector start, Vector end, Vector center)
{
    const double a = std::atan2(static_cast<double>(end.y - center.y), static_cast<double>(end.x - center.x));
    const double b = std::atan2(static_cast<double>(start.y - center.y), static_cast<double>(start.x - center.x));
    return static_cast<float>((a - b) * 180.0 / M_PI);
}

void Fan::draw()
{
    calculateTopLeft(this);
    GameObject::draw();
}

void Fan::handleTouch(Vector p)
{
    touchStart = p;
    dragAngle = 0;
}

void Fan::handleRotate(Vector p)
{
    const float d = angleTo0_360(getRotateAngleForStartEndCenter(touchStart, p, Vector{x, y}));
    dragAngle = angleTo0_360(dragAngle + d);
    if (rotating) {
        rotation += d;
    } else if (dragAngle > DRAG_THRESHOLD && dragAngle < 360.0f - DRAG_THRESHOLD) {
        // The fan jumps by everything swept so far, then follows the finger.
        rotating = true;
        rotation += dragAngle;
    }
    dragged = true;
    touchStart = p;
    rotateWithBB(rotation);
}

void Fan::handleRotateFinal(Vector)
{
    const float r = wrapAngle(rotation);
    rotation = r;
    const float base = static_cast<float>(static_cast<int>(initialAngle) % 90);
    startAngle = r;
    const float steps = std::round((r - base) / 90.0f); // halves away from zero
    destAngle = angleTo0_360(base + 90.0f * steps);
}

void Fan::endTouch()
{
    dragged = false;
}

void Fan::setDestAngle(float a)
{
    startAngle = rotation;
    destAngle = angleTo0_360(a);
}

void Fan::playSound()
{
    uint32_t& turn = soundTurn ? *soundTurn : ownSoundTurn;
    if (soundMgr)
        soundMgr->play(SET_SND_FAN1 + static_cast<int>(turn % 3), 0, 1.0f);
    turn++;
}

void Fan::update(float delta, float, bool)
{
    if (dragged)
        return;
    float rot = rotation;
    float dest = destAngle;
    const float up = angleTo0_360(rot - dest);
    const float down = angleTo0_360(dest - rot);
    float next;
    if (up > down) {
        // Toward increasing angles.
        if (dest < rot)
            dest += 360.0f;
        if (dest <= rot)
            return;
        next = rot + calcRotationSpeed() * delta;
        if (next > dest) {
            next = dest;
            startAngle = angleTo0_360(dest);
        }
    } else {
        // Toward decreasing angles, also for a half-turn.
        if (dest > rot)
            rot += 360.0f;
        if (rot <= dest)
            return;
        next = rot - calcRotationSpeed() * delta;
        if (next < dest) {
            next = dest;
            startAngle = angleTo0_360(dest);
        }
    }
    rotation = angleTo0_360(next);
}

bool Fan::intersect(float px, float py)
{
    const float dx = px - (x + rotationCenterX);
    const float dy = py - (y + rotationCenterY);
    const float a = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / M_PI);
    rotation = angleTo0_360(rotation);
    const double rel = angleTo0_360(a - rotation + 90.0f);
    const double half = angleLength * 0.5;
    if (!(rel < half || rel > 360.0 - half))
        return false;
    return std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) <= length;
}

float Fan::calcRotationSpeed()
{
    const float total = distanceBetweenAngles(startAngle, destAngle);
    if (total == 0)
        return 54.0f;
    const float covered = distanceBetweenAngles(startAngle, rotation);
    const double t = covered / total;
    return static_cast<float>(270.0 * (0.2 + 9.2 * t - 9.2 * t * t));
}
