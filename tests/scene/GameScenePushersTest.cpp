// Pumps and the creatures' shield on small maps: what a pump's puff blows and how hard; which
// creature the shield covers, and what a switch reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "framework/ValueHelpers.h"
#include "game/LevelRandom.h"
#include "game/effects/BounceFlash.h"
#include "game/effects/BreakParticles.h"
#include "game/effects/GadgetParticles.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/PauseSwitcherWaves.h"
#include "game/elements/Wumpet.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Bouncer.h"
#include "game/gadgets/Pump.h"
#include "game/gadgets/Rocket.h"
#include "game/gadgets/Spike.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "progress/Achievement.h"
#include "support/RecordingGameService.h"
#include "scene/SceneFixture.h"

namespace {

using scenetest::MAP_SIZE;
using scenetest::mapOf;

constexpr float kStep = 1.0f / 60.0f;

template <class T> T* firstIn(BaseElement* pool)
{
    for (int i = 0; i < pool->childrenCount(); i++)
        if (T* e = dynamic_cast<T*>(pool->getChild(i)))
            return e;
    return nullptr;
}

int times(const std::vector<std::string>& calls, const std::string& call)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

class ScenePushers : public scenetest::SceneRulesTest {
protected:
    testsupport::AchievementRecord achievements;

    GameScene* level(const std::vector<std::string>& objects)
    {
        std::vector<std::string> all{MAP_SIZE};
        all.insert(all.end(), objects.begin(), objects.end());
        return loaded(mapOf(all));
    }
    const std::vector<std::string>& calls() { return soundCalls(); }
};

// ---- pumps

TEST_F(ScenePushers, APumpBlowsHardestAtItsNozzleAndNothingBesideOrBehind)
{
    struct Case {
        const char* what;
        float angle;     // the map's: -90 blows up the screen, 0 to the right
        Vector ahead;    // the candy from the pump: along the air, across it
        float force;
    };
    const Case cases[] = {
        {"just in front", -90, {1, 0}, 289 * 725.0f / 290},
        {"145 px ahead: half", -90, {145, 0}, 362.5f},
        {"280 px ahead", -90, {280, 0}, 10 * 725.0f / 290},
        {"beside the column", -90, {100, 114 / 2 + 70 / 2 + 1}, 0},
        {"at the edge of the column", -90, {100, 114 / 2 + 70 / 2 - 1}, 190 * 725.0f / 290},
        {"behind the pump", -90, {-10, 0}, 0},
        {"a pump turned to the right, 145 px ahead", 0, {145, 0}, 362.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene* s = level({"<pump x=\"160\" y=\"240\" angle=\"" + std::to_string(c.angle) + "\"/>",
                              "<candy x=\"20\" y=\"20\" candyNumber=\"first\"/>"});
        Pump* pump = s->pumps->objectAtIndex(0);
        Candy* candy = s->candies->objectAtIndex(0);
        ConstraintedPoint* p = s->getCandyMatPoint(0);
        // The air's way and the way across it.
        const Vector along = vectRotate(Vector{0, -1}, pump->angleRadians);
        const Vector across = vectRotate(Vector{1, 0}, pump->angleRadians);
        candy->x = pump->x + along.x * c.ahead.x + across.x * c.ahead.y;
        candy->y = pump->y + along.y * c.ahead.x + across.y * c.ahead.y;
        calculateTopLeft(candy);
        const Vector before = p->pos;
        EXPECT_TRUE(s->handlePumpFlow(pump, p, candy, kStep));
        EXPECT_NEAR(along.x * c.force * kStep, p->pos.x - before.x, 2e-3);
        EXPECT_NEAR(along.y * c.force * kStep, p->pos.y - before.y, 2e-3);
    }
}

TEST_F(ScenePushers, APuffBlowsWhatIsLooseInFrontOfThePump)
{
    // Everything straight ahead of a pump that blows up the screen, far enough apart that the
    // step sets no bomb off and no axe breaks a candy.
    const std::vector<std::string> objects = {
        "<pump x=\"160\" y=\"400\" angle=\"-90\"/>",
        "<candy x=\"130\" y=\"380\" candyNumber=\"first\"/>",
        "<candy x=\"190\" y=\"380\" candyNumber=\"second\" isDriven=\"true\"/>",
        "<bomb x=\"130\" y=\"330\"/>",
        "<bomb x=\"190\" y=\"330\" bombNumber=\"second\"/>",
        "<axe x=\"160\" y=\"280\"/>",
        "<bomb x=\"100\" y=\"100\" bombNumber=\"third\"/>",
        "<grab x=\"160\" y=\"360\" radius=\"-1\" length=\"200\" candyNumber=\"third\" bombed=\"true\" kickable=\"true\" kicked=\"true\" "
        "moveLength=\"-1\"/>",
        "<grab x=\"150\" y=\"360\" radius=\"-1\" length=\"200\" candyNumber=\"third\" bombed=\"true\" kickable=\"true\" "
        "moveLength=\"-1\"/>",
    };
    struct Case {
        const char* what;
        bool levelOver;
    };
    for (const Case c : {Case{"in play", false}, Case{"once the level is over", true}}) {
        SCOPED_TRACE(c.what);
        GameScene* s = level(objects);
        Pump* pump = s->pumps->objectAtIndex(0);
        s->bombSystem().bombs()->objectAtIndex(1)->exploded = true;
        s->inputLocked = c.levelOver;
        std::vector<ConstraintedPoint*> points = {s->getCandyMatPoint(0), s->getCandyMatPoint(1),
                                                  s->bombSystem().bombs()->objectAtIndex(0)->point, s->bombSystem().bombs()->objectAtIndex(1)->point,
                                                  s->axeSystem().axes()->objectAtIndex(0)->point,
                                                  s->grabs->objectAtIndex(0)->rope->head,
                                                  s->grabs->objectAtIndex(1)->rope->head};
        // Where the last frame laid the grabs out: their boxes are tested there.
        for (int i = 0; i < s->grabs->count(); i++)
            calculateTopLeft(s->grabs->objectAtIndex(i));
        std::vector<float> ys;
        for (ConstraintedPoint* p : points)
            ys.push_back(p->pos.y);
        const size_t sounds = calls().size();
        s->operatePump(pump, kStep);

        const bool moved[] = {true, false, true, false, true, true, false};
        const char* const names[] = {"candy", "winged candy", "bomb", "exploded bomb", "axe", "kicked grab's head",
                                     "grab's head"};
        for (size_t i = 0; i < points.size(); i++)
            EXPECT_EQ(moved[i] && !c.levelOver, points[i]->pos.y < ys[i]) << names[i];

        EXPECT_TRUE(pump->isTimelineAtIndexPlaying(0));
        ASSERT_EQ(sounds + 1, calls().size());
        const std::string sound = calls().back();
        EXPECT_TRUE(sound == "play 162 loop 0 volume 1" || sound == "play 163 loop 0 volume 1" ||
                    sound == "play 164 loop 0 volume 1" || sound == "play 165 loop 0 volume 1")
            << sound;
        PumpDirt* dirt = firstIn<PumpDirt>(s->animations);
        ASSERT_NE(nullptr, dirt);
        EXPECT_EQ(5, dirt->particleCount);
        EXPECT_NEAR(pump->x, dirt->x, 1e-3);
        EXPECT_NEAR(pump->y - 40, dirt->y, 1e-3) << "40 px toward the nozzle";
        EXPECT_NEAR(-90, dirt->angle, 1e-3);
    }
}

TEST_F(ScenePushers, EachOfTheFourPumpSoundsComesUp)
{
    GameScene* s = level({"<pump x=\"160\" y=\"400\"/>"});
    s->levelRandom.seed(7);
    for (int i = 0; i < 100; i++)
        s->operatePump(s->pumps->objectAtIndex(0), kStep);
    std::set<std::string> heard(calls().begin(), calls().end());
    EXPECT_EQ((std::set<std::string>{"play 162 loop 0 volume 1", "play 163 loop 0 volume 1",
                                     "play 164 loop 0 volume 1", "play 165 loop 0 volume 1"}),
              heard);
}

// ---- the shield

class SceneShield : public ScenePushers {
protected:
    SceneShield()
    {
        // Pack 4's supports carry the shield: scene 0 closes it, scene 1 opens it.
        res()->add(235, RES_TYPE_ELEMENT, scenetest::namedTree(235, 2));
        playLevel(4, 1);
    }
    GameScene* withShields()
    {
        return loaded(mapOf({MAP_SIZE, "<target targetType=\"basic\" x=\"100\" y=\"400\"/>",
                             "<target targetType=\"special\" x=\"220\" y=\"400\"/>"}),
                      4);
    }
    static BaseElement* shield(Image* support) { return support->getChild(0); }
    static bool opens(Image* support) { return shield(support)->isTimelineAtIndexPlaying(FX_SUPPORT_05_ANI_OPEN); }
    static bool closes(Image* support)
    {
        return shield(support)->isTimelineAtIndexPlaying(FX_SUPPORT_05_ANI_CLOSE);
    }
    static bool hidden(Wumpet* w, Image* support)
    {
        return !w->visible && !w->currentPack->visible &&
               !support->getChildWithName(YString::createWithAscii("shadow", -1))->visible;
    }
};

TEST_F(SceneShield, TheShieldMovesFromOneCreatureToTheOther)
{
    GameScene* s = withShields();
    s->shieldedTarget = 0;
    s->switchWumpetShield();
    EXPECT_EQ(1, s->shieldedTarget);
    EXPECT_TRUE(opens(s->basicSupport));
    EXPECT_TRUE(closes(s->ancestorSupport));
    EXPECT_TRUE(hidden(s->ancestorWumpet, s->ancestorSupport));

    s->switchWumpetShield();
    EXPECT_EQ(0, s->shieldedTarget);
    EXPECT_TRUE(opens(s->ancestorSupport));
    EXPECT_TRUE(closes(s->basicSupport));
    EXPECT_TRUE(hidden(s->basicWumpet, s->basicSupport));

    s->shieldedTarget = -1;
    s->switchWumpetShield();
    EXPECT_EQ(0, s->shieldedTarget) << "from none to the basic creature";
    EXPECT_EQ(3, times(calls(), "play 173 loop 0 volume 1"));
    EXPECT_EQ(3, testsupport::AchievementRecord::steps("acHeroSwitched20"));
}

TEST_F(SceneShield, AFastSecondSwitchIsAchievedAndLeavesFallAtMostOnceASecond)
{
    struct Case {
        float sinceSwitch; // the first timer
        bool fastTurn;
    };
    const Case fast[] = {{0.2f, true}, {0.33f, true}, {0.34f, false}, {0.000001f, false}, {-0.000001f, false}};
    for (const Case& c : fast) {
        SCOPED_TRACE("switched " + std::to_string(c.sinceSwitch) + " s before");
        achievements.clear();
        GameScene* s = withShields();
        s->shieldedTarget = 1;
        s->shieldTimers[0] = c.sinceSwitch;
        s->switchWumpetShield();
        EXPECT_EQ(c.fastTurn ? 1 : 0, achievements.unlocks("acFastTurn"));
        EXPECT_FLOAT_EQ(-0.000001f, s->shieldTimers[0]);
    }

    for (float sinceLeaves : {1.5f, 1.0f}) {
        SCOPED_TRACE("leaves " + std::to_string(sinceLeaves) + " s before");
        GameScene* s = withShields();
        s->shieldedTarget = 0;
        s->shieldTimers[1] = sinceLeaves;
        s->switchWumpetShield();
        CaesarLeaves* leaves = firstIn<CaesarLeaves>(s->animations);
        if (sinceLeaves > 1) {
            ASSERT_NE(nullptr, leaves);
            EXPECT_EQ(5, leaves->particleCount);
            EXPECT_FLOAT_EQ(s->ancestorWumpet->x, leaves->x);
            EXPECT_FLOAT_EQ(s->ancestorWumpet->y - 30, leaves->y);
            EXPECT_FLOAT_EQ(-0.000001f, s->shieldTimers[1]);
        } else {
            EXPECT_EQ(nullptr, leaves);
            EXPECT_EQ(sinceLeaves, s->shieldTimers[1]);
        }
    }
}

TEST_F(SceneShield, SupportsWithoutAShieldHideNoCreature)
{
    // Pack 0's supports hold only their shadow; and one level has no ancestor at all.
    playLevel(0, 1);
    GameScene* s = loaded(mapOf({MAP_SIZE, "<target targetType=\"basic\" x=\"100\" y=\"400\"/>",
                                 "<target targetType=\"special\" x=\"220\" y=\"400\"/>"}));
    s->basicWumpet->visible = s->ancestorWumpet->visible = true;
    s->shieldedTarget = 0;
    s->shieldTimers[1] = 5;
    s->switchWumpetShield();
    s->switchWumpetShield();
    EXPECT_TRUE(s->basicWumpet->visible);
    EXPECT_TRUE(s->ancestorWumpet->visible);
    EXPECT_EQ(nullptr, firstIn<CaesarLeaves>(s->animations)) << "no leaves without a shield";

    GameScene* alone = loaded(mapOf({MAP_SIZE, "<target targetType=\"basic\" x=\"100\" y=\"400\"/>"}));
    alone->shieldedTarget = 0;
    alone->switchWumpetShield();
    alone->switchWumpetShield();
    EXPECT_EQ(0, alone->shieldedTarget);
    EXPECT_EQ(4, times(calls(), "play 173 loop 0 volume 1"));
}

} // namespace
