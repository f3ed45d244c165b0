#pragma once
// Overdraw of a frame, counted on the CPU: while a PixelCoverage lives, every draw call made
// through the GL call table is rasterised again here (pixel centres, the viewport and scissor
// box applied) from the current program's positions and transform, so that the pixels each draw
// makes llvmpipe shade can be told, and how many of them a later unblended draw paints over
// unseen. Triangles only: lines and points are counted as draws of no pixels. Client-side vertex
// arrays, as the game's drawing uses. Slow; for measuring, never inside a timed loop.
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gl/GLCalls.h"

namespace benchsupport {

class PixelCoverage {
public:
    struct Draw {
        GLuint program = 0;
        GLuint texture = 0;
        bool blend = false;
        GLenum mode = 0;
        int vertices = 0;
        long shaded = 0; // fragments made, overlaps within the draw counted each time
        long hidden = 0; // of them, painted over later by an unblended draw
    };

    PixelCoverage()
    {
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        width_ = viewport[2];
        height_ = viewport[3];
        lastWriter_.assign(size_t(std::max(width_, 0)) * size_t(std::max(height_, 0)), -1);
        previous_ = glCalls;
        active() = this;
        glCalls.drawArrays = drawArrays;
        glCalls.drawElements = drawElements;
    }
    ~PixelCoverage()
    {
        glCalls = previous_;
        active() = nullptr;
    }
    PixelCoverage(const PixelCoverage&) = delete;
    PixelCoverage& operator=(const PixelCoverage&) = delete;

    const std::vector<Draw>& draws() const { return draws_; }
    long shaded() const
    {
        long n = 0;
        for (const Draw& d : draws_)
            n += d.shaded;
        return n;
    }
    long hidden() const
    {
        long n = 0;
        for (const Draw& d : draws_)
            n += d.hidden;
        return n;
    }
    int screenPixels() const { return width_ * height_; }

    void print(FILE* out) const
    {
        std::fprintf(out, "draw program texture blend mode vertices shaded hidden\n");
        for (size_t i = 0; i < draws_.size(); ++i) {
            const Draw& d = draws_[i];
            std::fprintf(out, "%4zu %3u %4u %d 0x%x %6d %8ld %8ld\n", i, d.program, d.texture, d.blend ? 1 : 0,
                         d.mode, d.vertices, d.shaded, d.hidden);
        }
        std::fprintf(out, "shaded %.2f screens, hidden %.2f screens, %zu draws\n",
                     double(shaded()) / screenPixels(), double(hidden()) / screenPixels(), draws_.size());
    }

private:
    struct Point {
        float x, y;
    };

    static PixelCoverage*& active()
    {
        static PixelCoverage* p = nullptr;
        return p;
    }

    static void drawArrays(GLenum mode, GLint first, GLsizei count)
    {
        std::vector<int> order(size_t(std::max(count, 0)));
        for (int i = 0; i < count; ++i)
            order[size_t(i)] = first + i;
        active()->note(mode, order);
        active()->previous_.drawArrays(mode, first, count);
    }

    static void drawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
    {
        std::vector<int> order(size_t(std::max(count, 0)));
        for (int i = 0; i < count; ++i)
            order[size_t(i)] = type == GL_UNSIGNED_SHORT ? static_cast<const uint16_t*>(indices)[i]
                                                          : static_cast<const uint8_t*>(indices)[i];
        active()->note(mode, order);
        active()->previous_.drawElements(mode, count, type, indices);
    }

    template <class Fill> void paint(int draw, Fill fill)
    {
        long shaded = 0;
        fill([&](int x, int y) {
            ++shaded;
            int& last = lastWriter_[size_t(y) * size_t(width_) + size_t(x)];
            // Only the last draw under an unblended one counts as hidden: what lay under that was
            // partly seen through it, if it blended.
            if (!draws_[size_t(draw)].blend && last >= 0)
                ++draws_[size_t(last)].hidden;
            last = draw;
        });
        draws_[size_t(draw)].shaded = shaded;
    }

    void note(GLenum mode, const std::vector<int>& order)
    {
        Draw d;
        GLint program = 0, texture = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        d.program = GLuint(program);
        d.texture = GLuint(texture);
        d.blend = glIsEnabled(GL_BLEND);
        d.mode = mode;
        d.vertices = int(order.size());
        draws_.push_back(d);
        const int index = int(draws_.size()) - 1;

        const GLint position = glGetAttribLocation(GLuint(program), "a_position");
        const GLint transform = glGetUniformLocation(GLuint(program), "u_transform");
        if (position < 0 || transform < 0 || order.empty())
            return;
        void* pointer = nullptr;
        glGetVertexAttribPointerv(GLuint(position), GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        float m[9] = {};
        glGetUniformfv(GLuint(program), transform, m);
        const float* xy = static_cast<const float*>(pointer);
        if (!xy)
            return;
        int clip[4] = {0, 0, width_, height_};
        if (glIsEnabled(GL_SCISSOR_TEST)) {
            GLint box[4] = {};
            glGetIntegerv(GL_SCISSOR_BOX, box);
            clip[0] = std::max(0, box[0]);
            clip[1] = std::max(0, box[1]);
            clip[2] = std::min(width_, box[0] + box[2]);
            clip[3] = std::min(height_, box[1] + box[3]);
        }
        auto at = [&](int i) {
            const float x = xy[2 * i], y = xy[2 * i + 1];
            const float cx = m[0] * x + m[3] * y + m[6], cy = m[1] * x + m[4] * y + m[7];
            return Point{(cx + 1.0f) * 0.5f * float(width_), (cy + 1.0f) * 0.5f * float(height_)};
        };
        std::vector<Point> triangles;
        const size_t n = order.size();
        if (mode == GL_TRIANGLES) {
            for (size_t i = 0; i + 2 < n; i += 3)
                triangles.insert(triangles.end(), {at(order[i]), at(order[i + 1]), at(order[i + 2])});
        } else if (mode == GL_TRIANGLE_STRIP) {
            for (size_t i = 0; i + 2 < n; ++i)
                triangles.insert(triangles.end(), {at(order[i]), at(order[i + 1]), at(order[i + 2])});
        } else if (mode == GL_TRIANGLE_FAN) {
            for (size_t i = 1; i + 1 < n; ++i)
                triangles.insert(triangles.end(), {at(order[0]), at(order[i]), at(order[i + 1])});
        }
        paint(index, [&](auto&& plot) {
            for (size_t t = 0; t + 2 < triangles.size(); t += 3)
                rasterise(triangles[t], triangles[t + 1], triangles[t + 2], clip, plot);
        });
    }

    // Pixel centres inside the triangle, shared edges counted once (a top-left style rule).
    template <class Plot> static void rasterise(Point a, Point b, Point c, const int clip[4], Plot&& plot)
    {
        auto edge = [](Point p, Point q, float x, float y) { return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x); };
        float area = edge(a, b, c.x, c.y);
        if (!(std::fabs(area) > 0.0f))
            return;
        if (area < 0)
            std::swap(b, c);
        const int x0 = std::max(clip[0], int(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(clip[2] - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(clip[1], int(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(clip[3] - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
        auto inside = [&](Point p, Point q, float x, float y) {
            const float e = edge(p, q, x, y);
            if (e != 0.0f)
                return e > 0.0f;
            return (q.y > p.y) || (q.y == p.y && q.x < p.x);
        };
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                if (inside(a, b, px, py) && inside(b, c, px, py) && inside(c, a, px, py))
                    plot(x, y);
            }
        }
    }

    GLCallTable previous_{};
    int width_ = 0, height_ = 0;
    std::vector<int> lastWriter_;
    std::vector<Draw> draws_;
};

} // namespace benchsupport
