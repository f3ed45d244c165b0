// Drawing: preDraw lays the element out and pushes its transform, colour and blend state;
// postDraw draws the children and restores what preDraw changed.
#include <GLES2/gl2.h>

#include <cmath>

#include "graphics/YGLBatch.h"
#include "graphics/element/BaseElement.h"
#include "platform/gl/GLCalls.h"

namespace {

struct BlendFactors {
    GLenum src;
    GLenum dst;
};

// By blending mode 0 to 3.
const BlendFactors blendFactors[4] = {
    {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
    {GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
    {GL_SRC_ALPHA, GL_ONE},
    {GL_ONE, GL_ONE},
};

// Finds the mode by asking GL for its current factors. The alpha pair is enough, as glBlendFunc
// sets colour and alpha factors alike. A pair outside the table gives BLENDING_INHERIT, for which
// postDraw sets no blend function.
int8_t currentBlendingMode()
{
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &src);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &dst);
    for (int8_t mode = 0; mode < 4; mode++) {
        if (static_cast<GLenum>(src) == blendFactors[mode].src && static_cast<GLenum>(dst) == blendFactors[mode].dst)
            return mode;
    }
    return BLENDING_INHERIT;
}

// The 2×2 part of an affine matrix, applied after `m`: m × [a c; b d].
Matrix3x3 timesLinear(const Matrix3x3& m, float a, float b, float c, float d)
{
    return matrixMultiply(m, Matrix3x3{{a, b, 0, c, d, 0, 0, 0, 1}});
}

// Matrices are stored column by column, so the offset sits in elements 6 and 7. Multiplied on the
// right, it acts on a point before m does.
Matrix3x3 timesTranslation(const Matrix3x3& m, float tx, float ty)
{
    return matrixMultiply(m, Matrix3x3{{1, 0, 0, 0, 1, 0, tx, ty, 1}});
}

} // namespace

// The rotation centre is not tested, because alone it moves nothing.
bool BaseElement::hasTransform() const
{
    return rotation != 0 || scaleX != 1 || scaleY != 1 || translateX != 0 || translateY != 0 || skewX != 0 ||
           skewY != 0;
}

// Each step multiplies on the right, so a point meets them in reverse: translation, minus the
// pivot, scale, skew, rotation, plus the pivot. For a 100 by 50 element at (0, 0) with scale 2 the
// pivot is (50, 25), and the corner (0, 0) goes to (-50, -25). With translateX 10 it goes to (-30,
// -25), a shift of 20.
Matrix3x3 BaseElement::transformMatrix() const
{
    Matrix3x3 m = matrixIdentity();
    const bool rotated = rotation != 0;
    const bool skewed = skewX != 0 || skewY != 0;
    const bool scaled = scaleX != 1 || scaleY != 1;
    if (rotated || skewed || scaled) {
        const float cx = drawX + width * 0.5f + rotationCenterX;
        const float cy = drawY + height * 0.5f + rotationCenterY;
        m = timesTranslation(m, cx, cy);
        if (rotated) {
            const double theta = rotation * M_PI / 180.0;
            const float c = static_cast<float>(std::cos(theta));
            const float s = static_cast<float>(std::sin(theta));
            // At 90 degrees c is 0 and s is 1, so (1, 0) goes to (0, 1): clockwise where y points
            // down.
            m = timesLinear(m, c, s, -s, c);
        }
        // Equal skewX and skewY turn the element just as a rotation by that angle would.
        if (skewed) {
            const double a = skewX * M_PI / 180.0;
            const double b = skewY * M_PI / 180.0;
            const double cosA = std::cos(a), cosB = std::cos(b);
            const double sinA = std::tan(a) * cosA, sinB = std::tan(b) * cosB;
            // (x, y) -> (x cos b - y sin a, x sin b + y cos a)
            m = timesLinear(m, static_cast<float>(cosB), static_cast<float>(sinB), static_cast<float>(-sinA),
                            static_cast<float>(cosA));
        }
        if (scaled)
            m = timesLinear(m, scaleX, 0, 0, scaleY);
        m = timesTranslation(m, -cx, -cy);
    }
    // Inside the rotation and scale: a rotated element's translation turns with it.
    if (translateX != 0 || translateY != 0)
        m = timesTranslation(m, translateX, translateY);
    return m;
}

void BaseElement::preDraw()
{
    // Must come first: transformMatrix takes its pivot from drawX and drawY. The parent has to be
    // laid out already in this frame.
    calculateTopLeft(this);

    pushedMatrix_ = hasTransform();
    if (pushedMatrix_)
        YGLBatch::applyAndPushMatrix(transformMatrix());

    // Taken after the push, so the hit test sees this element's own transform on top of the
    // inherited ones.
    if (touchMode & YTOUCH_SELF)
        touchMatrix = YGLBatch::getMatrix();

    pushDrawColor();

    if (blendingMode != BLENDING_INHERIT) {
        // Read before the function changes. Elements that inherit skip this GL query.
        savedBlendingMode = currentBlendingMode();
        if (blendingMode == BLENDING_OFF)
            glDisable(GL_BLEND);
        else if (blendingMode >= 0 && blendingMode < 4)
            glCalls.blendFunc(blendFactors[blendingMode].src, blendFactors[blendingMode].dst);
    }
}

void BaseElement::pushDrawColor() const
{
    // Works on a copy, so color keeps its plain values: white at alpha 0.5 is pushed as 0.5 in all
    // four channels.
    RGBAColor c = color;
    if (premultiplyColor) {
        c.r *= c.a;
        c.g *= c.a;
        c.b *= c.a;
    }
    YGLBatch::applyAndPushColor(c);
}

// Does not clear pushedMatrix_, so it may run just once for each preDraw.
void restoreTransformations(BaseElement* element)
{
    if (element->pushedMatrix_)
        YGLBatch::popMatrix();
}

void BaseElement::postDraw()
{
    // Pop exactly what preDraw pushed, once each, whatever the fields say by now.
    const bool transformChildren = passTransformationsToChildren;
    const bool colorChildren = passColorToChildren;
    // Popping before the loop makes the children draw under the parent's matrix instead of this
    // element's.
    if (!transformChildren)
        restoreTransformations(this);
    if (!colorChildren)
        YGLBatch::popColor();

    const int n = children->count();
    for (int i = 0; i < n; i++) {
        BaseElement* child = children->objectAtIndex(i);
        if (child && child->visible)
            child->draw();
    }

    if (transformChildren)
        restoreTransformations(this);
    // preDraw pushes a colour unconditionally, so exactly one of the two popColor calls must run;
    // the matrix pop depends on pushedMatrix_.
    if (colorChildren)
        YGLBatch::popColor();

    // Restored after the children, which is how the mode reaches those that inherit.
    if (blendingMode != BLENDING_INHERIT) {
        if (blendingMode == BLENDING_OFF)
            glEnable(GL_BLEND);
        if (savedBlendingMode >= 0 && savedBlendingMode < 4)
            glCalls.blendFunc(blendFactors[savedBlendingMode].src, blendFactors[savedBlendingMode].dst);
    }
}

void BaseElement::draw()
{
    preDraw();
    postDraw();
}

// Follows the matrix steps of preDraw and postDraw but leaves colour and blending alone. The
// matrix stack must hold what it would hold for a real draw. Invisible children are skipped and
// keep their old layout.
void BaseElement::layOutUndrawn()
{
    calculateTopLeft(this);
    const int n = children->count();
    const bool self = (touchMode & YTOUCH_SELF) != 0;
    const bool transformChildren = passTransformationsToChildren && n > 0;
    // Only a touch area or children that inherit it read the matrix: most elements are leaves
    // that never would.
    const bool pushed = (self || transformChildren) && hasTransform();
    if (pushed)
        YGLBatch::applyAndPushMatrix(transformMatrix());
    if (self)
        touchMatrix = YGLBatch::getMatrix();
    // This pop and the one after the loop have opposite conditions, so a pushed matrix is popped
    // exactly once.
    if (pushed && !transformChildren)
        YGLBatch::popMatrix();
    for (int i = 0; i < n; i++) {
        BaseElement* child = children->objectAtIndex(i);
        if (child && child->visible)
            child->layOutUndrawn();
    }
    if (pushed && transformChildren)
        YGLBatch::popMatrix();
}
