/*
 * Adds a colour to each slot of the multi-quad drawer and expands it to the slot's six vertices
 * when drawing. colors must stay as long as the base's quad arrays, so both places that size those
 * arrays size it too.
 */
#include "graphics/element/ImageMultiDrawerWithColors.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "graphics/Drawing.h"
#include "graphics/texture/Texture2D.h"

ImageMultiDrawer* ImageMultiDrawerWithColors::initWithTextureandCapacity(Texture2D* t, int n)
{
    // The base clamps a negative n to 0, so colors is sized from capacity, not from n.
    ImageMultiDrawer::initWithTextureandCapacity(t, n);
    colors.assign(capacity, RGBAColor{1, 1, 1, 1});
    return this;
}

void ImageMultiDrawerWithColors::dealloc()
{
    std::vector<RGBAColor>().swap(colors);
    ImageMultiDrawer::dealloc();
}

void ImageMultiDrawerWithColors::resizeCapacity(int n)
{
    ImageMultiDrawer::resizeCapacity(n);
    colors.assign(capacity, RGBAColor{1, 1, 1, 1});
}

void ImageMultiDrawerWithColors::drawNumberOfQuadsStartingFrom(int end, int start, bool perQuad)
{
    if (perQuad) {
        if (!texture)
            return;
        end = std::min(end, capacity);
        for (int i = std::max(start, 0); i < end; i++)
            texture->drawRectAtRect(textureQuads[i], vertexQuads[i], false);
        return;
    }
    std::vector<Vector> positions, texels;
    if (!buildTriangles(end, start, positions, texels))
        return;
    // The same clamp as in buildTriangles, so that colours and vertices begin at one slot. With
    // from 2, vertices 0 to 5 take colour 2 and vertex 7 takes colour 3.
    const int from = std::max(start, 0);
    std::vector<RGBAColor> vertexColors(positions.size());
    for (size_t v = 0; v < vertexColors.size(); v++)
        vertexColors[v] = colors[from + v / 6];
    drawColoredTexturedPolygonWOBorder(positions.data(), vertexColors.data(), texels.data(),
                                       static_cast<int>(positions.size()), texture->glName, GL_TRIANGLES);
}
