#pragma once
// A sound manager that writes down what it is asked instead of playing: "play 174 loop 0 volume
// 1", "stop 170 count 1", "volume 170 0.5". Never initialised, so it touches no audio device.
// Installed as the process's sound manager by SoundScope. Header only.
#include <cstdio>
#include <string>
#include <vector>

#include "framework/media/SoundMgr.h"
#include "support/GlobalServices.h"

namespace testsupport {

class RecordingSoundMgr : public SoundMgr {
public:
    Y_OBJECT_ALLOC(RecordingSoundMgr)

    void play(int id, int loop, float volume) override
    {
        calls.push_back("play " + std::to_string(id) + " loop " + std::to_string(loop) + " volume " + number(volume));
    }
    void stop(int id, int count) override
    {
        calls.push_back("stop " + std::to_string(id) + " count " + std::to_string(count));
    }
    void setVolume(int id, float volume) override
    {
        calls.push_back("volume " + std::to_string(id) + " " + number(volume));
    }

    static std::string number(float v)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
        return text;
    }

    std::vector<std::string> calls;
};

// A new RecordingSoundMgr is the process's sound manager while the scope lives; `services` takes
// whatever else the test installs.
struct SoundScope {
    GlobalServices services;
    RecordingSoundMgr* const sounds = services.setSoundMgr(RecordingSoundMgr::alloc());
};

} // namespace testsupport
