#include "platform/audio/AudioDevice.h"

#include <atomic>
#include <mutex>

#include "platform/audio/OpenALDevice.h"

namespace audio {

namespace {
std::atomic<AudioDevice*> g_device{nullptr};
std::once_flag g_defaultOnce;
OpenALDevice* g_default = nullptr;
} // namespace

AudioDevice* AudioDevice::shared()
{
    if (AudioDevice* device = g_device.load())
        return device;
    // Sounds load on the resource thread as well as the main one: make the default once.
    // It is never destroyed, as the sound manager keeps its sources for the life of the process.
    std::call_once(g_defaultOnce, [] { g_default = new OpenALDevice(); });
    return g_default;
}

void AudioDevice::closeDefault()
{
    std::call_once(g_defaultOnce, [] { g_default = new OpenALDevice(); });
    g_default->close();
}

void AudioDevice::setShared(AudioDevice* device)
{
    g_device.store(device);
}

} // namespace audio

// Lets the test runner close the sound card at its end, as the game's exit does, without
// depending on the audio code.
extern "C" void wumpet_close_sound_device()
{
    audio::AudioDevice::closeDefault();
}
