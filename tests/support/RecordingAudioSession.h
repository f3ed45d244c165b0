#pragma once
// An audio session for tests: each step can be made to fail, another application's audio can be
// switched on, and interrupt() delivers an interruption as the phone would.
#include <string>
#include <vector>

#include "platform/audio/AudioSession.h"

namespace audio {

class RecordingAudioSession : public AudioSession {
public:
    bool initialize(InterruptionListener listener, void* userData) override
    {
        listener_ = listener;
        userData_ = userData;
        calls.push_back("initialize");
        return !initializeFails;
    }
    bool setAmbientCategory() override
    {
        calls.push_back("ambient");
        return !categoryFails;
    }
    bool setActive(bool active) override
    {
        calls.push_back(active ? "activate" : "deactivate");
        if (active && activateFailures > 0) {
            --activateFailures;
            return false;
        }
        return true;
    }
    bool isOtherAudioPlaying() override { return otherAudioPlaying; }

    // Calls the listener given to initialize, if any.
    void interrupt(uint32_t state)
    {
        if (listener_)
            listener_(userData_, state);
    }

    bool initializeFails = false;
    bool categoryFails = false;
    int activateFailures = 0; // the next this many activations fail
    bool otherAudioPlaying = false;
    std::vector<std::string> calls;

private:
    InterruptionListener listener_ = nullptr;
    void* userData_ = nullptr;
};

} // namespace audio
