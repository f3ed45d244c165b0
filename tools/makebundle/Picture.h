#pragma once
// A picture of the generator: premultiplied RGBA pixels held in a cairo image surface (ARGB32:
// one 32-bit value a pixel, alpha in bits 24-31, red 16-23, green 8-15, blue 0-7, premultiplied),
// so that librsvg, our cairo painters and the glyph renderer all draw straight into it.
#include <cstdint>
#include <memory>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace bundle {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

class Picture {
public:
    Picture() = default;
    // w × h transparent pixels (0 × 0 allowed).
    Picture(int w, int h);
    Picture(const Picture& other);
    Picture& operator=(const Picture& other);
    Picture(Picture&&) noexcept;
    Picture& operator=(Picture&&) noexcept;
    ~Picture();

    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return w_ == 0 || h_ == 0; }

    uint32_t at(int x, int y) const;
    void set(int x, int y, uint32_t argb);
    // Row y's pixels.
    const uint32_t* row(int y) const;
    uint32_t* row(int y);

    // The surface to draw into; null for an empty picture. Call markDirty() after drawing with
    // cairo from outside (the surface's own drawing keeps it in step).
    cairo_surface_t* surface() const { return surface_; }
    // A new cairo context on the surface (the caller destroys it).
    cairo_t* newContext() const;
    void flush() const;
    // Tells cairo that the pixels were written through row().
    void markDirty();

    // The smallest rectangle holding every pixel whose alpha is not zero; w = h = 0 when none.
    Rect opaqueBounds() const;
    // The pixels of r (which must lie inside).
    Picture crop(const Rect& r) const;
    // Copies `source` with its top-left corner at (x, y), replacing what is there.
    void blit(const Picture& source, int x, int y);
    // Straight-alpha copy of each pixel value (what a PNG holds).
    std::vector<uint32_t> straightPixels() const;

private:
    int w_ = 0, h_ = 0;
    cairo_surface_t* surface_ = nullptr;
};

// The straight-alpha form of a premultiplied pixel, rounded to the nearest.
uint32_t unpremultiply(uint32_t argb);

} // namespace bundle
