/*
 * Judges screenshots by measurement and carries them between processes. Contrast is measured by
 * comparing a frame drawn with a text to the same frame without it; the resulting values travel in
 * each shot's items. The checks turn a shot's items and overlaps into findings, while the running
 * figures keep the worst values over many shots, and both look at the same visible items. Shots
 * are saved and loaded as a plain sequence of fields, so the writer and the reader must change
 * together.
 */
#include "ScreenAudit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace screenaudit {

// Boxes that do not meet give an inside-out result, which callers detect with empty(): 0..10 and
// 20..30 give x0 = 20, x1 = 10.
Box Box::intersect(const Box& o) const
{
    return Box{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

// An empty box adds nothing, so its coordinates cannot stretch the result.
Box Box::unite(const Box& o) const
{
    if (empty())
        return o;
    if (o.empty())
        return *this;
    return Box{std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

// The largest distance by which one side sticks out, not a sum, and 0 when the box lies inside:
// 10..120 within 0..100 gives 20.
float Box::overflowPast(const Box& outer) const
{
    return std::max({0.0f, outer.x0 - x0, outer.y0 - y0, x1 - outer.x1, y1 - outer.y1});
}

const char* faultName(Fault fault)
{
    switch (fault) {
    case Fault::OutOfPanel:
        return "out-of-panel";
    case Fault::LowContrast:
        return "low-contrast";
    case Fault::Overlap:
        return "overlap";
    case Fault::CutByEdge:
        return "cut-by-edge";
    }
    return "?";
}

// Relative luminance of an sRGB colour, 0 for black to 1 for white. The channels have to be made
// linear before they are weighted, and the curve has a straight piece near black.
double luminance(uint8_t r, uint8_t g, uint8_t b)
{
    auto channel = [](uint8_t v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

// The order of the arguments does not matter. The 0.05 keeps black from dividing by zero and
// limits the ratio to 1.05 / 0.05 = 21.
double contrastRatio(double la, double lb)
{
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Takes as ink the pixels that differ between the two frames, then rates how well they stand out.
// Without usable input or without ink, the result keeps its defaults apart from a pixel count of
// 0.
TextInk textInk(const std::vector<uint8_t>& with, const std::vector<uint8_t>& without, int width, int height,
                const Box& box)
{
    TextInk ink;
    const Box on = box.intersect(Box{0, 0, float(width), float(height)});
    // Pixels are indexed without further checks below, so the box must lie on the screen and both
    // buffers must have exactly four bytes per pixel.
    if (on.empty() || with.size() != size_t(width) * height * 4 || without.size() != with.size())
        return ink;
    std::vector<double> ratios, shades;
    // Starts inside out, so the first ink pixel sets all four sides.
    Box where{1e9f, 1e9f, -1e9f, -1e9f};
    // Rounded outwards so that partly covered pixels count: 10.4 to 20.2 examines pixels 10
    // through 20.
    const int x0 = int(std::floor(on.x0)), y0 = int(std::floor(on.y0));
    const int x1 = int(std::ceil(on.x1)), y1 = int(std::ceil(on.y1));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const size_t i = (size_t(y) * width + x) * 4;
            // The largest change in one colour channel, so a text that differs from its backdrop
            // in hue alone still counts. Alpha is not compared.
            const int d = std::max({std::abs(with[i] - without[i]), std::abs(with[i + 1] - without[i + 1]),
                                    std::abs(with[i + 2] - without[i + 2])});
            // Faint changes are the glyphs' soft edges and glows, not their letters.
            if (d < INK_STEP)
                continue;
            const double shown = luminance(with[i], with[i + 1], with[i + 2]);
            ratios.push_back(contrastRatio(shown, luminance(without[i], without[i + 1], without[i + 2])));
            shades.push_back(shown);
            where = where.unite(Box{float(x), float(y), float(x + 1), float(y + 1)});
        }
    }
    ink.pixels = long(ratios.size());
    if (ratios.empty())
        return ink;
    ink.box = where;
    // The k-th smallest value without a full sort. It reorders the list, which is harmless here
    // because ratios and shades are no longer needed in pairs.
    auto at = [](std::vector<double>& v, size_t k) {
        std::nth_element(v.begin(), v.begin() + long(k), v.end());
        return v[k];
    };
    // Of 200 ink pixels this takes the one at index 150, so about a quarter read at least this
    // well. Blended edge pixels, which sit close to the backdrop, do not drag the value down.
    const double behind = at(ratios, ratios.size() * 3 / 4);
    // Letters drawn in one shade over what is behind them blend into it at their edges, so their
    // own lightest and darkest never differ more than letter and backdrop do; an outline does.
    const double dark = at(shades, shades.size() / 10), light = at(shades, shades.size() * 9 / 10);
    // Either way of standing out is enough. With 2:1 against the backdrop but shades of 0.05 and
    // 0.8 within the text, the result is 0.85 / 0.10 = 8.5.
    ink.contrast = std::max(behind, contrastRatio(dark, light));
    return ink;
}

namespace {

// The label as findings quote it. The gallery looks for this same text to locate the items to
// outline, so the shortening has to stay equal in both places.
std::string describe(const Item& item)
{
    std::string label = item.label;
    if (label.size() > 48)
        label = label.substr(0, 45) + "...";
    return "\"" + label + "\"";
}

std::string number(double v, const char* format = "%.1f")
{
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// Each item a reader sees, with the part of it that is drawn: nothing under a popup's dimming,
// nothing scrolled out of its window.
void forEachShown(const Shot& shot, const std::function<void(const Item&, const Box&)>& visit)
{
    for (const Item& item : shot.items) {
        const Box drawn = item.box.intersect(item.clip);
        if (!item.behindPopup && !drawn.empty())
            visit(item, drawn);
    }
}

} // namespace

// Tests visible items one by one for panel, contrast and screen edge, then goes through the
// overlaps measured beforehand. One item can yield several findings.
std::vector<Finding> check(const Shot& shot)
{
    std::vector<Finding> found;
    // The pixel limits are meant for a screen 640 wide and grow with it: at 1536 the factor is
    // 2.4.
    const float scale = shot.width / 640.0f;
    const float slack = SLACK * scale;
    const Box screen{0, 0, float(shot.width), float(shot.height)};
    forEachShown(shot, [&](const Item& item, const Box& drawn) {
        if (item.kind == Kind::Text) {
            // Measured on the drawn part, so text hidden by its clip is not reported as leaving
            // the panel.
            const float past = drawn.overflowPast(item.panel);
            // An item whose panel is the screen itself is left to the edge test below, which would
            // otherwise report it twice.
            if (item.panelName != "screen" && past > slack)
                found.push_back({Fault::OutOfPanel,
                                 describe(item) + " reaches " + number(past, "%.0f") + " px past its " + item.panelName,
                                 past});
            // A negative contrast means that none was measured, so it is no finding.
            if (item.contrast >= 0 && item.contrast < MIN_CONTRAST)
                found.push_back({Fault::LowContrast,
                                 describe(item) + " reads at " + number(item.contrast, "%.2f") + ":1", item.contrast});
        }
        // Uses the whole box, because here the part that is not drawn is the fault. Scrolling
        // items are exempt: they may run past the edge until scrolled into view.
        const float cut = item.box.overflowPast(screen);
        if (!item.scrolls && cut > slack)
            found.push_back({Fault::CutByEdge, describe(item) + " runs " + number(cut, "%.0f") + " px off the screen", cut});
    });
    for (const Overlap& o : shot.overlaps) {
        // The indices come from outside this function, so a pair that does not point into the item
        // list is passed over.
        if (o.first < 0 || o.second < 0 || size_t(o.first) >= shot.items.size() ||
            size_t(o.second) >= shot.items.size())
            continue;
        const Item& a = shot.items[size_t(o.first)];
        const Item& b = shot.items[size_t(o.second)];
        if (a.behindPopup || b.behindPopup)
            continue;
        // Two pieces of one button may lie on each other.
        if (a.kind == Kind::Button && b.kind == Kind::Button && a.button == b.button)
            continue;
        // True when the text is the button's own caption: both have the same parent and the text's
        // centre lies within the button. A text that merely touches the rim fails this and is
        // still tested.
        auto labels = [](const Item& button, const Item& text) {
            const float cx = (text.box.x0 + text.box.x1) / 2, cy = (text.box.y0 + text.box.y1) / 2;
            return button.kind == Kind::Button && text.kind == Kind::Text && button.parent == text.parent &&
                   cx >= button.box.x0 && cx <= button.box.x1 && cy >= button.box.y0 && cy <= button.box.y1;
        };
        if (labels(a, b) || labels(b, a))
            continue;
        // Touching rims and glows are no overlap; a corner of one drawn over the other is.
        const long smaller = std::max(1L, std::min(a.inkPixels, b.inkPixels));
        // The limit is the greater of a fixed area and 2% of the smaller item's ink. At width 640,
        // 5000 ink pixels allow 100 and 1000 allow 40; at width 1536 the fixed part is 40 * 2.4 *
        // 2.4, cut to 230.
        const long least = std::max(long(40 * scale * scale), smaller / 50);
        if (o.pixels > least)
            found.push_back({Fault::Overlap,
                             describe(a) + " and " + describe(b) + " share " + std::to_string(o.pixels) + " px",
                             double(o.pixels)});
    }
    return found;
}

namespace {

// Little-endian fields: what writeShots writes, readShots reads in the same order.
class Out {
public:
    explicit Out(std::FILE* f) : f_(f) {}
    // The first failure sticks and turns later writes into no-ops, so the caller can write
    // everything and ask ok() once.
    void raw(const void* p, size_t n) { ok_ = ok_ && std::fwrite(p, 1, n, f_) == n; }
    // Counts, flags, enums and indices all go through this one width, so the reader need not know
    // their sizes in memory.
    void i64(int64_t v) { raw(&v, sizeof v); }
    void f32(float v) { raw(&v, sizeof v); }
    void f64(double v) { raw(&v, sizeof v); }
    // The length goes first, so a text may hold any bytes, zeros included.
    void text(const std::string& s)
    {
        i64(int64_t(s.size()));
        raw(s.data(), s.size());
    }
    void box(const Box& b) { f32(b.x0), f32(b.y0), f32(b.x1), f32(b.y1); }
    bool ok() const { return ok_; }

private:
    std::FILE* f_;
    bool ok_ = true;
};

class In {
public:
    explicit In(std::FILE* f) : f_(f) {}
    // After a failure nothing more is read, and the number readers below return the 0 they started
    // with.
    void raw(void* p, size_t n) { ok_ = ok_ && std::fread(p, 1, n, f_) == n; }
    int64_t i64()
    {
        int64_t v = 0;
        raw(&v, sizeof v);
        return v;
    }
    float f32()
    {
        float v = 0;
        raw(&v, sizeof v);
        return v;
    }
    double f64()
    {
        double v = 0;
        raw(&v, sizeof v);
        return v;
    }
    // At most 1 GiB: anything longer is a damaged file.
    bool size(int64_t n) { return ok_ = ok_ && n >= 0 && n < (int64_t(1) << 30); }
    std::string text()
    {
        const int64_t n = i64();
        std::string s;
        if (size(n)) {
            s.resize(size_t(n));
            raw(s.data(), s.size());
        }
        return s;
    }
    Box box()
    {
        Box b;
        b.x0 = f32(), b.y0 = f32(), b.x1 = f32(), b.y1 = f32();
        return b;
    }
    bool ok() const { return ok_; }

private:
    std::FILE* f_;
    bool ok_ = true;
};

} // namespace

// The error text comes before the shots, so a route that failed early can still pass on its
// message with a shot count of 0.
bool writeShots(const std::string& path, const std::vector<Shot>& shots, const std::string& error)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    Out out(f);
    out.text(error);
    out.i64(int64_t(shots.size()));
    for (const Shot& shot : shots) {
        out.text(shot.name);
        out.i64(shot.width), out.i64(shot.height);
        out.i64(int64_t(shot.rgba.size()));
        out.raw(shot.rgba.data(), shot.rgba.size());
        out.i64(int64_t(shot.items.size()));
        for (const Item& item : shot.items) {
            out.i64(int64_t(item.kind));
            out.text(item.label);
            out.box(item.box), out.box(item.panel);
            out.text(item.panelName);
            out.box(item.clip);
            out.i64(item.scrolls), out.i64(item.behindPopup);
            out.f64(item.contrast);
            out.i64(item.inkPixels);
            out.i64(item.button), out.i64(item.parent);
        }
        out.i64(int64_t(shot.overlaps.size()));
        for (const Overlap& o : shot.overlaps)
            out.i64(o.first), out.i64(o.second), out.i64(o.pixels);
    }
    const bool ok = out.ok();
    // The file is closed even after a failed write. Buffered data may reach the disk only in
    // fclose, so its result counts too.
    return std::fclose(f) == 0 && ok;
}

// Returns false for a file that is missing or cut short. The error parameter is the text stored by
// the writer, not a description of a read failure.
bool readShots(const std::string& path, std::vector<Shot>& shots, std::string& error)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    In in(f);
    error = in.text();
    const int64_t count = in.i64();
    // Asking size() on every round ends the loop at the first failed read, so a damaged count
    // cannot keep it running over empty shots.
    for (int64_t i = 0; in.size(count) && i < count; ++i) {
        Shot shot;
        shot.name = in.text();
        shot.width = int(in.i64()), shot.height = int(in.i64());
        const int64_t bytes = in.i64();
        // The length is checked before memory is reserved for it; leaving here makes the function
        // return false.
        if (!in.size(bytes))
            break;
        shot.rgba.resize(size_t(bytes));
        in.raw(shot.rgba.data(), shot.rgba.size());
        const int64_t items = in.i64();
        for (int64_t k = 0; in.size(items) && k < items; ++k) {
            Item item;
            item.kind = Kind(in.i64());
            item.label = in.text();
            // Separate assignments fix the order of the reads, which must be the order of writing:
            // box, then panel.
            item.box = in.box(), item.panel = in.box();
            item.panelName = in.text();
            item.clip = in.box();
            item.scrolls = in.i64() != 0, item.behindPopup = in.i64() != 0;
            item.contrast = in.f64();
            item.inkPixels = long(in.i64());
            item.button = int(in.i64()), item.parent = int(in.i64());
            shot.items.push_back(std::move(item));
        }
        const int64_t overlaps = in.i64();
        for (int64_t k = 0; in.size(overlaps) && k < overlaps; ++k) {
            Overlap o;
            o.first = int(in.i64()), o.second = int(in.i64()), o.pixels = long(in.i64());
            shot.overlaps.push_back(o);
        }
        shots.push_back(std::move(shot));
    }
    const bool ok = in.ok();
    std::fclose(f);
    return ok;
}

// Adds one shot to totals that run over the whole gallery. Limits play no part here, so values
// that passed the checks are counted as well.
void addFigures(Figures& figures, const Shot& shot)
{
    const Box screen{0, 0, float(shot.width), float(shot.height)};
    forEachShown(shot, [&](const Item& item, const Box& drawn) {
        if (item.kind == Kind::Text && item.contrast >= 0) {
            ++figures.texts;
            // An empty place marks the first text measured, so the starting value of worstContrast
            // does not matter. Of equal values the first stays.
            if (figures.worstContrastAt.empty() || item.contrast < figures.worstContrast) {
                figures.worstContrast = item.contrast;
                figures.worstContrastAt = shot.name + ": " + describe(item);
            }
        }
        // The greater of the panel and screen overflow, brought to a screen 640 wide so that sizes
        // can be compared: 24 pixels at width 1536 count as 10.
        const float past = std::max(item.kind == Kind::Text ? drawn.overflowPast(item.panel) : 0.0f,
                                    item.scrolls ? 0.0f : item.box.overflowPast(screen)) /
                           (shot.width / 640.0f);
        if (past > figures.largestOverflow) {
            figures.largestOverflow = past;
            figures.largestOverflowAt = shot.name + ": " + describe(item);
        }
    });
}

} // namespace screenaudit
