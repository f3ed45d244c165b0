// The creature's flying support following a candy: the smoothing, the engine loops on a
// recording sound device, and the distance counted toward the achievement.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "framework/media/SoundMgr.h"
#include "framework/media/SoundMgrImpl.h"
#include "framework/media/SoundTestSupport.h"
#include "game/TargetMover.h"
#include "game/FanDriftable.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/element/Image.h"
#include "progress/Achievement.h"
#include "support/FixedStep.h"
#include "support/GlobalServices.h"
#include "support/RecordingGameService.h"

namespace {

// Resource ids of the two engine loops; currentSound holds one of these same numbers, so the tests
// compare it with them directly.
enum { FLY = 329, IDLE = 330 };

class TargetMoverTest : public ::testing::Test {
protected:
    // Filled only by the test that counts distance. It is declared before the services and would
    // otherwise outlive them, so TearDown clears it while they still exist.
    std::optional<testsupport::AchievementRecord> achievements;
    void TearDown() override { achievements.reset(); }
    void SetUp() override
    {
        resources = services.setResourceMgr(soundtest::TableResources::alloc());
        for (int id : {FLY, IDLE}) {
            OALSound* s = soundtest::makeSound(dir, std::to_string(id), 4096);
            resources->add(id, RES_TYPE_SOUND, s);
            // The resource table must hold a reference of its own by now, since loop() looks the
            // sound up again later.
            s->release();
        }
        services.setPrefs(nullptr);
        mgr = services.setSoundMgr(SoundMgr::alloc())->init();

        creature = FanDriftable::allocAndAutorelease();
        creature->initWithTexture(nullptr);
        creature->setPos(Vector{100, 200});
        support = Image::create(nullptr);
        support->setPos(Vector{100, 250});
        candy = ConstraintedPoint::create();
        // The candy starts well away from the creature and its support, which shows that the mover
        // follows the candy's displacement and not its position.
        candy->pos = Vector{300, 100};
        mover = TargetMover::allocAndAutorelease()->initWithTargetSupportCandyNumber(creature, support, 1);
    }

    // "silent", or "playing" with "looped" and the gain of the source that plays the sound.
    std::string loop(int id)
    {
        // A channel is matched to a sound by its buffer, since both loops may be playing at once
        // during a fade.
        const uint32_t buffer = static_cast<OALSound*>(resources->getResource(id))->getBuffer();
        for (int i = 1; i < SoundMgrImpl::MAX_SOUND_SOURCES; i++) {
            const SoundMgrImpl::Channel& ch = mgr->getImpl()->channel(i);
            if (ch.buffer != buffer)
                continue;
            const auto& s = audio.device.source(ch.source);
            // A stopped channel can still name the buffer, so the search goes on instead of
            // reporting silence at once.
            if (s.state != audio::SourceState::Playing)
                continue;
            char gain[16];
            // Two decimals hide the rounding error that a fade leaves in the gain.
            std::snprintf(gain, sizeof gain, "%.2f", s.gain);
            return std::string("playing") + (s.looping ? " looped" : "") + " at " + gain;
        }
        return "silent";
    }
    void updates(int n, float dt = kStep)
    {
        for (int i = 0; i < n; i++)
            mover->update(dt);
    }

    soundtest::RecordingAudio audio;
    testsupport::TempDir dir;
    testsupport::GlobalServices services; // gone before the device and the sound files
    soundtest::TableResources* resources = nullptr;
    SoundMgr* mgr = nullptr;
    FanDriftable* creature = nullptr;
    Image* support = nullptr;
    ConstraintedPoint* candy = nullptr;
    TargetMover* mover = nullptr;
};

TEST_F(TargetMoverTest, TheCreatureClosesOnTheCandysDisplacementByOneNinthAStep)
{
    EXPECT_FALSE(mover->visible);
    // Attaching takes the candy's current position as the reference, so only the 30 px moved
    // afterwards count.
    mover->attachCandyPoint(candy);
    candy->pos.x += 30;
    mover->update(kStep);
    EXPECT_NEAR(100 + 30.0 / 9, creature->x, 1e-4) << "30 × (1/60) / 0.15 in the first update";
    EXPECT_EQ(200, creature->y);
    EXPECT_NEAR(100 + 30.0 / 9, support->x, 1e-4);
    EXPECT_EQ(250, support->y);

    float gap = 130 - creature->x;
    for (int i = 0; i < 5; i++) {
        mover->update(kStep);
        const float now = 130 - creature->x;
        // Each update closes the same share of what is left, so 8/9 of the gap remains: 26.67 px
        // after the first update, 23.70 after the second.
        EXPECT_NEAR(gap * 8 / 9, now, 1e-4) << "update " << i + 2;
        gap = now;
    }
    updates(300);
    EXPECT_NEAR(130, creature->x, 1e-3);
}

TEST_F(TargetMoverTest, AttachingStartsTheIdleLoopAndSpeedSwitchesToTheFlyingOne)
{
    mover->attachCandyPoint(candy);
    EXPECT_EQ("playing looped at 1.00", loop(IDLE));
    EXPECT_EQ("silent", loop(FLY));

    // The candy flies off at 120 px/s; the first decision waits half a second after the start.
    int steps = 0;
    // The limit of 120 steps turns a switch that does not come into a failed check instead of an
    // endless loop.
    while (mover->currentSound == IDLE && steps < 120) {
        candy->pos.x += 2;
        mover->update(kStep);
        steps++;
    }
    EXPECT_EQ(FLY, mover->currentSound);
    EXPECT_NEAR(30, steps, 1) << "switched at the first decision";
    EXPECT_EQ(0, mover->timeSinceFade);
    // Sixteen steps last 0.267 s, just over the 0.25 s fade. The candy keeps flying so that the
    // speed stays above 50.
    for (int i = 0; i < 16; i++) {
        candy->pos.x += 2;
        mover->update(kStep);
    }
    EXPECT_EQ("silent", loop(IDLE)) << "faded out over 0.25 s";
    EXPECT_EQ("playing looped at 1.00", loop(FLY));

    // It stops: below 50 px/s the idle loop comes back, no sooner than 0.5 s after the last fade.
    steps = 0;
    while (mover->currentSound == FLY && steps < 120) {
        mover->update(kStep);
        steps++;
    }
    EXPECT_EQ(IDLE, mover->currentSound);
    // The creature lags behind and slows gradually, dropping under 50 px/s after about 8 steps
    // (120 × (8/9)^8 ≈ 47). The timer decides later: half a second is 30 steps, of which 16 have
    // already passed, leaving 14.
    EXPECT_NEAR(14, steps, 1);
    updates(16);
    EXPECT_EQ("playing looped at 1.00", loop(IDLE));
    EXPECT_EQ("silent", loop(FLY));
    EXPECT_EQ(audio::AUDIO_NO_ERROR, audio.device.firstError());
}

TEST_F(TargetMoverTest, LoopsSwitchAtMostOnceEveryHalfSecondAndNotAtExactlyFifty)
{
    // No candy is attached: this update only runs the timer up to half a second, so the first row
    // may decide at once.
    mover->update(0.5f);
    struct Step {
        float wait; // seconds before the decision
        float speed;
        int sound; // chosen after it
        float lastSpeed;
    };
    // Only a switch restarts the wait, which is why rows with no wait can follow a decision that
    // changed nothing. After the switch at 51, two waits of 0.25 s add up to the 0.5 s needed.
    const Step steps[] = {
        {0, 50, IDLE, 50},     {0, 50, IDLE, 50},     // exactly 50 changes nothing
        {0, 51, FLY, 51},                             // above it: the flying loop
        {0, 10, FLY, 51},      {0.25f, 10, FLY, 51},  // too soon after the fade: not even lastSpeed moves
        {0.25f, 10, IDLE, 10},                        // half a second after it
        {0.5f, 50, IDLE, 50},  {0, 80, FLY, 80},      // from exactly 50, faster is a switch
        {0, 20, FLY, 80},
    };
    for (const Step& s : steps) {
        if (s.wait > 0)
            mover->update(s.wait);
        // The speed is the length of the vector, so the negative y must count the same as a
        // positive one.
        mover->updateSounds(Vector{0, -s.speed});
        EXPECT_EQ(s.sound, mover->currentSound) << "speed " << s.speed;
        EXPECT_EQ(s.lastSpeed, mover->lastSpeed) << "speed " << s.speed;
    }
}

TEST_F(TargetMoverTest, DistanceCountsTowardTheAchievementOneStepAnUpdate)
{
    achievements.emplace(); // with preferences of its own, for the percentages
    mover->attachCandyPoint(candy);
    candy->pos.y += 25;
    // The share closed is the time over 0.15 s, which makes this single update cover the whole
    // gap.
    mover->update(0.15f);
    EXPECT_NEAR(225, creature->y, 1e-3) << "the whole 25 px in one update";
    // One achievement step stands for 10 px, so 25 px make 2.5. One is reported per update, and
    // travelled keeps the remainder: 1.5, then 0.5, which is too little for a third report.
    EXPECT_EQ(1, testsupport::AchievementRecord::steps("acHoverboarder")) << "2.5 steps travelled, one reported";
    EXPECT_NEAR(1.5, mover->travelled, 1e-5);
    mover->update(0.15f);
    EXPECT_EQ(2, testsupport::AchievementRecord::steps("acHoverboarder")) << "the rest reports in the next updates";
    EXPECT_NEAR(0.5, mover->travelled, 1e-5);
    mover->update(0.15f);
    EXPECT_EQ(2, testsupport::AchievementRecord::steps("acHoverboarder"));
    EXPECT_EQ(2u, achievements->service().sentFor(acHoverboarder->id()).size()) << "a report a step";
}

TEST_F(TargetMoverTest, AStepOfNoTimeMovesNothingAndDecidesNothing)
{
    mover->attachCandyPoint(candy);
    // The wait is already over, so the zero length of the step is all that holds the decision
    // back.
    mover->timeSinceFade = 1;
    candy->pos.x += 300;
    mover->update(0);
    EXPECT_EQ(100, creature->x);
    EXPECT_EQ(-1, mover->lastSpeed) << "no speed from 0 / 0";
    EXPECT_EQ(0, mover->travelled);
    // The first real step covers 300 / 9 = 33.3 px in 1/60 s, or 2000 px/s, far above 50.
    mover->update(kStep);
    EXPECT_EQ(FLY, mover->currentSound) << "the next real step decides as usual";
}

TEST_F(TargetMoverTest, OutOfSyncItStaysAndPausingSilencesTheLoop)
{
    mover->attachCandyPoint(candy);
    candy->pos.x += 60;
    // Ten steps are only 1/6 s, too soon for a switch despite the speed, so the idle loop is still
    // the one to be silenced. About 18 px of the 60 remain, so a creature that still followed
    // would visibly move.
    updates(10);
    const float x = creature->x;
    mover->setSync(false);
    EXPECT_EQ("silent", loop(IDLE));
    updates(10);
    EXPECT_EQ(x, creature->x);

    mover->setPauseEnabled(true);
    EXPECT_EQ("silent", loop(IDLE));
    mover->setPauseEnabled(false);
    // Resuming restarts the current loop even though setSync(false) had silenced it before the
    // pause.
    EXPECT_EQ("playing looped at 1.00", loop(IDLE)) << "also on a mover that no longer follows";

    mover->attachCandyPoint(nullptr);
    EXPECT_EQ("playing looped at 1.00", loop(IDLE)) << "detaching changes no sound";
    // The candy moves again after detaching, to show that the mover no longer reads it.
    candy->pos.x += 60;
    updates(10);
    EXPECT_EQ(x, creature->x);
}

} // namespace
