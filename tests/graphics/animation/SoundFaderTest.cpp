// Fades driven by an element's updates, first against a sound manager that writes down what it
// is asked, then against the real one over the recording audio device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/media/SoundMgr.h"
#include "framework/media/SoundMgrImpl.h"
#include "framework/media/SoundTestSupport.h"
#include "graphics/animation/SoundFader.h"
#include "graphics/element/BaseElement.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/timeline/TimelineFixtures.h"
#include "support/GlobalServices.h"

using timelinetest::number;

namespace {

// The id shows up literally as "5" in the expected strings below, so changing it means changing
// those strings too.
enum { SOUND = 5 };

// Turns each request into one line of text, so that a test can compare the calls, their arguments
// and their order as a single string.
class RecordingSoundMgr : public SoundMgr {
public:
    Y_OBJECT_ALLOC(RecordingSoundMgr)

    void play(int id, int loop, float volume) override
    {
        // The volume goes through number() because the expected strings hold short forms such as
        // "0.5", where std::to_string would give "0.500000".
        log.push_back("play " + std::to_string(id) + " loop " + std::to_string(loop) + " at " + number(volume));
    }
    void stop(int id, int count) override { log.push_back("stop " + std::to_string(id) + " " + std::to_string(count)); }
    void setVolume(int id, float volume) override { log.push_back("volume " + std::to_string(id) + " " + number(volume)); }

    // Empties the log as it reads it, so each call returns what was asked since the call before.
    // An empty string means that nothing was asked.
    std::string take()
    {
        std::string s;
        for (const std::string& line : log)
            s += (s.empty() ? "" : ", ") + line;
        log.clear();
        return s;
    }

    std::vector<std::string> log;
};

// Installed as the process's sound manager while alive.
struct RecordingScope {
    // Has to stay above mgr: members are initialised in declaration order, and the initialiser of
    // mgr calls into services.
    testsupport::GlobalServices services;
    RecordingSoundMgr* const mgr = services.setSoundMgr(RecordingSoundMgr::alloc());
};

// One step of a script: what to do to the element, and exactly the calls it must cause. An empty
// expected string demands silence.
struct FadeStep {
    float dt; // < 0: play the timeline
    const char* expected;
};

// A fade in asks for its sound inside playTimeline, while a fade out asks for nothing until the
// first update, even one of 0 s. The S-curve values fit 2p² up to halfway and 1 - 2(1 - p)² after
// it: 0.5 s of 2 s is p = 0.25 and gives 0.125, and 1.5 s is p = 0.75 and gives 0.875.
TEST(SoundFader, VolumesFrameByFrame)
{
    struct Case {
        const char* name;
        bool fadeIn;
        float duration;
        int loop;
        std::vector<FadeStep> steps;
    };
    const Case cases[] = {
        {"fade in over 2 s, looped", true, 2.0f, 1,
         {{-1, "play 5 loop 1 at 0"}, {1, "volume 5 0.5"}, {1, "volume 5 1"}, {1, ""}}},
        {"fade in along an S-curve", true, 2.0f, 0,
         {{-1, "play 5 loop 0 at 0"}, {0.5f, "volume 5 0.125"}, {1, "volume 5 0.875"}, {0.5f, "volume 5 1"}}},
        {"fade out over 0.5 s, then stop", false, 0.5f, 0,
         {{-1, ""}, {0, "volume 5 1"}, {0.25f, "volume 5 0.5"}, {0.25f, "volume 5 0, stop 5 1"}, {0.25f, ""}}},
        {"playing a fade in again starts the sound again", true, 1.0f, 1,
         {{-1, "play 5 loop 1 at 0"}, {1, "volume 5 1"}, {-1, "play 5 loop 1 at 0"}, {0.5f, "volume 5 0.5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so no calls or manager carry over from the case before.
        RecordingScope sound;
        BaseElement* e = BaseElement::create();
        Timeline* tl = c.fadeIn ? SoundFader::fadeInTimeline(SOUND, c.duration, c.loop)
                                : SoundFader::fadeOutTimeline(SOUND, c.duration);
        EXPECT_EQ("", sound.mgr->take()) << "building plays nothing";
        const int index = e->addTimeline(tl);
        for (const FadeStep& step : c.steps) {
            // Zero must count as an update, since the fade out case relies on an update of 0 s to
            // set the starting volume.
            if (step.dt < 0)
                e->playTimeline(index);
            else
                e->update(step.dt);
            EXPECT_EQ(step.expected, sound.mgr->take()) << (step.dt < 0 ? "play" : "update by " + number(step.dt));
        }
    }
}

// Stopping or removing a timeline halfway must cause no further call: no jump to the final volume,
// and no stop of the sound for the fade out.
TEST(SoundFader, StoppingMidFadeLeavesTheVolumeWhereItWas)
{
    RecordingScope sound;
    BaseElement* e = BaseElement::create();
    e->playTimeline(e->addTimeline(SoundFader::fadeOutTimeline(SOUND, 1)));
    e->update(0.5f);
    EXPECT_EQ("volume 5 0.5", sound.mgr->take());
    // Timelines are numbered from 0 in the order added, so this is the fade out, and the fade in
    // added below is number 1.
    e->stopTimeline(0);
    // One second is more than the half second the fade had left, so a fade still running would
    // reach its end here and show up in the log.
    e->update(1);
    EXPECT_EQ("", sound.mgr->take());

    e->playTimeline(e->addTimeline(SoundFader::fadeInTimeline(SOUND, 1, 0)));
    e->update(0.5f);
    e->removeTimeline(1);
    e->update(1);
    EXPECT_EQ("play 5 loop 0 at 0, volume 5 0.5", sound.mgr->take());
}

// Both fades last 1 s and the update covers 2 s, so a count of 0 shows that they run out normally
// even though there is no manager to call.
TEST(SoundFader, WithoutASoundManagerNothingHappens)
{
    testsupport::GlobalServices services;
    services.setSoundMgr(nullptr);
    BaseElement* e = BaseElement::create();
    e->playTimeline(e->addTimeline(SoundFader::fadeInTimeline(SOUND, 1, 1)));
    e->playTimeline(e->addTimeline(SoundFader::fadeOutTimeline(SOUND, 1)));
    e->update(2);
    EXPECT_EQ(0, e->getCurrentTimelinesCount());
}

// Runs the fades through the real manager, with the sound registered under SOUND, and reads the
// outcome from the recording device.
class SoundFaderOnTheDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        resources = services.setResourceMgr(soundtest::TableResources::alloc());
        sound = soundtest::makeSound(dir, "hum", 2048);
        resources->add(SOUND, RES_TYPE_SOUND, sound);
        services.setPrefs(nullptr);
        mgr = services.setSoundMgr(SoundMgr::alloc())->init();
    }
    // Runs before the members are destroyed, so the fixture gives up its sound while the services
    // still exist.
    void TearDown() override { sound->release(); }
    // The source of the channel that holds the sound, or null.
    const audio::RecordingAudioDevice::Source* source()
    {
        // The manager picks the channel, so the sound is found by its buffer instead of by a fixed
        // channel number.
        for (int i = 0; i < SoundMgrImpl::MAX_SOUND_SOURCES; i++) {
            const SoundMgrImpl::Channel& ch = mgr->getImpl()->channel(i);
            if (ch.buffer == sound->getBuffer())
                return &audio.device.source(ch.source);
        }
        return nullptr;
    }

    soundtest::RecordingAudio audio;
    testsupport::TempDir dir;
    testsupport::GlobalServices services; // gone before the device and the sound file
    soundtest::TableResources* resources = nullptr;
    OALSound* sound = nullptr;
    SoundMgr* mgr = nullptr;
};

TEST_F(SoundFaderOnTheDevice, TheSourceGainFollowsTheFade)
{
    BaseElement* e = BaseElement::create();
    e->playTimeline(e->addTimeline(SoundFader::fadeInTimeline(SOUND, 2, 1)));
    // Looked up once and kept, so the checks below follow one source through the fade in and the
    // fade out.
    const auto* s = source();
    ASSERT_NE(nullptr, s) << "the fade starts the sound when it starts";
    EXPECT_TRUE(s->looping);
    EXPECT_EQ(audio::SourceState::Playing, s->state);
    EXPECT_EQ(0.0f, s->gain);
    e->update(1);
    EXPECT_FLOAT_EQ(0.5f, s->gain);
    e->update(1);
    EXPECT_FLOAT_EQ(1, s->gain);

    e->playTimeline(e->addTimeline(SoundFader::fadeOutTimeline(SOUND, 0.5f)));
    e->update(0.25f);
    EXPECT_FLOAT_EQ(0.5f, s->gain);
    e->update(0.25f);
    EXPECT_EQ(audio::SourceState::Stopped, s->state);
    // Covers the whole run, since the device reports the first error it met.
    EXPECT_EQ(audio::AUDIO_NO_ERROR, audio.device.firstError());
}

} // namespace
