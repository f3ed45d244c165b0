#include "Packer.h"

#include <algorithm>
#include <climits>

#include "BundleError.h"

namespace bundle {

namespace {

// Copies the rectangle's border rows and columns one pixel outward, where the sheet has room.
void extrude(Picture& sheet, const Rect& r)
{
    const int x0 = r.x, y0 = r.y, x1 = r.x + r.w - 1, y1 = r.y + r.h - 1;
    for (int y = y0; y <= y1; ++y) {
        if (x0 > 0)
            sheet.set(x0 - 1, y, sheet.at(x0, y));
        if (x1 + 1 < sheet.width())
            sheet.set(x1 + 1, y, sheet.at(x1, y));
    }
    for (int x = std::max(x0 - 1, 0); x <= std::min(x1 + 1, sheet.width() - 1); ++x) {
        if (y0 > 0)
            sheet.set(x, y0 - 1, sheet.at(x, y0));
        if (y1 + 1 < sheet.height())
            sheet.set(x, y1 + 1, sheet.at(x, y1));
    }
}

// A skyline: the top edge of what is placed so far, as runs of equal height left to right.
struct Run {
    int x, w, y;
};

// Bottom-left placement on a skyline of the given width. False when the box does not fit under
// the height limit.
bool place(std::vector<Run>& sky, int width, int limit, int w, int h, int& outX, int& outY)
{
    int bestY = INT_MAX, bestX = 0;
    size_t bestIndex = 0;
    for (size_t i = 0; i < sky.size(); ++i) {
        const int x = sky[i].x;
        if (x + w > width)
            break;
        int y = 0, covered = 0;
        for (size_t j = i; j < sky.size() && covered < w; ++j) {
            y = std::max(y, sky[j].y);
            covered += sky[j].w;
        }
        if (y + h <= limit && y < bestY) {
            bestY = y;
            bestX = x;
            bestIndex = i;
        }
    }
    if (bestY == INT_MAX)
        return false;
    // Raise the runs under the box to its top.
    std::vector<Run> next(sky.begin(), sky.begin() + long(bestIndex));
    next.push_back(Run{bestX, w, bestY + h});
    const int end = bestX + w;
    for (size_t j = bestIndex; j < sky.size(); ++j) {
        const int runEnd = sky[j].x + sky[j].w;
        if (runEnd <= end)
            continue;
        const int start = std::max(sky[j].x, end);
        next.push_back(Run{start, runEnd - start, sky[j].y});
    }
    // Merge neighbours of equal height so the skyline stays short.
    sky.clear();
    for (const Run& r : next) {
        if (!sky.empty() && sky.back().y == r.y)
            sky.back().w += r.w;
        else
            sky.push_back(r);
    }
    outX = bestX;
    outY = bestY;
    return true;
}

struct Box {
    int w, h;
};

// Packs the boxes (already holding their gutter) into a strip `width` wide; the height used, or
// -1 when they do not fit under the limit.
int packStrip(const std::vector<Box>& boxes, const std::vector<size_t>& order, int width, int limit,
              std::vector<std::pair<int, int>>& at)
{
    std::vector<Run> sky{Run{0, width, 0}};
    at.assign(boxes.size(), {0, 0});
    int height = 0;
    for (size_t i : order) {
        int x = 0, y = 0;
        if (!place(sky, width, limit, boxes[i].w, boxes[i].h, x, y))
            return -1;
        at[i] = {x, y};
        height = std::max(height, y + boxes[i].h);
    }
    return height;
}

} // namespace

PackedAtlas Packer::pack(const std::vector<Piece>& pieces, const std::string& what)
{
    PackedAtlas atlas;
    std::vector<Picture> trimmed;
    std::vector<Box> boxes;
    trimmed.reserve(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        Rect r{0, 0, p.picture.width(), p.picture.height()};
        if (p.trim) {
            r = p.picture.opaqueBounds();
            // Nothing visible: one transparent pixel where the piece begins.
            if (r.w == 0)
                r = Rect{0, 0, std::min(1, p.picture.width()), std::min(1, p.picture.height())};
        }
        if (r.w == 0 || r.h == 0) {
            trimmed.emplace_back(1, 1);
            r = Rect{0, 0, 1, 1};
        } else {
            trimmed.push_back(p.picture.crop(r));
        }
        if (r.w > MAX_SIDE || r.h > MAX_SIDE)
            throw BundleError(what + ": quad " + std::to_string(i) + " (" + std::to_string(r.w) + "x" +
                              std::to_string(r.h) + ") is too big for its atlas (sides up to " +
                              std::to_string(MAX_SIDE) + ")");
        atlas.quads.push_back(PackedQuad{Rect{0, 0, r.w, r.h}, p.x + r.x, p.y + r.y});
        boxes.push_back(Box{r.w + GUTTER, r.h + GUTTER});
    }

    // Tallest first, then widest, then the table's order: a fixed order gives a fixed sheet.
    std::vector<size_t> order(boxes.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (boxes[a].h != boxes[b].h)
            return boxes[a].h > boxes[b].h;
        return boxes[a].w > boxes[b].w;
    });

    // Try strip widths from the narrowest that could hold the area; keep the smallest sheet.
    long long area = 0;
    int widest = 1;
    for (const Box& b : boxes) {
        area += (long long)b.w * b.h;
        widest = std::max(widest, b.w);
    }
    long long bestArea = LLONG_MAX;
    int bestW = 0, bestH = 0;
    std::vector<std::pair<int, int>> at, bestAt;
    for (int width = widest; width <= MAX_SIDE + GUTTER; width += std::max(2, width / 16)) {
        if ((long long)width * (MAX_SIDE + GUTTER) < area)
            continue;
        const int h = packStrip(boxes, order, width, MAX_SIDE + GUTTER, at);
        if (h < 0)
            continue;
        int usedW = 0;
        for (size_t i = 0; i < boxes.size(); ++i)
            usedW = std::max(usedW, at[i].first + boxes[i].w);
        const int sheetW = std::max(usedW - GUTTER, 1), sheetH = std::max(h - GUTTER, 1);
        if (sheetW > MAX_SIDE || sheetH > MAX_SIDE)
            continue;
        const long long sheetArea = (long long)sheetW * sheetH;
        // The smaller sheet; on a tie the squarer one.
        if (sheetArea < bestArea || (sheetArea == bestArea && std::max(sheetW, sheetH) < std::max(bestW, bestH))) {
            bestArea = sheetArea;
            bestW = sheetW;
            bestH = sheetH;
            bestAt = at;
        }
        if (h - GUTTER <= width)
            break; // wider strips only get flatter and emptier
    }
    if (bestArea == LLONG_MAX)
        throw BundleError(what + ": the pieces do not fit on one sheet of " + std::to_string(MAX_SIDE) + "x" +
                          std::to_string(MAX_SIDE));

    atlas.sheet = Picture(bestW, bestH);
    for (size_t i = 0; i < trimmed.size(); ++i) {
        atlas.quads[i].rect.x = bestAt[i].first;
        atlas.quads[i].rect.y = bestAt[i].second;
        atlas.sheet.blit(trimmed[i], bestAt[i].first, bestAt[i].second);
    }
    // A box's edge pixels run on into the gutter (one pixel: the neighbour's half of it is its
    // own), so that a box drawn at a fraction of a pixel, or tiled, or set edge to edge with
    // another, samples its own edge there rather than the gutter's nothing: no seam shows.
    for (size_t i = 0; i < trimmed.size(); ++i)
        if (!pieces[i].trim)
            extrude(atlas.sheet, atlas.quads[i].rect);
    return atlas;
}

} // namespace bundle
