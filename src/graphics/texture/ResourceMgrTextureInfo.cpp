/*
 * Fills a texture's atlas from flat float arrays, four floats per quad and two per offset,
 * dividing by the scale so that rectangles, offsets and pre-cut size are kept in logical units.
 */
#include "framework/ResourceMgr.h"

#include <cmath>

#include "graphics/texture/Texture2D.h"

void ResourceMgr::setTextureInfo(Texture2D* texture, const ImageInfo* info, float sx, float sy)
{
    texture->preCutSize = Vector{NAN, NAN};
    if (!info)
        return;
    if (info->quadsCount > 0 && info->quads) {
        texture->setQuadsCapacity(info->quadsCount);
        for (int i = 0; i < info->quadsCount; ++i) {
            const float* q = info->quads + 4 * i;
            Rectangle r{q[0] / sx, q[1] / sy, q[2] / sx, q[3] / sy};
            texture->setQuadAt(&r, i);
        }
    }
    // Runs after the quads are set, because setQuadAt zeroes the offset of its quad.
    if (info->offsets && texture->quadsCount > 0) {
        for (int i = 0; i < texture->quadsCount; ++i)
            texture->quadOffsets[i] = Vector{info->offsets[2 * i] / sx, info->offsets[2 * i + 1] / sy};
        // A size that truncates to 0, such as 0.7, leaves preCutSize at NaN.
        float w = std::trunc(info->preCutWidth), h = std::trunc(info->preCutHeight);
        if (w != 0 && h != 0)
            texture->preCutSize = Vector{w / sx, h / sy};
    }
}

void ResourceMgr::setQuadsInfo(Texture2D* texture, const float* rects, int floatCount, float scaleX, float scaleY)
{
    // Ten floats give two quads; the leftover two are ignored.
    int n = floatCount / 4;
    texture->setQuadsCapacity(n);
    for (int i = 0; i < n; ++i) {
        const float* q = rects + 4 * i;
        Rectangle r{q[0] / scaleX, q[1] / scaleY, q[2] / scaleX, q[3] / scaleY};
        texture->setQuadAt(&r, i);
    }
}
