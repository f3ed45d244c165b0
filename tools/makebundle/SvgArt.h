#pragma once
// SVG sources of data/ drawn by librsvg through cairo. A source's canvas (its viewBox) is the
// pre-cut frame of the atlas in design pixels (resolution 2); each quad is one element of it,
// named by its id and drawn in place, so the drawing's layout is the screen's layout. Every
// variant draws the same vectors at its own scale.
#include <memory>
#include <string>

#include "Picture.h"

typedef struct _RsvgHandle RsvgHandle;

namespace bundle {

class SvgArt {
public:
    // Parses the file; throws BundleError naming it when it cannot be read or parsed.
    explicit SvgArt(const std::string& path);
    // Parses `text`; `name` is what errors call it.
    SvgArt(const std::string& name, const std::string& text);
    ~SvgArt();
    SvgArt(const SvgArt&) = delete;
    SvgArt& operator=(const SvgArt&) = delete;

    // The canvas size in design pixels.
    double width() const { return width_; }
    double height() const { return height_; }
    bool hasElement(const std::string& id) const;

    // Draws element `id` (the whole drawing when empty) onto `cr`, whose user space is design
    // pixels of the canvas. Throws BundleError naming the file and the id when there is no such
    // element.
    void draw(cairo_t* cr, const std::string& id) const;

    // The element drawn alone over a transparent canvas of ceil(width·scale) × ceil(height·scale).
    Picture render(const std::string& id, double scale) const;

    const std::string& name() const { return name_; }

private:
    void load(const std::string& text);

    std::string name_;
    RsvgHandle* handle_ = nullptr;
    double width_ = 0, height_ = 0;
};

} // namespace bundle
