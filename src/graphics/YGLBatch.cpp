/*
 * Composes transformations and tints on the CPU in one process-wide object, so that a draw can
 * fetch a finished matrix and colour. The static operations read or change the top of a stack, and
 * getGLMatrix joins the top matrix to the projection. Pushes and pops must balance. The projection
 * is not recomputed per draw, so setDefaultProjectionAndColor has to run again after the screen
 * size or offset changes; it also discards whatever was on both stacks.
 */
#include "graphics/YGLBatch.h"

#include <cmath>

#include "math/FastMath.h"
#include "graphics/ScreenSizeMgr.h"

const RGBAColor solidOpaqueRGBA = {1.0f, 1.0f, 1.0f, 1.0f};

Matrix3x3 matrixIdentity()
{
    return Matrix3x3{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
}

// Column k of the result is a applied to column k of b, so b acts on a point first. With a =
// translate by (10, 0) and b = scale by 2, the point (1, 0) becomes (2, 0) and then (12, 0).
Matrix3x3 matrixMultiply(const Matrix3x3& a, const Matrix3x3& b)
{
    Matrix3x3 r;
    for (int k = 0; k < 3; ++k) {
        for (int row = 0; row < 3; ++row) {
            float sum = 0.0f;
            for (int j = 0; j < 3; ++j)
                sum += a.m[3 * j + row] * b.m[3 * k + j];
            r.m[3 * k + row] = sum;
        }
    }
    return r;
}

Vector matrixTransformPoint(const Matrix3x3& m, Vector p)
{
    return Vector{m.m[0] * p.x + m.m[3] * p.y + m.m[6], m.m[1] * p.x + m.m[4] * p.y + m.m[7]};
}

namespace {
// The sine and cosine tables come first, then the state. The screen values are still zero then,
// so the projection means nothing until the canvas sets the default projection.
YGLBatch makeState()
{
    fmInit();
    return YGLBatch();
}
YGLBatch theState = makeState();
} // namespace

YGLBatch& YGLBatch::state()
{
    return theState;
}

YGLBatch::YGLBatch()
{
    matrices_.push_back(matrixIdentity());
    colors_.push_back(solidOpaqueRGBA);
    recomputeProjection();
}

void YGLBatch::recomputeProjection()
{
    const float w = ScreenSizeMgr::FULL_SCREEN.x;
    const float h = ScreenSizeMgr::FULL_SCREEN.y;
    const float ox = ScreenSizeMgr::SCREEN_OFFSET.x;
    const float oy = ScreenSizeMgr::SCREEN_OFFSET.y;
    // Maps logical units to clip space. With w = 320 and ox = 0, x = 0 gives -1 and x = 320 gives
    // 1; y is negated because clip space points up. The offset is added in logical units before
    // scaling.
    projection_ = Matrix3x3{{2.0f / w, 0, 0, 0, -2.0f / h, 0, 2.0f * ox / w - 1.0f, 1.0f - 2.0f * oy / h, 1}};
}

void YGLBatch::setDefaultProjectionAndColor()
{
    YGLBatch& s = state();
    clearStack();
    s.matrices_.push_back(matrixIdentity());
    s.colors_.push_back(solidOpaqueRGBA);
    s.recomputeProjection();
}

void YGLBatch::clearStack()
{
    state().matrices_.clear();
    state().colors_.clear();
}

// An unbalanced pop is a caller's fault; it leaves an empty stack, whose top then reads as the
// identity and white rather than as freed memory.
void YGLBatch::applyMatrix(const Matrix3x3& m)
{
    YGLBatch& s = state();
    if (s.matrices_.empty())
        s.matrices_.push_back(matrixIdentity());
    s.matrices_.back() = matrixMultiply(s.matrices_.back(), m);
}

void YGLBatch::applyTranslate(float tx, float ty)
{
    applyMatrix(Matrix3x3{{1, 0, 0, 0, 1, 0, tx, ty, 1}});
}

void YGLBatch::applyRotate(float angle)
{
    // The first column is (c, s), so a quarter turn takes (1, 0) to (0, 1): with y down, a
    // positive angle looks clockwise.
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    applyMatrix(Matrix3x3{{c, s, 0, -s, c, 0, 0, 0, 1}});
}

void YGLBatch::applyScale(float sx, float sy)
{
    applyMatrix(Matrix3x3{{sx, 0, 0, 0, sy, 0, 0, 0, 1}});
}

void YGLBatch::applyAndPushMatrix(const Matrix3x3& m)
{
    state().matrices_.push_back(matrixMultiply(getMatrix(), m));
}

void YGLBatch::pushMatrix()
{
    state().matrices_.push_back(getMatrix());
}

void YGLBatch::popMatrix()
{
    if (!state().matrices_.empty())
        state().matrices_.pop_back();
}

Matrix3x3 YGLBatch::getMatrix()
{
    const YGLBatch& s = state();
    return s.matrices_.empty() ? matrixIdentity() : s.matrices_.back();
}

Matrix3x3 YGLBatch::getGLMatrix()
{
    return matrixMultiply(state().projection_, getMatrix());
}

Matrix3x3 YGLBatch::getProjection()
{
    return state().projection_;
}

void YGLBatch::applyColor(RGBAColor c)
{
    YGLBatch& s = state();
    if (s.colors_.empty())
        s.colors_.push_back(c);
    else
        s.colors_.back() = c;
}

void YGLBatch::applyAndPushColor(RGBAColor c)
{
    // Tints nest by multiplying: alpha 0.5 pushed over alpha 0.5 gives 0.25. The old entry stays
    // untouched below, so popColor restores it.
    const RGBAColor top = getColor();
    state().colors_.push_back(RGBAColor{top.r * c.r, top.g * c.g, top.b * c.b, top.a * c.a});
}

void YGLBatch::pushColor()
{
    state().colors_.push_back(getColor());
}

void YGLBatch::popColor()
{
    if (!state().colors_.empty())
        state().colors_.pop_back();
}

RGBAColor YGLBatch::getColor()
{
    const YGLBatch& s = state();
    return s.colors_.empty() ? solidOpaqueRGBA : s.colors_.back();
}
