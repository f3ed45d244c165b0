#pragma once
// The game scene in a test: the level elements' fixture on the headless canvas, a fresh save, the
// level being played, a game screen that writes down what the scene asks of it, and maps written
// in the test. Header only; scene tests only.
#include <memory>
#include <string>
#include <vector>

#include "framework/XMLDocument.h"
#include "framework/YData.h"
#include "framework/ProblemReport.h"
#include "scene/GameScene.h"
#include "scene/GameScreenDelegate.h"
#include "graphics/YGLBatch.h"
#include "support/LevelArt.h"
#include "support/LevelCanvas.h"
#include "support/SceneHarness.h"

namespace scenetest {

// The game screen as the scene sees it: it writes down the calls.
using TestGameScreen = testsupport::RecordingGameScreen;

// A map of one layer holding the objects given, one a line from line 3 on.
inline std::string mapOf(const std::vector<std::string>& objects)
{
    std::string xml = "<level>\n<layer>\n";
    for (const std::string& o : objects)
        xml += o + "\n";
    return xml + "</layer>\n</level>\n";
}

// An element tree of `scenes` one-second scenes whose one part is named after the resource
// ("element185"), so a test can tell which it got. Autoreleased.
inline FlashAnimation* namedTree(int id, int scenes)
{
    std::vector<int> all;
    for (int k = 0; k < scenes; k++)
        all.push_back(k);
    return testsupport::buildElementTree(testsupport::sceneTree(
        std::vector<float>(size_t(scenes), 1.0f), {{"element" + std::to_string(id), {1, 1, 1, 1}, {0, 0, 40, 40}, all}}));
}

inline bool hasPart(BaseElement* e, int id)
{
    return e && e->getChildWithName(YString::createWithUtf8(("element" + std::to_string(id)).c_str(), -1));
}

// The size and the basic creature most maps have.
const char* const MAP_SIZE = "<map width=\"320\" height=\"480\"/>";
const char* const CREATURE = "<target targetType=\"basic\" x=\"160\" y=\"400\"/>";

template <class Base> class SceneTestOn : public Base {
protected:
    SceneTestOn() { screen.levels = loader(); }
    ~SceneTestOn() override
    {
        for (GameScene* s : scenes)
            s->release();
    }

    // The level the map loader stands on from now on (pack and level from 0).
    void playLevel(int pack, int level)
    {
        levelScope.reset();
        levelScope = std::make_unique<testsupport::MapLoaderScope>(pack, level);
        for (GameScene* s : scenes)
            s->setMapLoader(loader());
        screen.levels = loader();
    }
    YMapLoader* loader() { return levelScope ? levelScope->loader : nullptr; }

    // A scene of the pack, owned by the test, with the test's game screen.
    GameScene* newScene(int pack = 0)
    {
        GameScene* scene = GameScene::alloc();
        scene->initWithPack(pack);
        scene->setGameController(&screen);
        scene->setMapLoader(loader());
        scenes.push_back(scene);
        return scene;
    }

    // Parses the map and loads it into the scene; the document lives until the test ends.
    bool load(GameScene* scene, const std::string& xml)
    {
        XMLDocument* document = XMLDocument::create();
        document->parseData(YData::dataWithBytes(xml.data(), static_cast<int>(xml.size())));
        testing::internal::CaptureStderr();
        const bool loaded = scene->loadMap(document->root);
        said = testing::internal::GetCapturedStderr();
        return loaded;
    }

    // A scene of the pack with the map loaded (failing the test when it is refused).
    GameScene* loaded(const std::string& xml, int pack = 0)
    {
        GameScene* scene = newScene(pack);
        EXPECT_TRUE(load(scene, xml)) << said;
        return scene;
    }

    testsupport::SaveDataScope save;
    std::unique_ptr<testsupport::MapLoaderScope> levelScope = std::make_unique<testsupport::MapLoaderScope>(0, 1);
    TestGameScreen screen;
    std::vector<GameScene*> scenes;
    std::string said; // stderr of the last load
};

using SceneTest = SceneTestOn<testsupport::LevelCanvasTest>;

// A canvas of the design's own size: one pixel a logical unit, the frame cleared to black.
class FullCanvas : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl) << "expected a headless GL ES 2.0 canvas";
        gl.clear(0, 0, 0, 1);
        YGLBatch::setDefaultProjectionAndColor();
    }
    void TearDown() override
    {
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
    }

    testsupport::HeadlessCanvas gl{640, 960};
};

// The scene drawn at 640 × 960 with the whole level's art (support/LevelArt.h): every element
// fixture's atlases and trees, the 640 × 960 sizes over them.
class SceneFrameTest : public SceneTestOn<testsupport::EffectsTestOn<FullCanvas>> {
protected:
    SceneFrameTest() { testsupport::installLevelArt(this->res()); }

    // One frame of the scene, as the game screen draws it.
    void drawFrame(GameScene* scene)
    {
        YGLBatch::setDefaultProjectionAndColor();
        scene->draw();
    }
    testsupport::Pixel at(float x, float y) { return gl.pixel(static_cast<int>(x), static_cast<int>(y)); }
    static testsupport::Pixel art(int id, int quad) { return testsupport::levelArtColour(id, quad); }
};

} // namespace scenetest

namespace scenetest {

// The scene's rules on small maps, nothing drawn: the whole level's art, for the sizes the
// gadgets take from it.
class SceneRulesTest : public SceneTestOn<testsupport::EffectsTestOn<::testing::Test>> {
protected:
    SceneRulesTest() { testsupport::installLevelArt(this->res()); }
};

} // namespace scenetest
