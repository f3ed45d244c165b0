/*
 * Checks how an Image chooses the texture quad it shows and takes its own size from it. The tests
 * wrap a texture in an Image, switch quads through setDrawQuad or an action, then read back
 * quadToDraw, width and height. Tests that look textures up by resource number need a
 * ResourceScope first, because its resources hold them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ElementFixtures.h"
#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "graphics/element/Image.h"

namespace {

using elementtest::makeTexture;
using elementtest::QuadDef;
using elementtest::ResourceScope;

// Quads of different sizes; quad 5 is 5 × 3 at offset (10, 10).
Texture2D* atlas()
{
    std::vector<QuadDef> quads;
    // Quad i is i + 1 wide and 2i + 1 high, so a wrong quad shows in the size: quad 0 is 1 × 1,
    // quad 7 is 8 × 15.
    for (int i = 0; i < 8; i++)
        quads.push_back(QuadDef{{float(i * 10), 0, float(i + 1), float(2 * i + 1)}, {float(i), float(i * 2)}});
    quads[5] = QuadDef{{50, 0, 5, 3}, {10, 10}};
    // The last argument is the picture size before cutting, which restored transparency must give
    // back.
    return makeTexture(64, 32, quads, Vector{100, 60});
}

ActionData action(const char* name, float param)
{
    return ActionData{YString::createWithAscii(name, -1), param, 0, 0, 0};
}

TEST(ImageElement, StartsOnQuadZeroAndTakesEachQuadsSize)
{
    Image* image = Image::create(atlas());
    EXPECT_EQ(0, image->quadToDraw);
    EXPECT_EQ(1, image->width);
    EXPECT_EQ(1, image->height);

    image->setDrawQuad(0x20005); // the resource part is ignored
    EXPECT_EQ(5, image->quadToDraw);
    EXPECT_EQ(5, image->width);
    EXPECT_EQ(3, image->height);

    // The float parameter is truncated, not rounded: 7.9 selects quad 7, whose width is 7 + 1 = 8.
    EXPECT_TRUE(image->handleAction(action("AC_SDQ", 7.9f)));
    EXPECT_EQ(7, image->quadToDraw);
    EXPECT_EQ(8, image->width);
    EXPECT_TRUE(image->handleAction(action("AC_SV", 1))); // the base's names still work
    EXPECT_FALSE(image->handleAction(action("AC_NOPE", 1)));
}

TEST(ImageElement, WholeTextureWithoutAtlas)
{
    Image* image = Image::create(makeTexture(30, 21)); // padded to 30 × 22 pixels
    // -1 means that no quad is selected; the height is then the requested 21, not the padded 22.
    EXPECT_EQ(-1, image->quadToDraw);
    EXPECT_FLOAT_EQ(30, image->width);
    EXPECT_FLOAT_EQ(21, image->height);
}

TEST(ImageElement, RestoredCutTransparencyKeepsThePreCutSize)
{
    Image* image = Image::create(atlas());
    image->doRestoreCutTransparency();
    EXPECT_EQ(100, image->width);
    EXPECT_EQ(60, image->height);
    // Once the pre-cut size is restored, changing the quad must not bring back the trimmed 5 × 3.
    image->setDrawQuad(5);
    EXPECT_EQ(5, image->quadToDraw);
    EXPECT_EQ(100, image->width);
    EXPECT_EQ(60, image->height);
}

TEST(ImageElement, MissingTexturesAndQuadsGiveEmptyImages)
{
    ResourceScope scope;
    Image* missing = Image::createWithResID(12);
    EXPECT_EQ(nullptr, missing->texture);
    EXPECT_EQ(0, missing->width);
    missing->draw(); // nothing to draw, no crash
    // The low 16 bits reach quadToDraw even though resource 12 has no texture.
    Image* missingQuad = Image::createWithQuad((12 << 16) | 3);
    EXPECT_EQ(3, missingQuad->quadToDraw);

    // A quad beyond the atlas (from a damaged file) keeps the size.
    Image* image = Image::create(atlas());
    // Quad 5 first, so that the kept width of 5 differs from the initial 1.
    image->setDrawQuad(5);
    EXPECT_TRUE(image->handleAction(action("AC_SDQ", 400)));
    EXPECT_EQ(400, image->quadToDraw);
    EXPECT_EQ(5, image->width);
    // For NaN the test asks just that the action is accepted; the resulting quad number is left
    // open.
    EXPECT_TRUE(image->handleAction(action("AC_SDQ", NAN)));
}

TEST(ImageElement, CreatedFromResourcesAndXML)
{
    ResourceScope scope;
    Texture2D* t = atlas();
    scope.resources->put(4, t);

    Image* byQuad = Image::createWithQuad((4 << 16) | 5);
    EXPECT_EQ(t, byQuad->texture);
    EXPECT_EQ(5, byQuad->quadToDraw);

    XMLNode* node = XMLNode::alloc();
    node->init();
    node->autorelease();
    node->setAttribute(YString::createWithAscii("src", -1), YString::createWithAscii("4", -1));
    Image* fromXML = Image::createFromXML(node);
    EXPECT_EQ(t, fromXML->texture);
    EXPECT_EQ(0, fromXML->quadToDraw);
    // The same node gains the attribute, so the second image differs from the first by this value
    // alone.
    node->setAttribute(YString::createWithAscii("quadToDraw", -1), YString::createWithAscii("5", -1));
    EXPECT_EQ(5, Image::createFromXML(node)->quadToDraw);
}

TEST(ImageElement, CloneKeepsTheQuadButNotTheMaskFlag)
{
    Image* image = Image::create(atlas());
    image->setDrawQuad(5);
    image->doRestoreCutTransparency();
    // Set to true so that a clone which copied the flag would be noticed.
    image->useMaskShader = true;
    image->x = 9;
    image->addChild(BaseElement::create());
    Image* copy = dynamic_cast<Image*>(image->clone());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(image->texture, copy->texture);
    EXPECT_EQ(5, copy->quadToDraw);
    EXPECT_TRUE(copy->restoreCutTransparency);
    EXPECT_FALSE(copy->useMaskShader);
    EXPECT_EQ(100, copy->width);
    EXPECT_EQ(9, copy->x);
    EXPECT_EQ(1, copy->childrenCount());
}

} // namespace
