#pragma once
// The films' one sound source on the process's audio device: a film's whole sound track goes into
// one buffer and plays from the start when the film starts. One film sounds at a time; the film
// that loaded last owns the source, and what an earlier film still asks of it is ignored.
//
// The sound device has no way to delete a source, so the source is made once and kept; buffers
// are deleted when their film lets go. Ids from a device that has since been replaced (tests
// install their own) are forgotten, not used.
#include <cstdint>

#include "platform/movie/FilmReader.h"

namespace audio {
class AudioDevice;
}

namespace platform {
namespace movie {

class FilmSoundOutput {
public:
    FilmSoundOutput() = default;
    ~FilmSoundOutput();
    FilmSoundOutput(const FilmSoundOutput&) = delete;
    FilmSoundOutput& operator=(const FilmSoundOutput&) = delete;

    // Makes `owner` the film that sounds, with `sound` at `gain`, stopped at its start. False when
    // there is nothing to play or no device to play it on; the earlier owner is let go either way.
    bool load(const void* owner, const FilmSound& sound, float gain);
    void play(const void* owner);
    void pause(const void* owner);
    void setGain(const void* owner, float gain);
    // Stops the sound and frees its buffer, when `owner` still has it.
    void release(const void* owner);

private:
    bool owns(const void* owner);
    void unload();

    audio::AudioDevice* device_ = nullptr;
    uint32_t source_ = 0;
    uint32_t buffer_ = 0;
    const void* owner_ = nullptr;
};

} // namespace movie
} // namespace platform
