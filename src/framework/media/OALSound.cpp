/*
 * Decodes a sound file and turns its samples into a device buffer, either at load or when
 * getBuffer() first needs it. Two fields record what is pending: samples holds decoded data not
 * yet uploaded, and playPath names a file that can be decoded again. Once the buffer has been
 * attempted both are empty, and getBuffer() just returns the stored id.
 */
#include "framework/media/OALSound.h"

#include <memory>
#include <string>

#include "framework/ProblemReport.h"
#include "framework/YString.h"
#include "framework/media/SoundFileDecoder.h"
#include "platform/audio/CafFile.h"

bool OALSound::decode(const std::string& file, DecodedSound& sound)
{
    audio::CafFile caf;
    std::string reason;
    if (!caf.open(file))
        reason = caf.error();
    else if (!decodeSoundFile(caf, sound, reason) && reason.empty())
        reason = "cannot be decoded";
    // A non-empty reason is what marks failure, which is why a decoder that fails without giving
    // one gets a default text above.
    if (!reason.empty()) {
        reportProblem("sound " + file + " (silent)", reason);
        return false;
    }
    return true;
}

void OALSound::makeBuffer(const DecodedSound& sound)
{
    device = audio::AudioDevice::shared();
    buffer = device->genBuffer();
    device->takeError();
    // Without a buffer id there is nothing to fill, and the sound stays silent; device is already
    // set, but dealloc also checks for a non-zero buffer.
    if (buffer == 0)
        return;
    format = sound.format;
    size = uint32_t(sound.samples.size());
    frequency = sound.frequency;
    device->bufferData(buffer, format, sound.samples.data(), size, frequency);
    device->takeError();
}

void OALSound::keepFormat(const DecodedSound& sound)
{
    format = sound.format;
    size = uint32_t(sound.samples.size());
    frequency = sound.frequency;
}

OALSound* OALSound::initWithPath(YString* path)
{
    DecodedSound sound;
    decoded = decode(path ? path->asUtf8() : std::string(), sound);
    if (decoded)
        makeBuffer(sound);
    return this;
}

OALSound* OALSound::initWithPathUntilPlayed(YString* path)
{
    const std::string file = path ? path->asUtf8() : std::string();
    DecodedSound sound;
    decoded = decode(file, sound);
    if (!decoded)
        return this;
    keepFormat(sound);
    playPath = file;
    return this;
}

OALSound* OALSound::initWithPathSamples(YString* path)
{
    const std::string file = path ? path->asUtf8() : std::string();
    DecodedSound* sound = new DecodedSound();
    decoded = decode(file, *sound);
    if (!decoded) {
        delete sound;
        return this;
    }
    samples = sound;
    // Kept alongside the samples because finishLoad may drop them and leave the file to be decoded
    // again.
    playPath = file;
    return this;
}

void OALSound::finishLoad(BufferAt when)
{
    if (!samples)
        return;
    // The samples stay owned here, and getBuffer() uses them before it considers playPath.
    if (when == BufferAt::FIRST_PLAY) {
        keepFormat(*samples);
        return;
    }
    std::unique_ptr<DecodedSound> sound(samples);
    samples = nullptr;
    // The local owner frees the samples on return, while playPath stays set so that getBuffer()
    // reads the file again.
    if (when == BufferAt::FIRST_PLAY_DECODED_AGAIN) {
        keepFormat(*sound);
        return;
    }
    // Without this, a later getBuffer() would decode the file again and replace the id of the
    // buffer made here.
    playPath.clear();
    makeBuffer(*sound);
}

uint32_t OALSound::getBuffer()
{
    if (samples) {
        const std::unique_ptr<DecodedSound> sound(samples);
        samples = nullptr;
        playPath.clear();
        makeBuffer(*sound);
    } else if (!playPath.empty()) {
        const std::string file = std::move(playPath);
        // Cleared before decoding, so a file that now fails is tried and reported once, and later
        // calls return 0 without touching it.
        playPath.clear();
        DecodedSound sound;
        // A file that changed since its load plays as it is now, or stays silent.
        if (decode(file, sound))
            makeBuffer(sound);
    }
    return buffer;
}

void OALSound::dealloc()
{
    // Non-null when the sound dies before finishLoad or a first play has taken the samples.
    delete samples;
    samples = nullptr;
    if (buffer != 0 && device) {
        device->deleteBuffer(buffer);
        device->takeError();
    }
    YObject::dealloc();
}
