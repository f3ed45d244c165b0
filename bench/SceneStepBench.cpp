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
#include <atomic>
#include <cstdlib>
#include <new>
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
#include "support/SceneHarness.h"
#include "support/TestElementTrees.h"
#include "support/TestResources.h"

// Every allocation of the program is counted, so that a step's can be reported. GCC takes the
// malloc under this operator new for a mismatch with the free under operator delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
std::atomic<long> allocations{0};

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

const char* const BUSY_LEVEL =
    "<level><layer>"
    "<map width=\"320\" height=\"480\"/>"
    "<target targetType=\"basic\" x=\"260\" y=\"420\"/>"
    "<target targetType=\"special\" x=\"40\" y=\"420\"/>"
    "<candy candyNumber=\"first\" x=\"120\" y=\"170\"/>"
    "<candy candyNumber=\"second\" x=\"200\" y=\"190\"/>"
    "<discoball ballNumber=\"first\" x=\"60\" y=\"120\"/>"
    "<discoball ballNumber=\"second\" x=\"270\" y=\"110\"/>"
    "<grab x=\"80\" y=\"40\" radius=\"-1\" length=\"90\" candyNumber=\"first\"/>"
    "<grab x=\"160\" y=\"30\" radius=\"-1\" length=\"110\" candyNumber=\"first\" breakable=\"false\"/>"
    "<grab x=\"230\" y=\"60\" radius=\"-1\" length=\"80\" candyNumber=\"second\"/>"
    "<grab x=\"300\" y=\"40\" radius=\"-1\" length=\"140\" candyNumber=\"second\"/>"
    "<grab x=\"30\" y=\"30\" radius=\"-1\" length=\"60\" disco=\"true\" candyNumber=\"first\"/>"
    "<grab x=\"290\" y=\"20\" radius=\"-1\" length=\"60\" disco=\"true\" candyNumber=\"second\"/>"
    "<grab x=\"160\" y=\"330\" radius=\"30\"/>"
    "<grab x=\"20\" y=\"250\" radius=\"30\"/>"
    "<star x=\"100\" y=\"290\" path=\"RC20\" moveSpeed=\"30\"/>"
    "<star x=\"160\" y=\"250\" path=\"RA24\" moveSpeed=\"20\"/>"
    "<star x=\"220\" y=\"300\"/>"
    // Every gadget kind, clear of the candies' swing: bombs and an axe hanging on ropes, a rocket
    // beside the axe, socks, spikes, a bouncer, a fan, a bubble, a snail, a pump, a clock, a shield
    // trigger, a hidden element, a laser along the bottom and low water.
    "<bomb bombNumber=\"first\" x=\"300\" y=\"250\"/>"
    "<bomb bombNumber=\"second\" x=\"230\" y=\"320\"/>"
    "<axe axeNumber=\"first\" x=\"60\" y=\"330\"/>"
    "<grab x=\"300\" y=\"200\" radius=\"-1\" length=\"50\" bombed=\"true\" candyNumber=\"first\"/>"
    "<grab x=\"250\" y=\"260\" radius=\"-1\" length=\"60\" bombed=\"true\" candyNumber=\"second\"/>"
    "<grab x=\"40\" y=\"280\" radius=\"-1\" length=\"60\" axed=\"true\" candyNumber=\"first\"/>"
    "<rocket x=\"60\" y=\"300\" angle=\"90\" impulse=\"60\" time=\"-1\"/>"
    "<sock x=\"20\" y=\"420\" angle=\"-90\" group=\"1\"/>"
    "<sock x=\"300\" y=\"420\" angle=\"-90\" group=\"1\" path=\"RC20\" moveSpeed=\"20\"/>"
    "<spike1 x=\"100\" y=\"470\" size=\"1\" angle=\"0\" path=\"RA20\" moveSpeed=\"20\"/>"
    "<spike2 x=\"230\" y=\"470\" size=\"2\" angle=\"0\"/>"
    "<bouncer1 x=\"160\" y=\"460\" size=\"1\" angle=\"0\" path=\"RC20\" moveSpeed=\"20\"/>"
    "<fan x=\"300\" y=\"470\" angle=\"0\" angleLength=\"60\" length=\"60\"/>"
    "<bubble x=\"20\" y=\"380\"/>"
    "<snail x=\"300\" y=\"380\"/>"
    "<pump x=\"20\" y=\"460\" angle=\"0\"/>"
    "<clock x=\"160\" y=\"470\"/>"
    "<shieldTrigger x=\"300\" y=\"20\"/>"
    "<hiddenElement x=\"160\" y=\"420\" path=\"RC20\" moveSpeed=\"20\"/>"
    "<laser x=\"0\" y=\"478\" angle=\"90\"/>"
    "<gameDesign candiesConnected=\"true\" candiesConnectedLength=\"60\" chatAllowedAboutBasicWumpet=\"left\" water=\"10\"/>"
    "</layer></level>";

// The creatures' animation packs and the ancestor's look as the element files shape them: one
// part a scene, each scene a second.
testsupport::TestResources* busyResources(testsupport::GlobalServices& services)
{
    testsupport::TestResources* r = services.setResourceMgr(testsupport::TestResources::alloc());
    // The level's art at the sizes of the real art: the gadgets' boxes and segments follow it.
    testsupport::installLevelArt(r);
    auto tree = [](int scenes) {
        std::vector<int> all;
        for (int k = 0; k < scenes; k++)
            all.push_back(k);
        testsupport::TreeDef def;
        def.sceneLengths = std::vector<float>(size_t(scenes), 1.0f);
        def.parts = {{"body", RGBAColor{0, 0.6f, 0, 1}, Rectangle{0, 0, 40, 40}, all}};
        return testsupport::buildElementTree(def);
    };
    for (int id : {SET_FX_WUMPET_ORIGINAL, SET_FX_WUMPET_HAT, SET_FX_WUMPET_HALLOWEEN_HAT})
        r->add(id, RES_TYPE_ELEMENT, tree(28));
    r->add(185, RES_TYPE_ELEMENT, tree(10));
    return r;
}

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
        busyResources(services);
        document = XMLDocument::alloc();
        document->init();
        document->parseData(YData::dataWithBytes(BUSY_LEVEL, int(std::string(BUSY_LEVEL).size())));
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
    // The first frames make what the level keeps; from then on a step should allocate nothing.
    for (int i = 0; i < 2; i++)
        level.scene->update(1.0f / 60);
    const long before = allocations.load();
    int steps = 0;
    for (auto _ : state) {
        level.scene->update(1.0f / 60);
        if (++steps % 600 == 0)
            YAutoReleasePool::instance()->performAutorelease();
    }
    state.counters["allocs_per_step"] = double(allocations.load() - before) / double(std::max(steps, 1));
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
