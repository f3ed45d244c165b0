/*
 * Draws a rope's hook in layers, with an optional catching circle, track, gun, wheel and spider.
 * Setup order matters: position, gun, kickable and unbreakable have to be set before setRadius,
 * which picks the hook art and lays out the circle, and setMoveLengthVerticalOffset also works
 * from the position. In a frame drawBack paints what lies under the rope and draw paints the rope
 * and what lies over it. A radius of -1 means no circle throughout.
 */
#include "game/elements/Grab.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdio>

#include "graphics/Drawing.h"
#include "graphics/element/Image.h"
#include "graphics/widgets/HorizontallyTiledImage.h"
#include "game/ResourceIds.h"
#include "game/physics/Bungee.h"
#include "platform/gl/GLCalls.h"

namespace {

// A radius this small still gets a readable circle.
constexpr float SMALL_RADIUS = 16.0f;
constexpr int SMALL_RADIUS_POINTS = 8;
constexpr float CIRCLE_FADE_PER_SECOND = 3.75f;
// The track's end caps reach 34 px past the hook's first position.
constexpr float TRACK_CAP = 34.0f;
constexpr float TRACK_EXTRA = 70.0f;
// A kicked hook is drawn behind its layers 40 % of the way to the rope's head.
constexpr float KICKED_BACK_SHARE = 0.4f;

int quad(int resource, int index)
{
    return (resource << 16) | index;
}

// A map value that is not finite or absurdly large.
bool unusable(float v, float limit)
{
    // Negative values pass on purpose: a radius of -1 means no circle, and a negative track length
    // keeps a grab kickable.
    return !std::isfinite(v) || v > limit;
}

} // namespace

Grab* Grab::init()
{
    BaseElement::init();
    rope = nullptr;
    gun = false;
    gunFired = false;
    wheelTouchIndex = -1;
    invisible = false;
    kicked = false;
    unbreakable = false;
    return this;
}

void Grab::dealloc()
{
    circleVertices.clear();
    circleVertices.shrink_to_fit();
    destroyRope();
    GameObject::dealloc();
}

void Grab::removeChildElement(BaseElement* child)
{
    if (child)
        removeChild(child);
}

void Grab::makeLayerImages()
{
    // Reads radius and unbreakable, so both have to be up to date; setRadius stores the radius
    // before calling here. Grabs with a circle use the automatic hook's art.
    const int resource = unbreakable ? (radius == -1 ? SET_IMG_OBJ_HOOK_03 : SET_IMG_OBJ_HOOK_AUTO_2)
                                     : (radius == -1 ? SET_IMG_OBJ_HOOK_01 : SET_IMG_OBJ_HOOK_AUTO);
    // The old layers go first, so that a second call replaces them instead of stacking children.
    removeChildElement(baseImage);
    removeChildElement(frontImage);
    baseImage = Image::createWithQuad(quad(resource, 0));
    baseImage->doRestoreCutTransparency();
    frontImage = Image::createWithQuad(quad(resource, 1));
    for (Image* image : {baseImage, frontImage}) {
        image->setAnchors(CENTER);
        addChild(image);
        // Drawn one by one by drawBack and draw, never through the child list.
        image->visible = false;
    }
}

void Grab::setRadius(float r)
{
    if (unusable(r, MAX_RADIUS)) {
        std::fprintf(stderr, "Grab: radius %g is refused (at most %g px); the grab has no circle\n", r, MAX_RADIUS);
        r = -1;
    }
    radius = r;
    // A gun keeps the radius but gets neither hook layers nor circle points.
    if (gun)
        return;
    if (!kickable)
        makeLayerImages();
    if (r == -1)
        return;
    circleAlpha = 1;
    circleFading = false;
    if (r < SMALL_RADIUS) {
        circleVertexCount = SMALL_RADIUS_POINTS;
    } else {
        // Rounded up to an even count because GL_LINES takes the points in pairs: a radius of 50
        // gives 25 and then 26, one of 100 gives 50.
        const int n = static_cast<int>(r) / 2;
        circleVertexCount = n + n % 2;
    }
    circleVertices.assign(static_cast<size_t>(circleVertexCount), Vector{0, 0});
    // The points are in scene coordinates, so moving the grab leaves the circle behind until
    // reCalcCircle runs.
    calcCircle(x, y, r, r, circleVertexCount, circleVertices.data());
}

void Grab::reCalcCircle()
{
    if (circleVertexCount > 0 && static_cast<size_t>(circleVertexCount) <= circleVertices.size())
        calcCircle(x, y, radius, radius, circleVertexCount, circleVertices.data());
}

void Grab::setMoveLengthVerticalOffset(float length, bool vertical, float offset)
{
    if (unusable(length, MAX_TRACK_LENGTH)) {
        std::fprintf(stderr, "Grab: track length %g is refused (at most %g px); the grab has no track\n", length,
                     MAX_TRACK_LENGTH);
        // Zero is not negative, so a refused length also ends kickable further down.
        length = 0;
    }
    if (!std::isfinite(offset) || std::fabs(offset) > MAX_TRACK_LENGTH) {
        std::fprintf(stderr, "Grab: track offset %g is refused; the track starts at the grab\n", offset);
        offset = 0;
    }
    moveLength = length;
    moveVertical = vertical;
    moveOffset = offset;

    if (length > 0) {
        // The track goes with the idle hook that holds it.
        removeChildElement(hookHeld);
        removeChildElement(hookIdle);

        track = HorizontallyTiledImage::createWithResID(SET_IMG_OBJ_HOOK_MOVABLE, false);
        track->setTileHorizontallyLeftCenterRight(quad(SET_IMG_OBJ_HOOK_MOVABLE, 0), quad(SET_IMG_OBJ_HOOK_MOVABLE, 2),
                                                  quad(SET_IMG_OBJ_HOOK_MOVABLE, 1));
        // For a length of 200 the track is 270 px wide: 34 px before the hook's first position and
        // 36 px past its last. The turning point, counted from the centre, is then 34 - 135 =
        // -101.
        track->width = length + TRACK_EXTRA;
        // Turned about a point 34 px from its left end, where the hook's first position is.
        track->rotationCenterX = TRACK_CAP - std::round(track->width / 2);
        track->x = -TRACK_CAP;

        hookHeld = Image::createWithQuad(quad(SET_IMG_OBJ_HOOK_MOVABLE, 3));
        hookIdle = Image::createWithQuad(quad(SET_IMG_OBJ_HOOK_MOVABLE, 4));
        for (Image* hook : {hookHeld, hookIdle}) {
            hook->visible = false;
            hook->setAnchors(CENTER);
            addChild(hook);
        }
        // Both hooks are hidden children, so drawBack has to draw the track directly; that also
        // keeps it on screen while the held hook is shown.
        hookIdle->addChild(track);

        if (vertical) {
            track->rotation = 90;
            track->y = -offset;
            // The offset is how far along the track the grab starts. At y = 300 with length 200
            // and offset 50, the hook can travel from 250 to 450.
            minPos = y - offset;
            maxPos = y + length - offset;
            hookIdle->rotation = 90;
            hookHeld->rotation = 90;
        } else {
            minPos = x - offset;
            maxPos = x + length - offset;
            track->x = -TRACK_CAP - offset;
        }
        track->anchor = LEFT | VCENTER;
        // The track keeps parent anchor -1: it lies in scene coordinates.
        track->x += x;
        // Added last, once the local offsets are in place. It uses the grab's position at this
        // moment, so a later move of the grab does not carry the track along.
        track->y += y;
        track->visible = false;
    }
    // No finger holds the hook, so draw picks the idle picture.
    moveTouchIndex = -1;

    // Only a negative length keeps a grab kickable. One that stops being kickable here gets the
    // hook that setRadius left out for it.
    if (length >= 0 && kickable) {
        kickable = false;
        if (!gun)
            makeLayerImages();
    }
}

void Grab::setRope(Bungee* newRope)
{
    retainInto(rope, newRope);
    // A grab with a rope has no catching radius. The circle's points are kept, so a circle that is
    // fading can still be drawn.
    radius = -1;
    if (hasSpider)
        spiderActive = true;
}

void Grab::destroyRope()
{
    releaseAndClear(rope);
}

void Grab::handleWheelTouch(Vector p)
{
    wheelTouch = p;
}

void Grab::update(float delta)
{
    GameObject::update(delta, -1.0f);
    if (gun && gunFired && gunCup)
        gunCup->update(delta);
    if (circleFading) {
        // From full alpha the circle is gone in about 0.27 s. The radius is dropped only then,
        // which stops drawBack from drawing it.
        circleAlpha -= CIRCLE_FADE_PER_SECOND * delta;
        if (circleAlpha <= 0) {
            radius = -1;
            circleFading = false;
        }
    }
}

void Grab::drawBack()
{
    if (invisible)
        return;
    if (kickable && kicked && rope) {
        const Vector head = rope->head->pos;
        // This moves the grab itself, not just the picture. With the hook at 100 and the rope's
        // head at 200 the back layer is drawn at 140, then draw sets the position to 200. Calling
        // drawBack twice before draw would creep further towards the head.
        x = KICKED_BACK_SHARE * head.x + (1 - KICKED_BACK_SHARE) * x;
        y = KICKED_BACK_SHARE * head.y + (1 - KICKED_BACK_SHARE) * y;
    }
    if (gun)
        return;
    calculateTopLeft(this);
    // A track takes the place of the base layer, just as its hook takes the place of the front
    // layer in draw.
    if (moveLength > 0) {
        if (track)
            track->draw();
    } else if (baseImage) {
        baseImage->draw();
    }
    // GLES 2.0 has no texturing switch: the solid program draws the circle without a texture.
    if ((radius != -1 || circleFading) && circleVertexCount > 0) {
        const RGBAColor colour = darkPack ? RGBAColor{70 / 255.0f, 95 / 255.0f, 168 / 255.0f, 0.6f * circleAlpha}
                                          : RGBAColor{0.2f, 0.5f, 0.9f, 0.4f * circleAlpha};
        drawGrabCircle(this, circleVertexCount, colour);
    }
}

void Grab::draw()
{
    if (invisible)
        return;
    if (kickable && kicked && rope) {
        x = rope->head->pos.x;
        y = rope->head->pos.y;
    }
    // preDraw and postDraw are called directly around the parts, so that the rope can go between
    // layers in a fixed order.
    preDraw();
    if (gun) {
        if (gunBase)
            gunBase->draw();
        // The barrel disappears once the gun has fired; the base and the front stay.
        if (gunBarrel && !gunFired)
            gunBarrel->draw();
    }
    // Between the back layer and the front one: the hook holds the rope.
    if (rope)
        rope->draw();
    if (gun && gunFront)
        gunFront->draw();
    if (moveLength > 0) {
        Image* hook = moveTouchIndex == -1 ? hookIdle : hookHeld;
        if (hook)
            hook->draw();
    } else if (frontImage) {
        frontImage->draw();
    }
    if (wheel && wheelImage)
        wheelImage->draw();
    postDraw();
}

void Grab::drawSpider()
{
    if (spider)
        spider->draw();
}

void Grab::drawGunCup()
{
    // The blending for premultiplied colours is set here because the cup is drawn in a call of its
    // own and cannot count on the state left by draw.
    glCalls.blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (gunCup)
        gunCup->draw();
}

void drawGrabCircle(Grab* grab, int count, RGBAColor colour)
{
    // A count beyond the stored points would make the polygon call read past the end of the
    // vector.
    if (!grab || count <= 0 || static_cast<size_t>(count) > grab->circleVertices.size())
        return;
    glLineWidth(4);
    // GL_LINES joins points 0 and 1, 2 and 3 and so on, which leaves gaps: 26 points make a dashed
    // circle of 13 strokes.
    drawSolidPolygonWOBorder(grab->circleVertices.data(), count, colour, GL_LINES);
    // Line width is shared GL state, so it goes back to 1 for whatever draws lines next.
    glLineWidth(1);
}
