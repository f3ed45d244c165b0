#include "graphics/widgets/ImageTiling.h"

#include <algorithm>
#include <cmath>

#include "graphics/texture/Texture2D.h"

namespace {

// An offset outside [0, size) would give a first tile of no width (or read outside the quad); it
// is taken modulo the tile size, which is where the scrolled tiling would be anyway.
float wrapOffset(float offset, float size)
{
    if (offset >= 0 && offset < size)
        return offset;
    float wrapped = std::fmod(offset, size);
    if (wrapped < 0)
        wrapped += size;
    return wrapped < size ? wrapped : 0.0f;
}

} // namespace

void drawImageQuad(Texture2D* t, int quad, float x, float y)
{
    if (!t)
        return;
    if (quad == -1)
        t->drawAtPoint(Vector{x, y}, false);
    else
        t->drawQuadAtPoint(quad, Vector{x, y}, false);
}

void drawImageTiled(Texture2D* t, int quad, float x, float y, float width, float height, float offsetX, float offsetY)
{
    if (!t)
        return;
    Rectangle r;
    if (quad == -1)
        r = Rectangle{0, 0, t->realWidth, t->realHeight};
    else if (quad >= 0 && quad < t->quadsCount)
        r = t->quadRects[quad];
    else
        return;
    // A tile of no size would never advance.
    if (!(r.w > 0 && r.h > 0) || !std::isfinite(width) || !std::isfinite(height))
        return;
    offsetX = wrapOffset(offsetX, r.w);
    offsetY = wrapOffset(offsetY, r.h);

    bool firstTile = true;
    bool firstRow = true;
    for (float rowY = 0; rowY < height;) {
        const bool shiftedRow = firstRow && offsetY != 0;
        const float rowTexY = shiftedRow ? r.y + offsetY : r.y;
        const float rowH = shiftedRow ? r.h - offsetY : r.h;
        const float drawnH = std::min(rowH, height - rowY);
        for (float colX = 0; colX < width;) {
            const bool shiftedTile = firstTile && offsetX != 0;
            const float tileTexX = shiftedTile ? r.x + offsetX : r.x;
            const float tileW = shiftedTile ? r.w - offsetX : r.w;
            const float drawnW = std::min(tileW, width - colX);
            t->drawRectAtPoint(Rectangle{tileTexX, rowTexY, drawnW, drawnH}, Vector{x + colX, y + rowY}, false);
            firstTile = false;
            const float nextX = colX + tileW;
            if (nextX == colX) // too far out for the tile to count any more
                break;
            colX = nextX;
        }
        firstRow = false;
        const float nextY = rowY + rowH;
        if (nextY == rowY)
            break;
        rowY = nextY;
    }
}
