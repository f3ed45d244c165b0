#pragma once
// One sound file decoded into one audio buffer. The resource manager makes one per sound resource
// and hands it out by resource id; the sound manager attaches its buffer to a channel to play it.
//
// A file that cannot be read or decoded leaves the sound silent: buffer 0, which the sound manager
// never plays. The reason is said once on stderr.
#include <cstdint>
#include <string>

#include "framework/YObject.h"
#include "platform/audio/AudioDevice.h"

class YString;
struct DecodedSound;

class OALSound : public YObject {
public:
    Y_OBJECT_ALLOC(OALSound)

    // Reads and decodes the CAF file at path into a new buffer of the shared audio device.
    virtual OALSound* initWithPath(YString* path);
    // As initWithPath, but the buffer waits for the first getBuffer(), which decodes the file
    // again: for a run that loads far more sounds than it plays.
    virtual OALSound* initWithPathUntilPlayed(YString* path);
    // Decodes the file and keeps its samples, without a buffer, for finishLoad: a sound decoded on
    // a worker thread ahead of the loader that makes its buffer.
    virtual OALSound* initWithPathSamples(YString* path);
    // When a sound of initWithPathSamples makes its buffer: now; at the first getBuffer(), from
    // the samples it keeps till then; or at the first getBuffer() after decoding the file again,
    // as initWithPathUntilPlayed's do, letting the samples go now.
    enum class BufferAt { LOAD, FIRST_PLAY, FIRST_PLAY_DECODED_AGAIN };
    // A sound of initWithPathSamples makes its buffer `when` says. Nothing for others.
    void finishLoad(BufferAt when);
    void dealloc() override;

    // Whether the file was read and decoded: a decoded sound is silent only without a sound card.
    bool isDecoded() const { return decoded; }
    uint32_t getBuffer();
    audio::AudioFormat getFormat() const { return format; }
    uint32_t getSize() const { return size; }
    int32_t getFrequency() const { return frequency; }
    bool isLooping() const { return looping; }
    // Whether the sound loops when next played.
    void setLooping(bool value) { looping = value; }

private:
    bool decode(const std::string& file, DecodedSound& sound);
    void makeBuffer(const DecodedSound& sound);
    // What the buffer will hold, for a sound whose buffer waits for its first play.
    void keepFormat(const DecodedSound& sound);

    std::string playPath; // set while the buffer waits for the first play
    DecodedSound* samples; // owned; held by initWithPathSamples until finishLoad or the first play
    audio::AudioFormat format;
    uint32_t size;
    int32_t frequency;
    uint32_t buffer;
    bool looping;
    bool decoded;
    // The device that made the buffer, which must also delete it.
    audio::AudioDevice* device;
};
