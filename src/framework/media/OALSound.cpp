#include "framework/media/OALSound.h"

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
    if (buffer == 0)
        return;
    format = sound.format;
    size = uint32_t(sound.samples.size());
    frequency = sound.frequency;
    device->bufferData(buffer, format, sound.samples.data(), size, frequency);
    device->takeError();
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
    format = sound.format;
    size = uint32_t(sound.samples.size());
    frequency = sound.frequency;
    playPath = file;
    return this;
}

uint32_t OALSound::getBuffer()
{
    if (!playPath.empty()) {
        const std::string file = std::move(playPath);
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
    if (buffer != 0 && device) {
        device->deleteBuffer(buffer);
        device->takeError();
    }
    YObject::dealloc();
}
