#include "ScreenAudit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace screenaudit {

Box Box::intersect(const Box& o) const
{
    return Box{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

Box Box::unite(const Box& o) const
{
    if (empty())
        return o;
    if (o.empty())
        return *this;
    return Box{std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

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

double luminance(uint8_t r, uint8_t g, uint8_t b)
{
    auto channel = [](uint8_t v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

double contrastRatio(double la, double lb)
{
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TextInk textInk(const std::vector<uint8_t>& with, const std::vector<uint8_t>& without, int width, int height,
                const Box& box)
{
    TextInk ink;
    const Box on = box.intersect(Box{0, 0, float(width), float(height)});
    if (on.empty() || with.size() != size_t(width) * height * 4 || without.size() != with.size())
        return ink;
    std::vector<double> ratios, shades;
    Box where{1e9f, 1e9f, -1e9f, -1e9f};
    const int x0 = int(std::floor(on.x0)), y0 = int(std::floor(on.y0));
    const int x1 = int(std::ceil(on.x1)), y1 = int(std::ceil(on.y1));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const size_t i = (size_t(y) * width + x) * 4;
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
    auto at = [](std::vector<double>& v, size_t k) {
        std::nth_element(v.begin(), v.begin() + long(k), v.end());
        return v[k];
    };
    const double behind = at(ratios, ratios.size() * 3 / 4);
    // Letters drawn in one shade over what is behind them blend into it at their edges, so their
    // own lightest and darkest never differ more than letter and backdrop do; an outline does.
    const double dark = at(shades, shades.size() / 10), light = at(shades, shades.size() * 9 / 10);
    ink.contrast = std::max(behind, contrastRatio(dark, light));
    return ink;
}

namespace {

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

std::vector<Finding> check(const Shot& shot)
{
    std::vector<Finding> found;
    const float scale = shot.width / 640.0f;
    const float slack = SLACK * scale;
    const Box screen{0, 0, float(shot.width), float(shot.height)};
    forEachShown(shot, [&](const Item& item, const Box& drawn) {
        if (item.kind == Kind::Text) {
            const float past = drawn.overflowPast(item.panel);
            if (item.panelName != "screen" && past > slack)
                found.push_back({Fault::OutOfPanel,
                                 describe(item) + " reaches " + number(past, "%.0f") + " px past its " + item.panelName,
                                 past});
            if (item.contrast >= 0 && item.contrast < MIN_CONTRAST)
                found.push_back({Fault::LowContrast,
                                 describe(item) + " reads at " + number(item.contrast, "%.2f") + ":1", item.contrast});
        }
        const float cut = item.box.overflowPast(screen);
        if (!item.scrolls && cut > slack)
            found.push_back({Fault::CutByEdge, describe(item) + " runs " + number(cut, "%.0f") + " px off the screen", cut});
    });
    for (const Overlap& o : shot.overlaps) {
        if (o.first < 0 || o.second < 0 || size_t(o.first) >= shot.items.size() ||
            size_t(o.second) >= shot.items.size())
            continue;
        const Item& a = shot.items[size_t(o.first)];
        const Item& b = shot.items[size_t(o.second)];
        if (a.behindPopup || b.behindPopup)
            continue;
        // Touching rims and glows are no overlap; a corner of one drawn over the other is.
        const long smaller = std::max(1L, std::min(a.inkPixels, b.inkPixels));
        const long least = std::max(long(40 * scale * scale), smaller / 50);
        if (o.pixels > least)
            found.push_back({Fault::Overlap,
                             describe(a) + " and " + describe(b) + " share " + std::to_string(o.pixels) + " px",
                             double(o.pixels)});
    }
    return found;
}

void addFigures(Figures& figures, const Shot& shot)
{
    const Box screen{0, 0, float(shot.width), float(shot.height)};
    forEachShown(shot, [&](const Item& item, const Box& drawn) {
        if (item.kind == Kind::Text && item.contrast >= 0) {
            ++figures.texts;
            if (figures.worstContrastAt.empty() || item.contrast < figures.worstContrast) {
                figures.worstContrast = item.contrast;
                figures.worstContrastAt = shot.name + ": " + describe(item);
            }
        }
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
