#include "game/gadgets/Fan.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/media/SoundMgr.h"
#include "math/Geometry.h"
#include "graphics/YGLBatch.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/texture/Texture2D.h"
#include "game/ResourceIds.h"


namespace {

// The art covers a reach of this many pixels.
constexpr float ART_REACH = 150.0f;
// A drag must sweep more than this either way before the fan follows it.
constexpr float DRAG_THRESHOLD = 15.0f;
// The drawn cone: slices of at most this many degrees, each cut into rings.
constexpr double AIR_SLICE = 5.0;
constexpr int AIR_RINGS = 4;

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

bool FanAir::holds(float px, float py) const
{
    const float dx = px - apex.x;
    const float dy = py - apex.y;
    const float a = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / M_PI);
    const double rel = angleTo0_360(a - rotation + 90.0f);
    const double half = opening * 0.5;
    if (!(rel < half || rel > 360.0 - half))
        return false;
    return std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) <= reach;
}

FanAir Fan::air() const
{
    return FanAir{Vector{x + rotationCenterX, y + rotationCenterY}, angleTo0_360(rotation), angleLength, length};
}

void Fan::draw()
{
    calculateTopLeft(this);
    const FanAir a = air();
    // A cone of no angle or no reach holds nothing and shows nothing; past a full turn it is a disc.
    const double opening = std::min(a.opening, 360.0);
    if (!visible || color.a == 0 || !(opening > 0) || !(a.reach > 0) || !texture || !hasQuad(quadToDraw))
        return;
    const int slices = std::max(1, static_cast<int>(std::ceil(opening / AIR_SLICE)));
    // Corner (slice edge i, ring k): on the edge at angle first + i steps, k quarters of the reach
    // out; in the picture, i parts across from its left and k quarters up from its foot.
    const double first = a.rotation - 90.0 - opening * 0.5;
    auto corner = [&](int i, int k, Vector& point, Vector& unit) {
        const double angle = (first + opening * i / slices) * M_PI / 180.0;
        const double r = a.reach * k / AIR_RINGS;
        point = Vector{static_cast<float>(a.apex.x + r * std::cos(angle)),
                       static_cast<float>(a.apex.y + r * std::sin(angle))};
        unit = Vector{static_cast<float>(i) / static_cast<float>(slices),
                      1.0f - static_cast<float>(k) / static_cast<float>(AIR_RINGS)};
    };
    static std::vector<Vector> points, units; // main thread only; kept from frame to frame
    points.assign(static_cast<size_t>(slices) * AIR_RINGS * 6, Vector{});
    units.assign(points.size(), Vector{});
    size_t n = 0;
    const int cell[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 1}, {1, 0}};
    for (int i = 0; i < slices; ++i)
        for (int k = 0; k < AIR_RINGS; ++k)
            for (const auto& c : cell) {
                corner(i + c[0], k + c[1], points[n], units[n]);
                ++n;
            }
    pushDrawColor();
    texture->drawQuadOnTriangles(quadToDraw, points.data(), units.data(), static_cast<int>(n));
    YGLBatch::popColor();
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

void Fan::advanceTurn(float delta)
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
    rotation = angleTo0_360(rotation);
    return air().holds(px, py);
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
