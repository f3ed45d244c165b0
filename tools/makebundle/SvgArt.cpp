/*
 * Parses an SVG with librsvg and draws one of its elements, or all of it, through cairo. Both
 * constructors go through load(), which sets the handle and the canvas size that the drawing
 * methods depend on. render() is draw() on a new picture with a scaled context, so both place an
 * element alike.
 */
#include "SvgArt.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>

#include "BundleError.h"
#include "BundleWriter.h"

namespace bundle {

SvgArt::SvgArt(const std::string& path) : name_(path)
{
    load(readWholeFile(path));
}

SvgArt::SvgArt(const std::string& name, const std::string& text) : name_(name)
{
    load(text);
}

SvgArt::~SvgArt()
{
    if (handle_)
        g_object_unref(handle_);
}

void SvgArt::load(const std::string& text)
{
    GError* error = nullptr;
    handle_ = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
    if (!handle_) {
        // The message is copied into a string first, because g_error_free() releases it.
        const std::string why = error ? error->message : "not an SVG drawing";
        if (error)
            g_error_free(error);
        fail(name_, 0, "unparsable SVG: " + why);
    }
    // The canvas is the viewBox: it is the frame the quads are laid out in.
    gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
    RsvgLength w, h;
    RsvgRectangle box;
    rsvg_handle_get_intrinsic_dimensions(handle_, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &box);
    // Written as negated comparisons so that a NaN size is refused too.
    if (!hasViewBox || !(box.width > 0) || !(box.height > 0))
        fail(name_, 0, "the drawing has no viewBox (its canvas is the atlas frame)");
    if (box.x != 0 || box.y != 0)
        fail(name_, 0, "the viewBox must start at 0,0");
    width_ = box.width;
    height_ = box.height;
}

bool SvgArt::hasElement(const std::string& id) const
{
    return rsvg_handle_has_sub(handle_, ("#" + id).c_str());
}

void SvgArt::draw(cairo_t* cr, const std::string& id) const
{
    if (!id.empty() && !hasElement(id))
        fail(name_, 0, "no element with id \"" + id + "\"");
    // The viewport is exactly the canvas, so one unit of the context's user space is one design
    // pixel, and a single layer lands where it sits in the whole drawing.
    const RsvgRectangle viewport{0, 0, width_, height_};
    GError* error = nullptr;
    const std::string ref = "#" + id;
    const gboolean ok = id.empty() ? rsvg_handle_render_document(handle_, cr, &viewport, &error)
                                   : rsvg_handle_render_layer(handle_, cr, ref.c_str(), &viewport, &error);
    if (!ok) {
        const std::string why = error ? error->message : "drawing failed";
        if (error)
            g_error_free(error);
        fail(name_, 0, "element \"" + id + "\": " + why);
    }
}

Picture SvgArt::render(const std::string& id, double scale) const
{
    // The small subtraction stops rounding noise from adding a pixel: 100 × 1.1 comes out slightly
    // above 110 in doubles, and a plain ceil would make it 111.
    Picture out(int(std::ceil(width_ * scale - 1e-9)), int(std::ceil(height_ * scale - 1e-9)));
    cairo_t* cr = out.newContext();
    cairo_scale(cr, scale, scale);
    try {
        draw(cr, id);
    } catch (...) {
        // cairo contexts are not released by unwinding, so the error path has to destroy this one
        // before passing the exception on.
        cairo_destroy(cr);
        throw;
    }
    cairo_destroy(cr);
    out.flush();
    return out;
}

} // namespace bundle
