#pragma once
// The one drawing state of the process: a stack of 3×3 affine matrices, a stack of colours and the
// projection, all on the CPU. Every draw call reads the tops and hands projection × matrix to its
// shader. Coordinates are logical units, origin top left, y down; angles here are radians.
#include <deque>

#include "math/ValueTypes.h"

// (1, 1, 1, 1).
extern const RGBAColor solidOpaqueRGBA;

Matrix3x3 matrixIdentity();
// Ordinary product in the column-major layout: element (row r, column k) lives at 3k + r.
Matrix3x3 matrixMultiply(const Matrix3x3& a, const Matrix3x3& b);
// (m0·x + m3·y + m6, m1·x + m4·y + m7).
Vector matrixTransformPoint(const Matrix3x3& m, Vector p);

class YGLBatch {
public:
    // Every operation acts on the single instance, built before main.
    static void setDefaultProjectionAndColor();
    static void clearStack();

    // top := top × m, so the transformation applied last is the first a point undergoes.
    static void applyMatrix(const Matrix3x3& m);
    static void applyTranslate(float tx, float ty);
    static void applyRotate(float angle);
    static void applyScale(float sx, float sy);
    static void applyAndPushMatrix(const Matrix3x3& m);
    static void pushMatrix();
    static void popMatrix();
    static Matrix3x3 getMatrix();
    // projection × top.
    static Matrix3x3 getGLMatrix();

    // Replaces the top colour.
    static void applyColor(RGBAColor c);
    // Pushes top × c, component by component.
    static void applyAndPushColor(RGBAColor c);
    static void pushColor();
    static void popColor();
    static RGBAColor getColor();

    static Matrix3x3 getProjection();

    YGLBatch();

private:
    static YGLBatch& state();
    void recomputeProjection();

    // Deques grow in blocks: a push never moves the entries already there.
    std::deque<Matrix3x3> matrices_;
    std::deque<RGBAColor> colors_;
    Matrix3x3 projection_;
};
