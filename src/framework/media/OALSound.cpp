#include "framework/media/OALSound.h"

#include <string>

#include "framework/ProblemReport.h"
#include "framework/YString.h"
#include "framework/media/SoundFileDecoder.h"
#include "platform/audio/CafFile.h"

OALSound* OALSound::initWithPath(YString* path)
{
    const std::string file = path ? path->asUtf8() : std::string();
    audio::CafFile caf;
    DecodedSound sound;
    std::string reason;
    if (!caf.open(file))
        reason = caf.error();
    else if (!decodeSoundFile(caf, sound, reason) && reason.empty())
        reason = "cannot be decoded";
    if (!reason.empty()) {
        reportProblem("sound " + file + " (silent)", reason);
        return this;
    }
    decoded = true;

    device = audio::AudioDevice::shared();
    buffer = device->genBuffer();
    device->takeError();
    if (buffer == 0)
        return this;
    format = sound.format;
    size = uint32_t(sound.samples.size());
    frequency = sound.frequency;
    device->bufferData(buffer, format, sound.samples.data(), size, frequency);
    device->takeError();
    return this;
}

void OALSound::dealloc()
{
    if (buffer != 0 && device) {
        device->deleteBuffer(buffer);
        device->takeError();
    }
    YObject::dealloc();
}
