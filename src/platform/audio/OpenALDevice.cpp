#include "platform/audio/OpenALDevice.h"

// The library is opened when the device first is: only the pointer types of its entry points.
#define AL_NO_PROTOTYPES
#define ALC_NO_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <atomic>
#include <cstdio>
#include <system_error>

#include "platform/host/FirstFrame.h"
#include "platform/system/LoadedLibrary.h"

namespace audio {

namespace {

// OpenAL and the sound servers' libraries behind it (PulseAudio, ALSA, D-Bus, codecs) are loaded
// with the device, after the first frame, rather than linked and relocated before main.
LPALBUFFERDATA alBufferData = nullptr;
LPALDELETEBUFFERS alDeleteBuffers = nullptr;
LPALGENBUFFERS alGenBuffers = nullptr;
LPALGENSOURCES alGenSources = nullptr;
LPALGETERROR alGetError = nullptr;
LPALGETSOURCEI alGetSourcei = nullptr;
LPALSOURCE3F alSource3f = nullptr;
LPALSOURCEPAUSE alSourcePause = nullptr;
LPALSOURCEPLAY alSourcePlay = nullptr;
LPALSOURCESTOP alSourceStop = nullptr;
LPALSOURCEF alSourcef = nullptr;
LPALSOURCEI alSourcei = nullptr;
LPALCCLOSEDEVICE alcCloseDevice = nullptr;
LPALCCREATECONTEXT alcCreateContext = nullptr;
LPALCDESTROYCONTEXT alcDestroyContext = nullptr;
LPALCGETCURRENTCONTEXT alcGetCurrentContext = nullptr;
LPALCGETPROCADDRESS alcGetProcAddress = nullptr;
LPALCISEXTENSIONPRESENT alcIsExtensionPresent = nullptr;
LPALCMAKECONTEXTCURRENT alcMakeContextCurrent = nullptr;
LPALCOPENDEVICE alcOpenDevice = nullptr;
LPALCPROCESSCONTEXT alcProcessContext = nullptr;
LPALCSUSPENDCONTEXT alcSuspendContext = nullptr;

bool loadLibrary()
{
    void* handle = platform::system::openLibrary("libopenal.so.1");
    if (!handle)
        return false;
    auto find = [handle](auto& slot, const char* symbol) { return platform::system::findFunction(handle, slot, symbol); };
    return find(alBufferData, "alBufferData") &&
           find(alDeleteBuffers, "alDeleteBuffers") &&
           find(alGenBuffers, "alGenBuffers") &&
           find(alGenSources, "alGenSources") &&
           find(alGetError, "alGetError") &&
           find(alGetSourcei, "alGetSourcei") &&
           find(alSource3f, "alSource3f") &&
           find(alSourcePause, "alSourcePause") &&
           find(alSourcePlay, "alSourcePlay") &&
           find(alSourceStop, "alSourceStop") &&
           find(alSourcef, "alSourcef") &&
           find(alSourcei, "alSourcei") &&
           find(alcCloseDevice, "alcCloseDevice") &&
           find(alcCreateContext, "alcCreateContext") &&
           find(alcDestroyContext, "alcDestroyContext") &&
           find(alcGetCurrentContext, "alcGetCurrentContext") &&
           find(alcGetProcAddress, "alcGetProcAddress") &&
           find(alcIsExtensionPresent, "alcIsExtensionPresent") &&
           find(alcMakeContextCurrent, "alcMakeContextCurrent") &&
           find(alcOpenDevice, "alcOpenDevice") &&
           find(alcProcessContext, "alcProcessContext") &&
           find(alcSuspendContext, "alcSuspendContext");
}

// True once every entry point is there; tried once.
bool libraryLoaded()
{
    static const bool loaded = loadLibrary();
    return loaded;
}

} // namespace

struct OpenALDevice::Handles {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::atomic<bool> suspended{false};
};

OpenALDevice::OpenALDevice() : al_(new Handles) {}

OpenALDevice::~OpenALDevice()
{
    close();
}

void OpenALDevice::close()
{
    finishOpening();
    std::lock_guard<std::mutex> lock(mutex_);
    tried_ = true;
    if (al_->context) {
        if (alcGetCurrentContext() == al_->context)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(al_->context);
        al_->context = nullptr;
    }
    if (al_->device) {
        alcCloseDevice(al_->device);
        al_->device = nullptr;
    }
}

std::unique_ptr<OpenALDevice> OpenALDevice::createLoopback(int frequency)
{
    if (!libraryLoaded() || !alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return nullptr;
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !render)
        return nullptr;
    ALCdevice* device = openLoopback(nullptr);
    if (!device)
        return nullptr;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, frequency, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    std::unique_ptr<OpenALDevice> result(new OpenALDevice());
    result->al_->device = device;
    result->al_->context = context;
    result->al_->renderSamples = render;
    result->loopback_ = true;
    result->tried_ = true;
    return result;
}

bool OpenALDevice::renderStereo16(int16_t* out, int frameCount)
{
    if (!loopback_ || frameCount < 0)
        return false;
    al_->renderSamples(al_->device, out, frameCount);
    return true;
}

bool OpenALDevice::open()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!tried_) {
        tried_ = true;
        al_->device = libraryLoaded() ? alcOpenDevice(nullptr) : nullptr;
        if (!al_->device) {
            std::fprintf(stderr, "audio: no sound device; playing silently\n");
            return false;
        }
        // The game uses no effect slots: without auxiliary sends each of the context's voices is
        // smaller.
        const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
        al_->context = alcCreateContext(al_->device, attributes);
        if (!al_->context || !alcMakeContextCurrent(al_->context)) {
            std::fprintf(stderr, "audio: the sound device refused a context; playing silently\n");
            if (al_->context)
                alcDestroyContext(al_->context);
            al_->context = nullptr;
            alcCloseDevice(al_->device);
            al_->device = nullptr;
            return false;
        }
    }
    return al_->context != nullptr;
}

bool OpenALDevice::openInBackground()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (tried_ || opener_.joinable())
            return false;
    }
    // The device's megabytes and milliseconds are of no use to a player's first frame: it opens
    // once that frame is shown, or at its first use before then. (The shared device this is asked
    // of lives as long as the process.)
    if (platform::decodingHeld()) {
        platform::afterFirstFrame([this] { openInBackground(); });
        return true;
    }
    try {
        opener_ = std::thread([this] { open(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void OpenALDevice::finishOpening()
{
    if (opener_.joinable())
        opener_.join();
}

bool OpenALDevice::isOpen()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return al_->context != nullptr;
}

// Every call below goes through here: the device opens on first use, and a context another
// device made current in between (a test's loopback, say) is swapped back.
bool OpenALDevice::ready()
{
    if (!open())
        return false;
    if (!al_->suspended && alcGetCurrentContext() != al_->context)
        alcMakeContextCurrent(al_->context);
    return true;
}

uint32_t OpenALDevice::genBuffer()
{
    if (!ready())
        return 0;
    ALuint name = 0;
    alGenBuffers(1, &name);
    return name;
}

void OpenALDevice::deleteBuffer(uint32_t buffer)
{
    if (buffer == 0 || !ready())
        return;
    // A buffer still attached to a source cannot be deleted: let go of it first.
    std::vector<uint32_t> sources;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        sources = sources_;
    }
    for (uint32_t source : sources) {
        ALint attached = 0;
        alGetSourcei(source, AL_BUFFER, &attached);
        if (static_cast<uint32_t>(attached) == buffer) {
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
        }
    }
    ALuint name = buffer;
    alDeleteBuffers(1, &name);
}

void OpenALDevice::bufferData(uint32_t buffer, AudioFormat format, const void* data, uint32_t size,
                              int32_t frequency)
{
    if (!ready())
        return;
    alBufferData(buffer, format, data, static_cast<ALsizei>(size), frequency);
}

uint32_t OpenALDevice::genSource()
{
    if (!ready())
        return 0;
    ALuint name = 0;
    alGenSources(1, &name);
    if (name != 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        sources_.push_back(name);
    }
    return name;
}

void OpenALDevice::setSourcePosition(uint32_t source, float x, float y, float z)
{
    if (!ready())
        return;
    alSource3f(source, AL_POSITION, x, y, z);
}

void OpenALDevice::setSourceReferenceDistance(uint32_t source, float distance)
{
    if (!ready())
        return;
    alSourcef(source, AL_REFERENCE_DISTANCE, distance);
}

void OpenALDevice::setSourceBuffer(uint32_t source, uint32_t buffer)
{
    if (!ready())
        return;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
}

void OpenALDevice::setSourceLooping(uint32_t source, bool looping)
{
    if (!ready())
        return;
    alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

void OpenALDevice::setSourceGain(uint32_t source, float gain)
{
    if (!ready())
        return;
    alSourcef(source, AL_GAIN, gain);
}

void OpenALDevice::playSource(uint32_t source)
{
    if (!ready())
        return;
    alSourcePlay(source);
}

void OpenALDevice::stopSource(uint32_t source)
{
    if (!ready())
        return;
    alSourceStop(source);
}

void OpenALDevice::pauseSource(uint32_t source)
{
    if (!ready())
        return;
    alSourcePause(source);
}

SourceState OpenALDevice::sourceState(uint32_t source)
{
    if (!ready())
        return SourceState::Initial;
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    switch (state) {
    case AL_PLAYING:
        return SourceState::Playing;
    case AL_PAUSED:
        return SourceState::Paused;
    case AL_STOPPED:
        return SourceState::Stopped;
    default:
        return SourceState::Initial;
    }
}

int32_t OpenALDevice::takeError()
{
    if (!ready() || al_->suspended)
        return AUDIO_NO_ERROR;
    return alGetError();
}

void OpenALDevice::suspendContext()
{
    if (!open())
        return;
    al_->suspended = true;
    alcMakeContextCurrent(nullptr);
    alcSuspendContext(al_->context);
}

void OpenALDevice::resumeContext()
{
    if (!open())
        return;
    al_->suspended = false;
    alcMakeContextCurrent(al_->context);
    alcProcessContext(al_->context);
}

} // namespace audio
