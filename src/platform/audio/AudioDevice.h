#pragma once
// The sound output as the framework sees it: one device with its context, sample buffers and
// playing sources, named by unsigned ids as OpenAL names them (0 is never a valid name).
//
// The real variant is OpenAL Soft; RecordingAudioDevice stands in for it in tests. Every call is
// safe without an open device: ids come back 0 and nothing plays, so a machine without a sound
// card runs the game silently.
#include <cstdint>

namespace audio {

// Sample layouts, numbered as OpenAL numbers them so that they can be stored as its format enum.
enum AudioFormat : int32_t {
    FORMAT_MONO8 = 0x1100,
    FORMAT_MONO16 = 0x1101,
    FORMAT_STEREO8 = 0x1102,
    FORMAT_STEREO16 = 0x1103,
};

enum class SourceState { Initial, Playing, Paused, Stopped };

// Error codes as OpenAL reports them.
enum : int32_t {
    AUDIO_NO_ERROR = 0,
    AUDIO_INVALID_NAME = 0xA001,
    AUDIO_INVALID_ENUM = 0xA002,
    AUDIO_INVALID_VALUE = 0xA003,
    AUDIO_INVALID_OPERATION = 0xA004,
    AUDIO_OUT_OF_MEMORY = 0xA005,
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Opens the default output and makes a context on it current. Tried once; later calls answer
    // whether that worked.
    virtual bool open() = 0;
    virtual bool isOpen() = 0;
    // Starts open() on another thread and returns at once; true when it did. Calls made meanwhile
    // wait for it. False: nothing started, the caller opens as before.
    virtual bool openInBackground() { return false; }
    // Waits for an opening started in the background (before a fork: a copy of the process must
    // not inherit its locks held).
    virtual void finishOpening() {}

    virtual uint32_t genBuffer() = 0;
    // Detaches the buffer from any source still holding it, then deletes it.
    virtual void deleteBuffer(uint32_t buffer) = 0;
    // Samples are in host byte order; 8-bit samples are unsigned.
    virtual void bufferData(uint32_t buffer, AudioFormat format, const void* data, uint32_t size,
                            int32_t frequency) = 0;

    virtual uint32_t genSource() = 0;
    virtual void setSourcePosition(uint32_t source, float x, float y, float z) = 0;
    virtual void setSourceReferenceDistance(uint32_t source, float distance) = 0;
    // Buffer 0 detaches. Only a stopped or initial source takes a new buffer.
    virtual void setSourceBuffer(uint32_t source, uint32_t buffer) = 0;
    virtual void setSourceLooping(uint32_t source, bool looping) = 0;
    virtual void setSourceGain(uint32_t source, float gain) = 0;
    virtual void playSource(uint32_t source) = 0;
    virtual void stopSource(uint32_t source) = 0;
    virtual void pauseSource(uint32_t source) = 0;
    virtual SourceState sourceState(uint32_t source) = 0;

    // The pending error, which is cleared (AUDIO_NO_ERROR when there is none).
    virtual int32_t takeError() = 0;

    // Interruptions: no context current and the context suspended, then back again.
    virtual void suspendContext() = 0;
    virtual void resumeContext() = 0;

    // The process's device. Until one is installed it is an OpenAL Soft device, made on first use
    // and kept until the process ends.
    static AudioDevice* shared();
    // Installs a device (tests install a RecordingAudioDevice); null goes back to the default.
    // The caller keeps ownership.
    static void setShared(AudioDevice* device);
    // Closes the default device when it was made, at the end of the program, after everything
    // that plays sound is gone; it stays silent from then on.
    static void closeDefault();
};

} // namespace audio
