#pragma once
// The phone's audio session: the category that lets other applications' audio mix with ours, its
// activation, the question whether another application is playing, and interruption events.
// A desktop has none of this: DesktopAudioSession always succeeds, never hears other audio and
// never interrupts. Tests install a RecordingAudioSession.
#include <cstdint>

namespace audio {

// State 1: an interruption begins; 0: it ends.
using InterruptionListener = void (*)(void* userData, uint32_t state);

class AudioSession {
public:
    virtual ~AudioSession() = default;

    virtual bool initialize(InterruptionListener listener, void* userData) = 0;
    // The ambient category: our sound mixes with other audio and stops with the ring switch.
    virtual bool setAmbientCategory() = 0;
    virtual bool setActive(bool active) = 0;
    virtual bool isOtherAudioPlaying() = 0;

    // The process's session: the desktop one until a test installs its own (null restores it).
    static AudioSession* shared();
    static void setShared(AudioSession* session);
};

class DesktopAudioSession : public AudioSession {
public:
    bool initialize(InterruptionListener, void*) override { return true; }
    bool setAmbientCategory() override { return true; }
    bool setActive(bool) override { return true; }
    bool isOtherAudioPlaying() override { return false; }
};

} // namespace audio
