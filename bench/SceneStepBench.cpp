// The level's fixed step: one update(1/60) of the game scene without painting, per step, on the
// heaviest fixture map (both creatures with their animation trees, two candies and two disco balls
// on ropes and chains, the rope joining the candies, auto-grabs, stars on paths, and every gadget
// kind: bombs and an axe on ropes, a rocket that flies the axe, socks, spikes, a bouncer, a fan, a
// bubble, a snail, a pump, a clock, a shield trigger, a hidden element, a laser and water). The
// candies hang apart from the mouths and the gadgets and swing, so the level never ends and every
// stage runs. BM_SceneStepRopes is the ropes' part of it: the same level's rope updates alone.
// The art's textures need a GL context; nothing is drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "framework/XMLDocument.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YData.h"
#include "game/ResourceIds.h"
#include "game/elements/Grab.h"
#include "game/physics/Bungee.h"
#include "resources/YMapLoader.h"
#include "framework/ProblemReport.h"
#include "scene/GameScene.h"
#include "scene/MapCheck.h"
#include "game/gadgets/Rocket.h"
#include "support/GlobalServices.h"
#include "support/HeadlessGL.h"
#include "support/BusyLevel.h"
#include "support/HeavyMaps.h"
#include "support/LevelArt.h"
#include "support/SceneHarness.h"
#include "support/TestElementTrees.h"
#include "support/TestResources.h"

// Every allocation of the program is counted, so that a step's can be reported.
#include "support/CountingNew.h"
#include "scene/SceneAccess.h"
#include "scene/rockets/RocketSystem.h"

namespace {

struct LoadedLevel {
    // Only for the art's textures: nothing is drawn.
    testsupport::HeadlessCanvas gl{640, 960};
    testsupport::GlobalServices services;
    testsupport::RecordingGameScreen screen;
    GameScene* scene = nullptr;
    XMLDocument* document = nullptr;
    double loadSeconds = 0;

    explicit LoadedLevel(const std::string& map)
    {
        services.mapScreen(640, 960);
        testsupport::busyResources(services);
        document = XMLDocument::alloc();
        document->init();
        document->parseData(YData::dataWithBytes(map.data(), int(map.size())));
        scene = GameScene::alloc();
        scene->initWithPack(0);
        scene->setGameController(&screen);
        screen.scene = scene;
        // Level 2 of its pack: the creature has no appearance to wait for.
        mapLoader = YMapLoader::alloc();
        mapLoader->currentLevel = 1;
        scene->setMapLoader(mapLoader);
        const auto start = std::chrono::steady_clock::now();
        ok = scene->loadMap(document->root);
        loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        YAutoReleasePool::instance()->performAutorelease();
    }
    ~LoadedLevel()
    {
        scene->release();
        document->release();
        mapLoader->release();
        YAutoReleasePool::instance()->performAutorelease();
    }

    YMapLoader* mapLoader = nullptr;
    bool ok = false;
};

struct BusyLevel : LoadedLevel {
    BusyLevel() : LoadedLevel(testsupport::BUSY_LEVEL) {}
};

void BM_SceneStep(benchmark::State& state)
{
    BusyLevel level;
    if (!level.ok) {
        state.SkipWithError("the busy level did not load");
        return;
    }
    // The first frames make what the level keeps; from then on a step should allocate nothing.
    for (int i = 0; i < 2; i++)
        level.scene->update(1.0f / 60);
    const long before = testsupport::allocations.load();
    int steps = 0;
    for (auto _ : state) {
        level.scene->update(1.0f / 60);
        if (++steps % 600 == 0)
            YAutoReleasePool::instance()->performAutorelease();
    }
    state.counters["allocs_per_step"] = double(testsupport::allocations.load() - before) / double(std::max(steps, 1));
    if (levelCore(level.scene).decidedStep != 0)
        state.SkipWithError("the level ended: it no longer runs every stage");
    int ropes = levelCore(level.scene).connectingRope ? 1 : 0;
    for (int i = 0; i < levelCore(level.scene).grabs->count(); i++)
        if (Grab* g = levelCore(level.scene).grabs->objectAtIndex(i))
            ropes += g->rope ? 1 : 0;
    state.counters["ropes"] = ropes;
    int flying = 0;
    for (int i = 0; i < sceneSystem<RocketSystem>(level.scene).rockets()->count(); i++)
        if (Rocket* r = sceneSystem<RocketSystem>(level.scene).rockets()->objectAtIndex(i))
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
    for (int i = 0; i < levelCore(level.scene).grabs->count(); i++)
        if (Grab* g = levelCore(level.scene).grabs->objectAtIndex(i))
            if (g->rope)
                ropes.push_back(g->rope);
    if (levelCore(level.scene).connectingRope)
        ropes.push_back(levelCore(level.scene).connectingRope);
    for (auto _ : state)
        for (Bungee* rope : ropes)
            rope->update(1.0f / 60, true);
    state.counters["ropes"] = double(ropes.size());
    int points = 0;
    for (Bungee* rope : ropes)
        points += rope->parts->count();
    state.counters["points"] = points;
}
BENCHMARK(BM_SceneStepRopes)->Unit(benchmark::kMicrosecond);

// ---- what a map may hold: the map check's limits come from these

// A candy hung from one rope at the top, the creature in a far corner, then the objects given.
std::string crowdedMap(const std::string& objects)
{
    return "<level><layer><map width=\"320\" height=\"480\"/>"
           "<target targetType=\"basic\" x=\"300\" y=\"470\"/>"
           "<candy candyNumber=\"first\" x=\"160\" y=\"120\"/>"
           "<grab x=\"160\" y=\"40\" radius=\"-1\" length=\"80\" candyNumber=\"first\"/>" +
           objects + "</layer></level>";
}

// `count` ropes made at load on the first candy, their grabs spread along the top, each rope
// `length` map units long.
std::string ropesOnOneCandy(int count, int length)
{
    std::string objects;
    for (int i = 0; i < count; i++)
        objects += "<grab x=\"" + std::to_string(10 + 300 * i / count) + "\" y=\"10\" radius=\"-1\" length=\"" +
                   std::to_string(length) + "\" candyNumber=\"first\"/>";
    return objects;
}

// One object of each kind a map may repeat, placed clear of the candy (testsupport::crowd); grabs
// are the ropes' benchmark.
const char* const CROWD_KINDS[] = {
    "<bubble x=\"{x}\" y=\"{y}\"/>",
    "<spike1 x=\"{x}\" y=\"{y}\" size=\"1\" angle=\"0\" path=\"RA20\" moveSpeed=\"20\"/>",
    "<bouncer1 x=\"{x}\" y=\"{y}\" size=\"1\" angle=\"0\"/>",
    "<pump x=\"{x}\" y=\"{y}\" angle=\"0\"/>",
    "<fan x=\"{x}\" y=\"{y}\" angle=\"0\" angleLength=\"60\" length=\"60\"/>",
    "<sock x=\"{x}\" y=\"{y}\" angle=\"-90\" group=\"1\"/>",
    "<snail x=\"{x}\" y=\"{y}\"/>",
    "<clock x=\"{x}\" y=\"{y}\"/>",
    "<laser x=\"{x}\" y=\"{y}\" angle=\"90\"/>",
    "<rocket x=\"{x}\" y=\"{y}\" angle=\"90\" impulse=\"60\" time=\"-1\"/>",
    "<hiddenElement x=\"{x}\" y=\"{y}\" path=\"RC20\" moveSpeed=\"20\"/>",
    "<shieldTrigger x=\"{x}\" y=\"{y}\"/>",
    "<pauseSwitcher x=\"{x}\" y=\"{y}\"/>",
    "<snowflake x=\"{x}\" y=\"{y}\"/>",
    "<tutorialText x=\"{x}\" y=\"{y}\" text=\"hello\" width=\"100\"/>",
    "<bomb bombNumber=\"first\" x=\"{x}\" y=\"{y}\"/>",
};

void stepLevel(benchmark::State& state, const std::string& map)
{
    LoadedLevel level(map);
    if (!level.ok) {
        state.SkipWithError("the map did not load");
        return;
    }
    int steps = 0;
    for (auto _ : state) {
        level.scene->update(1.0f / 60);
        if (++steps % 600 == 0)
            YAutoReleasePool::instance()->performAutorelease();
    }
    state.counters["load ms"] = level.loadSeconds * 1000;
    state.counters["decided"] = levelCore(level.scene).decidedStep != 0;
}

// Arguments: ropes on the candy besides the one it hangs from, and their length in map units.
void BM_SceneStepRopesOnOneCandy(benchmark::State& state)
{
    stepLevel(state, crowdedMap(ropesOnOneCandy(int(state.range(0)), int(state.range(1)))));
}
BENCHMARK(BM_SceneStepRopesOnOneCandy)
    ->ArgsProduct({{5, 10, 20, MapCheck::MAX_ROPES_ON_ONE_CANDY - 1}, {100}})
    ->ArgsProduct({{1, 10, MapCheck::MAX_ROPES_ON_ONE_CANDY - 1}, {int(MapCheck::MAX_ROPE_LENGTH)}})
    ->Unit(benchmark::kMicrosecond);

// Arguments: the kind (CROWD_KINDS) and how many of it.
void BM_SceneStepCrowded(benchmark::State& state)
{
    const char* kind = CROWD_KINDS[state.range(0)];
    state.SetLabel(std::string(kind).substr(1, std::string(kind).find(' ') - 1));
    stepLevel(state, crowdedMap(testsupport::crowd(kind, int(state.range(1)))));
}
BENCHMARK(BM_SceneStepCrowded)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(sizeof CROWD_KINDS / sizeof *CROWD_KINDS) - 1, 1),
                   {MapCheck::MAX_ELEMENTS - 4}})
    ->Unit(benchmark::kMicrosecond);

// A map at every limit of the map check at once (testsupport::mapAtTheLimits), the rest of its
// elements each kind in turn: the limits are chosen so that every one steps in under 4 ms.
void BM_SceneStepAtTheLimits(benchmark::State& state)
{
    const char* kind = CROWD_KINDS[state.range(0)];
    state.SetLabel(std::string(kind).substr(1, std::string(kind).find(' ') - 1));
    const std::string map = testsupport::mapAtTheLimits(kind);
    ProblemCollector quiet;
    const MapCheck::Result verdict = MapCheck::checkData(YData::dataWithBytes(map.data(), int(map.size())));
    if (!verdict.loadable() || verdict.elements != MapCheck::MAX_ELEMENTS) {
        state.SkipWithError("the map is not at the limits");
        return;
    }
    stepLevel(state, map);
}
BENCHMARK(BM_SceneStepAtTheLimits)
    ->DenseRange(0, int(sizeof CROWD_KINDS / sizeof *CROWD_KINDS) - 1, 1)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
