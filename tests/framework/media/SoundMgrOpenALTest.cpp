// The sound manager over a real OpenAL Soft device that mixes into memory: what it plays must be
// heard, and nothing may raise an OpenAL error.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "SoundTestSupport.h"
#include "framework/media/SoundMgr.h"
#include "platform/audio/OpenALDevice.h"
#include "support/GlobalServices.h"

namespace {

const int RATE = 44100;

int peakOf(audio::OpenALDevice& device, int frames)
{
    std::vector<int16_t> mixed(size_t(frames) * 2);
    device.renderStereo16(mixed.data(), frames);
    int peak = 0;
    for (int16_t s : mixed)
        peak = std::max(peak, std::abs(int(s)));
    return peak;
}

} // namespace

TEST(SoundMgrOpenAL, PlaysGeneratedSoundsThroughOpenALSoft)
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::unique_ptr<audio::OpenALDevice> device = audio::OpenALDevice::createLoopback(RATE);
    ASSERT_NE(nullptr, device);
    audio::AudioDevice::setShared(device.get());

    testsupport::TempDir dir;
    std::vector<int16_t> tone(RATE / 10);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = int16_t(12000 * std::sin(2.0 * M_PI * 330.0 * double(i) / RATE));
    std::string effectPath = dir.file("tone.caf");
    testsupport::writeFile(effectPath, caftest::pcm16File(RATE, 1, tone));
    // IMA4 music: blocks whose codes swing the wave up and down.
    std::string blocks;
    for (int i = 0; i < 40; ++i)
        blocks += caftest::imaBlock(0x0000, std::vector<uint8_t>(64, i % 2 ? 0x7 : 0xf));
    std::string musicPath = dir.file("music.caf");
    testsupport::writeFile(musicPath, caftest::ima4File(RATE, 1, blocks));

    {
        testsupport::GlobalServices services;
        soundtest::TableResources* resources = services.setResourceMgr(soundtest::TableResources::alloc());
        OALSound* effect = OALSound::alloc()->initWithPath(soundtest::str(effectPath));
        OALSound* music = OALSound::alloc()->initWithPath(soundtest::str(musicPath));
        ASSERT_NE(0u, effect->getBuffer());
        ASSERT_NE(0u, music->getBuffer());
        resources->add(1, RES_TYPE_SOUND, effect);
        resources->add(2, RES_TYPE_MUSIC, music);
        effect->release();
        music->release();

        SoundMgr* mgr = SoundMgr::alloc()->init();
        EXPECT_EQ(audio::AUDIO_NO_ERROR, device->takeError());
        EXPECT_LT(peakOf(*device, 512), 16) << "silence before anything plays (but for the mixer's dither)";

        // The channels sit below and in front of the listener: the level comes out well below the file's.
        mgr->play(1, 0, 1.0f);
        const int loud = peakOf(*device, 2048);
        EXPECT_GT(loud, 2000) << "the effect is heard";
        EXPECT_EQ(audio::AUDIO_NO_ERROR, device->takeError());
        mgr->setVolume(1, 0.1f);
        peakOf(*device, 256); // the mixer eases into a new gain
        EXPECT_NEAR(loud / 10, peakOf(*device, 1024), loud / 20) << "a tenth of the volume";
        // It runs out by itself and its channel is reused for the next play.
        peakOf(*device, RATE / 5);
        EXPECT_LT(peakOf(*device, 512), 16);
        mgr->play(1, -1, 1.0f);
        EXPECT_NEAR(loud, peakOf(*device, 2048), loud / 20) << "at full volume again";
        mgr->stop(1, -1);
        peakOf(*device, 256);
        EXPECT_LT(peakOf(*device, 1024), 16) << "stopped";

        mgr->play(2, 0, 1.0f);
        EXPECT_GT(peakOf(*device, RATE / 2), 100) << "the music is heard, and loops past its end";
        EXPECT_GT(peakOf(*device, 1024), 100);
        mgr->toggle(AUDIO_STATE_ALL);
        peakOf(*device, 256);
        EXPECT_LT(peakOf(*device, 1024), 16) << "all audio off";
        mgr->toggle(AUDIO_STATE_ALL);
        EXPECT_GT(peakOf(*device, 2048), 100) << "the music comes back with audio";
        EXPECT_EQ(audio::AUDIO_NO_ERROR, device->takeError());

        mgr->release();
    } // the sounds go with the resource manager
    EXPECT_EQ(audio::AUDIO_NO_ERROR, device->takeError()) << "buffers let go of cleanly";
    audio::AudioDevice::setShared(nullptr);
}
