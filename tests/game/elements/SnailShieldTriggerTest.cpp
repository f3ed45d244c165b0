// The snail: its breathing from the level stream, clinging to a candy point, and its fall; the
// shield trigger: its active scene once, then idling again.
#include <gtest/gtest.h>

#include "framework/media/SoundMgrImpl.h"
#include "framework/media/SoundTestSupport.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/animation/FlashAnimation.h"
#include "game/elements/ShieldTrigger.h"
#include "game/elements/Snail.h"
#include "game/physics/ConstraintedPoint.h"
#include "support/FixedStep.h"
#include "support/LevelCanvas.h"

namespace {

using testsupport::pixelNear;
using testsupport::quadColour;

// Drives snails and shield triggers through their states by hand-chosen steps and checks state,
// position, sounds and drawn pixels. A snail goes from sleeping (0) to attached (1), falling (2)
// and gone (3): attachToPoint() and detach() start the changes, and update() carries out the timed
// parts. Its random choices come from the level stream, which the tests predict with a second
// generator in the same state. A trigger's effect plays its active scene and returns to idling
// when that scene ends.
constexpr int SNAIL = SET_IMG_OBJ_SNAIL;

YString* name(const char* text)
{
    return YString::createWithUtf8(text, -1);
}

Snail* loadSnail(LevelRandom& random, float x, float y)
{
    Snail* s = Snail::createWithResIDQuad(SNAIL, (SNAIL << 16) | 8, random);
    s->anchor = CENTER;
    s->setPos(Vector{x, y});
    return s;
}

// Looks the part up by name in the face. An unknown name fails the test by itself, so an expected
// false cannot pass because of a misspelt part.
bool enabled(Snail* s, const char* part)
{
    BaseElement* e = s->face->getChildWithName(name(part));
    EXPECT_NE(nullptr, e) << part;
    return e && e->visible && e->updateable;
}

class SnailTest : public testsupport::LevelElementTest {
protected:
    // The fall is measured in screen heights, so the tests rely on this 960.
    SnailTest() { screen.mapScreen(640, 960); }

    void run(Snail* s, float seconds)
    {
        // Rounds to the nearest whole step, so 0.25 s is 15 steps and 0.1 s is 6, whatever the
        // float product loses.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); i++)
            s->update(kStep);
    }

    testsupport::GlobalServices screen;
};

TEST_F(SnailTest, ASleepingSnailStartsBreathingAfterItsOwnPauseAtItsOwnDepth)
{
    for (uint64_t seed = 1; seed <= 12; seed++) {
        // Draws in the same order as the snail does: first the depth, then the pause. A first draw
        // of 1 gives (9 + 1) / 10 = 1.0 and a second of 4 gives 0.4 s. Swapping the two lines
        // would predict other values.
        LevelRandom probe(seed);
        const float depth = static_cast<float>(9 + probe.uniform(2)) / 10;
        const int tenths = static_cast<int>(probe.uniform(7));
        random.seed(seed);
        Snail* s = loadSnail(random, 300, 300);
        EXPECT_EQ(0, s->state);
        EXPECT_FLOAT_EQ(depth, s->scaleX) << "seed " << seed;
        EXPECT_TRUE(depth == 0.9f || depth == 1.0f);
        // Half a step before and after the pause: the breath begins at the pause.
        s->update(tenths / 10.0f - 0.01f);
        EXPECT_FALSE(s->isTimelineAtIndexPlaying(1)) << "seed " << seed << ", " << tenths << " tenths";
        s->update(0.02f);
        EXPECT_TRUE(s->isTimelineAtIndexPlaying(1)) << "seed " << seed << ", " << tenths << " tenths";
        // The breath starts from full size, whatever depth the snail was sleeping at.
        EXPECT_NEAR(1, s->scaleX, 0.01);
        s->update(1.3f);
        EXPECT_NEAR(0.9f, s->scaleX, 0.01) << "breathed in";
    }
}

TEST_F(SnailTest, AttachedItWakesOpensItsEyesAfterAThirdOfASecondAndFollowsThePoint)
{
    Snail* s = loadSnail(random, 300, 300);
    ConstraintedPoint* candy = scene.putCandy(0, Vector{310, 290});
    // Longer than the longest pause, 0.6 s, so the breathing is under way when the candy arrives
    // and there is something to stop.
    s->update(1.0f);
    s->attachToPoint(candy);
    EXPECT_EQ(1, s->state);
    EXPECT_FALSE(s->isTimelineAtIndexPlaying(0) || s->isTimelineAtIndexPlaying(1)) << "the breathing ends";
    EXPECT_EQ(std::vector<std::string>{"play 174 loop 0 volume 1"}, soundCalls());
    EXPECT_FALSE(enabled(s, "sleepy_eyes"));
    EXPECT_TRUE(enabled(s, "wake_up"));
    EXPECT_FALSE(enabled(s, "eye1"));

    run(s, 0.25f);
    EXPECT_FALSE(enabled(s, "eye1"));
    // Brings the time since waking to 0.35 s, just past the third of a second at which the eyes
    // open.
    run(s, 0.1f);
    EXPECT_TRUE(enabled(s, "eye1"));
    EXPECT_TRUE(enabled(s, "eye2"));
    EXPECT_FALSE(enabled(s, "wake_up"));

    // The snail reads the point's position in its own update, so moving the point is enough.
    // Rotation is the snail's own and is passed on to the face.
    candy->pos = Vector{400, 250};
    s->rotation = 35;
    s->update(kStep);
    EXPECT_EQ(400, s->x);
    EXPECT_EQ(250, s->y);
    EXPECT_EQ(400, s->face->x) << "the face goes with the body";
    EXPECT_EQ(35, s->face->rotation);
}

TEST_F(SnailTest, DetachedItJumpsAHundredPixelsThenFallsAScreenTurningAndIsGoneAfterTwoPointFourSeconds)
{
    Snail* s = loadSnail(random, 300, 400);
    s->attachToPoint(scene.putCandy(0, Vector{300, 400}));
    run(s, 0.5f);
    s->rotation = 10;
    // A copy, so that looking ahead leaves the real stream where it is. It must be taken right
    // before detach(), whose next draw it predicts: 0 to 240 less 120, so a draw of 150 means a
    // turn of 30 degrees. The inner cast to int lets small draws become negative.
    LevelRandom probe = random;
    const float turn = static_cast<float>(static_cast<int>(probe.uniform(241)) - 120);
    sound.sounds->calls.clear();
    s->detach();
    EXPECT_EQ(2, s->state);
    EXPECT_EQ(nullptr, s->point);
    EXPECT_EQ(std::vector<std::string>{"play 175 loop 0 volume 1"}, soundCalls());
    EXPECT_FALSE(enabled(s, "eye1"));
    EXPECT_FALSE(enabled(s, "eye2"));
    EXPECT_TRUE(enabled(s, "sleep"));

    // 0.3 s up to 400 - 100 = 300.
    s->update(0.3f);
    EXPECT_NEAR(300, s->y, 1e-3) << "at the top of its jump";
    EXPECT_TRUE(enabled(s, "sleepy_eyes")) << "eyes closed again";
    EXPECT_FALSE(enabled(s, "sleep"));
    s->update(2.0f);
    EXPECT_EQ(2, s->state);
    // Completes 2.4 s. The end height counts from where the snail let go, not from the top of the
    // jump: 400 + 960 = 1360. The turn is added to the 10 degrees it already had.
    s->update(0.1f);
    EXPECT_NEAR(400 + 960, s->y, 1e-2) << "a whole screen below where it let go";
    EXPECT_NEAR(10 + turn, s->rotation, 1e-3);
    EXPECT_EQ(3, s->state) << "gone";
    EXPECT_EQ(300, s->x);
}

TEST_F(SnailTest, TheFallTurnsByMinusToPlusOneHundredTwentyDegreesFromTheLevelStream)
{
    // Both start outside the possible range, so the first snail replaces them.
    float least = 1000, most = -1000;
    for (uint64_t seed = 0; seed < 60; seed++) {
        random.seed(seed);
        Snail* s = loadSnail(random, 0, 0);
        // Lets go without having been attached: a sleeping snail with no point must fall too.
        s->detach();
        s->update(2.4f);
        least = std::min(least, s->rotation);
        most = std::max(most, s->rotation);
        EXPECT_EQ(s->rotation, std::round(s->rotation)) << "whole degrees";
    }
    EXPECT_GE(least, -120);
    EXPECT_LE(most, 120);
    // The bounds above would also hold for a snail that hardly turned; these two ask that 60 seeds
    // spread over more than half the range.
    EXPECT_LT(least, -60);
    EXPECT_GT(most, 60);
}

TEST_F(SnailTest, TheBoxComesFromTheBodyQuadAndOtherTimelinesAreIgnored)
{
    Snail* s = loadSnail(random, 300, 400);
    EXPECT_EQ(0, s->bb.x);
    EXPECT_EQ(40, s->bb.w);
    EXPECT_EQ(40, s->bb.h);
    Timeline* foreign = Timeline::createWithMaxKeyFramesOnTrack(2);
    // Called by hand with a timeline the snail does not own, which must not change its state.
    s->timelineFinished(foreign);
    EXPECT_EQ(0, s->state);
    s->setBBFromQuad(99);
    EXPECT_EQ(40, s->bb.w) << "a quad the atlas lacks leaves the box";
}

TEST_F(SnailTest, WithoutItsArtASnailStillSleepsWakesAndFalls)
{
    // Removed before the snail is created, so creation, the eye changes and drawing all have to
    // manage without the art.
    res()->remove(SNAIL);
    Snail* s = loadSnail(random, 300, 400);
    s->update(kStep);
    s->attachToPoint(scene.putCandy(1, Vector{0, 0}));
    s->update(0.5f);
    s->detach();
    s->update(2.5f);
    EXPECT_EQ(3, s->state);
    s->draw();
}

TEST_F(SnailTest, ItsSoundsReachTheSoundManagerAndAMissingOneOrNoneAtAllIsNoHarm)
{
    soundtest::RecordingAudio audio;
    testsupport::TempDir dir;
    // Only the wake-up sound is installed, which leaves the one for letting go missing.
    testsupport::installSilentSounds(res(), dir, {SET_SND_SNAIL_IN});
    {
        // These services live in an inner block so that the sound manager ends before the device's
        // errors are checked and before the sound is removed.
        testsupport::GlobalServices services;
        services.setPrefs(nullptr);
        SoundMgr* mgr = services.setSoundMgr(SoundMgr::alloc())->init();

        Snail* s = loadSnail(random, 300, 400);
        s->attachToPoint(scene.putCandy(0, Vector{300, 400}));
        const uint32_t buffer = static_cast<OALSound*>(res()->getResource(SET_SND_SNAIL_IN))->getBuffer();
        int playing = 0;
        for (int i = 1; i < SoundMgrImpl::MAX_SOUND_SOURCES; i++) {
            const SoundMgrImpl::Channel& ch = mgr->getImpl()->channel(i);
            // Checks the device's own source state as well as the buffer, so a channel that merely
            // holds the sound is not counted.
            if (ch.buffer == buffer && audio.device.source(ch.source).state == audio::SourceState::Playing) {
                playing++;
                EXPECT_FALSE(audio.device.source(ch.source).looping);
            }
        }
        EXPECT_EQ(1, playing) << "the wake-up sound, once";
        s->detach(); // its sound is not loaded
        s->update(2.5f);
        EXPECT_EQ(3, s->state);

        testsupport::GlobalServices silence;
        // No sound manager at all: waking and letting go must still change the state.
        silence.setSoundMgr(nullptr);
        Snail* quiet = loadSnail(random, 100, 100);
        quiet->attachToPoint(scene.putCandy(1, Vector{0, 0}));
        quiet->detach();
        EXPECT_EQ(2, quiet->state);
    } // the recording manager is back, this one gone
    EXPECT_EQ(audio::AUDIO_NO_ERROR, audio.device.firstError());
    // The sound goes before the device it lives on.
    res()->remove(SET_SND_SNAIL_IN);
}

class SnailDrawing : public testsupport::LevelCanvasTest {};

TEST_F(SnailDrawing, TheBodyIsDrawnOverTheFace)
{
    Snail* s = loadSnail(random, 320, 480);
    s->update(kStep);
    startFrame();
    // The face alone first, to show that it does paint this pixel. Otherwise the second check
    // would pass even with nothing under the body.
    s->face->draw();
    EXPECT_TRUE(pixelNear(quadColour(SNAIL, 2), at(320, 480))) << "the sleepy eyes, under the body";
    startFrame();
    s->draw();
    EXPECT_TRUE(pixelNear(quadColour(SNAIL, 8), at(320, 480)));
}

class ShieldTriggerTest : public testsupport::LevelCanvasTest {
protected:
    // As the scene loads one.
    ShieldTrigger* loadTrigger(float x, float y)
    {
        ShieldTrigger* t = ShieldTrigger::createWithResIDQuad(SET_IMG_OBJ_SHIELD_TRIGGER, SET_IMG_OBJ_SHIELD_TRIGGER << 16);
        t->setPos(Vector{x, y});
        // A step of no time, before the idle scene is started.
        t->update(0, -1);
        t->fx->playTimeline(FX_SHIELD_TRIGGER_ANI_IDLE);
        t->fx->visible = true;
        return t;
    }
    // As the scene does when a candy enters.
    void trigger(ShieldTrigger* t)
    {
        t->fx->visible = true;
        // Stopped first, so that the idle scene does not run on beside the active one.
        t->fx->stopAllTimelines();
        t->fx->playTimeline(FX_SHIELD_TRIGGER_ANI_ACTIVE);
    }
    testsupport::Pixel drawn(ShieldTrigger* t)
    {
        // The effect is additive, so light left from an earlier frame would change the colour
        // read. The point 25 right and 25 below the position lies on the effect.
        gl.clear(0, 0, 0, 1);
        startFrame();
        t->draw();
        return at(t->x + 25, t->y + 25);
    }
};

TEST_F(ShieldTriggerTest, TheActiveScenePlaysOnceThenTheTriggerIdlesAgain)
{
    ShieldTrigger* t = loadTrigger(320, 480);
    EXPECT_EQ(BLENDING_ADDITIVE, t->fx->blendingMode);
    EXPECT_TRUE(pixelNear(pixelOf(testsupport::SHIELD_IDLE_COLOUR), drawn(t)));
    EXPECT_TRUE(pixelNear(quadColour(SET_IMG_OBJ_SHIELD_TRIGGER, 0), at(305, 465))) << "the trigger, left of its effect";

    trigger(t);
    // 0.25 s is still inside the active scene; the next 0.3 s makes 0.55 s, by which time it has
    // ended and idling has taken over.
    t->update(0.25f, -1);
    EXPECT_TRUE(pixelNear(pixelOf(testsupport::SHIELD_ACTIVE_COLOUR), drawn(t)));
    t->update(0.3f, -1);
    EXPECT_TRUE(t->fx->isTimelineAtIndexPlaying(FX_SHIELD_TRIGGER_ANI_IDLE));
    EXPECT_FALSE(t->fx->isTimelineAtIndexPlaying(FX_SHIELD_TRIGGER_ANI_ACTIVE));
    EXPECT_TRUE(pixelNear(pixelOf(testsupport::SHIELD_IDLE_COLOUR), drawn(t)));
    t->update(testsupport::SHIELD_IDLE_LENGTH * 3, -1);
    EXPECT_TRUE(t->fx->isTimelineAtIndexPlaying(FX_SHIELD_TRIGGER_ANI_IDLE)) << "idling repeats";

    trigger(t);
    t->update(0.6f, -1);
    EXPECT_TRUE(t->fx->isTimelineAtIndexPlaying(FX_SHIELD_TRIGGER_ANI_IDLE)) << "and again on every trigger";
}

TEST_F(ShieldTriggerTest, OtherTimelinesAreIgnoredAndAMissingAnimationIsNoHarm)
{
    ShieldTrigger* t = loadTrigger(100, 100);
    // Reports the idle scene as finished. Only the end of the active scene may cause a change, so
    // idling goes on.
    t->timelineFinished(t->fx->getTimeline(FX_SHIELD_TRIGGER_ANI_IDLE));
    EXPECT_TRUE(t->fx->isTimelineAtIndexPlaying(FX_SHIELD_TRIGGER_ANI_IDLE));
    EXPECT_FALSE(t->fx->isTimelineAtIndexPlaying(FX_SHIELD_TRIGGER_ANI_ACTIVE));

    res()->remove(SET_FX_SHIELD_TRIGGER_ANI);
    ShieldTrigger* bare = ShieldTrigger::createWithResIDQuad(SET_IMG_OBJ_SHIELD_TRIGGER, 0);
    EXPECT_EQ(nullptr, bare->fx);
    // The end of the active scene is what restarts idling on the effect, and this trigger has
    // none, so the call has to cope with a null fx.
    bare->timelineFinished(t->fx->getTimeline(FX_SHIELD_TRIGGER_ANI_ACTIVE));
    bare->update(1, -1);
    startFrame();
    bare->draw();
}

} // namespace
