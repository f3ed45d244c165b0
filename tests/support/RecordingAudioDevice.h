#pragma once
// A sound device for tests: it keeps the state OpenAL would keep (buffers, sources, their state,
// the pending error), plays nothing, and writes every call to a log. A playing source stays
// playing until the test ends it with finish(), as if its sound had run out.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace audio {

class RecordingAudioDevice : public AudioDevice {
public:
    struct Buffer {
        AudioFormat format = FORMAT_MONO16;
        uint32_t size = 0;
        int32_t frequency = 0;
        std::vector<uint8_t> bytes;
    };
    struct Source {
        uint32_t buffer = 0;
        bool looping = false;
        float gain = 1.0f;
        float position[3] = {0, 0, 0};
        float referenceDistance = 1.0f;
        SourceState state = SourceState::Initial;
    };

    // With openFails the device behaves as a machine without a sound card.
    explicit RecordingAudioDevice(bool openFails = false) : openFails_(openFails) {}

    bool open() override;
    bool isOpen() override;

    uint32_t genBuffer() override;
    void deleteBuffer(uint32_t buffer) override;
    void bufferData(uint32_t buffer, AudioFormat format, const void* data, uint32_t size,
                    int32_t frequency) override;

    uint32_t genSource() override;
    void setSourcePosition(uint32_t source, float x, float y, float z) override;
    void setSourceReferenceDistance(uint32_t source, float distance) override;
    void setSourceBuffer(uint32_t source, uint32_t buffer) override;
    void setSourceLooping(uint32_t source, bool looping) override;
    void setSourceGain(uint32_t source, float gain) override;
    void playSource(uint32_t source) override;
    void stopSource(uint32_t source) override;
    void pauseSource(uint32_t source) override;
    SourceState sourceState(uint32_t source) override;

    int32_t takeError() override;

    void suspendContext() override;
    void resumeContext() override;

    // The sound of a playing, not looping source has run out: it stops and keeps its buffer.
    void finish(uint32_t source);
    // The first error raised since the log was last cleared (errors taken by the code under test
    // included), so a test can tell that nothing went wrong.
    int32_t firstError() const { return firstError_; }
    bool contextSuspended() const { return suspended_; }
    bool hasBuffer(uint32_t buffer) const { return buffers_.count(buffer) != 0; }
    const Buffer& buffer(uint32_t name) const { return buffers_.at(name); }
    const Source& source(uint32_t name) const { return sources_.at(name); }
    // Calls in order, as "play 3", "gain 3 0.5", "buffer 3 2" (source, then buffer).
    const std::vector<std::string>& log() const { return log_; }
    void clearLog()
    {
        log_.clear();
        firstError_ = AUDIO_NO_ERROR;
    }

private:
    Source* find(uint32_t source);
    // Runs change on a source of an open device; an unknown name raises AUDIO_INVALID_NAME.
    void withSource(uint32_t source, const std::function<void(Source&)>& change);
    void raise(int32_t error);
    void record(const std::string& line) { log_.push_back(line); }

    std::recursive_mutex mutex_;
    bool openFails_;
    bool opened_ = false;
    bool suspended_ = false;
    uint32_t nextName_ = 1;
    int32_t error_ = AUDIO_NO_ERROR;
    int32_t firstError_ = AUDIO_NO_ERROR;
    std::map<uint32_t, Buffer> buffers_;
    std::map<uint32_t, Source> sources_;
    std::vector<std::string> log_;
};

} // namespace audio
