/*
 * Turns one image row of the quad table into a packed atlas. renderImage picks the row's layout
 * for the resolution, opens its SVG if it names one, and draws each quad on a frame-sized picture
 * of its own, either from an SVG element or through a painter found by name. A picture with a box
 * is cropped to it, and the packer gets the whole list at the end.
 */
#include "ArtRenderer.h"

#include <cairo.h>

#include <cmath>
#include <map>
#include <memory>

#include "BundleError.h"
#include "Painters.h"
#include "SvgArt.h"

namespace bundle {

double artScale(int resolution)
{
    return resolution == 5 ? 2.0 : 1.0;
}

RenderedAtlas ArtRenderer::renderImage(int rowId, int resolution, const std::string& what) const
{
    const RowArt* row = table_.row(rowId);
    if (!row)
        fail(table_.file(), 0, what + ": the quad table has no row " + std::to_string(rowId));
    if (row->isFont())
        fail(row->file, row->line, what + ": a font row, not an image row");
    const RowLayout& layout = row->layoutFor(resolution, row->file);
    const double scale = artScale(resolution);
    const int frameW = int(std::lround(layout.width * scale)), frameH = int(std::lround(layout.height * scale));

    std::unique_ptr<SvgArt> art;
    if (!layout.art.empty()) {
        art.reset(new SvgArt(artDir_ + "/" + layout.art));
        // Width and height may each differ from the layout by up to half a unit: 320.4 passes for
        // 320, 321 does not.
        if (std::fabs(art->width() - layout.width) > 0.5 || std::fabs(art->height() - layout.height) > 0.5)
            fail(row->file, layout.line,
                 what + ": " + layout.art + " is " + std::to_string(int(art->width())) + "x" +
                     std::to_string(int(art->height())) + ", not the row's frame");
    }

    std::vector<Piece> pieces;
    for (const QuadDef* q : row->quadsFor(resolution, row->file)) {
        Piece piece;
        piece.picture = Picture(frameW, frameH);
        cairo_t* cr = piece.picture.newContext();
        // Drawing stays in design units and cairo turns them into pixels: at scale 2 a shape at x
        // 12 lands on pixel 24. That is why the painters get the unscaled layout size below.
        cairo_scale(cr, scale, scale);
        try {
            if (q->kind == QuadDef::SVG) {
                if (!art)
                    fail(row->file, q->line, what + ": quad " + std::to_string(q->index) +
                                                     " names an SVG element but the frame has no art");
                try {
                    art->draw(cr, q->source);
                } catch (const BundleError& e) {
                    // Thrown again so that the message starts with the quad's line and index and
                    // ends with the original text.
                    fail(row->file, q->line, what + ": quad " + std::to_string(q->index) + ": " + e.what());
                }
            } else {
                const Painter* painter = findPainter(q->source);
                if (!painter)
                    fail(row->file, q->line, what + ": no painter \"" + q->source + "\"");
                PaintContext context;
                context.k = q->k;
                context.n = q->n;
                context.frameW = layout.width;
                context.frameH = layout.height;
                context.params = &q->params;
                context.art = art.get();
                context.artDir = artDir_;
                try {
                    (*painter)(cr, context);
                } catch (const BundleError& e) {
                    fail(row->file, q->line, what + ": quad " + std::to_string(q->index) + ": " + e.what());
                }
            }
        } catch (...) {
            // cr is a plain pointer with no destructor, so each way out needs its own
            // cairo_destroy: this one for exceptions, the one below for the normal end.
            cairo_destroy(cr);
            throw;
        }
        cairo_destroy(cr);
        piece.picture.flush();
        piece.trim = q->trim;
        if (q->hasBox) {
            // Each of the four values is scaled and rounded by itself: at scale 2, an x of 10.3
            // becomes 21 and a width of 5.2 becomes 10. The check against the frame uses these
            // rounded pixels.
            const Rect box{int(std::lround(q->boxX * scale)), int(std::lround(q->boxY * scale)),
                           int(std::lround(q->boxW * scale)), int(std::lround(q->boxH * scale))};
            if (box.x < 0 || box.y < 0 || box.x + box.w > frameW || box.y + box.h > frameH)
                fail(row->file, q->line, what + ": quad " + std::to_string(q->index) + "'s box leaves the frame");
            piece.picture = piece.picture.crop(box);
            // The cropped picture no longer shows where it sat in the frame, so the box's corner
            // goes along with it.
            piece.x = box.x;
            piece.y = box.y;
        }
        pieces.push_back(std::move(piece));
    }
    RenderedAtlas out;
    out.atlas = Packer::pack(pieces, what);
    out.preCutWidth = frameW;
    out.preCutHeight = frameH;
    return out;
}

} // namespace bundle
