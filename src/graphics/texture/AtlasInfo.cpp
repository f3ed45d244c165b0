/*
 * Divides an atlas description by the scale and stores the result in a texture. apply sets the
 * quads first; setOffsets then writes no more entries than the texture's quadsCount. The scales
 * are divisors, so they must not be zero.
 */
#include "graphics/texture/AtlasInfo.h"

#include <cmath>

#include "framework/ResEntry.h"
#include "graphics/texture/Texture2D.h"

void AtlasInfo::apply(Texture2D* texture, const ImageInfo* info, float scaleX, float scaleY)
{
    // NaN compares unequal even to itself, so a reader must test for the unset size with isnan,
    // not ==.
    texture->preCutSize = Vector{NAN, NAN};
    if (!info)
        return;
    // Quads first: the offsets live in the quads' storage.
    if (info->quads)
        setQuads(texture, info->quads, 4 * info->quadsCount, scaleX, scaleY);
    if (info->offsets) {
        setOffsets(texture, info->offsets, 2 * info->quadsCount, scaleX, scaleY);
        const float w = std::trunc(info->preCutWidth), h = std::trunc(info->preCutHeight);
        // Sides are truncated before the test and the division: 0.8 counts as zero, and 101.7 at
        // scale 2 gives 50.5.
        if (w != 0 && h != 0)
            texture->preCutSize = Vector{w / scaleX, h / scaleY};
    }
}

void AtlasInfo::setQuads(Texture2D* texture, const float* values, int valueCount, float scaleX, float scaleY)
{
    const int n = valueCount / 4;
    texture->setQuadsCapacity(n);
    for (int i = 0; i < n; ++i) {
        const float* q = values + 4 * i;
        Rectangle r{q[0] / scaleX, q[1] / scaleY, q[2] / scaleX, q[3] / scaleY};
        texture->setQuadAt(&r, i);
    }
}

void AtlasInfo::setOffsets(Texture2D* texture, const float* values, int valueCount, float scaleX, float scaleY)
{
    // With 5 offsets given and 3 quads in the atlas, 3 are written.
    const int n = valueCount / 2 < texture->quadsCount ? valueCount / 2 : texture->quadsCount;
    for (int i = 0; i < n; ++i)
        texture->quadOffsets[i] = Vector{values[2 * i] / scaleX, values[2 * i + 1] / scaleY};
}
