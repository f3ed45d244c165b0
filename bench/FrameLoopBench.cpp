// The frame loop's own cost per tick, headless at 640×960 with the start-up screen's empty view:
// the whole tick (timers, the root controller's tick and drawing, the pool, pending texture
// names), and the root's tick alone. Saves go to a scratch profile. Then one frame of a level:
// the scene's draw, ending in glFinish so that llvmpipe's work counts, of a map of every kind
// with a dozen ropes and chains, water and five fingers' cut trails (argument 0) and of a map of
// the creature alone (argument 1), on the tests' level art.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <GLES2/gl2.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/XMLDocument.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YData.h"
#include "framework/native/FileManager.h"
#include "game/LevelRandom.h"
#include "game/MapLoaderSeam.h"
#include "game/elements/WaterElement.h"
#include "graphics/YGLBatch.h"
#include "graphics/app/AppDelegate.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "platform/gl/GLSurface.h"
#include "resources/YMapLoader.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "scene/FingerCut.h"
#include "scene/GameScene.h"
#include "screens/MainAppDelegate.h"
#include "support/HeadlessGL.h"
#include "support/LevelArt.h"

namespace {

struct LaunchedGame {
    std::unique_ptr<platform::GLSurface> surface = platform::createHeadlessSurface(640, 960);
    MainAppDelegate delegate;
    std::string profile;
    bool ok = false;

    LaunchedGame()
    {
        char folder[] = "/tmp/wumpet-bench-XXXXXX";
        if (!surface || !mkdtemp(folder))
            return;
        profile = folder;
        setenv("ALSOFT_DRIVERS", "null", 0);
        platform::storage::setProfileDir(profile);
        platform::storage::UserDefaults::resetStandard();
        delegate.setScreen(surface.get());
        delegate.setFixedDt(true);
        ok = delegate.didFinishLaunching();
        delegate.applicationDidBecomeActive();
    }
    ~LaunchedGame()
    {
        if (!profile.empty())
            YNative::FileManager::removePath(profile);
    }
};

LaunchedGame& game()
{
    static LaunchedGame launched;
    return launched;
}

void BM_FrameTick(benchmark::State& state)
{
    LaunchedGame& g = game();
    if (!g.ok) {
        state.SkipWithError("no headless GL ES 2.0 context");
        return;
    }
    for (auto _ : state)
        g.delegate.update();
}
BENCHMARK(BM_FrameTick);

void BM_RootTickAndDraw(benchmark::State& state)
{
    LaunchedGame& g = game();
    if (!g.ok) {
        state.SkipWithError("no headless GL ES 2.0 context");
        return;
    }
    RootController* root = Application::sharedRootController();
    for (auto _ : state) {
        if (!root->performTick(1.0f / 60.0f))
            root->performDraw();
    }
}
BENCHMARK(BM_RootTickAndDraw);

// Every kind the map format knows, each apart; twelve ropes, half of them chains, on the candies,
// a bomb and an axe; the candies joined; water; dotted paths.
std::string heaviestMap()
{
    std::vector<std::string> o = {
        "<map width=\"320\" height=\"480\"/>",
        "<gameDesign water=\"40\" candiesConnected=\"true\" candiesConnectedLength=\"40\" "
        "drawPathForElement=\"true\"/>",
        "<target targetType=\"basic\" x=\"160\" y=\"380\"/>",
        "<target targetType=\"special\" x=\"260\" y=\"380\"/>",
        "<candy x=\"100\" y=\"160\" candyNumber=\"first\"/>",
        "<candy x=\"220\" y=\"160\" candyNumber=\"second\"/>",
        "<discoball x=\"40\" y=\"300\" ballNumber=\"first\"/>",
        "<bomb x=\"60\" y=\"230\"/>",
        "<axe x=\"260\" y=\"230\"/>",
        "<star x=\"160\" y=\"60\" path=\"40,0\" moveSpeed=\"20\"/>",
        "<star x=\"40\" y=\"120\"/>",
        "<star x=\"280\" y=\"120\" timeout=\"5\"/>",
        "<bubble x=\"160\" y=\"220\"/>",
        "<snail x=\"120\" y=\"300\"/>",
        "<pauseSwitcher x=\"30\" y=\"440\"/>",
        "<p_magnetSwitcher x=\"290\" y=\"440\"/>",
        "<shieldTrigger x=\"200\" y=\"300\"/>",
        "<pump x=\"30\" y=\"360\" angle=\"-90\"/>",
        "<clock x=\"290\" y=\"300\"/>",
        "<fan x=\"160\" y=\"300\" angle=\"0\" angleLength=\"30\" length=\"100\"/>",
        "<rocket x=\"200\" y=\"250\" angle=\"45\" isRotatable=\"true\"/>",
        "<spike1 x=\"60\" y=\"20\" size=\"1\"/>",
        "<spike2 x=\"140\" y=\"30\" size=\"2\" angle=\"20\"/>",
        "<spike3 x=\"240\" y=\"20\" size=\"3\"/>",
        "<spike4 x=\"160\" y=\"110\" size=\"4\" angle=\"-10\"/>",
        "<sock x=\"30\" y=\"200\" group=\"0\"/>",
        "<sock x=\"290\" y=\"200\" group=\"0\" angle=\"180\"/>",
        "<bouncer1 x=\"100\" y=\"340\" size=\"1\"/>",
        "<bouncer2 x=\"220\" y=\"340\" size=\"2\" angle=\"15\"/>",
        "<hiddenElement x=\"280\" y=\"60\"/>",
        "<laser x=\"20\" y=\"60\" angle=\"0\"/>",
        "<snowflake x=\"300\" y=\"20\"/>",
    };
    // Twelve ropes from anchors along the top.
    const char* const held[] = {"candyNumber=\"first\"", "candyNumber=\"second\"",
                                "candyNumber=\"first\" bombed=\"true\"", "candyNumber=\"first\" axed=\"true\""};
    for (int i = 0; i < 12; i++) {
        const int x = 20 + i * 25;
        o.push_back("<grab x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(i % 2 ? 70 : 90) +
                    "\" radius=\"-1\" length=\"" + std::to_string(60 + 10 * (i % 3)) + "\" " + held[i % 4] +
                    (i % 2 ? " breakable=\"false\"" : "") + "/>");
    }
    std::string xml = "<level>\n<layer>\n";
    for (const std::string& line : o)
        xml += line + "\n";
    return xml + "</layer>\n</level>\n";
}

std::string creatureOnlyMap()
{
    return "<level><layer><map width=\"320\" height=\"480\"/>"
           "<target targetType=\"basic\" x=\"160\" y=\"380\"/></layer></level>";
}

// A level loaded into a scene of pack 0 on the tests' art, headless at 640×960. Its second level:
// the first opens with the creature's appearance over a darkened screen.
struct LevelFrame {
    testsupport::HeadlessCanvas gl{640, 960};
    testsupport::ResourceScope resources;
    YMapLoader* loader = YMapLoader::alloc();
    YMapLoader* previousLoader = levelMapLoader();
    GameScene* scene = nullptr;

    explicit LevelFrame(const std::string& xml, int trails)
    {
        loader->currentPack = 0;
        loader->currentLevel = 1;
        setLevelMapLoader(loader);
        if (!gl)
            return;
        testsupport::installLevelArt(resources.resources);
        LevelRandom::shared().seed(1);
        scene = GameScene::alloc();
        scene->initWithPack(0);
        XMLDocument* document = XMLDocument::create();
        document->parseData(YData::dataWithBytes(xml.data(), static_cast<int>(xml.size())));
        if (!scene->loadMap(document->root)) {
            scene->release();
            scene = nullptr;
            return;
        }
        if (scene->water)
            scene->water->color = RGBAColor{1, 1, 1, 1};
        // Swipes of every finger across the level, fresh: eight moves each.
        for (int finger = 0; finger < trails; finger++) {
            for (int k = 0; k < 8; k++) {
                FingerCut* piece = FingerCut::create();
                const float y = 150.0f + 150.0f * static_cast<float>(finger);
                piece->start = Vector{60.0f + 65.0f * static_cast<float>(k), y + 10.0f * static_cast<float>(k % 2)};
                piece->end = Vector{125.0f + 65.0f * static_cast<float>(k), y + 10.0f * static_cast<float>((k + 1) % 2)};
                piece->color = RGBAColor{1, 1, 1, 1};
                scene->fingerCuts[finger]->addObject(piece);
            }
        }
        YAutoReleasePool::instance()->performAutorelease();
    }
    ~LevelFrame()
    {
        if (scene)
            scene->release();
        setLevelMapLoader(previousLoader);
        loader->release();
        YAutoReleasePool::instance()->performAutorelease();
    }
};

void BM_LevelFrame(benchmark::State& state)
{
    LevelFrame frame(state.range(0) == 0 ? heaviestMap() : creatureOnlyMap(), state.range(0) == 0 ? 5 : 0);
    if (!frame.scene) {
        state.SkipWithError("no headless GL ES 2.0 context, or the map did not load");
        return;
    }
    for (auto _ : state) {
        YGLBatch::setDefaultProjectionAndColor();
        frame.scene->draw();
        glFinish();
        YAutoReleasePool::instance()->performAutorelease();
    }
}
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
