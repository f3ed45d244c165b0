// The superpower visuals: the antimagnet's beam, rings and waves, and the flash of a bounce.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/effects/AntimagnetFlash.h"
#include "game/effects/BounceFlash.h"
#include "game/effects/BreakParticles.h"
#include "game/effects/PulseWaves.h"
#include "graphics/animation/Animation.h"
#include "graphics/element/Image.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/particles/ParticleRandom.h"
#include "support/FixedStep.h"
#include "support/LevelCanvas.h"

namespace {

using testsupport::Pixel;

// The beam tile of the fixture's superpower atlas is 60 high.
constexpr float kTile = 60;

// Shared fixture for the antimagnet and bounce tests. It drives the effects through update() alone
// and reads their fields, so nothing here needs a canvas; the drawn results are checked by the
// canvas fixtures further down.
class FlashesTest : public testsupport::EffectsTest {
protected:
    // The sparks take their spread from this generator, so a fixed seed makes a run repeatable and
    // a failure reproducible.
    FlashesTest() { ParticleRandom::decoration().seed(3); }
    // Runs n separate updates instead of one long one, because wraps and clamps are applied per
    // update: one large dt would not land on the same values. Twelve steps make 0.2 s.
    static void steps(BaseElement* e, int n, float dt = kStep)
    {
        for (int i = 0; i < n; i++)
            e->update(dt);
    }
    // The tests that call this read sound, scroll offset, fade and rotation, none of which they
    // relate to the two positions, so the defaults do for them.
    AntimagnetFlash* antimagnet(Vector caster = {320, 800}, Vector pulse = {-1, -1})
    {
        return AntimagnetFlash::allocAndAutorelease()->initWithCasterPosAndPulsePos(caster, pulse);
    }
    testsupport::RecordingSoundMgr* sounds() { return sound.sounds; }
};

// ---- the antimagnet

TEST_F(FlashesTest, BeamAngleTurnsPlusYTowardTheCaster)
{
    struct Case {
        const char* where;
        Vector caster;
        double phi;
    };
    // y grows downward here, so a caster at y 600 is below the pulse at y 400 and needs no turn.
    const Vector pulse{300, 400};
    // The exact angle is pinned as well as the direction: straight above must give +π, which sine
    // and cosine cannot tell from -π. With the caster on the pulse there is no direction at all,
    // and the expected answer is a fixed -π/2.
    const Case cases[] = {
        {"below", {300, 600}, 0},
        {"above", {300, 200}, M_PI},
        {"right", {500, 400}, -M_PI / 2},
        {"left", {100, 400}, M_PI / 2},
        {"on the pulse", {300, 400}, -M_PI / 2},
        {"below right", {400, 500}, -M_PI / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const double phi = antimagnetBeamAngle(pulse, c.caster);
        EXPECT_NEAR(phi, c.phi, 1e-9);
        // +y turned by phi points at the caster.
        const double dx = c.caster.x - pulse.x, dy = c.caster.y - pulse.y;
        // Turning (0, 1) by phi gives (-sin phi, cos phi). For "below right" dx and dy are both
        // 100 and len is 141.4, so both components must be 0.707. A len of 0 is skipped, since it
        // would divide by zero.
        const double len = std::sqrt(dx * dx + dy * dy);
        if (len > 0) {
            EXPECT_NEAR(-std::sin(phi), dx / len, 1e-9);
            EXPECT_NEAR(std::cos(phi), dy / len, 1e-9);
        }
    }
}

TEST_F(FlashesTest, BeamTilesAddUpToTheBeam)
{
    // A piece copies height pixels of the tile from sourceY and puts them at y along the beam.
    struct Case {
        float length, offset;
        std::vector<BeamPiece> pieces;
    };
    // Each tile length of beam is cut at the offset: first the tile's part below it, then the part
    // above it. With length 100 and offset 20, rows 20 to 60 go to y 0, rows 0 to 20 to y 40, and
    // rows 20 to 60 again to y 60. That fits exactly, so an empty piece follows at y 100. A first
    // part longer than what is left is cut short and ends the beam, as with length 30 and offset
    // 10.
    const Case cases[] = {
        // One full tile and a partial one.
        {100, 0, {{0, 60, 0}, {0, 0, 60}, {0, 40, 60}}},
        {100, 20, {{20, 40, 0}, {0, 20, 40}, {20, 40, 60}, {0, 0, 100}}},
        {100, 50, {{50, 10, 0}, {0, 50, 10}, {50, 10, 60}, {0, 30, 70}}},
        // An offset of a whole tile: a piece of nothing, then the whole tile.
        {60, 60, {{60, 0, 0}, {0, 60, 0}}},
        {30, 10, {{10, 30, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "length " << c.length << ", offset " << c.offset);
        std::vector<BeamPiece> got;
        layOutVerticalBeam(kTile, c.length, c.offset, [&](const BeamPiece& p) { got.push_back(p); });
        // A fatal check, because the loop below indexes the expected pieces by the number
        // received.
        ASSERT_EQ(got.size(), c.pieces.size());
        float total = 0;
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(got[i].sourceY, c.pieces[i].sourceY) << "piece " << i;
            EXPECT_EQ(got[i].height, c.pieces[i].height) << "piece " << i;
            EXPECT_EQ(got[i].y, c.pieces[i].y) << "piece " << i;
            total += got[i].height;
        }
        // The inputs are whole numbers that a float holds exactly, so the heights can be summed
        // and compared without a tolerance.
        EXPECT_EQ(total, c.length);
    }
    // A tile of no height, or a beam that is no length, draws nothing and ends.
    for (float tile : {0.0f, -5.0f, NAN}) {
        // NaN is in the list because it fails every ordered comparison, so a plain "not greater
        // than zero" and "less than or equal to zero" treat it differently.
        int n = 0;
        layOutVerticalBeam(tile, 100, 0, [&](const BeamPiece&) { n++; });
        EXPECT_EQ(n, 0);
    }
    for (float length : {0.0f, -1.0f, NAN, INFINITY}) {
        // An infinite length matters most here: taking tiles off it never brings it to zero, so a
        // layout that accepted it would not end.
        int n = 0;
        layOutVerticalBeam(kTile, length, 0, [&](const BeamPiece&) { n++; });
        EXPECT_EQ(n, 0);
    }
}

TEST_F(FlashesTest, BeamScrollsWithinItsTileAndKeepsAWholeTile)
{
    AntimagnetFlash* flash = antimagnet();
    // The height is already known after init, before any update, and it is the length at which the
    // scroll wraps.
    EXPECT_EQ(flash->beamQuadHeight, kTile);
    // The beam scrolls 560 px per second: 0.1 s gives 56, and another 0.1 s gives 112, which wraps
    // by one tile to 52.
    flash->setIsActive(true);
    flash->update(0.1f); // 56 px
    EXPECT_NEAR(flash->beamOffset, 56, 1e-4);
    flash->update(0.1f); // 112 - 60
    EXPECT_NEAR(flash->beamOffset, 52, 1e-4);

    // Starting at -10, 0.125 s adds 70 and lands on 60. The step is a power of two, so the sum has
    // no rounding error and really tests the boundary: the wrap happens past one tile, not at it.
    // The layout accepts such an offset, as the 60, 60 case above shows.
    flash->beamOffset = -10;
    flash->update(0.125f); // exactly 60
    EXPECT_EQ(flash->beamOffset, kTile) << "an offset of one tile stays";

    // Without the beam's tile nothing scrolls.
    res()->remove(SET_IMG_SUPER_POWERS);
    // Made after the atlas is removed, so that its init already finds no tile.
    AntimagnetFlash* bare = antimagnet();
    bare->setIsActive(true);
    bare->update(0.5f);
    EXPECT_EQ(bare->beamOffset, 0);
}

TEST_F(FlashesTest, SwitchingOnTwicePlaysOneSoundAndKeepsTheBeam)
{
    AntimagnetFlash* flash = antimagnet();
    flash->setIsActive(true);
    steps(flash, 10);
    // Ten steps scroll about 93.3 px, which wraps to 33.3. The offset is therefore well away from
    // 0, and a second switch-on that reset the beam would show.
    const float offset = flash->beamOffset;
    flash->setIsActive(true);
    EXPECT_EQ(flash->beamOffset, offset);
    EXPECT_EQ(sounds()->plays(SET_SND_SP_TELEKINESIS), 1);
    EXPECT_EQ(sounds()->loopsPlaying(SET_SND_SP_TELEKINESIS), 1);

    // The second call must be ignored too: one stop is recorded for the two of them, just as two
    // switch-ons gave one play.
    flash->setIsActive(false);
    flash->setIsActive(false);
    EXPECT_EQ(sounds()->loopsPlaying(SET_SND_SP_TELEKINESIS), 0);
    EXPECT_EQ(std::count(soundCalls().begin(), soundCalls().end(), "stop 104 count 1"), 1);
}

TEST_F(FlashesTest, FadeRisesInSixTenthsAndFallsInTwoTenths)
{
    AntimagnetFlash* flash = antimagnet();
    flash->setIsActive(true);
    // 35 steps are 0.583 s, just short of the full rise. The 36th reaches 0.6 s, and the exact
    // comparison requires the fade to stand at its top value, not merely near it.
    steps(flash, 35);
    EXPECT_LT(flash->fade, 0.3f);
    steps(flash, 1);
    EXPECT_EQ(flash->fade, 0.3f);

    flash->setIsActive(false);
    // Switching off drops the fade from 0.3 to 0.1 at once, without an update. From there it loses
    // 0.05 in 0.1 s.
    EXPECT_EQ(flash->fade, 0.1f);
    steps(flash, 6);
    EXPECT_NEAR(flash->fade, 0.05, 1e-6);
    steps(flash, 6); // 0.2 s
    EXPECT_LT(flash->fade, 1e-6);
    // Twelve steps can leave a tiny rounding remainder, so the exact zero is asked for one step
    // later.
    steps(flash, 1);
    EXPECT_EQ(flash->fade, 0.0f);
}

TEST_F(FlashesTest, TheRingTurnsOnlyWhileOnAndResumes)
{
    AntimagnetFlash* flash = antimagnet();
    flash->setIsActive(true);
    // The ring makes one turn per second, so 15 steps of 1/60 s are 90 degrees.
    steps(flash, 15); // a quarter turn
    const float turned = flash->ring->rotation;
    EXPECT_NEAR(turned, 90, 0.5);
    flash->setIsActive(false);
    steps(flash, 30);
    // Compared exactly: half a second switched off must not move the ring at all. The next 15
    // steps then go on from 90 to 180 instead of starting at 0.
    EXPECT_EQ(flash->ring->rotation, turned);
    flash->setIsActive(true);
    steps(flash, 15);
    EXPECT_NEAR(flash->ring->rotation, 180, 0.5);
}

TEST_F(FlashesTest, WavePhaseWrapsPastAQuarterTurn)
{
    PulseWaves* waves = PulseWaves::allocAndAutorelease()->initForPopup();
    // The phase advances one radian per second. 1.5 is still below π/2, about 1.571; adding 0.1
    // gives 1.6, which becomes 0 and not the 0.029 left over.
    waves->update(1.5f);
    EXPECT_FLOAT_EQ(waves->phase, 1.5f);
    waves->update(0.1f);
    EXPECT_EQ(waves->phase, 0.0f) << "past π/2 the cycle starts again, the excess dropped";
    // With the flag cleared the half second is ignored; otherwise the phase would read 0.5.
    waves->updateable = false;
    waves->update(0.5f);
    EXPECT_EQ(waves->phase, 0.0f);
}

class AntimagnetCanvasTest : public testsupport::EffectsCanvasTest {
protected:
    // Tells whether anything was drawn at a point, whatever its colour. This relies on a black
    // canvas, so a test that draws a second time to look for darkness must clear to black first.
    bool lit(float x, float y)
    {
        const Pixel p = at(x, y);
        return p.r + p.g + p.b > 0;
    }
};

TEST_F(AntimagnetCanvasTest, TheBeamJoinsTheFingerToTheCaster)
{
    AntimagnetFlash* flash =
        AntimagnetFlash::allocAndAutorelease()->initWithCasterPosAndPulsePos(Vector{325, 805}, Vector{325, 205});
    flash->draw();
    EXPECT_FALSE(lit(325, 505)) << "nothing while off";

    // 36 steps bring the fade to its full 0.3, so the beam is drawn at its strongest before points
    // are sampled.
    flash->setIsActive(true);
    for (int i = 0; i < 36; i++)
        flash->update(kStep);
    flash->draw();
    // 88 px wide at 0.7, its left edge 44 px (unscaled) left of the axis: x 294.2 to 355.8.
    EXPECT_TRUE(lit(325, 505));
    EXPECT_TRUE(lit(305, 305));
    EXPECT_FALSE(lit(285, 505));
    EXPECT_FALSE(lit(365, 505));
    EXPECT_FALSE(lit(325, 855)) << "it ends at the caster's ring";
    EXPECT_FALSE(lit(325, 155)) << "it starts at the finger's ring";

    // Switched off: no beam or rings from that frame on.
    gl.clear(0, 0, 0, 1);
    // No update comes between switching off and drawing, so draw() itself must look at the active
    // state. The waves that still fade at this moment come from drawFadingWaves(), which is why
    // even the finger's point is dark here.
    flash->setIsActive(false);
    flash->draw();
    EXPECT_FALSE(lit(325, 505));
    EXPECT_FALSE(lit(325, 205));
}

TEST_F(AntimagnetCanvasTest, ACasterToTheRightTurnsTheBeamAcross)
{
    AntimagnetFlash* flash =
        AntimagnetFlash::allocAndAutorelease()->initWithCasterPosAndPulsePos(Vector{605, 405}, Vector{105, 405});
    flash->setIsActive(true);
    for (int i = 0; i < 36; i++)
        flash->update(kStep);
    flash->draw();
    // The midpoint of a horizontal beam, with samples 50 px above and below it lying outside its
    // half width of 30.8 px. The point 200 px under the finger would be lit if the beam had not
    // been turned.
    EXPECT_TRUE(lit(355, 405));
    EXPECT_FALSE(lit(355, 355));
    EXPECT_FALSE(lit(355, 455));
    EXPECT_FALSE(lit(105, 605));
}

TEST_F(AntimagnetCanvasTest, SwitchedOffTheWavesFadeOut)
{
    AntimagnetFlash* flash =
        AntimagnetFlash::allocAndAutorelease()->initWithCasterPosAndPulsePos(Vector{325, 805}, Vector{325, 205});
    flash->setIsActive(true);
    for (int i = 0; i < 36; i++)
        flash->update(kStep);
    flash->drawFadingWaves();
    EXPECT_FLOAT_EQ(flash->waves->color.a, 1.0f);

    // The waves' alpha now follows the fade as a share of 0.1: 1 right after switching off, 0.5
    // when six steps have brought the fade to 0.05, and 0 at the end. Each value is read after a
    // drawFadingWaves() call.
    flash->setIsActive(false);
    gl.clear(0, 0, 0, 1);
    flash->drawFadingWaves();
    EXPECT_FLOAT_EQ(flash->waves->color.a, 1.0f) << "from full strength";
    EXPECT_TRUE(lit(325, 205));
    for (int i = 0; i < 6; i++)
        flash->update(kStep);
    flash->drawFadingWaves();
    EXPECT_NEAR(flash->waves->color.a, 0.5, 1e-5);
    // Seven more make thirteen steps, the count at which the fade is exactly 0 and not a rounding
    // remainder.
    for (int i = 0; i < 7; i++)
        flash->update(kStep);
    gl.clear(0, 0, 0, 1);
    flash->drawFadingWaves();
    EXPECT_EQ(flash->waves->color.a, 0.0f);
    EXPECT_FALSE(lit(325, 205)) << "faded out after 0.2 s";
}

// ---- the bounce flash

class BounceFlashTest : public FlashesTest {
protected:
    void SetUp() override
    {
        FlashesTest::SetUp();
        blink = Animation::create(nullptr);
        // An empty timeline takes index 0, so that the flash must use the index it is given:
        // starting timeline 0 would leave the one the tests watch idle.
        blink->addTimelinewithID(Timeline::createWithMaxKeyFramesOnTrack(2), 0);
        Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(2);
        t->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 1}));
        t->addKeyFrame(makeColorKeyFrame(0.5f, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0}));
        blink->addTimelinewithID(t, 1);
        flash = BounceFlash::allocAndAutorelease()->initWithCandyBlinkAndTIndex(blink, nullptr, 1);
    }

    Animation* blink;
    BounceFlash* flash;
};

TEST_F(BounceFlashTest, FlashFacesAwayFromTheEdgeAndSparksFlyOutThroughThePoint)
{
    struct Case {
        const char* edge;
        float angle;
        float rotation;
        Vector emitter; // relative to the bounce point
        Vector flight;  // the sparks' mean direction
    };
    // The rotation is 90 minus the angle, and the emitter sits 30 px behind the bounce point,
    // opposite to the flight. For the left edge the angle is 0: rotation 90, emitter at (270,
    // 400), sparks flying right through (300, 400).
    const Case cases[] = {
        {"bottom", 90, 0, {0, 30}, {0, -1}},
        {"left", 0, 90, {-30, 0}, {1, 0}},
        {"right", 180, -90, {30, 0}, {-1, 0}},
        {"top", -90, 180, {0, -30}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        // One flash serves all four cases without a reset between them, so the count of 10 below
        // also shows that sparks from the case before are gone.
        flash->flashAtPosAndAngle(1, Vector{300, 400}, c.angle);
        EXPECT_TRUE(flash->flashImage->visible);
        EXPECT_EQ(flash->flashImage->rotation, c.rotation);
        EXPECT_EQ(flash->flashImage->x, 300);
        EXPECT_EQ(flash->flashImage->y, 400);
        EXPECT_EQ(flash->flashParticles->angle, -c.angle);
        EXPECT_EQ(flash->flashParticles->angleVar, 80);
        EXPECT_NEAR(flash->flashParticles->x, 300 + c.emitter.x, 1e-3);
        EXPECT_NEAR(flash->flashParticles->y, 400 + c.emitter.y, 1e-3);
        // Every spark leaves within 80 degrees of the way out.
        ASSERT_EQ(flash->flashParticles->particleCount, 10);
        for (int i = 0; i < 10; i++) {
            const Particle& p = flash->flashParticles->particles[i];
            const float speed = std::sqrt(p.dir.x * p.dir.x + p.dir.y * p.dir.y);
            // The dot product divided by the speed is the cosine of the angle between a spark and
            // the way out. Within 80 degrees it stays above cos 80°, about 0.174; the small
            // allowance covers float rounding.
            EXPECT_GT((p.dir.x * c.flight.x + p.dir.y * c.flight.y) / speed, std::cos(80.0 * M_PI / 180.0) - 1e-4);
        }
    }
}

TEST_F(BounceFlashTest, ASecondBounceRestartsTheFlashAtItsPoint)
{
    flash->flashAtPosAndAngle(1, Vector{100, 900}, 90);
    steps(flash, 6);
    EXPECT_GT(flash->flashPhase, 1.0f);
    // At angle 180 the emitter is 30 px to the right of the bounce, so new sparks start at x 630.
    // Any left from the first bounce would have started at x 100.
    flash->flashAtPosAndAngle(1, Vector{600, 500}, 180);
    EXPECT_EQ(flash->flashPhase, 0.0f);
    EXPECT_EQ(flash->flashImage->x, 600);
    EXPECT_EQ(flash->flashParticles->particleCount, 10);
    for (int i = 0; i < 10; i++)
        EXPECT_NEAR(flash->flashParticles->particles[i].startPos.x, 630, 1e-3) << "the first sparks vanished";
    EXPECT_EQ(sounds()->plays(SET_SND_SP_FIELD_BOUNCE), 2);
}

TEST_F(BounceFlashTest, BlinksOnlyACandyThatHasABlink)
{
    flash->flashAtPosAndAngle(2, Vector{300, 400}, 90);
    EXPECT_FALSE(blink->isTimelineAtIndexPlaying(1));
    EXPECT_EQ(flash->flashParticles->particleCount, 10) << "flash, sparks and sound still come";
    EXPECT_EQ(sounds()->plays(SET_SND_SP_FIELD_BOUNCE), 1);
    // Candy 7 has no blink slot at all, which must be as harmless as the empty slot of candy 2.
    // Candy 1 comes last because its blink, once started, would spoil the two checks that nothing
    // plays.
    flash->flashAtPosAndAngle(7, Vector{300, 400}, 90);
    EXPECT_FALSE(blink->isTimelineAtIndexPlaying(1));
    flash->flashAtPosAndAngle(1, Vector{300, 400}, 90);
    EXPECT_TRUE(blink->isTimelineAtIndexPlaying(1));
}

TEST_F(BounceFlashTest, TheFlashRisesAndIsGoneAfterAFifteenthOfPi)
{
    steps(flash, 3);
    EXPECT_FALSE(flash->flashImage->visible) << "idle until the first bounce";
    flash->flashAtPosAndAngle(1, Vector{300, 400}, 90);
    // The phase runs at 15 radians per second and the alpha is its sine. Six steps give 1.5 and an
    // alpha of 0.997, twelve give 3.0, and the thirteenth gives 3.25, past π, which hides the
    // image.
    steps(flash, 6); // phase 1.5: near full
    EXPECT_TRUE(flash->flashImage->visible);
    EXPECT_NEAR(flash->flashImage->color.a, std::sin(1.5), 1e-5);
    steps(flash, 6); // phase 3.0
    EXPECT_TRUE(flash->flashImage->visible);
    steps(flash, 1); // past π: 0.217 s
    EXPECT_FALSE(flash->flashImage->visible);
}

// Takes over lit() from the antimagnet's canvas fixture. The tests declared for that fixture are
// not run again for this one.
class BounceFlashCanvasTest : public AntimagnetCanvasTest {};

TEST_F(BounceFlashCanvasTest, FlashAndSparksDrawWhereTheCandyBounced)
{
    // Neither candy has a blink here, and the flash must still draw.
    BounceFlash* flash = BounceFlash::allocAndAutorelease()->initWithCandyBlinkAndTIndex(nullptr, nullptr, 1);
    flash->draw();
    EXPECT_FALSE(lit(305, 405));
    flash->flashAtPosAndAngle(1, Vector{305, 405}, 90);
    for (int i = 0; i < 6; i++)
        flash->update(kStep);
    flash->draw();
    EXPECT_TRUE(lit(305, 405));
    EXPECT_FALSE(lit(505, 405));
    EXPECT_FALSE(lit(305, 705));
}

} // namespace
