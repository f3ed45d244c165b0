/*
 * Owns one cairo ARGB32 image surface and gives access to it both through cairo contexts and as
 * raw premultiplied pixels. The two views must be kept in step: row() flushes cairo's pending
 * drawing before handing out memory, and whoever writes through it must mark the surface dirty
 * afterwards. Coordinates are not range-checked, so callers keep them inside the picture.
 */
#include "Picture.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace bundle {

Picture::Picture(int w, int h) : w_(std::max(w, 0)), h_(std::max(h, 0))
{
    if (w_ > 0 && h_ > 0) {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w_, h_);
        // cairo reports failure through an error surface rather than a null pointer, hence the
        // status check.
        if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
            throw std::bad_alloc();
    }
}

Picture::Picture(const Picture& other) : Picture(other.w_, other.h_)
{
    for (int y = 0; y < h_; ++y)
        std::memcpy(row(y), other.row(y), size_t(w_) * 4);
    if (surface_)
        cairo_surface_mark_dirty(surface_);
}

Picture& Picture::operator=(const Picture& other)
{
    // The copy is built before anything here changes, so a failed allocation leaves this picture
    // intact. The move assignment then swaps, and the temporary frees the old surface.
    if (this != &other)
        *this = Picture(other);
    return *this;
}

Picture::Picture(Picture&& o) noexcept : w_(o.w_), h_(o.h_), surface_(o.surface_)
{
    o.w_ = o.h_ = 0;
    o.surface_ = nullptr;
}

Picture& Picture::operator=(Picture&& o) noexcept
{
    std::swap(w_, o.w_);
    std::swap(h_, o.h_);
    std::swap(surface_, o.surface_);
    return *this;
}

Picture::~Picture()
{
    if (surface_)
        cairo_surface_destroy(surface_);
}

const uint32_t* Picture::row(int y) const
{
    cairo_surface_flush(surface_);
    const unsigned char* base = cairo_image_surface_get_data(surface_);
    // Rows are stepped by cairo's stride in bytes, which need not be taken as width times 4.
    return reinterpret_cast<const uint32_t*>(base + size_t(y) * size_t(cairo_image_surface_get_stride(surface_)));
}

uint32_t* Picture::row(int y)
{
    cairo_surface_flush(surface_);
    unsigned char* base = cairo_image_surface_get_data(surface_);
    return reinterpret_cast<uint32_t*>(base + size_t(y) * size_t(cairo_image_surface_get_stride(surface_)));
}

uint32_t Picture::at(int x, int y) const
{
    return row(y)[x];
}

void Picture::set(int x, int y, uint32_t argb)
{
    row(y)[x] = argb;
    cairo_surface_mark_dirty(surface_);
}

cairo_t* Picture::newContext() const
{
    // The caller owns the context and must destroy it; an empty picture gives null.
    return surface_ ? cairo_create(surface_) : nullptr;
}

void Picture::flush() const
{
    if (surface_)
        cairo_surface_flush(surface_);
}

void Picture::markDirty()
{
    if (surface_)
        cairo_surface_mark_dirty(surface_);
}

Rect Picture::opaqueBounds() const
{
    // The bounds start inside out, so x1 still at -1 means no pixel had any alpha. Even alpha 1
    // counts as visible.
    int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
    for (int y = 0; y < h_; ++y) {
        const uint32_t* p = row(y);
        for (int x = 0; x < w_; ++x) {
            if (p[x] >> 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0)
        return Rect{};
    return Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Picture Picture::crop(const Rect& r) const
{
    Picture out(r.w, r.h);
    for (int y = 0; y < r.h; ++y)
        std::memcpy(out.row(y), row(r.y + y) + r.x, size_t(r.w) * 4);
    if (out.surface_)
        cairo_surface_mark_dirty(out.surface_);
    return out;
}

void Picture::blit(const Picture& source, int x, int y)
{
    // Overwrites the target, transparent pixels included, without blending or clipping, so the
    // source must fit at (x, y).
    for (int sy = 0; sy < source.h_; ++sy)
        std::memcpy(row(y + sy) + x, source.row(sy), size_t(source.w_) * 4);
    if (surface_)
        cairo_surface_mark_dirty(surface_);
}

uint32_t unpremultiply(uint32_t argb)
{
    const uint32_t a = argb >> 24;
    if (a == 255 || a == 0)
        return a == 0 ? 0 : argb;
    // Rounds to nearest: alpha 128 with a stored 64 gives (16320 + 64) / 128 = 128. The cap holds
    // channels that exceed their alpha to 255.
    auto channel = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return a << 24 | channel((argb >> 16) & 0xff) << 16 | channel((argb >> 8) & 0xff) << 8 | channel(argb & 0xff);
}

std::vector<uint32_t> Picture::straightPixels() const
{
    std::vector<uint32_t> out(size_t(w_) * size_t(h_));
    for (int y = 0; y < h_; ++y) {
        const uint32_t* p = row(y);
        for (int x = 0; x < w_; ++x)
            out[size_t(y) * size_t(w_) + size_t(x)] = unpremultiply(p[x]);
    }
    return out;
}

} // namespace bundle
