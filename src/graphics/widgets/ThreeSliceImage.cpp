/*
 * Draws a bar from two caps and a tiled middle, with the same code for both directions.
 * initThreeSlice must run first and setPieces next, since draw skips the pieces until all three
 * quads exist in the texture. setPieces fixes the size across the bar, while the owner's size
 * along it is read afresh at each draw and decides between tiling the middle and cutting the caps.
 */
#include "graphics/widgets/ThreeSliceImage.h"

#include <algorithm>

#include "graphics/Drawing.h"
#include "graphics/texture/Texture2D.h"
#include "graphics/widgets/ImageTiling.h"

namespace {

// Length along the bar and thickness across it.
float along(const Rectangle& r, bool vertical)
{
    return vertical ? r.h : r.w;
}

float across(const Rectangle& r, bool vertical)
{
    return vertical ? r.w : r.h;
}

} // namespace

// The offsets are cleared too, so no piece is shifted before setPieces has run.
ThreeSliceImage* ThreeSliceImage::initThreeSlice(Texture2D* t, bool b, bool vertical)
{
    if (!Image::initWithTexture(t))
        return nullptr;
    for (int i = 0; i < 3; i++) {
        quads[i] = -1;
        offsets[i] = 0;
    }
    batched = b;
    vertical_ = vertical;
    return this;
}

// Masking drops a resource id packed into the high bits, so a full quad id works as well as a bare
// index. The final assignment overwrites the element's width if vertical, else its height.
void ThreeSliceImage::setPieces(int first, int middle, int last)
{
    const int wanted[3] = {first & 0xffff, middle & 0xffff, last & 0xffff};
    float sizes[3];
    float thickness = 0;
    for (int i = 0; i < 3; i++) {
        quads[i] = wanted[i];
        sizes[i] = hasQuad(wanted[i]) ? across(texture->quadRects[wanted[i]], vertical_) : 0.0f;
        thickness = std::max(thickness, sizes[i]);
    }
    // Pieces 20, 30 and 20 thick give a thickness of 30 and offsets 5, 0 and 5.
    for (int i = 0; i < 3; i++)
        offsets[i] = (thickness - sizes[i]) * 0.5f;
    (vertical_ ? width : height) = thickness;
}

void ThreeSliceImage::draw()
{
    if (batched)
        startBatchSingleTextureDrawing();
    preDraw();
    if (hasQuad(quads[0]) && hasQuad(quads[1]) && hasQuad(quads[2]))
        drawPieces();
    postDraw();
    if (batched)
        finishBatchSingleTextureDrawing();
}

void ThreeSliceImage::drawPieces()
{
    Texture2D* t = texture;
    const Rectangle first = t->quadRects[quads[0]];
    const Rectangle middleQuad = t->quadRects[quads[1]];
    const Rectangle last = t->quadRects[quads[2]];
    const float firstLen = along(first, vertical_);
    const float lastLen = along(last, vertical_);
    const float length = vertical_ ? height : width;
    // Caps of 20 and 30 leave 50 for the middle of a bar 100 long. A bar 40 long gives -10, which
    // selects the cut caps below.
    const float middle = length - (firstLen + lastLen);

    // Position of piece i at `at` along the bar, shifted across by its offset.
    auto place = [&](float at, int i) {
        return vertical_ ? Vector{drawX + offsets[i], drawY + at} : Vector{drawX + at, drawY + offsets[i]};
    };

    // At exactly zero both caps still fit whole, so this branch takes that case too.
    if (middle >= 0) {
        const Vector a = place(0, 0);
        const Vector m = place(firstLen, 1);
        const Vector b = place(firstLen + middle, 2);
        drawImageQuad(t, quads[0], a.x, a.y);
        // Vertically the middle fills the element's width, so a widened bar repeats it sideways.
        if (vertical_)
            drawImageTiled(t, quads[1], m.x, m.y, width, middle, 0, 0);
        else
            drawImageTiled(t, quads[1], m.x, m.y, middle, middleQuad.h, 0, 0);
        drawImageQuad(t, quads[2], b.x, b.y);
        return;
    }

    // Shorter than the two caps: the first keeps its leading part, the last its trailing part.
    const float firstCut = std::max(0.0f, static_cast<float>(std::min<double>(firstLen, length * 0.5)));
    // Caps of 30 and 30 on a bar of 40 are cut to 20 each. The lower bound of 0 keeps a negative
    // length from giving a negative cut.
    const float lastCut = std::max(0.0f, std::min(lastLen, length - firstCut));
    const Vector a = place(0, 0);
    const Vector b = place(firstCut, 2);
    if (vertical_) {
        t->drawRectAtPoint(Rectangle{first.x, first.y, first.w, firstCut}, a, false);
        // The source starts where the dropped part ends: a cap 30 long cut to 20 is read from 10
        // on, which keeps its outer end intact.
        t->drawRectAtPoint(Rectangle{last.x, last.y + lastLen - lastCut, last.w, lastCut}, b, false);
    } else {
        t->drawRectAtPoint(Rectangle{first.x, first.y, firstCut, first.h}, a, false);
        t->drawRectAtPoint(Rectangle{last.x + lastLen - lastCut, last.y, lastCut, last.h}, b, false);
    }
}
