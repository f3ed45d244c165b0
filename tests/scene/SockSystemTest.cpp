// The socks: what enters a ready sock's mouth comes out of its partner a fifth of a second later
// at nine tenths of its speed; a sock is ready again only once an armed cooldown has run out; a
// candy lost on its way leaves no teleport behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/DelayedDispatcher.h"
#include "game/elements/Candy.h"
#include "game/gadgets/Sock.h"
#include "game/physics/ConstraintedPoint.h"
#include "scene/GadgetStepFixture.h"
#include "scene/SceneAccess.h"
#include "scene/SockSystem.h"

namespace {

using namespace sceneres;
using scenetest::CREATURE;
using scenetest::MAP_SIZE;

// Follows a candy through a pair of socks: a whole flight timed frame by frame, a table of single
// steps against one sock, the cooldown, and the cleanup when the candy breaks on its way. Entering
// stores the exit in the candy's teleportSock and the outgoing speed in teleportSpeed, and queues
// the arrival in the element dispatcher; arriving clears teleportSock. The tests therefore watch
// that pointer to learn when a passage begins and ends.
const char* const SOCK_IN = "<sock x=\"60\" y=\"150\" angle=\"-90\" group=\"1\"/>";
// At angle 90 the mouth faces down, so the candy leaves straight downwards and its whole speed can
// be read from v.y.
const char* const SOCK_OUT_OVER_CREATURE = "<sock x=\"160\" y=\"250\" angle=\"90\" group=\"1\"/>";

class SockSystemTest : public scenetest::GadgetStepTest {};

TEST_F(SockSystemTest, ASockSendsTheCandyToItsPartnerAFifthOfASecondLaterAtNineTenthsOfItsSpeed)
{
    GameScene* scene = level({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"60\" y=\"100\"/>",
                              "<grab x=\"60\" y=\"40\" radius=\"-1\" length=\"30\" candyNumber=\"first\"/>", SOCK_IN,
                              SOCK_OUT_OVER_CREATURE});
    Sock* in = sceneSystem<SockSystem>(scene).list()->objectAtIndex(0);
    Sock* out = sceneSystem<SockSystem>(scene).list()->objectAtIndex(1);
    testsupport::SceneRun run(scene, &screen);
    // The rope holds the candy above the entrance until this cut; both are at x 60, so it then
    // drops straight into the mouth.
    run.at(scenetest::GADGET_CUT_FRAME, [](GameScene* s) { cutRope(s, 0); });
    Candy* candy = levelCore(scene).candies->objectAtIndex(0);
    ConstraintedPoint* p = scene->getCandyMatPoint(0);
    float speedBefore = 0;
    int sentAt = -1;
    int arrivedAt = -1;
    // The cap of 300 frames, 5 s, ends the loop when the candy never arrives, and the two
    // ASSERT_GE checks then report it.
    while (arrivedAt < 0 && run.frames < 300) {
        // Taken before the step, because teleportSpeed is expected to be nine tenths of the speed
        // the candy had going into the frame.
        const float speed = std::sqrt(p->v.x * p->v.x + p->v.y * p->v.y);
        run.frame();
        if (sentAt < 0 && candy->teleportSock) {
            sentAt = run.frames;
            EXPECT_EQ(out, candy->teleportSock);
            EXPECT_FLOAT_EQ(speed * 0.9f, candy->teleportSpeed);
            EXPECT_EQ(SOCK_JUST_ENTERED, in->state);
            EXPECT_EQ(SOCK_JUST_LEFT, out->state);
            speedBefore = speed;
        }
        if (sentAt >= 0 && !candy->teleportSock)
            arrivedAt = run.frames;
    }
    ASSERT_GE(sentAt, 0);
    ASSERT_GE(arrivedAt, 0);
    // 0.2 s is 12 frames, and the tolerance of a frame and a half accepts 11 to 13.
    EXPECT_NEAR(0.2, (arrivedAt - sentAt) / 60.0, 1.5 / 60);
    EXPECT_NEAR(out->x, p->pos.x, 0.01);
    EXPECT_NEAR(out->y + 8, p->pos.y, 0.01) << "just out of the partner's mouth, which faces down";
    EXPECT_NEAR(speedBefore * 0.9f, p->v.y, 0.01);
    EXPECT_EQ(1, testsupport::AchievementRecord::steps("acHatToHat20"));
    EXPECT_EQ(1, plays(SET_SND_TELEPORT));
}

TEST_F(SockSystemTest, ASockTakesOnlyWhatMovesIntoItsMouthWhileReady)
{
    // d is the candy's motion when it is put on the sock. At angle -90 the mouth opens upwards, so
    // a positive y moves in. The angles in the names follow from d: {4, 3} is atan(4/3), about 53
    // degrees off the axis, and {4, 2} is atan(4/2), about 63. A cooldownAfter of 0 means that the
    // step armed nothing.
    struct Case {
        const char* what;
        Vector d;
        int state;
        bool partner;
        bool sent;
        int stateAfter;
        float cooldownAfter;
    } cases[] = {
        {"moving in", {0, 5}, SOCK_READY, true, true, SOCK_JUST_ENTERED, 0},
        {"moving in at 53 degrees off the axis", {4, 3}, SOCK_READY, true, true, SOCK_JUST_ENTERED, 0},
        {"moving in at 63 degrees off the axis is sideways", {4, 2}, SOCK_READY, true, false, SOCK_READY, 0},
        {"sideways past a sock that has just sent arms its cooldown", {5, 0}, SOCK_JUST_LEFT, true, false,
         SOCK_JUST_LEFT, 0.8f},
        {"at rest on the mouth arms the cooldown too", {0, 0}, SOCK_JUST_LEFT, true, false, SOCK_JUST_LEFT, 0.8f},
        {"moving into a sock that is not ready", {0, 5}, SOCK_JUST_LEFT, true, false, SOCK_JUST_LEFT, 0},
        {"moving out of the mouth", {0, -5}, SOCK_READY, true, false, SOCK_READY, 0},
        {"a sock without a partner keeps it", {0, 5}, SOCK_READY, false, false, SOCK_READY, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> objects = {MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"20\" y=\"20\"/>",
                                            "<sock x=\"100\" y=\"100\" angle=\"-90\" group=\"1\"/>"};
        if (c.partner)
            objects.push_back("<sock x=\"250\" y=\"100\" angle=\"-90\" group=\"1\"/>");
        GameScene* scene = level(objects);
        Sock* sock = sceneSystem<SockSystem>(scene).list()->objectAtIndex(0);
        // Written after loading, so a sock can begin as one that has just sent without a teleport
        // being run first.
        sock->state = c.state;
        placeCandy(scene, 0, sock->getPos(), c.d);
        scene->update(1.0f / 60);
        Candy* candy = levelCore(scene).candies->objectAtIndex(0);
        EXPECT_EQ(c.sent, candy->teleportSock != nullptr);
        EXPECT_EQ(c.stateAfter, sock->state);
        EXPECT_FLOAT_EQ(c.cooldownAfter, sock->cooldown);
    }
}

TEST_F(SockSystemTest, ASockThatHasSentIsReadyAgainOnlyOnceAnArmedCooldownHasRunOut)
{
    // Nothing in the level to arm it: the sock stays as it is.
    GameScene* empty = level({MAP_SIZE, CREATURE, "<sock x=\"100\" y=\"100\" angle=\"-90\" group=\"1\"/>"});
    sceneSystem<SockSystem>(empty).list()->objectAtIndex(0)->state = SOCK_JUST_LEFT;
    // 120 frames are 2 s, more than twice the cooldown, so a countdown that started by itself
    // would have run out.
    for (int i = 0; i < 120; i++)
        empty->update(1.0f / 60);
    EXPECT_EQ(SOCK_JUST_LEFT, sceneSystem<SockSystem>(empty).list()->objectAtIndex(0)->state);

    // A candy anywhere that is not going in arms it, and 0.8 s later it is ready.
    GameScene* scene = level({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"20\" y=\"20\"/>",
                              "<sock x=\"100\" y=\"100\" angle=\"-90\" group=\"1\"/>"});
    Sock* sock = sceneSystem<SockSystem>(scene).list()->objectAtIndex(0);
    sock->state = SOCK_JUST_LEFT;
    // This step only arms the cooldown at its full 0.8; the steps counted below run it down, 0.8 ×
    // 60 = 48 of them.
    scene->update(1.0f / 60);
    EXPECT_FLOAT_EQ(0.8f, sock->cooldown);
    int frames = 0;
    while (sock->state != SOCK_READY && frames < 100) {
        scene->update(1.0f / 60);
        frames++;
    }
    EXPECT_NEAR(48, frames, 1) << "0.8 s of frames";
}

TEST_F(SockSystemTest, ACandyLostOnItsWayThroughASockLeavesNoTeleportBehind)
{
    GameScene* scene = level({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"20\" y=\"20\"/>",
                              "<sock x=\"100\" y=\"100\" angle=\"-90\" group=\"1\"/>",
                              "<sock x=\"250\" y=\"100\" angle=\"-90\" group=\"1\"/>"});
    // Calls may be queued already, so the teleport is measured as one above this count.
    const int pending = levelCore(scene).elementDispatcher->dispatches->count();
    placeCandy(scene, 0, sceneSystem<SockSystem>(scene).list()->objectAtIndex(0)->getPos(), Vector{0, 5});
    scene->update(1.0f / 60);
    ASSERT_NE(nullptr, levelCore(scene).candies->objectAtIndex(0)->teleportSock);
    EXPECT_EQ(pending + 1, levelCore(scene).elementDispatcher->dispatches->count());
    scene->breakCandy(0, true);
    EXPECT_EQ(pending, levelCore(scene).elementDispatcher->dispatches->count()) << "the teleport went with the candy";
    // 30 frames are 0.5 s, well past the 0.2 s of a passage, so an arrival left in the queue would
    // fire in this loop.
    for (int i = 0; i < 30; i++)
        scene->update(1.0f / 60);
    EXPECT_EQ(nullptr, scene->getCandyMatPoint(0));
}

} // namespace
