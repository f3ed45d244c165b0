/*
 * Drives the sound manager against a recording device, a recording audio session and stored
 * preferences, and reads the results from the manager's channels and the device's sources. Channel
 * 0 belongs to music and channels 1 to 35 to effects, and much of the suite pins which channel a
 * play takes and when it is free again. A test first calls start, which stores the audio switches
 * and installs a new manager that reads them, and then plays ids from the table filled in SetUp.
 * Sounds do not run out by themselves here: a test ends one with finish.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "SoundTestSupport.h"
#include "framework/media/MovieMgr.h"
#include "framework/media/SoundMgr.h"
#include "framework/media/SoundMgrImpl.h"
#include "support/GlobalServices.h"

using audio::SourceState;

namespace {

// Ids in the resource table. FX_NOT_LOADED has an entry without a sound, while NOT_A_SOUND has a
// real sound under the image type, so that only its type can rule it out.
enum {
    MUSIC_A = 10,
    MUSIC_B = 11,
    FX = 20,
    FX2 = 21,
    FX_OTHER_KIND = 22, // catalogue type 4, played as an effect
    FX_NOT_LOADED = 30,
    NOT_A_SOUND = 40,
};

// For failure messages: 3 and 7 give {3,7}, an empty list gives {}.
std::string join(const std::vector<int>& v)
{
    std::string s;
    for (int i : v)
        s += (s.empty() ? "" : ",") + std::to_string(i);
    return "{" + s + "}";
}

// Services are put in place in SetUp but the manager is not, so a test can choose the stored
// switches, or make the session fail, before it starts.
class SoundMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resources = services.setResourceMgr(soundtest::TableResources::alloc());
        addSound(MUSIC_A, RES_TYPE_MUSIC);
        addSound(MUSIC_B, RES_TYPE_MUSIC);
        addSound(FX, RES_TYPE_SOUND);
        addSound(FX2, RES_TYPE_SOUND);
        addSound(FX_OTHER_KIND, 4);
        resources->add(FX_NOT_LOADED, RES_TYPE_SOUND, nullptr);
        resources->add(NOT_A_SOUND, RES_TYPE_IMAGE, soundtest::makeSound(dir, "image"));
        // The table keeps its own reference, so the one from makeSound is dropped, as addSound
        // does. The sound was passed on without a variable and has to be fetched back for that.
        resources->getResource(NOT_A_SOUND)->release();

        store = services.setPrefs(soundtest::MemoryPrefs::alloc());
        // The movie manager must exist before any start, because loading the switches sets whether
        // movies are muted.
        movies = services.setMovieMgr(MovieMgr::alloc())->init();
    }

    void addSound(int id, int type)
    {
        OALSound* s = soundtest::makeSound(dir, "sound" + std::to_string(id));
        resources->add(id, type, s);
        s->release();
    }

    // May be called repeatedly in one test. Pointers and channel references taken from the earlier
    // manager are then no longer valid. The default 7 is 1 + 2 + 4: audio as a whole, music and
    // effects switched on.
    SoundMgr* start(int storedState = 7)
    {
        // Has to be stored before init, which reads it.
        store->ints["AUDIO_STATE"] = storedState;
        // The manager started before goes as this one is installed, before it starts.
        mgr = services.setSoundMgr(SoundMgr::alloc())->init();
        return mgr;
    }

    // For ids with a loaded sound: the cast checks nothing, and an entry without a sound would be
    // used as a null pointer.
    uint32_t bufferOf(int id) { return static_cast<OALSound*>(resources->getResource(id))->getBuffer(); }
    const SoundMgrImpl::Channel& channel(int i) { return mgr->getImpl()->channel(i); }
    SourceState stateOf(int i) { return audio.device.sourceState(channel(i).source); }
    // Tests count channels from 0, while the device knows a source by the name it gave out. These
    // helpers translate, and need a started manager.
    const audio::RecordingAudioDevice::Source& source(int i) { return audio.device.source(channel(i).source); }
    // Plays the part of a sound reaching its end. The manager is not told, and the channel goes on
    // holding the buffer, which is how a finished channel differs from an unused one.
    void finish(int i) { audio.device.finish(channel(i).source); }
    // Channels whose source is in the given state, holding the sound's buffer (any buffer for -1).
    std::vector<int> channels(SourceState state, int id = -1)
    {
        // Channels are gathered in ascending order, so tests can compare with an exact list.
        std::vector<int> out;
        for (int i = 0; i < SoundMgrImpl::MAX_SOUND_SOURCES; ++i)
            if (stateOf(i) == state && (id == -1 || channel(i).buffer == bufferOf(id)))
                out.push_back(i);
        return out;
    }
    bool logHas(const std::string& word)
    {
        // Compares only the start of each line, so a call is found whatever its arguments.
        for (const std::string& line : audio.device.log())
            if (line.compare(0, word.size(), word) == 0)
                return true;
        return false;
    }

    soundtest::RecordingAudio audio;
    testsupport::TempDir dir;
    testsupport::GlobalServices services; // gone before the device and the sound files
    // These pointers are borrowed: the services own the objects, and the fixture does not release
    // them.
    soundtest::TableResources* resources = nullptr;
    soundtest::MemoryPrefs* store = nullptr;
    MovieMgr* movies = nullptr;
    SoundMgr* mgr = nullptr;
};

} // namespace

TEST_F(SoundMgrTest, StartsTheSessionAndOneSourcePerChannel)
{
    start();
    // The order counts: the category is set before the session is activated.
    EXPECT_EQ((std::vector<std::string>{"initialize", "ambient", "activate"}), audio.session.calls);
    EXPECT_FALSE(mgr->getImpl()->isNoAudio());
    EXPECT_FALSE(mgr->getImpl()->isSuspended());
    EXPECT_EQ(-1, mgr->getLastMusicId());

    std::vector<uint32_t> names;
    for (int i = 0; i < SoundMgrImpl::MAX_SOUND_SOURCES; ++i) {
        // Stops here on a missing source, since the checks below look it up by name.
        ASSERT_NE(0u, channel(i).source) << "channel " << i;
        EXPECT_EQ(0u, channel(i).buffer);
        const auto& s = source(i);
        EXPECT_EQ(0.0f, s.position[0]);
        EXPECT_EQ(-70.0f, s.position[1]);
        EXPECT_EQ(25.0f, s.position[2]);
        EXPECT_EQ(50.0f, s.referenceDistance);
        names.push_back(channel(i).source);
    }
    // std::unique drops only neighbours that are equal, so duplicates have to be sorted together
    // first.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names.end(), std::unique(names.begin(), names.end())) << "each channel has its own source";
    EXPECT_FALSE(logHas("play")) << "loading the state starts no music";
    EXPECT_EQ(audio::AUDIO_NO_ERROR, audio.device.firstError());
}

TEST_F(SoundMgrTest, TheStoredStateDecidesWhetherMoviesAreMuted)
{
    struct Case {
        int stored;
        bool muted;
    };
    // Movies follow the effects bit, 4: it is set in 7 and 5 and missing in 3. In 0x70000 the
    // switches are parked in the upper half and the low bits are 0, so that counts as off.
    for (Case c : {Case{7, false}, Case{3, true}, Case{5, false}, Case{0x70000, true}}) {
        // Set to the opposite of what is expected, so the check passes only if the start writes
        // the value.
        movies->muted = !c.muted;
        start(c.stored);
        EXPECT_EQ(uint32_t(c.stored), mgr->getState());
        EXPECT_EQ(c.muted, movies->muted) << "stored state " << c.stored;
    }
    EXPECT_EQ(7, SoundMgr::getDefaultState());
}

TEST_F(SoundMgrTest, WithoutAnAudioSessionNothingPlaysButTheSwitchesStillWork)
{
    struct Case {
        const char* name;
        bool initializeFails, categoryFails;
        int activateFailures;
    };
    // One case for each step of opening the session that can be refused. A single refused
    // activation is enough at the start.
    const Case cases[] = {
        {"session refused", true, false, 0},
        {"category refused", false, true, 0},
        {"activation refused", false, false, 1},
    };
    for (const Case& c : cases) {
        audio.session.initializeFails = c.initializeFails;
        audio.session.categoryFails = c.categoryFails;
        audio.session.activateFailures = c.activateFailures;
        // Cleared before the start, so the manager may not touch the device while starting either.
        audio.device.clearLog();
        start();
        EXPECT_TRUE(mgr->getImpl()->isNoAudio()) << c.name;
        mgr->play(MUSIC_A, 0, 1);
        mgr->play(FX, 0, 1);
        mgr->setVolume(FX, 0.5f);
        mgr->stop(FX, -1);
        mgr->stopAllSounds();
        // The message is evaluated only when the check fails, and then the log has a first entry
        // to show.
        EXPECT_TRUE(audio.device.log().empty()) << c.name << ": the device was used, first call " << audio.device.log()[0];
        mgr->toggle(AUDIO_STATE_SOUNDS);
        // The effects bit goes from the 7 that start stored: 7 - 4 = 3.
        EXPECT_EQ(3, store->ints["AUDIO_STATE"]) << c.name;
    }
}

TEST_F(SoundMgrTest, WithoutASoundDeviceTheGameCarriesOnSilently)
{
    // Takes the place of the fixture's device for this test. The sounds 50 and 51 are made after
    // it, so they are loaded with no device present, unlike those from SetUp.
    soundtest::RecordingAudio silent(true);
    addSound(50, RES_TYPE_SOUND);
    addSound(51, RES_TYPE_MUSIC);
    start();
    EXPECT_FALSE(mgr->getImpl()->isNoAudio()) << "the session works; only the device is missing";
    mgr->play(51, 0, 1);
    mgr->play(50, -1, 1);
    mgr->setVolume(50, 0.2f);
    mgr->pause();
    mgr->unpause();
    mgr->stop(50, 1);
    // Twice, to park the switches and bring them back with music remembered: 7 becomes 0x70000 and
    // then 7 again.
    mgr->toggle(AUDIO_STATE_ALL);
    mgr->toggle(AUDIO_STATE_ALL);
    EXPECT_TRUE(silent.device.log().empty());
    EXPECT_EQ(7u, mgr->getState());
}

TEST_F(SoundMgrTest, EffectsTakeTheirOwnFinishedChannelThenAnUnusedOneThenAnyFinishedOne)
{
    start();
    mgr->play(FX, 0, 1);
    mgr->play(FX, 0, 1);
    // Effects start at channel 1, even with no music playing.
    EXPECT_EQ((std::vector<int>{1, 2}), channels(SourceState::Playing, FX)) << "two at once use two channels";

    finish(1);
    finish(2);
    // Two channels have finished with this sound; the lower is used again, and takes the new
    // volume rather than keeping the old one.
    mgr->play(FX, 0, 0.5f);
    EXPECT_EQ((std::vector<int>{1}), channels(SourceState::Playing, FX)) << "the lower finished channel of FX";
    EXPECT_EQ(0.5f, source(1).gain);
    EXPECT_EQ(0.5f, channel(1).volume);

    // Channel 2 has finished but still holds the buffer of FX, so channel 3, which has none, is
    // preferred.
    mgr->play(FX2, 0, 1);
    EXPECT_EQ((std::vector<int>{3}), channels(SourceState::Playing, FX2))
        << "an unused channel before channel 2, which FX finished on";

    // FX's finished channel 2 first, then every unused one: all 35 now hold a buffer and play.
    for (int i = 0; i < 33; ++i)
        mgr->play(FX, 0, 1);
    // Channel 1 was still playing and the loop filled 2 and 4 to 35, which makes 34, with FX2 on
    // channel 3.
    ASSERT_EQ(34u, channels(SourceState::Playing, FX).size());
    // Finished in the order 9, 7, so the result shows that the number of the channel decides and
    // not which ended first.
    finish(9);
    finish(7);
    mgr->play(FX2, 0, 1);
    EXPECT_EQ((std::vector<int>{3, 7}), channels(SourceState::Playing, FX2))
        << "the lowest finished channel is taken over; got " << join(channels(SourceState::Playing, FX2));
    EXPECT_EQ(SourceState::Stopped, stateOf(9));
    EXPECT_EQ(audio::AUDIO_NO_ERROR, audio.device.firstError());
}

TEST_F(SoundMgrTest, WhenEveryEffectChannelIsBusyTheEffectIsDropped)
{
    start();
    mgr->play(MUSIC_A, 0, 1);
    for (int i = 0; i < 35; ++i)
        mgr->play(i % 2 ? FX : FX2, -1, 1);
    // 35 effects and the music take up all 36 channels. The effects loop, so none becomes free.
    ASSERT_EQ(36u, channels(SourceState::Playing).size());

    audio.device.clearLog();
    // This sound is on no channel yet, so a channel found with its buffer could come only from the
    // refused play.
    mgr->play(FX_OTHER_KIND, 0, 1);
    EXPECT_FALSE(logHas("play")) << "a 36th effect is dropped";
    // Paused channels are busy too.
    mgr->pause();
    mgr->play(FX_OTHER_KIND, 0, 1);
    EXPECT_FALSE(logHas("play"));
    EXPECT_TRUE(channels(SourceState::Paused, FX_OTHER_KIND).empty());

    mgr->unpause();
    EXPECT_EQ((std::vector<int>{0}), channels(SourceState::Playing, MUSIC_A)) << "the music is unaffected";
    EXPECT_EQ(audio::AUDIO_NO_ERROR, audio.device.firstError());
}

TEST_F(SoundMgrTest, MusicLoopsOnChannelZeroAndDoesNotReplaceAPlayingOne)
{
    start();
    // Loop 0 and volume 0.3 are passed on purpose: both are ignored for music.
    mgr->play(MUSIC_A, 0, 0.3f);
    EXPECT_EQ(bufferOf(MUSIC_A), channel(0).buffer);
    EXPECT_EQ(SourceState::Playing, stateOf(0));
    EXPECT_TRUE(source(0).looping) << "music always loops";
    EXPECT_EQ(1.0f, source(0).gain) << "music always plays at volume 1";
    EXPECT_EQ(MUSIC_A, mgr->getLastMusicId());
    EXPECT_TRUE(channels(SourceState::Playing, MUSIC_A) == std::vector<int>{0}) << "no effect channel";

    mgr->play(MUSIC_B, 0, 1);
    EXPECT_EQ(bufferOf(MUSIC_A), channel(0).buffer) << "a playing music is not replaced";
    // The id is remembered although the play was refused. It is the music that comes back when the
    // switch is turned on again.
    EXPECT_EQ(MUSIC_B, mgr->getLastMusicId());

    // Stopping lets go of the buffer as well, and that frees channel 0 for the next music.
    mgr->stopMusic();
    EXPECT_EQ(0u, channel(0).buffer);
    EXPECT_EQ(SourceState::Stopped, stateOf(0));
    mgr->play(MUSIC_B, 0, 1);
    EXPECT_EQ(bufferOf(MUSIC_B), channel(0).buffer);

    // Another application's audio keeps ours from starting.
    mgr->stopMusic();
    audio.session.otherAudioPlaying = true;
    mgr->play(MUSIC_A, 0, 1);
    EXPECT_EQ(0u, channel(0).buffer);
    // As with a refused replacement, the id is kept even though nothing starts.
    EXPECT_EQ(MUSIC_A, mgr->getLastMusicId());
    EXPECT_EQ(audio::AUDIO_NO_ERROR, audio.device.firstError());
}

TEST_F(SoundMgrTest, AnEffectLoopsForLoopAboveZeroOrMinusOne)
{
    start();
    struct Case {
        int loop;
        bool looping;
    };
    for (Case c : {Case{0, false}, Case{1, true}, Case{5, true}, Case{-1, true}, Case{-2, false}}) {
        // Empties the channels so that each case lands on channel 1 again.
        mgr->stopAllSounds();
        mgr->play(FX, c.loop, 1);
        ASSERT_EQ((std::vector<int>{1}), channels(SourceState::Playing, FX));
        EXPECT_EQ(c.looping, source(1).looping) << "loop " << c.loop;
    }
}

TEST_F(SoundMgrTest, StopEndsUpToCountPlayingInstancesFromTheLowestChannel)
{
    start();
    struct Case {
        int count;
        std::vector<int> left;
    };
    // With three instances on channels 1 to 3, a count of 2 leaves channel 3. -1 stops them all,
    // as does a count above the number playing; 0 and the other negative count stop none.
    const Case cases[] = {
        {1, {2, 3}}, {2, {3}}, {-1, {}}, {5, {}}, {0, {1, 2, 3}}, {-2, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        mgr->stopAllSounds();
        // Looping and started in this order, FX holds channels 1 to 3 and FX2 channel 4.
        mgr->play(FX, -1, 1);
        mgr->play(FX, -1, 1);
        mgr->play(FX, -1, 1);
        mgr->play(FX2, -1, 1);
        mgr->stop(FX, c.count);
        EXPECT_EQ(c.left, channels(SourceState::Playing, FX)) << "count " << c.count << ", got "
                                                              << join(channels(SourceState::Playing, FX));
        EXPECT_EQ((std::vector<int>{4}), channels(SourceState::Playing, FX2)) << "another sound is left alone";
        for (int i = 1; i <= 3; ++i) {
            bool left = std::find(c.left.begin(), c.left.end(), i) != c.left.end();
            EXPECT_EQ(left, channel(i).buffer != 0) << "a stopped channel lets go of its buffer; channel " << i;
        }
    }

    // A paused instance is not a playing one.
    mgr->stopAllSounds();
    mgr->play(FX, -1, 1);
    mgr->pause();
    // Finds nothing to stop, as the one instance is paused. It plays again after the unpause, and
    // the last check of this test relies on it being on channel 1.
    mgr->stop(FX, -1);
    EXPECT_EQ((std::vector<int>{1}), channels(SourceState::Paused, FX));
    mgr->unpause();

    // Any music id stops the music channel.
    mgr->play(MUSIC_A, 0, 1);
    // MUSIC_A is the one playing: for music the id says only that the music channel is meant.
    mgr->stop(MUSIC_B, 1);
    EXPECT_EQ(0u, channel(0).buffer);

    // Neither id leads to a playable sound, so the effect on channel 1 must go on.
    mgr->stop(FX_NOT_LOADED, -1);
    mgr->stop(NOT_A_SOUND, -1);
    EXPECT_EQ((std::vector<int>{1}), channels(SourceState::Playing, FX));
    EXPECT_EQ(audio::AUDIO_NO_ERROR, audio.device.firstError());
}

TEST_F(SoundMgrTest, SetVolumeChangesOnlyPlayingInstancesOfTheSound)
{
    start();
    mgr->play(FX, 0, 1);
    mgr->play(FX, 0, 1);
    mgr->play(FX, 0, 1);
    mgr->play(FX2, 0, 1);
    // The third instance still holds the buffer of FX, so matching by buffer is not enough: the
    // state of the source has to be looked at too.
    finish(3);
    mgr->setVolume(FX, 0.25f);
    EXPECT_EQ(0.25f, source(1).gain);
    EXPECT_EQ(0.25f, source(2).gain);
    // The channel keeps its own record of the volume, which must follow the gain of the source.
    EXPECT_EQ(0.25f, channel(2).volume);
    EXPECT_EQ(1.0f, source(3).gain) << "a finished instance keeps its gain";
    EXPECT_EQ(1.0f, source(4).gain) << "another sound keeps its gain";

    audio.device.clearLog();
    // One id has an entry without a sound, the other no entry at all. Both must end before a
    // device call.
    mgr->setVolume(FX_NOT_LOADED, 0.5f);
    mgr->setVolume(12345, 0.5f);
    EXPECT_TRUE(audio.device.log().empty());
}

TEST_F(SoundMgrTest, PauseHoldsWhatPlaysAndUnpauseRestartsOnlyThat)
{
    start();
    mgr->play(MUSIC_A, 0, 1);
    mgr->play(FX, 0, 1);
    mgr->play(FX2, 0, 1);
    // Finished before the pause, so it must be neither paused nor played again by the unpause,
    // although its channel still holds the buffer.
    finish(2);
    mgr->pause();
    EXPECT_TRUE(mgr->isPaused());
    EXPECT_EQ((std::vector<int>{0, 1}), channels(SourceState::Paused));
    EXPECT_EQ(SourceState::Stopped, stateOf(2));
    mgr->unpause();
    EXPECT_FALSE(mgr->isPaused());
    EXPECT_EQ((std::vector<int>{0, 1}), channels(SourceState::Playing));
    EXPECT_EQ(SourceState::Stopped, stateOf(2));
}

TEST_F(SoundMgrTest, InterruptionsSuspendAndResumeAndOtherAudioSilencesTheMusic)
{
    start();
    mgr->play(MUSIC_A, 0, 1);
    // Drops the calls of the start, so the lists below hold only what the interruptions cause.
    audio.session.calls.clear();

    // 1 announces the beginning of an interruption and 0 its end. The second announcement of the
    // same kind must change nothing.
    audio.session.interrupt(1);
    EXPECT_TRUE(mgr->getImpl()->isSuspended());
    EXPECT_TRUE(audio.device.contextSuspended());
    audio.session.interrupt(1);
    EXPECT_EQ((std::vector<std::string>{"deactivate"}), audio.session.calls) << "suspended once";

    audio.session.calls.clear();
    // One refusal only: the first activation fails, the session is deactivated, and the second
    // attempt succeeds.
    audio.session.activateFailures = 1;
    audio.session.interrupt(0);
    EXPECT_FALSE(mgr->getImpl()->isSuspended());
    EXPECT_FALSE(audio.device.contextSuspended());
    EXPECT_EQ((std::vector<std::string>{"ambient", "activate", "deactivate", "activate"}), audio.session.calls)
        << "a refused activation is tried once more";
    EXPECT_EQ(bufferOf(MUSIC_A), channel(0).buffer) << "the music goes on";
    audio.session.interrupt(0);
    EXPECT_EQ(4u, audio.session.calls.size()) << "resumed once";

    // The same path entered directly. On resuming, the manager asks again about other audio, and
    // the music it held is stopped.
    mgr->suspend();
    audio.session.otherAudioPlaying = true;
    mgr->resume();
    EXPECT_EQ(0u, channel(0).buffer) << "the music gives way to another application's audio";
}

TEST_F(SoundMgrTest, AudioSwitches)
{
    struct Case {
        const char* name;
        int stored;
        std::vector<int> toggles;
        uint32_t state;
        bool music, effect, muted;
    };
    // Bits: 1 is audio as a whole, 2 music, 4 effects. Turning all off moves the switches up by 16
    // bits, so 7 becomes 0x70000 and 5 becomes 0x50000, and back. 7 without 4 and 2 would leave a
    // lone 1, which is stored as 0. A looping effect stopped by a switch does not return, whereas
    // music does.
    const Case cases[] = {
        {"all off parks the switches (stored as 458752)", 7, {1}, 0x70000, false, false, true},
        {"all on again restores them and the music", 7, {1, 1}, 7, true, false, false},
        {"all on with nothing parked turns everything on", 0, {1}, 7, true, false, false},
        {"effects off", 7, {4}, 3, true, false, true},
        {"effects then music off is all off", 7, {4, 2}, 0, false, false, true},
        {"effects on again", 3, {4}, 7, true, false, false},
        {"music off", 7, {2}, 5, false, true, false},
        {"music off and on again", 7, {2, 2}, 7, true, true, false},
        {"parked without music comes back without music", 5, {1, 1}, 5, false, false, false},
    };
    for (const Case& c : cases) {
        start(c.stored);
        // The start may save too; only the toggles are to be counted.
        store->saves = 0;
        // Asked for in each case, even where the stored switches refuse it: the id is remembered,
        // which is why turning everything on from 0 starts this music.
        mgr->play(MUSIC_A, 0, 1);
        mgr->play(FX, -1, 1);
        for (int bit : c.toggles)
            mgr->toggle(bit);
        EXPECT_EQ(c.state, mgr->getState()) << c.name;
        EXPECT_EQ(int(c.state), store->ints["AUDIO_STATE"]) << c.name;
        EXPECT_EQ(int(c.toggles.size()), store->saves) << c.name << ": each toggle saves";
        // The whole list is compared, so the music must be on channel 0 and on no other.
        EXPECT_EQ(c.music, channels(SourceState::Playing, MUSIC_A) == std::vector<int>{0}) << c.name;
        EXPECT_EQ(c.effect, !channels(SourceState::Playing, FX).empty()) << c.name;
        EXPECT_EQ(c.muted, movies->muted) << c.name;
        mgr->stopAllSounds();
    }
}

TEST_F(SoundMgrTest, SwitchesGatePlayingAndPausedMusicIsNotRestarted)
{
    // 5 is 1 + 4: audio and effects on, music off.
    start(5);
    mgr->play(MUSIC_A, 0, 1);
    EXPECT_EQ(0u, channel(0).buffer) << "music is off";
    EXPECT_EQ(MUSIC_A, mgr->getLastMusicId()) << "but remembered";
    mgr->play(FX, 0, 1);
    mgr->play(FX_OTHER_KIND, 0, 1);
    EXPECT_EQ(1u, channels(SourceState::Playing, FX).size());
    EXPECT_EQ(1u, channels(SourceState::Playing, FX_OTHER_KIND).size()) << "the further kind plays as an effect";

    // A new manager with 3, that is 1 + 2. The helpers now look at its channels, which start out
    // empty.
    start(3);
    mgr->play(FX, 0, 1);
    mgr->play(FX_OTHER_KIND, 0, 1);
    EXPECT_TRUE(channels(SourceState::Playing).empty()) << "effects are off";

    start(7);
    mgr->play(MUSIC_A, 0, 1);
    mgr->pause();
    // Off and on again, from 7 to 5 and back. Without the pause this would start the remembered
    // music.
    mgr->toggle(AUDIO_STATE_MUSIC);
    mgr->toggle(AUDIO_STATE_MUSIC);
    EXPECT_EQ(0u, channel(0).buffer) << "not restarted while paused";

    struct Case {
        uint32_t state;
        int bits;
        bool enabled;
    };
    // Each bit asked for must be set: 3 & 6 is 2, not 6, so the answer is no. Parked switches do
    // not count as on.
    for (Case c : {Case{7, 6, true}, Case{3, 6, false}, Case{3, 3, true}, Case{0x70000, 1, false}}) {
        start(int(c.state));
        EXPECT_EQ(c.enabled, mgr->isEnabled(c.bits)) << "state " << c.state << ", bits " << c.bits;
    }
}

TEST_F(SoundMgrTest, TurnOnAndOffToggleOnlyWhenNeeded)
{
    start(7);
    store->saves = 0;
    mgr->turnOn(AUDIO_STATE_SOUNDS);
    // Already on, so there is no toggle and nothing is saved.
    EXPECT_EQ(0, store->saves);
    mgr->turnOff(AUDIO_STATE_SOUNDS);
    EXPECT_EQ(3u, mgr->getState());
    mgr->turnOff(AUDIO_STATE_SOUNDS);
    // The second turnOff found the switch off. A blind toggle would have turned effects back on
    // and saved a second time.
    EXPECT_EQ(1, store->saves);
    mgr->turnOn(AUDIO_STATE_SOUNDS);
    EXPECT_EQ(7u, mgr->getState());
}

TEST_F(SoundMgrTest, IdsWithoutAPlayableSoundAreIgnored)
{
    start();
    // The start itself uses the device to make its sources, so the log is emptied after it.
    audio.device.clearLog();
    // An entry without a sound, a sound of the wrong type and an id the table does not have.
    for (int id : {int(FX_NOT_LOADED), int(NOT_A_SOUND), 9999}) {
        mgr->play(id, 0, 1);
        mgr->stop(id, -1);
        mgr->setVolume(id, 0.5f);
    }
    EXPECT_TRUE(audio.device.log().empty()) << "first call: " << audio.device.log()[0];
    testsupport::GlobalServices without;
    without.setResourceMgr(nullptr);
    // FX is playable with the table in place, so the silence here is due to the missing resource
    // manager.
    mgr->play(FX, 0, 1);
    EXPECT_TRUE(audio.device.log().empty()) << "no resource manager, no sounds";
}
