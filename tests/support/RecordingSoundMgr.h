#pragma once
// A sound manager that writes down what it is asked instead of playing: "play 174 loop 0 volume
// 1", "stop 170 count 1", "volume 170 0.5". Never initialised, so it touches no audio device.
// Installed as the process's sound manager by SoundScope. Besides the calls it keeps what they
// leave playing: looped sounds play until stopped, other sounds are taken as done at once. Header
// only.
#include <algorithm>
#include <cstdio>
#include <map>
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
        ++playCounts[id];
        if (loop > 0 || loop == -1)
            loopVolumes[id].push_back(volume);
    }
    void stop(int id, int count) override
    {
        calls.push_back("stop " + std::to_string(id) + " count " + std::to_string(count));
        std::vector<float>& loops = loopVolumes[id];
        const size_t n = count < 0 ? loops.size() : std::min(loops.size(), static_cast<size_t>(count));
        loops.erase(loops.begin(), loops.begin() + static_cast<long>(n));
    }
    // The manager is never initialised: the stops that would reach its channels are written down.
    void stopAllSounds() override
    {
        calls.push_back("stop all");
        loopVolumes.clear();
    }
    void stopAllEffects() override { calls.push_back("stop effects"); }
    void stopMusic() override { calls.push_back("stop music"); }
    void setVolume(int id, float volume) override
    {
        calls.push_back("volume " + std::to_string(id) + " " + number(volume));
        lastVolumes[id] = volume;
        for (float& v : loopVolumes[id])
            v = volume;
    }

    // How often the sound was played.
    int plays(int id) const
    {
        auto it = playCounts.find(id);
        return it == playCounts.end() ? 0 : it->second;
    }
    // Looped instances of the sound still playing.
    int loopsPlaying(int id) const
    {
        auto it = loopVolumes.find(id);
        return it == loopVolumes.end() ? 0 : static_cast<int>(it->second.size());
    }
    // The volume of the first looped instance still playing, or -1.
    float loopVolume(int id) const
    {
        auto it = loopVolumes.find(id);
        return it == loopVolumes.end() || it->second.empty() ? -1.0f : it->second.front();
    }
    // The last volume set for the sound, or -1 when none was.
    float lastVolume(int id) const
    {
        auto it = lastVolumes.find(id);
        return it == lastVolumes.end() ? -1.0f : it->second;
    }

    static std::string number(float v)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
        return text;
    }

    std::vector<std::string> calls;
    std::map<int, int> playCounts;
    std::map<int, std::vector<float>> loopVolumes;
    std::map<int, float> lastVolumes;
};

// A new RecordingSoundMgr is the process's sound manager while the scope lives; `services` takes
// whatever else the test installs.
struct SoundScope {
    GlobalServices services;
    RecordingSoundMgr* const sounds = services.setSoundMgr(RecordingSoundMgr::alloc());
};

} // namespace testsupport
