/*
 * Plays one film's sound track at a time through a source on the shared audio device. load fills a
 * fresh buffer and records the owner, and the later calls act only while owns finds that owner
 * still in place. The public calls go through owns first, since that is also where ids from a
 * replaced device are dropped.
 */
#include "platform/movie/FilmSoundOutput.h"

#include <limits>

#include "platform/audio/AudioDevice.h"

namespace platform {
namespace movie {

FilmSoundOutput::~FilmSoundOutput()
{
    // Ids mean nothing to a device other than the one that made them.
    if (device_ && device_ == audio::AudioDevice::shared())
        unload();
}

bool FilmSoundOutput::owns(const void* owner)
{
    if (device_ != audio::AudioDevice::shared()) {
        // The device these ids belong to is gone.
        device_ = nullptr;
        source_ = 0;
        buffer_ = 0;
        owner_ = nullptr;
    }
    return owner && owner == owner_ && source_ != 0;
}

void FilmSoundOutput::unload()
{
    if (device_ && source_) {
        device_->stopSource(source_);
        // Detached first, so the source no longer uses the buffer when it is deleted below.
        device_->setSourceBuffer(source_, 0);
    }
    if (device_ && buffer_)
        device_->deleteBuffer(buffer_);
    // source_ is kept, so the next load reuses it.
    buffer_ = 0;
    owner_ = nullptr;
}

bool FilmSoundOutput::load(const void* owner, const FilmSound& sound, float gain)
{
    // Called for its side effect: null owns nothing, but stale ids must be gone before unload uses
    // them.
    owns(nullptr);
    unload();
    const size_t bytes = sound.samples.size() * sizeof(int16_t);
    if (sound.samples.empty() || sound.frequency <= 0 || (sound.channels != 1 && sound.channels != 2) ||
        bytes > std::numeric_limits<uint32_t>::max())
        return false;
    audio::AudioDevice* device = audio::AudioDevice::shared();
    if (!device->open())
        return false;
    device_ = device;
    if (!source_)
        source_ = device_->genSource();
    buffer_ = device_->genBuffer();
    if (!source_ || !buffer_) {
        unload();
        return false;
    }
    device_->bufferData(buffer_, sound.channels == 2 ? audio::FORMAT_STEREO16 : audio::FORMAT_MONO16,
                        sound.samples.data(), uint32_t(bytes), sound.frequency);
    device_->setSourceLooping(source_, false);
    device_->setSourceBuffer(source_, buffer_);
    device_->setSourceGain(source_, gain);
    owner_ = owner;
    return true;
}

void FilmSoundOutput::play(const void* owner)
{
    if (owns(owner))
        device_->playSource(source_);
}

void FilmSoundOutput::pause(const void* owner)
{
    if (owns(owner))
        device_->pauseSource(source_);
}

void FilmSoundOutput::setGain(const void* owner, float gain)
{
    if (owns(owner))
        device_->setSourceGain(source_, gain);
}

void FilmSoundOutput::release(const void* owner)
{
    if (owns(owner))
        unload();
}

} // namespace movie
} // namespace platform
