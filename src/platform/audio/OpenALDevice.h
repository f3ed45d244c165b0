#pragma once
// The sound output through OpenAL Soft. The OpenAL types stay inside the .cpp so that nothing
// above the platform layer sees an OpenAL header.
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace audio {

class OpenALDevice : public AudioDevice {
public:
    // The system's default output, opened on first use.
    OpenALDevice();
    // The same from another library file (tests name a missing one).
    explicit OpenALDevice(std::string libraryFile);
    ~OpenALDevice() override;
    OpenALDevice(const OpenALDevice&) = delete;
    OpenALDevice& operator=(const OpenALDevice&) = delete;

    // A device that plays into memory: the caller pulls what it mixed with renderStereo16. Null
    // when the library has no loopback support. Opened at once.
    static std::unique_ptr<OpenALDevice> createLoopback(int frequency);
    // Mixes frameCount frames of interleaved 16-bit stereo into out; false on a device that is not
    // a loopback one.
    bool renderStereo16(int16_t* out, int frameCount);

    bool open() override;
    bool isOpen() override;
    bool openInBackground() override;
    void finishOpening() override;
    // Lets go of the sound card (its sources and buffers go with it). The device stays silent
    // afterwards: it never opens again.
    void close();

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

private:
    struct Handles;

    bool ready();

    const std::string libraryFile_;
    std::mutex mutex_;
    bool tried_ = false;
    bool loopback_ = false;
    std::unique_ptr<Handles> al_;
    std::vector<uint32_t> sources_;
    std::thread opener_;
};

} // namespace audio
