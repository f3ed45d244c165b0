/*
 * Collects textured quads in numbered slots and draws a range of them as one triangle list.
 * textureQuads and vertexQuads run in parallel and both hold exactly capacity entries, so one
 * index addresses a slot in both. draw() passes through drawNumberOfQuads to
 * drawNumberOfQuadsStartingFrom, all virtual, so a subclass can replace the last step alone.
 */
#include "graphics/element/ImageMultiDrawer.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "graphics/Drawing.h"
#include "graphics/texture/Texture2D.h"

ImageMultiDrawer* ImageMultiDrawer::initWithTextureandCapacity(Texture2D* t, int n)
{
    BaseElement::init();
    retainInto(texture, t);
    numberOfQuadsToDraw = -1;
    capacity = std::max(n, 0);
    textureQuads.assign(capacity, Quad2D{});
    vertexQuads.assign(capacity, Quad2D{});
    return this;
}

void ImageMultiDrawer::dealloc()
{
    // Swapping with an empty vector gives the storage back at once, where clear() would keep it
    // allocated.
    std::vector<Quad2D>().swap(textureQuads);
    std::vector<Quad2D>().swap(vertexQuads);
    releaseAndClear(texture);
    BaseElement::dealloc();
}

void ImageMultiDrawer::resizeCapacity(int n)
{
    n = std::max(n, 0);
    if (n == capacity)
        return;
    capacity = n;
    textureQuads.assign(capacity, Quad2D{});
    vertexQuads.assign(capacity, Quad2D{});
}

bool ImageMultiDrawer::prepareSlot(int index)
{
    if (index < 0)
        return false;
    // Writing index 7 to a drawer of 5 slots makes the capacity 8 and empties slots 0 to 4 too.
    // The call is virtual, so a subclass can resize its own per-slot data along with these arrays.
    if (index >= capacity)
        resizeCapacity(index + 1);
    return index < capacity;
}

void ImageMultiDrawer::setTextureQuadatVertexQuadatIndex(Quad2D* texels, Quad2D* corners, int index)
{
    if (!prepareSlot(index))
        return;
    textureQuads[index] = *texels;
    vertexQuads[index] = *corners;
}

void ImageMultiDrawer::mapTextureQuadAtXYatIndex(int quad, float x, float y, int index)
{
    if (!prepareSlot(index))
        return;
    // A quad the atlas does not have (damaged data) leaves the slot as it was.
    if (!texture || quad < 0 || quad >= texture->quadsCount)
        return;
    textureQuads[index] = texture->quadTexCoords[quad];
    // With a trim offset of (4, 6) and a 20 by 10 quad, placing the picture at (100, 50) gives
    // corners from (104, 56) to (124, 66).
    const Vector offset = texture->quadOffsets ? texture->quadOffsets[quad] : Vector{0, 0};
    const float px = offset.x + x, py = offset.y + y;
    const float w = texture->quadRects[quad].w, h = texture->quadRects[quad].h;
    vertexQuads[index] = Quad2D{{px, py}, {px + w, py}, {px, py + h}, {px + w, py + h}};
}

bool ImageMultiDrawer::buildTriangles(int end, int start, std::vector<Vector>& positions, std::vector<Vector>& texels)
{
    // The range is cut to existing slots: with capacity 4, start 2 and end 5 leave slots 2 and 3,
    // which make 12 vertices.
    start = std::max(start, 0);
    end = std::min(end, capacity);
    if (!texture || end <= start)
        return false;
    const int count = end - start;
    positions.resize(6 * count);
    texels.resize(6 * count);
    // Stored corner order is not drawing order: the triangles are tl, tr, br and br, bl, tl,
    // sharing one diagonal. Positions and texels use the same order so that they stay matched.
    auto corners = [](const Quad2D& q, Vector* out) {
        out[0] = q.tl;
        out[1] = q.tr;
        out[2] = q.br;
        out[3] = q.br;
        out[4] = q.bl;
        out[5] = q.tl;
    };
    for (int i = 0; i < count; i++) {
        corners(vertexQuads[start + i], &positions[6 * i]);
        corners(textureQuads[start + i], &texels[6 * i]);
    }
    // The callers pass glName to the draw call right after this returns, so the GL texture has to
    // exist by now.
    if (texture->glName == NO_TEXTURE_NAME)
        texture->generateGLTexture();
    return true;
}

void ImageMultiDrawer::drawNumberOfQuadsStartingFrom(int end, int start, bool perQuad)
{
    std::vector<Vector> positions, texels;
    if (!buildTriangles(end, start, positions, texels))
        return;
    drawTexturedPolygon(positions.data(), texels.data(), static_cast<int>(positions.size()), GL_TRIANGLES,
                        texture->glName, false);
}

void ImageMultiDrawer::drawNumberOfQuads(int n, bool)
{
    drawNumberOfQuadsStartingFrom(n, 0, false);
}

void ImageMultiDrawer::drawAllQuads()
{
    drawNumberOfQuads(capacity, false);
}

void ImageMultiDrawer::draw()
{
    preDraw();
    // Values below -1 draw no quads, like 0.
    if (numberOfQuadsToDraw == -1)
        drawAllQuads();
    else if (numberOfQuadsToDraw >= 1)
        drawNumberOfQuads(numberOfQuadsToDraw, false);
    postDraw();
}
