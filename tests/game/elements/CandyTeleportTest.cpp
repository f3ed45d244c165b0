// The end of a sock teleport: where the candy comes out and how fast, its ropes let go, a carried
// rocket brought along, and the calls that find nothing to do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/DelayedDispatcher.h"
#include "game/elements/Candy.h"
#include "game/gadgets/Rocket.h"
#include "game/gadgets/Sock.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/FlashAnimation.h"
#include "../gadgets/GadgetFixture.h"
#include "support/LevelFixture.h"

namespace {

using gadgettest::sockAt;

// Calls Candy::teleport directly against a test scene that holds one point per candy slot and logs
// the rope releases as text. Each test sets up a candy already inside a sock, makes the call and
// reads the point, the candy and the log.
class CandyTeleport : public testsupport::LevelElementTest {
protected:
    CandyTeleport() { testsupport::installGadgets(res()); }

    // A candy in slot `slot` on its way to `sock` at `speed`, its point somewhere else.
    Candy* entering(int slot, Sock* sock, float speed)
    {
        Candy* c = Candy::createWithQuad(SET_IMG_OBJ_CANDY_01 << 16);
        c->candyIndex = slot;
        c->teleportSock = sock;
        c->teleportSpeed = speed;
        ConstraintedPoint* p = scene.putCandy(slot, Vector{500, 500});
        p->prevPos = Vector{495, 490};
        return c;
    }
    bool flashed(Sock* s) { return s->glow->isTimelineAtIndexPlaying(FX_PORTAL_GLOW_SCENE1); }
};

TEST_F(CandyTeleport, AtRestTheCandyComesOut8PxAlongTheSocksFacing)
{
    // The exit is the sock's position plus 8 px along (sin r, -cos r): rotation 0 faces up and
    // gives y 292, rotation 90 faces right and gives x 208.
    const struct {
        float rotation;
        Vector at;
    } cases[] = {{0, {200, 292}}, {90, {208, 300}}, {180, {200, 308}}, {-90, {192, 300}}};
    for (const auto& c : cases) {
        Sock* exit = sockAt(200, 300, c.rotation);
        Candy* candy = entering(0, exit, 0);
        Candy::teleport(&scene, candy);
        ConstraintedPoint* p = scene.points[0];
        EXPECT_NEAR(c.at.x, p->pos.x, 1e-4) << "facing " << c.rotation;
        EXPECT_NEAR(c.at.y, p->pos.y, 1e-4) << "facing " << c.rotation;
        // The point's speed is carried by the distance between its two positions. Moving pos alone
        // would turn the old prevPos of (495, 490) into a huge jump on the next step, so both must
        // be set.
        EXPECT_EQ(p->pos.x, p->prevPos.x) << "at rest";
        EXPECT_EQ(p->pos.y, p->prevPos.y) << "at rest";
        EXPECT_EQ(0, p->v.x);
        EXPECT_EQ(0, p->v.y);
        // Clearing the sock ends the teleport, and a repeated call then finds nothing to do.
        EXPECT_EQ(nullptr, candy->teleportSock);
        EXPECT_TRUE(flashed(exit));
    }
}

TEST_F(CandyTeleport, AtSpeedItLeavesAlongTheFacingWithItsPreviousPositionOneStepBack)
{
    Sock* exit = sockAt(200, 300, 90);
    // 600 px per second is 10 px in a step of 1/60 s, which is how far prevPos must lie behind pos
    // along the facing.
    Candy* candy = entering(1, exit, 600);
    Candy::teleport(&scene, candy);
    ConstraintedPoint* p = scene.points[1];
    EXPECT_NEAR(600, p->v.x, 1e-3);
    EXPECT_NEAR(0, p->v.y, 1e-3);
    EXPECT_NEAR(10, p->posDelta.x, 1e-4);
    EXPECT_NEAR(p->pos.x - 10, p->prevPos.x, 1e-4);
    EXPECT_NEAR(p->pos.y, p->prevPos.y, 1e-4);

    // The next step carries the speed on.
    const float x = p->pos.x;
    p->update(1.0f / 60);
    EXPECT_NEAR(x + 10, p->pos.x, 1e-3);
}

TEST_F(CandyTeleport, TheCandysRopesAreLetGoThroughTheScene)
{
    Candy* candy = entering(3, sockAt(200, 300, 0), 100);
    Candy::teleport(&scene, candy);
    // Comparing the whole log shows one release for this slot and no other call.
    EXPECT_EQ((std::vector<std::string>{"release 3 later"}), scene.releases);
}

TEST_F(CandyTeleport, ACarriedRocketComesOutTurnedAlongTheSock)
{
    Sock* exit = sockAt(200, 300, 90);
    Candy* candy = entering(0, exit, 300);
    Rocket* r = Rocket::createWithResIDQuad(SET_IMG_OBJ_ROCKET, 10);
    // Not 0, so that the test can see it cleared, and see that it is not added to the new
    // rotation.
    r->capturedRotation = 20;
    candy->rocket = r;
    Candy::teleport(&scene, candy);
    ConstraintedPoint* p = scene.points[0];
    // For a sock at 90 the rocket ends at 180. Its start rotation and its angle in radians must
    // agree with that, and both the rocket and its own point move to the candy's point.
    EXPECT_EQ(180, r->rotation);
    EXPECT_EQ(180, r->startRotation);
    EXPECT_EQ(0, r->capturedRotation);
    EXPECT_DOUBLE_EQ(M_PI, r->angleRadians);
    EXPECT_EQ(p->pos.x, r->x);
    EXPECT_EQ(p->pos.y, r->y);
    EXPECT_EQ(p->pos.x, r->point->pos.x);
}

TEST_F(CandyTeleport, WithoutASockOrWithoutItsPointNothingHappensButTheTeleportEnds)
{
    // No sock: a second call for the same candy is one.
    Sock* exit = sockAt(200, 300, 0);
    Candy* candy = entering(0, exit, 100);
    Candy::teleport(&scene, candy);
    // The first call logged a release and moved the point. Clearing the log and parking the point
    // at (1, 2) lets the second call be seen to do neither.
    scene.releases.clear();
    scene.points[0]->pos = Vector{1, 2};
    Candy::teleport(&scene, candy);
    EXPECT_EQ(1, scene.points[0]->pos.x);
    EXPECT_TRUE(scene.releases.empty());

    // The candy broke while inside: the scene has no point for its slot any more.
    Sock* other = sockAt(400, 300, 0);
    Candy* lost = entering(2, other, 100);
    // Empties the slot while the candy still refers to its sock. The sock must be cleared all the
    // same, but without a release or a flash, as nothing comes out.
    releaseAndClear(scene.points[2]);
    Candy::teleport(&scene, lost);
    EXPECT_EQ(nullptr, lost->teleportSock) << "the teleport is over";
    EXPECT_TRUE(scene.releases.empty());
    EXPECT_FALSE(flashed(other));

    // The argument may be null or some other kind of object, so teleport has to check it before
    // use. These two calls pass by returning.
    Candy::teleport(&scene, nullptr);
    Candy::teleport(&scene, exit); // not a candy
}

TEST_F(CandyTeleport, TheScenesDelayedCallPutsTheCandyOutAfterItsDelay)
{
    Sock* exit = sockAt(200, 300, 0);
    Candy* candy = entering(0, exit, 0);
    DelayedDispatcher* calls = DelayedDispatcher::create();
    // The cast hands over the scene as its GameSceneDelegate base, the target teleport is called
    // with.
    calls->callObjectSelectorParamafterDelay(static_cast<GameSceneDelegate*>(&scene), Candy::teleport, candy, 0.2f);
    for (int i = 0; i < 11; i++)
        calls->update(1.0f / 60);
    EXPECT_EQ(500, scene.points[0]->pos.x) << "not yet";
    // 0.2 s is twelve steps, but twelve additions of 1/60 may fall just short of it. The second
    // update makes the check independent of that rounding.
    calls->update(1.0f / 60);
    calls->update(1.0f / 60);
    EXPECT_NEAR(292, scene.points[0]->pos.y, 1e-4);
}

} // namespace
