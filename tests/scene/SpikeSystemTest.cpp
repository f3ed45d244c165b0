// The spike under superpowers: it throws a candy back once per contact, the way it came, with a
// flash on that side for candies 0 and 1; a carried candy's rocket is mirrored about it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/ValueHelpers.h"
#include "game/effects/BounceFlash.h"
#include "game/elements/Candy.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Rocket.h"
#include "game/gadgets/Spike.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/Animation.h"
#include "graphics/element/Image.h"
#include "scene/BombSystem.h"
#include "scene/GadgetRulesFixture.h"
#include "scene/SceneAccess.h"
#include "scene/SpikeSystem.h"
#include "scene/SuperpowerSystem.h"
#include "scene/rockets/RocketSystem.h"
#include "support/FixedStep.h"

namespace {

using scenetest::times;

// Calls handleSpikeSuperPowerBounce directly on a spike and the point of a candy or a bomb, then
// checks the throw, the sound, the flash and the heading of a carried rocket. The spike's
// bounceLatch ties successive calls together: a bounce sets it, and while it is set further calls
// leave the point alone. No scene step runs here to clear it, so the tests reset it by hand
// between bounces.
class SpikeBounces : public scenetest::GadgetRulesTest {};

TEST_F(SpikeBounces, ASpikeBouncesOnceAndFlashesOnTheSideTheCandyCameFrom)
{
    struct Case {
        const char* what;
        float angle;
        float from;     // the candy's side: -1 above, 1 below (in the spike's frame)
        // Where the flash lies as seen from the candy: 90 is above, 270 below. A spike turned by
        // 30 turns it to 90 - 30 = 60.
        float flashAngle;
    };
    const Case cases[] = {
        {"flat, from above", 0, -1, 90},
        {"flat, from below", 0, 1, 270},
        {"turned 30 degrees, from above", 30, -1, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene* s = level({"<spike1 x=\"160\" y=\"240\" size=\"1\" angle=\"" + std::to_string(c.angle) + "\"/>",
                              "<candy x=\"20\" y=\"20\" candyNumber=\"first\"/>"});
        Spike* spike = sceneSystem<SpikeSystem>(s).list()->objectAtIndex(0);
        ConstraintedPoint* p = s->getCandyMatPoint(0);
        // Turns the side from the spike's frame into the scene's: at 30 degrees, from above, {0,
        // -8} becomes about {4, -6.9}.
        const Vector side = vectRotate(Vector{0, 8 * c.from}, spike->angleRadians);
        // Equal pos and prevPos give the point no motion of its own, so the displacement measured
        // below is the bounce's alone.
        p->pos = p->prevPos = Vector{spike->x + side.x, spike->y + side.y};
        const int sounds = times(calls(), "play 102 loop 0 volume 1");
        sceneSystem<SpikeSystem>(s).handleSpikeSuperPowerBounce(spike, p, kStep);
        EXPECT_TRUE(spike->bounceLatch);
        // Thrown 600 back the way it came.
        const Vector thrown = vectRotate(Vector{0, 600 * kStep * c.from}, spike->angleRadians);
        EXPECT_NEAR(spike->x + side.x + thrown.x, p->pos.x, 1e-3);
        EXPECT_NEAR(spike->y + side.y + thrown.y, p->pos.y, 1e-3);

        Image* flash = sceneSystem<SuperpowerSystem>(s).bounceFlash()->flashImage;
        ASSERT_TRUE(flash->visible);
        // The flash sits 32 px from the point after the throw, not from the spike. The angle is
        // negated because y grows downwards: 90 gives {0, -32}, above the candy.
        const Vector off = vectRotate(Vector{32, 0}, -c.flashAngle * M_PI / 180);
        EXPECT_NEAR(p->pos.x + off.x, flash->x, 1e-3);
        EXPECT_NEAR(p->pos.y + off.y, flash->y, 1e-3);
        EXPECT_NEAR(90 - c.flashAngle, flash->rotation, 1e-3);
        EXPECT_EQ(sounds + 1, times(calls(), "play 102 loop 0 volume 1")) << "one bounce, one sound";

        const Vector at = p->pos;
        sceneSystem<SpikeSystem>(s).handleSpikeSuperPowerBounce(spike, p, kStep);
        EXPECT_EQ(at.y, p->pos.y) << "once until the step clears the latch";
    }
}

TEST_F(SpikeBounces, ASpikeMirrorsTheRocketOfACarriedCandyAndFlashesForCandiesOnly)
{
    GameScene* s = level({"<spike1 x=\"160\" y=\"240\" size=\"1\" angle=\"20\"/>",
                          "<candy x=\"20\" y=\"20\" candyNumber=\"first\"/>",
                          "<candy x=\"60\" y=\"20\" candyNumber=\"second\"/>", "<bomb x=\"100\" y=\"20\"/>",
                          "<rocket x=\"200\" y=\"20\" angle=\"0\"/>"});
    Spike* spike = sceneSystem<SpikeSystem>(s).list()->objectAtIndex(0);
    Rocket* r = sceneSystem<RocketSystem>(s).rockets()->objectAtIndex(0);
    // The rocket's 70 is 50 past the spike's 20, and mirroring turns it by twice that, so
    // startRotation goes from 10 to 10 - 100 = -90.
    r->rotation = 70;
    r->startRotation = 10;
    levelCore(s).candies->objectAtIndex(0)->rocket = r;
    sceneSystem<SpikeSystem>(s).handleSpikeSuperPowerBounce(spike, s->getCandyMatPoint(0), kStep);
    EXPECT_FLOAT_EQ(10 - 2 * (70 - 20), r->startRotation) << "its heading mirrored about the spike";

    // Candy 1's flash blinks the second candy.
    Animation* blink = dynamic_cast<Animation*>(levelCore(s).candies->objectAtIndex(1)->getChild(CANDY_CHILD_BLINK));
    // Stopped first, so that finding it playing afterwards is the bounce's doing.
    blink->stopTimeline(1);
    // The bounce of candy 0 left the latch set, and with it this call would do nothing.
    spike->bounceLatch = false;
    sceneSystem<SpikeSystem>(s).handleSpikeSuperPowerBounce(spike, s->getCandyMatPoint(1), kStep);
    EXPECT_TRUE(blink->isTimelineAtIndexPlaying(1));

    // A bomb's point: the bounce and its sound, no flash, no rocket turned.
    sceneSystem<SuperpowerSystem>(s).bounceFlash()->flashImage->visible = false;
    spike->bounceLatch = false;
    const float heading = r->startRotation;
    ConstraintedPoint* bomb = sceneSystem<BombSystem>(s).list()->objectAtIndex(0)->point;
    const float y = bomb->pos.y;
    sceneSystem<SpikeSystem>(s).handleSpikeSuperPowerBounce(spike, bomb, kStep);
    EXPECT_NE(y, bomb->pos.y);
    EXPECT_FALSE(sceneSystem<SuperpowerSystem>(s).bounceFlash()->flashImage->visible);
    EXPECT_EQ(heading, r->startRotation);
    // One sound for each bounce of this test: candy 0, candy 1 and the bomb.
    EXPECT_EQ(3, times(calls(), "play 102 loop 0 volume 1"));
}

} // namespace
