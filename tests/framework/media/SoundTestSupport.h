#pragma once
// What the sound tests share: a resource manager that answers from a table, preferences kept in
// memory, and a scope that installs a recording device and session as the process's own.
#include <map>
#include <string>
#include <vector>

#include "framework/Preferences.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YString.h"
#include "framework/media/OALSound.h"
#include "platform/audio/CafTestFiles.h"
#include "support/RecordingAudioDevice.h"
#include "support/RecordingAudioSession.h"
#include "support/TempDir.h"
#include "support/TestResources.h"
#include "support/YStrings.h"

namespace soundtest {

using testsupport::str;

// Catalogue entries by id: a type, and the object loaded under the id (retained) if any.
using TableResources = testsupport::TestResources;

// Integer preferences in memory, counting saves; the platform store is never touched.
class MemoryPrefs : public Preferences {
public:
    Y_OBJECT_ALLOC(MemoryPrefs)

    void setIntForKey(int value, YString* key, bool save) override
    {
        ints[key->asUtf8()] = value;
        if (save)
            savePreferences();
    }
    int getIntForKey(YString* key) override
    {
        auto it = ints.find(key->asUtf8());
        return it == ints.end() ? 0 : it->second;
    }
    void savePreferences() override { ++saves; }

    std::map<std::string, int> ints;
    int saves = 0;
};

// Installs a recording device and session for the life of the scope.
struct RecordingAudio {
    RecordingAudio(bool openFails = false) : device(openFails)
    {
        audio::AudioDevice::setShared(&device);
        audio::AudioSession::setShared(&session);
    }
    ~RecordingAudio()
    {
        audio::AudioDevice::setShared(nullptr);
        audio::AudioSession::setShared(nullptr);
    }
    audio::RecordingAudioDevice device;
    audio::RecordingAudioSession session;
};

// A loaded sound of `frames` mono 16-bit samples, written to a file in dir; one reference.
inline OALSound* makeSound(const testsupport::TempDir& dir, const std::string& name, int frames = 64)
{
    std::vector<int16_t> samples(size_t(frames), 1000);
    std::string path = dir.file(name + ".caf");
    testsupport::writeFile(path, caftest::pcm16File(22050, 1, samples));
    return OALSound::alloc()->initWithPath(str(path));
}

} // namespace soundtest
