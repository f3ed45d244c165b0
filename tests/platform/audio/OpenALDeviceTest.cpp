#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/OpenALDevice.h"
#include "platform/host/FirstFrame.h"

namespace {

// Tests never reach a sound card: OpenAL Soft's null output unless the runner chose otherwise.
const bool kNullOutput = [] {
    setenv("ALSOFT_DRIVERS", "null", 0);
    return true;
}();

std::vector<int16_t> sine(int frames, int frequency, int rate, int16_t amplitude)
{
    std::vector<int16_t> out(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        out[static_cast<size_t>(i)] = int16_t(amplitude * std::sin(2.0 * M_PI * frequency * i / rate));
    return out;
}

int peak(const std::vector<int16_t>& samples)
{
    int p = 0;
    for (int16_t s : samples)
        p = std::max(p, std::abs(int(s)));
    return p;
}

// What the game asks of a device that found no output: every answer says "nothing", and nothing
// it is told to do goes anywhere.
bool silentlyIgnoresEverything(audio::OpenALDevice& device)
{
    bool ok = !device.open() && !device.isOpen();
    ok = ok && device.genBuffer() == 0 && device.genSource() == 0;
    int16_t sample = 0;
    device.bufferData(0, audio::FORMAT_MONO16, &sample, 2, 44100);
    device.setSourceBuffer(0, 0);
    device.setSourcePosition(0, 0, -70, 25);
    device.setSourceGain(0, 0.5f);
    device.playSource(0);
    device.pauseSource(0);
    device.stopSource(0);
    device.deleteBuffer(0);
    device.suspendContext();
    device.resumeContext();
    ok = ok && device.sourceState(0) == audio::SourceState::Initial;
    ok = ok && device.takeError() == audio::AUDIO_NO_ERROR;
    return ok && !device.isOpen();
}

const char kMissingLibrary[] = "libwumpet-no-such-openal.so.1";

} // namespace

TEST(OpenALDevice, NullOutputPlaysAGeneratedSoundWithoutError)
{
    audio::OpenALDevice device;
    ASSERT_TRUE(device.open()) << "OpenAL Soft's null output should open";
    EXPECT_EQ(audio::AUDIO_NO_ERROR, device.takeError());

    std::vector<int16_t> tone = sine(4410, 440, 44100, 8000);
    uint32_t buffer = device.genBuffer();
    uint32_t source = device.genSource();
    ASSERT_NE(0u, buffer);
    ASSERT_NE(0u, source);
    device.bufferData(buffer, audio::FORMAT_MONO16, tone.data(), uint32_t(tone.size() * 2), 44100);
    device.setSourcePosition(source, 0, -70, 25);
    device.setSourceReferenceDistance(source, 50);
    device.setSourceBuffer(source, buffer);
    device.setSourceLooping(source, true);
    device.setSourceGain(source, 0.5f);
    EXPECT_EQ(audio::SourceState::Initial, device.sourceState(source));
    device.playSource(source);
    EXPECT_EQ(audio::SourceState::Playing, device.sourceState(source));
    device.pauseSource(source);
    EXPECT_EQ(audio::SourceState::Paused, device.sourceState(source));
    device.playSource(source);
    device.stopSource(source);
    EXPECT_EQ(audio::SourceState::Stopped, device.sourceState(source));
    EXPECT_EQ(audio::AUDIO_NO_ERROR, device.takeError());

    // The buffer is still attached: deleting it lets go of it first rather than failing.
    device.deleteBuffer(buffer);
    EXPECT_EQ(audio::AUDIO_NO_ERROR, device.takeError());

    device.suspendContext();
    device.resumeContext();
    EXPECT_EQ(audio::AUDIO_NO_ERROR, device.takeError());
}

TEST(OpenALDevice, AClosedDeviceStaysSilentAndNeverOpensAgain)
{
    audio::OpenALDevice device;
    ASSERT_TRUE(device.open());
    uint32_t source = device.genSource();
    ASSERT_NE(0u, source);
    device.close();
    EXPECT_FALSE(device.isOpen());
    EXPECT_FALSE(device.open()) << "the end of the program does not reopen the sound card";
    EXPECT_EQ(0u, device.genSource());
    device.playSource(source); // ignored, no context
    device.close();            // a second close is harmless
}

TEST(OpenALDevice, LoopbackMixesWhatPlaysAndNothingOnceStopped)
{
    const int rate = 44100;
    std::unique_ptr<audio::OpenALDevice> device = audio::OpenALDevice::createLoopback(rate);
    ASSERT_NE(nullptr, device) << "OpenAL Soft offers loopback devices";

    std::vector<int16_t> tone = sine(rate / 10, 440, rate, 16000);
    uint32_t buffer = device->genBuffer();
    uint32_t source = device->genSource();
    device->bufferData(buffer, audio::FORMAT_MONO16, tone.data(), uint32_t(tone.size() * 2), rate);
    device->setSourceBuffer(source, buffer);
    device->setSourceLooping(source, true);
    device->playSource(source);
    ASSERT_EQ(audio::AUDIO_NO_ERROR, device->takeError());

    std::vector<int16_t> mixed(2 * 2048);
    ASSERT_TRUE(device->renderStereo16(mixed.data(), 2048));
    // A centred mono source reaches each side at about 0.71 of its level.
    EXPECT_GT(peak(mixed), 16000 / 2) << "the tone should come out of the mix";
    EXPECT_LT(peak(mixed), 16000) << "and not louder than it went in";

    device->stopSource(source);
    // The mixer's own latency still carries a few frames of the tone.
    ASSERT_TRUE(device->renderStereo16(mixed.data(), 256));
    ASSERT_TRUE(device->renderStereo16(mixed.data(), 2048));
    EXPECT_LT(peak(mixed), 16) << "a stopped source is silent (the mixer leaves a trace of dither)";
    EXPECT_EQ(audio::AUDIO_NO_ERROR, device->takeError());

    audio::OpenALDevice plain;
    int16_t frame[2];
    EXPECT_FALSE(plain.renderStereo16(frame, 1)) << "only a loopback device renders on request";
}

TEST(OpenALDeviceDeathTest, WithoutAnyOutputEverythingIsSilentlyIgnored)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a fresh process that offers OpenAL Soft no output it can use, as on a machine without a
    // sound card.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-output", 1);
            audio::OpenALDevice device;
            std::exit(silentlyIgnoresEverything(device) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A machine without OpenAL installed is one without a sound card: the game plays silently.
TEST(OpenALDevice, WithoutTheLibraryTheDeviceIsSilentAndSaysSo)
{
    audio::OpenALDevice device(kMissingLibrary);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(device.open());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("no sound device; playing silently")) << said;
    EXPECT_TRUE(silentlyIgnoresEverything(device));
    device.close();

    audio::OpenALDevice background(kMissingLibrary);
    ASSERT_TRUE(background.openInBackground());
    EXPECT_TRUE(silentlyIgnoresEverything(background)) << "the first call waits for the failed opening";

    // The missing library is remembered for its own name only: the real one still opens.
    audio::OpenALDevice real;
    ASSERT_TRUE(real.open());
    EXPECT_NE(0u, real.genSource());
}

TEST(OpenALDevice, ABackgroundOpenIsWaitedForByTheFirstCall)
{
    audio::OpenALDevice device;
    ASSERT_TRUE(device.openInBackground());
    EXPECT_FALSE(device.openInBackground()) << "one opening at a time";
    uint32_t source = device.genSource();
    EXPECT_NE(0u, source) << "the first call waits for the device instead of finding it closed";
    EXPECT_TRUE(device.isOpen());
    EXPECT_FALSE(device.openInBackground()) << "an open device is not opened again";
    device.close();
    EXPECT_FALSE(device.isOpen());

    audio::OpenALDevice unused;
    ASSERT_TRUE(unused.openInBackground());
    // Closed before anything used it: the opening is finished and then let go of.
}

TEST(OpenALDevice, BeforeAPlayersFirstFrameTheBackgroundOpenWaitsForThatFrame)
{
    platform::holdDecodingUntilFirstFrame(true);
    {
        audio::OpenALDevice device;
        ASSERT_TRUE(device.openInBackground()) << "the opening is promised";
        EXPECT_FALSE(device.isOpen()) << "and not started before the frame";
        platform::holdDecodingUntilFirstFrame(false);
        platform::runWorkAfterFirstFrame();
        EXPECT_FALSE(device.openInBackground()) << "the opening the frame started";
        EXPECT_NE(0u, device.genSource());
        EXPECT_TRUE(device.isOpen());
    }

    // Used before the frame, it opens at that use; the held opening then finds it open.
    platform::holdDecodingUntilFirstFrame(true);
    {
        audio::OpenALDevice device;
        ASSERT_TRUE(device.openInBackground());
        EXPECT_NE(0u, device.genSource());
        platform::holdDecodingUntilFirstFrame(false);
        platform::runWorkAfterFirstFrame();
        device.finishOpening();
        EXPECT_TRUE(device.isOpen());
    }

    // A run that ends after its first frame never opens it.
    platform::holdDecodingUntilFirstFrame(true);
    {
        audio::OpenALDevice device;
        ASSERT_TRUE(device.openInBackground());
        platform::holdDecodingUntilFirstFrame(false);
        platform::dropWorkAfterFirstFrame();
        platform::runWorkAfterFirstFrame();
        EXPECT_FALSE(device.isOpen());
    }

    // A frame that waits for a batch comes only once the batch is whole: the opening goes on beside
    // that wait, once.
    platform::holdDecodingUntilFirstFrame(true);
    {
        audio::OpenALDevice device;
        ASSERT_TRUE(device.openInBackground());
        platform::decodingAwaited();
        EXPECT_FALSE(device.openInBackground()) << "the opening the wait started";
        device.finishOpening();
        EXPECT_TRUE(device.isOpen()) << "open before the frame";
        platform::holdDecodingUntilFirstFrame(false);
        platform::runWorkAfterFirstFrame();
        EXPECT_NE(0u, device.genSource());
    }
}

TEST(OpenALDeviceDeathTest, ABackgroundOpenWithoutAnyOutputStillSaysSo)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-output", 1);
            bool ok = false;
            {
                // Gone before the exit, which runs no destructor: its opening thread is joined.
                audio::OpenALDevice device;
                ok = device.openInBackground();
                ok = ok && device.genSource() == 0 && !device.isOpen() && !device.open();
            }
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "no sound device; playing silently");
}
