// The films' sound source on a recording device: one film sounds at a time, an earlier film's
// requests are ignored, buffers are freed, and a replaced device's ids are never used.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/RecordingAudioDevice.h"
#include "platform/movie/FilmSoundOutput.h"

using audio::RecordingAudioDevice;
using audio::SourceState;
using platform::movie::FilmSound;
using platform::movie::FilmSoundOutput;

namespace {

// Samples are interleaved, so the loop makes frames * channels values: tone(2, 100) holds 200 and
// tone(1, 0) none. The largest value the tests reach is 199 * 37 = 7363, which fits in int16_t.
FilmSound tone(int channels, size_t frames)
{
    FilmSound sound;
    sound.frequency = 22050;
    sound.channels = channels;
    for (size_t i = 0; i < frames * size_t(channels); ++i)
        sound.samples.push_back(int16_t(i * 37));
    return sound;
}

class FilmSoundOutputTest : public ::testing::Test {
protected:
    // The output a test makes is a local of its body, so it is destroyed before TearDown clears
    // the shared device and before the device member goes.
    void SetUp() override { audio::AudioDevice::setShared(&device); }
    void TearDown() override { audio::AudioDevice::setShared(nullptr); }

    // The one source the output made.
    uint32_t source() const
    {
        // Takes the id from the first "genSource " line in the log; the prefix is 10 characters
        // long, hence substr(10). Without such a line the answer is 0, which the test treats as no
        // source.
        for (const std::string& line : device.log()) {
            if (line.rfind("genSource ", 0) == 0)
                return uint32_t(std::stoul(line.substr(10)));
        }
        return 0;
    }

    RecordingAudioDevice device;
    // Owners are told apart by address; the values play no part.
    int first = 0, second = 0; // owners
};

} // namespace

TEST_F(FilmSoundOutputTest, TheFilmThatLoadedLastSounds)
{
    FilmSoundOutput output;
    ASSERT_TRUE(output.load(&first, tone(2, 100), 0.5f));
    const uint32_t s = source();
    ASSERT_NE(0u, s);
    const uint32_t firstBuffer = device.source(s).buffer;
    ASSERT_TRUE(device.hasBuffer(firstBuffer));
    EXPECT_EQ(audio::FORMAT_STEREO16, device.buffer(firstBuffer).format);
    // 100 frames * 2 channels * 2 bytes a sample.
    EXPECT_EQ(400u, device.buffer(firstBuffer).size);
    EXPECT_EQ(22050, device.buffer(firstBuffer).frequency);
    EXPECT_EQ(0.5f, device.source(s).gain);
    EXPECT_EQ(SourceState::Initial, device.source(s).state) << "stopped at its start until the film plays";

    output.play(&first);
    EXPECT_EQ(SourceState::Playing, device.source(s).state);
    output.pause(&first);
    EXPECT_EQ(SourceState::Paused, device.source(s).state);
    output.setGain(&first, 0);
    EXPECT_EQ(0.0f, device.source(s).gain);

    ASSERT_TRUE(output.load(&second, tone(1, 50), 1));
    EXPECT_FALSE(device.hasBuffer(firstBuffer)) << "the earlier film's buffer is freed";
    EXPECT_EQ(1, std::count_if(device.log().begin(), device.log().end(),
                               [](const std::string& l) { return l.rfind("genSource", 0) == 0; }))
        << "one source for every film";
    const uint32_t secondBuffer = device.source(s).buffer;
    EXPECT_EQ(audio::FORMAT_MONO16, device.buffer(secondBuffer).format);

    // The earlier film has no say any more.
    output.play(&first);
    // Each of these three calls would show if it got through: the state would be Playing, the gain
    // 0.25 and the second buffer gone.
    output.setGain(&first, 0.25f);
    output.release(&first);
    // Stopped and not Initial, because the same source has already played and paused for the first
    // film.
    EXPECT_EQ(SourceState::Stopped, device.source(s).state);
    EXPECT_EQ(1.0f, device.source(s).gain);
    EXPECT_TRUE(device.hasBuffer(secondBuffer));

    output.play(&second);
    output.release(&second);
    EXPECT_EQ(SourceState::Stopped, device.source(s).state);
    EXPECT_FALSE(device.hasBuffer(secondBuffer));
    EXPECT_EQ(0u, device.source(s).buffer);
    EXPECT_EQ(audio::AUDIO_NO_ERROR, device.firstError());
}

TEST_F(FilmSoundOutputTest, NothingToPlayOrNothingToPlayOn)
{
    // Declared before the output, so it is destroyed after it: this is the shared device when the
    // output goes.
    RecordingAudioDevice silent(true);
    FilmSoundOutput output;
    FilmSound odd = tone(3, 10);
    FilmSound empty = tone(1, 0);
    // Three channels and zero frames are both refused at load, and the play that follows a refused
    // load must not reach the device either.
    for (const FilmSound* sound : {&odd, &empty}) {
        EXPECT_FALSE(output.load(&first, *sound, 1));
        output.play(&first);
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(device.log().empty()) << "the device is not even asked: " << device.log().front();

    audio::AudioDevice::setShared(&silent);
    EXPECT_FALSE(output.load(&first, tone(1, 10), 1)) << "no sound card";
    output.play(&first);
    EXPECT_TRUE(silent.log().empty());
}

TEST_F(FilmSoundOutputTest, IdsOfAReplacedDeviceAreForgotten)
{
    RecordingAudioDevice other; // outlives the output
    FilmSoundOutput output;
    ASSERT_TRUE(output.load(&first, tone(1, 10), 1));
    audio::AudioDevice::setShared(&other);
    // The first film still owns the sound, but its source and buffer belong to the device that was
    // swapped out. Both calls must end without a word to the new one.
    output.play(&first);
    output.release(&first);
    EXPECT_TRUE(other.log().empty()) << "the new device hears nothing of the old ids";
    EXPECT_EQ(audio::AUDIO_NO_ERROR, other.firstError());

    // Loading is what starts the output afresh: it makes a new source where the play and release
    // above made none.
    ASSERT_TRUE(output.load(&second, tone(1, 10), 1));
    EXPECT_EQ(1, std::count_if(other.log().begin(), other.log().end(),
                               [](const std::string& l) { return l.rfind("genSource", 0) == 0; }))
        << "a source of its own on the new device";
    EXPECT_EQ(audio::AUDIO_NO_ERROR, other.firstError());
}
