// Two levels stepped at the same moment on two threads give the digests they give one after the
// other: nothing a level writes while it steps belongs to another level or to the process. The
// levels load on the main thread (loading may reach GL); the threads only step them. No sound
// manager and no save data: those are the process's, and a level only reads them while it steps.
// CI runs this program under ThreadSanitizer too (test.sh --tsan).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/XMLDocument.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YData.h"
#include "resources/YMapLoader.h"
#include "scene/GadgetStepFixture.h"
#include "support/GlobalServices.h"
#include "scene/SceneAccess.h"

namespace {

using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::overCreature;

struct Level {
    const char* what;
    int pack, level;
    std::vector<std::string> objects;
    int cutFrame; // -1: no cut
    const char* feed;
};

// Between them they draw from the level's stream (stars, bubbles, snails, pumps), light a disco
// ball in a laser, turn a fan and end both ways.
const Level LEVELS[] = {
    {"a laser lights a disco ball, then breaks the candy", 6, 4,
     overCreature({"<laser x=\"10\" y=\"300\" angle=\"90\"/>", "<discoball ballNumber=\"first\" x=\"300\" y=\"300\"/>",
                   "<grab x=\"300\" y=\"270\" radius=\"-1\" length=\"30\" disco=\"true\" candyNumber=\"first\"/>",
                   "<star x=\"160\" y=\"260\"/>", "<star x=\"100\" y=\"100\"/>"}),
     30, ""},
    {"a snail bursts the bubble of the candy rising into it", 3, 7,
     {MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"160\" y=\"250\"/>", "<bubble x=\"160\" y=\"250\"/>",
      "<snail x=\"160\" y=\"180\"/>", "<star x=\"160\" y=\"120\"/>", "<pump x=\"60\" y=\"400\" angle=\"0\"/>",
      "<fan x=\"260\" y=\"60\" angle=\"0\" angleLength=\"30\" length=\"50\"/>"},
     -1, "40 down 60 400\n41 up 60 400\n70 down 260 60\n72 move 290 60\n75 up 290 60\n"},
};

constexpr int FRAMES = 600;

class TwoLevels : public scenetest::GadgetStepTest {
protected:
    TwoLevels()
    {
        services.setSoundMgr(nullptr);
        services.setPrefs(nullptr);
        setAdEventSink(nullptr);
    }

    // A scene of its own, with its own game screen and map loader, the level loaded.
    struct Played {
        GameScene* scene = nullptr;
        YMapLoader* loader = nullptr;
        testsupport::RecordingGameScreen screen;
        std::vector<std::string> digests; // every 60th step's, then the deciding step's
        ~Played()
        {
            if (scene)
                scene->release();
            if (loader)
                loader->release();
        }
    };

    void load(Played& p, const Level& l)
    {
        p.loader = YMapLoader::alloc();
        p.loader->currentPack = l.pack;
        p.loader->currentLevel = l.level;
        p.scene = GameScene::alloc();
        p.scene->initWithPack(l.pack);
        p.scene->setGameController(&p.screen);
        p.scene->setMapLoader(p.loader);
        const std::string xml = scenetest::mapOf(l.objects);
        XMLDocument* document = XMLDocument::create();
        document->parseData(YData::dataWithBytes(xml.data(), static_cast<int>(xml.size())));
        ASSERT_TRUE(p.scene->loadMap(document->root)) << l.what;
        p.scene->setFixedDelta(true);
        YAutoReleasePool::instance()->performAutorelease();
    }

    // Steps the level as the game does, its releases drained after every frame; no test macros
    // here, as it runs off the main thread. The thread that plays a level binds its decoration
    // stream, as loading does on the loading thread: the rope cut below is no call of the scene's.
    static void step(Played& p, const Level& l)
    {
        ParticleRandom::Binding decorations(levelCore(p.scene).decorationRandom);
        testsupport::SceneRun run(p.scene, &p.screen);
        if (l.cutFrame >= 0)
            run.at(l.cutFrame, [](GameScene* s) { cutRope(s, 0); });
        run.setFeed(l.feed);
        int decided = 0;
        for (int i = 0; i < FRAMES; i++) {
            run.frame();
            if (levelCore(p.scene).stepCount % 60 == 0)
                p.digests.push_back(std::to_string(levelCore(p.scene).stepCount) + " " + p.scene->stateDigest());
            if (!decided && levelCore(p.scene).decidedStep != 0) {
                decided = levelCore(p.scene).decidedStep;
                p.digests.push_back("decided " + std::to_string(decided) + " " + p.scene->stateDigest());
            }
            YAutoReleasePool::instance()->performAutorelease();
        }
    }

    testsupport::GlobalServices services;
};

TEST_F(TwoLevels, SteppedSideBySideOnTwoThreadsTheyGiveTheDigestsTheyGiveOneAfterTheOther)
{
    std::vector<std::vector<std::string>> alone;
    for (const Level& l : LEVELS) {
        Played p;
        load(p, l);
        step(p, l);
        alone.push_back(p.digests);
        EXPECT_GT(levelCore(p.scene).decidedStep, 0) << l.what << ": decided within " << FRAMES << " frames";
    }

    Played first, second;
    load(first, LEVELS[0]);
    load(second, LEVELS[1]);
    std::thread a([&] { step(first, LEVELS[0]); });
    std::thread b([&] { step(second, LEVELS[1]); });
    a.join();
    b.join();
    EXPECT_EQ(alone[0], first.digests) << LEVELS[0].what;
    EXPECT_EQ(alone[1], second.digests) << LEVELS[1].what;
    EXPECT_NE(alone[0], alone[1]);
}

} // namespace
