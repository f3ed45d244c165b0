// A map read once: its document and verdict together, and the scene loading it on that verdict
// without checking it again.
#include <gtest/gtest.h>

#include <string>

#include "framework/XMLNode.h"
#include "scene/CheckedMap.h"
#include "scene/SceneFixture.h"
#include "scene/SceneAccess.h"

namespace {

using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::mapOf;

// Checks parsing and loadability apart, because a map can be well-formed and still be refused.
TEST(CheckedMap, KeepsTheBytesTheDocumentAndTheVerdictOfOneReading)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool parses;
        bool loadable;
        const char* problem; // the first problem's reason, "" when not looked at
    };
    // The second map has a document but may not be loaded, as its width is 0. The last two have no
    // document at all, and only the empty one has no bytes to give.
    const Case cases[] = {
        {"a good map", mapOf({MAP_SIZE, CREATURE}), true, true, ""},
        {"a map the check refuses", mapOf({"<map width=\"0\" height=\"1\"/>", CREATURE}), true, false,
         "the map's \"width\" must be above 0"},
        {"no map at all", "<level><broken></level>", false, false, ""},
        {"an empty file", "", false, false, "the file is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Captures only the reading itself. Nothing may reach stderr, even for the broken
        // document.
        testing::internal::CaptureStderr();
        const std::shared_ptr<const CheckedMap> map = CheckedMap::fromBytes(c.bytes);
        EXPECT_EQ("", testing::internal::GetCapturedStderr()) << "the parser's report goes into the verdict";
        EXPECT_EQ(c.parses, map->root() != nullptr);
        EXPECT_EQ(c.bytes.empty(), map->data() == nullptr);
        EXPECT_EQ(c.loadable, map->verdict().loadable());
        if (c.problem[0]) {
            // Stops the test before the index below would read from an empty list.
            ASSERT_FALSE(map->verdict().problems.empty());
            EXPECT_EQ(c.problem, map->verdict().problems[0].reason);
        }
    }
}

// Loading needs a scene, which the plain test above does without.
class CheckedMapLoading : public scenetest::SceneTest {};

// Loads the same document under two verdicts, so the verdict alone decides the result.
TEST_F(CheckedMapLoading, TheSceneLoadsACheckedMapOnItsVerdict)
{
    const std::shared_ptr<const CheckedMap> map = CheckedMap::fromBytes(mapOf({MAP_SIZE, CREATURE}));
    GameScene* scene = newScene();
    EXPECT_TRUE(scene->loadMap(map->root(), map->verdict()));
    // The same node, not an equal one: the scene uses the checked map's document without parsing
    // or copying it.
    EXPECT_EQ(map->root(), levelCore(scene).mapNode);

    // A verdict that refuses stands for the check, whatever the document holds.
    MapCheck::Result refused;
    // The 3 is the line number that appears in the message below.
    refused.problems.push_back(MapCheck::Problem{3, MapCheck::Severity::Error, "a test's refusal"});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(scene->loadMap(map->root(), refused));
    // The whole text is compared, with its prefix, line number, reason and line end, so a change
    // of wording has to be made here too.
    EXPECT_EQ("GameScene: the map is refused: line 3: a test's refusal\n", testing::internal::GetCapturedStderr());
}

} // namespace
