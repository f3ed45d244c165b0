// The level's fixed step: one update(1/60) of the game scene without painting, per step, on the
// heaviest fixture map (both creatures with their animation trees, two candies and two disco balls
// on ropes and chains, the rope joining the candies, auto-grabs, stars on paths, and every gadget
// kind: bombs and an axe on ropes, a rocket that flies the axe, socks, spikes, a bouncer, a fan, a
// bubble, a snail, a pump, a clock, a shield trigger, a hidden element, a laser and water). The
// candies hang apart from the mouths and the gadgets and swing, so the level never ends and every
// stage runs. BM_SceneStepRopes is the ropes' part of it: the same level's rope updates alone.
// The art's textures need a GL context; nothing is drawn.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "framework/XMLDocument.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YData.h"
#include "game/LevelRandom.h"
#include "game/MapLoaderSeam.h"
#include "game/ResourceIds.h"
#include "game/elements/Grab.h"
#include "game/physics/Bungee.h"
#include "resources/YMapLoader.h"
#include "scene/GameScene.h"
#include "game/gadgets/Rocket.h"
#include "support/GlobalServices.h"
#include "support/HeadlessGL.h"
#include "support/LevelArt.h"
#include "support/BusyLevel.h"
#include "support/SceneHarness.h"
#include "support/TestElementTrees.h"
#include "support/TestResources.h"

namespace {

struct BusyLevel {
    // Only for the art's textures: nothing is drawn.
    testsupport::HeadlessCanvas gl{640, 960};
    testsupport::GlobalServices services;
    testsupport::RecordingGameScreen screen;
    GameScene* scene = nullptr;
    XMLDocument* document = nullptr;

    BusyLevel()
    {
        services.mapScreen(640, 960);
        testsupport::busyResources(services);
        document = XMLDocument::alloc();
        document->init();
        document->parseData(YData::dataWithBytes(testsupport::BUSY_LEVEL, int(std::string(testsupport::BUSY_LEVEL).size())));
        scene = GameScene::alloc();
        scene->initWithPack(0);
        scene->setGameController(&screen);
        screen.scene = scene;
        // Level 2 of its pack: the creature has no appearance to wait for.
        mapLoader = YMapLoader::alloc();
        mapLoader->currentLevel = 1;
        setLevelMapLoader(mapLoader);
        ok = scene->loadMap(document->root);
        YAutoReleasePool::instance()->performAutorelease();
    }
    ~BusyLevel()
    {
        scene->release();
        document->release();
        setLevelMapLoader(nullptr);
        mapLoader->release();
        YAutoReleasePool::instance()->performAutorelease();
    }

    YMapLoader* mapLoader = nullptr;
    bool ok = false;
};

void BM_SceneStep(benchmark::State& state)
{
    BusyLevel level;
    if (!level.ok) {
        state.SkipWithError("the busy level did not load");
        return;
    }
    int steps = 0;
    for (auto _ : state) {
        level.scene->update(1.0f / 60);
        if (++steps % 600 == 0)
            YAutoReleasePool::instance()->performAutorelease();
    }
    if (level.scene->decidedStep != 0)
        state.SkipWithError("the level ended: it no longer runs every stage");
    int ropes = level.scene->connectingRope ? 1 : 0;
    for (int i = 0; i < level.scene->grabs->count(); i++)
        if (Grab* g = level.scene->grabs->objectAtIndex(i))
            ropes += g->rope ? 1 : 0;
    state.counters["ropes"] = ropes;
    int flying = 0;
    for (int i = 0; i < level.scene->rockets->count(); i++)
        if (Rocket* r = level.scene->rockets->objectAtIndex(i))
            flying += r->state == ROCKET_FLYING ? 1 : 0;
    state.counters["flying rockets"] = flying;
}
BENCHMARK(BM_SceneStep)->Unit(benchmark::kMicrosecond);

void BM_SceneStepRopes(benchmark::State& state)
{
    BusyLevel level;
    if (!level.ok) {
        state.SkipWithError("the busy level did not load");
        return;
    }
    for (int i = 0; i < 120; i++)
        level.scene->update(1.0f / 60);
    std::vector<Bungee*> ropes;
    for (int i = 0; i < level.scene->grabs->count(); i++)
        if (Grab* g = level.scene->grabs->objectAtIndex(i))
            if (g->rope)
                ropes.push_back(g->rope);
    if (level.scene->connectingRope)
        ropes.push_back(level.scene->connectingRope);
    for (auto _ : state)
        for (Bungee* rope : ropes)
            rope->update(1.0f / 60, true);
    state.counters["ropes"] = double(ropes.size());
}
BENCHMARK(BM_SceneStepRopes)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
