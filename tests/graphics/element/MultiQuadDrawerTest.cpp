/*
 * Checks the slot arrays of the multi-quad drawers, where each slot pairs a rectangle of corners
 * with its texture coordinates. Slots are filled from an atlas quad or from given quads, and
 * writing past the capacity enlarges the arrays. Growth clears earlier slots, so capacity must be
 * settled before the slots are filled.
 */
#include <gtest/gtest.h>

#include "ElementFixtures.h"
#include "graphics/element/ImageMultiDrawerWithColors.h"

namespace {

using elementtest::makeTexture;
using elementtest::QuadDef;

// Compares floats exactly, which works here because the values are small whole numbers or plain
// copies.
bool sameQuad(const Quad2D& a, const Quad2D& b)
{
    return a.tl.x == b.tl.x && a.tl.y == b.tl.y && a.tr.x == b.tr.x && a.tr.y == b.tr.y && a.bl.x == b.bl.x &&
           a.bl.y == b.bl.y && a.br.x == b.br.x && a.br.y == b.br.y;
}

const Quad2D kEmpty = {};

TEST(MultiQuadDrawer, MapsAnAtlasQuadToItsTrimmedPlace)
{
    // Quad 1: 4 × 5 at offset (2, 3).
    Texture2D* t = makeTexture(16, 16, {QuadDef{{0, 0, 8, 8}, {0, 0}}, QuadDef{{8, 0, 4, 5}, {2, 3}}});
    ImageMultiDrawer* d = ImageMultiDrawer::allocAndAutorelease();
    d->initWithTextureandCapacity(t, 1);
    EXPECT_EQ(-1, d->numberOfQuadsToDraw);
    d->mapTextureQuadAtXYatIndex(1, 10, 20, 0);
    // The trim offset is added to the target: left 10 + 2 = 12, top 20 + 3 = 23, then 4 across and
    // 5 down.
    EXPECT_TRUE(sameQuad(Quad2D{{12, 23}, {16, 23}, {12, 28}, {16, 28}}, d->vertexQuads[0]));
    EXPECT_TRUE(sameQuad(t->quadTexCoords[1], d->textureQuads[0]));

    // A quad the atlas does not have leaves the slot alone.
    d->mapTextureQuadAtXYatIndex(9, 0, 0, 0);
    d->mapTextureQuadAtXYatIndex(-1, 0, 0, 0);
    EXPECT_TRUE(sameQuad(Quad2D{{12, 23}, {16, 23}, {12, 28}, {16, 28}}, d->vertexQuads[0]));
}

TEST(MultiQuadDrawer, AnIndexBeyondTheCapacityGrowsAndClears)
{
    ImageMultiDrawer* d = ImageMultiDrawer::allocAndAutorelease();
    d->initWithTextureandCapacity(makeTexture(2, 2), 3);
    Quad2D texels{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    Quad2D corners{{1, 2}, {3, 2}, {1, 4}, {3, 4}};
    d->setTextureQuadatVertexQuadatIndex(&texels, &corners, 0);
    // Index 5 does not fit in 3 slots, so the capacity becomes 5 + 1 = 6 and slot 0, written just
    // before, is lost.
    d->setTextureQuadatVertexQuadatIndex(&texels, &corners, 5);
    EXPECT_EQ(6, d->capacity);
    for (int i = 0; i < 5; i++)
        EXPECT_TRUE(sameQuad(kEmpty, d->vertexQuads[i])) << "slot " << i << " is cleared by the growth";
    EXPECT_TRUE(sameQuad(corners, d->vertexQuads[5]));

    d->setTextureQuadatVertexQuadatIndex(&texels, &corners, -2); // refused
    EXPECT_EQ(6, d->capacity);
    d->resizeCapacity(6); // same capacity: slots kept
    EXPECT_TRUE(sameQuad(corners, d->vertexQuads[5]));
}

TEST(MultiQuadDrawer, ColoursReturnToWhiteOnEveryResize)
{
    ImageMultiDrawerWithColors* d = ImageMultiDrawerWithColors::allocAndAutorelease();
    d->initWithTextureandCapacity(makeTexture(2, 2), 2);
    ASSERT_EQ(2u, d->colors.size());
    EXPECT_EQ(1, d->colors[1].a);
    // Made transparent black so that the return to white can be seen.
    d->colors[0] = RGBAColor{0, 0, 0, 0};
    d->resizeCapacity(2);
    EXPECT_EQ(1, d->colors[0].r) << "reset even when the capacity stays";
    Quad2D q{};
    // Growing through a slot write must resize the colours too: index 3 needs 4 of them.
    d->setTextureQuadatVertexQuadatIndex(&q, &q, 3);
    EXPECT_EQ(4u, d->colors.size());
}

} // namespace
