// Element files built by the generator and read back by the game's element factory.
#include <gtest/gtest.h>

#include "BundleError.h"
#include "ElementBuilder.h"
#include "framework/YData.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "graphics/factory/FactoryFixtures.h"

namespace {

using bundle::ElementBuilder;
using bundle::ElementKey;
using bundle::ElementTrack;

// Texture 5 (the fixture's atlas of 8 quads) is loaded before the file; nothing else is.
int loadedBefore(int texture)
{
    // The answer is the texture's quad count, or -1 for a texture not loaded yet, so quads 0 to 7
    // of texture 5 pass and quad 8 is a fault.
    return texture == 5 ? 8 : -1;
}

// A small valid tree: the image "body" and the group "_eyes" under the root, "eye_left" inside the
// group. Body has timelines 0 and 2 and the group has 1, so scenes 0 to 2 are covered though
// neither part has all three. Each call builds a new tree, which a test may change freely.
ElementBuilder creature()
{
    ElementBuilder b("row 65 SET_FX_WUMPET_ORIGINAL (wumpet_original.pb)");
    bundle::ElementNode* body = b.addImage(&b.root(), "body", 5, 3, 40, 50);
    bundle::ElementNode* eyes = b.addGroup(&b.root(), "_eyes");
    b.addImage(eyes, "eye_left", 5, 7);
    for (int scene : {0, 2}) {
        bundle::ElementTimeline* t = b.addTimeline(body, scene, "scene");
        b.addKey(b.addTrack(t, ElementTrack::POS), 0, 10, 20);
        b.addKey(b.addTrack(t, ElementTrack::POS), 0.5f, 12, 18, 0, 0, ElementKey::TRANSITION_EASE_OUT);
        b.addAction(b.addTrack(t, ElementTrack::ACTION), 0.25f, ElementKey::SET_DRAWQUAD, 4);
    }
    b.addTimeline(eyes, 1);
    return b;
}

class ElementBuilderTest : public factorytest::FactoryTest {
protected:
    BaseElement* readBack(const std::string& bytes)
    {
        // The length goes with the pointer because serialized bytes may contain zeros.
        return factory->generateElement(YData::dataWithBytes(bytes.data(), int(bytes.size())));
    }
};

TEST_F(ElementBuilderTest, TheFactoryBuildsTheTreeTheGeneratorWrote)
{
    // The two lists are the scenes and part names the file must hold; serialize throws when one is
    // missing.
    const std::string bytes = creature().serialize(loadedBefore, {0, 1, 2}, {"body", "_eyes", "eye_left"});
    BaseElement* root = readBack(bytes);
    ASSERT_TRUE(dynamic_cast<FlashAnimation*>(root));
    auto* body = dynamic_cast<Image*>(root->getChildWithName(factorytest::str("body")));
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->getTimeline(0));
    // The gap must survive the round trip: if timeline 2 moved down into slot 1, the game would
    // play the wrong scene.
    EXPECT_FALSE(body->getTimeline(1));
    EXPECT_TRUE(body->getTimeline(2));
    BaseElement* eyes = root->getChildWithName(factorytest::str("_eyes"));
    ASSERT_TRUE(eyes);
    EXPECT_TRUE(eyes->getTimeline(1));
    // Looked up from the group, not the root, so the nesting is checked too.
    auto* eye = dynamic_cast<Image*>(eyes->getChildWithName(factorytest::str("eye_left")));
    ASSERT_TRUE(eye);
    EXPECT_EQ(7, eye->quadToDraw);
    // Written twice, the same bytes.
    EXPECT_EQ(bytes, creature().serialize(loadedBefore, {0, 1, 2}, {"body"}));
}

TEST_F(ElementBuilderTest, FaultsNameTheFileAndThePart)
{
    struct Case {
        std::function<void(ElementBuilder&)> change;
        std::vector<int> scenes;
        std::vector<std::string> parts;
        const char* message;
    };
    const Case cases[] = {
        {[](ElementBuilder& b) { b.addImage(&b.root(), "tongue", 5, 8); }, {}, {},
         "part \"tongue\" shows quad 8 of texture 5, which has 8 quads"},
        {[](ElementBuilder& b) { b.addImage(&b.root(), "hat", 51, 0); }, {}, {},
         "part \"hat\" shows texture 51, which is not loaded before this file"},
        {[](ElementBuilder&) {}, {0, 3}, {}, "no part has a timeline for scene 3"},
        {[](ElementBuilder&) {}, {}, {"lock2half"}, "no part is named \"lock2half\""},
        {[](ElementBuilder& b) { b.root().set_type(bundle::ElementNode::BASE_ELEMENT); }, {}, {},
         "the root is not a FLASH_ANIMATION"},
    };
    for (const Case& c : cases) {
        // A new creature for each case; otherwise the "tongue" of the first case would still be
        // there and could be reported in place of the later faults.
        ElementBuilder b = creature();
        c.change(b);
        try {
            b.serialize(loadedBefore, c.scenes, c.parts);
            // Reached only when serialize did not throw. It records the failure without leaving
            // the test, so the other cases still run.
            ADD_FAILURE() << c.message;
        } catch (const bundle::BundleError& e) {
            const std::string what = e.what();
            // Position 0, because the message must open with the name given to the builder; the
            // case's own text may stand anywhere in it.
            EXPECT_EQ(0u, what.find("row 65 SET_FX_WUMPET_ORIGINAL (wumpet_original.pb): ")) << what;
            EXPECT_NE(std::string::npos, what.find(c.message)) << what;
        }
    }
}

} // namespace
