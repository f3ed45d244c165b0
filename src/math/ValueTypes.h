#pragma once
// Plain value types in logical pixels, shared by every subsystem. Angles of elements are degrees,
// positive clockwise on the screen (y grows downwards).

struct Vector {
    float x;
    float y;
};

inline Vector vect(float x, float y)
{
    return Vector{x, y};
}

struct Rectangle {
    float x;
    float y;
    float w;
    float h;
};

inline Rectangle MakeRectangle(float x, float y, float w, float h)
{
    return Rectangle{x, y, w, h};
}

struct RGBAColor {
    float r;
    float g;
    float b;
    float a;
};

inline RGBAColor MakeRGBA(float r, float g, float b, float a)
{
    return RGBAColor{r, g, b, a};
}

// Four corners: top-left, top-right, bottom-left, bottom-right.
struct Quad2D {
    Vector tl;
    Vector tr;
    Vector bl;
    Vector br;
};

// An axis-aligned quad as two corners.
struct GLQuad2D {
    float x0;
    float y0;
    float x1;
    float y1;
};

// Nine floats, column-major: a point (x, y) maps to (m0·x + m3·y + m6, m1·x + m4·y + m7).
struct Matrix3x3 {
    float m[9];
};
