/*
 * Loads OpenAL at run time into a table of function pointers and plays sound through one device
 * and one context. Nearly every call on a buffer, source or error goes through ready(), which
 * opens the device on first use and makes its context current. Opening is tried once, either there
 * or on a background thread, and after a failure the calls do nothing or return neutral values, so
 * the game runs silently. mutex_ covers the opening, the closing and the list of sources. A
 * loopback device skips the opening, because its handles are put in place when it is created.
 */
#include "platform/audio/OpenALDevice.h"

// The library is opened when the device first is: only the pointer types of its entry points.
#define AL_NO_PROTOTYPES
#define ALC_NO_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <system_error>

#include "platform/host/FirstFrame.h"
#include "platform/system/LoadedLibrary.h"

namespace audio {

namespace {

// OpenAL and the sound servers' libraries behind it (PulseAudio, ALSA, D-Bus, codecs) are loaded
// with the device, after the first frame, rather than linked and relocated before main.
#define WUMPET_OPENAL_FUNCTIONS(F) \
    F(LPALBUFFERDATA, alBufferData) \
    F(LPALDELETEBUFFERS, alDeleteBuffers) \
    F(LPALGENBUFFERS, alGenBuffers) \
    F(LPALGENSOURCES, alGenSources) \
    F(LPALGETERROR, alGetError) \
    F(LPALGETSOURCEI, alGetSourcei) \
    F(LPALSOURCE3F, alSource3f) \
    F(LPALSOURCEPAUSE, alSourcePause) \
    F(LPALSOURCEPLAY, alSourcePlay) \
    F(LPALSOURCESTOP, alSourceStop) \
    F(LPALSOURCEF, alSourcef) \
    F(LPALSOURCEI, alSourcei) \
    F(LPALCCLOSEDEVICE, alcCloseDevice) \
    F(LPALCCREATECONTEXT, alcCreateContext) \
    F(LPALCDESTROYCONTEXT, alcDestroyContext) \
    F(LPALCGETCURRENTCONTEXT, alcGetCurrentContext) \
    F(LPALCGETPROCADDRESS, alcGetProcAddress) \
    F(LPALCISEXTENSIONPRESENT, alcIsExtensionPresent) \
    F(LPALCMAKECONTEXTCURRENT, alcMakeContextCurrent) \
    F(LPALCOPENDEVICE, alcOpenDevice) \
    F(LPALCPROCESSCONTEXT, alcProcessContext) \
    F(LPALCSUSPENDCONTEXT, alcSuspendContext)

// Holds one pointer per entry of the function list. Each member carries the exact exported name of
// its function, because loadLibrary looks the symbol up by the member's name.
struct OpenALApi {
#define WUMPET_OPENAL_SLOT(type, name) type name = nullptr;
    WUMPET_OPENAL_FUNCTIONS(WUMPET_OPENAL_SLOT)
#undef WUMPET_OPENAL_SLOT
};

const char* const kLibraryFile = "libopenal.so.1";

// Fills the table by expanding the list into one lookup per function. The first missing symbol
// ends it with false, so a table that loaded successfully has no null entries and callers need not
// check single pointers.
bool loadLibrary(OpenALApi& api, const std::string& fileName)
{
    void* handle = platform::system::openLibrary(fileName.c_str());
    if (!handle)
        return false;
#define WUMPET_OPENAL_FIND(type, name)                                                       \
    if (!platform::system::findFunction(handle, api.name, #name))                            \
        return false;
    WUMPET_OPENAL_FUNCTIONS(WUMPET_OPENAL_FIND)
#undef WUMPET_OPENAL_FIND
    return true;
}

// The table of `fileName` once every entry point is there, else null; each file is tried once.
const OpenALApi* library(const std::string& fileName)
{
    return platform::system::loadOnce<OpenALApi>(fileName, loadLibrary);
}

} // namespace

// The OpenAL state kept out of the header. A non-null context means the device is usable, and api
// and device are then set too. suspended is atomic because ready() and takeError() read it without
// holding mutex_.
struct OpenALDevice::Handles {
    const OpenALApi* api = nullptr; // set once the device opens
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::atomic<bool> suspended{false};
};

OpenALDevice::OpenALDevice() : OpenALDevice(kLibraryFile) {}

// Only stores the name and allocates empty handles; no library is loaded until open() runs.
OpenALDevice::OpenALDevice(std::string libraryFile) : libraryFile_(std::move(libraryFile)), al_(new Handles) {}

OpenALDevice::~OpenALDevice()
{
    close();
}

// Ends the output for good. The background opener is joined before the lock is taken, since its
// open() needs the same mutex and joining it under the lock would deadlock.
void OpenALDevice::close()
{
    finishOpening();
    std::lock_guard<std::mutex> lock(mutex_);
    // With this set, a later open() skips its attempt and just reports the null context, so the
    // device stays closed even if it was never opened before.
    tried_ = true;
    if (al_->context) {
        // OpenAL does not let a current context be destroyed, so it is released first; a context
        // belonging to another device is left current.
        if (al_->api->alcGetCurrentContext() == al_->context)
            al_->api->alcMakeContextCurrent(nullptr);
        al_->api->alcDestroyContext(al_->context);
        al_->context = nullptr;
    }
    // The device goes after its context, because OpenAL refuses to close a device that still has
    // contexts.
    if (al_->device) {
        al_->api->alcCloseDevice(al_->device);
        al_->device = nullptr;
    }
}

// Builds a device around a loopback handle. Each failing step undoes the earlier ones and returns
// null, and the object is created only when the context is current and both extension functions
// were found.
std::unique_ptr<OpenALDevice> OpenALDevice::createLoopback(int frequency)
{
    const OpenALApi* api = library(kLibraryFile);
    if (!api || !api->alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return nullptr;
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(api->alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(api->alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !render)
        return nullptr;
    ALCdevice* device = openLoopback(nullptr);
    if (!device)
        return nullptr;
    // Pairs of attribute and value, ended by 0. Stereo and 16-bit samples must match what
    // renderStereo16 promises its caller.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, frequency, 0};
    ALCcontext* context = api->alcCreateContext(device, attributes);
    if (!context || !api->alcMakeContextCurrent(context)) {
        if (context)
            api->alcDestroyContext(context);
        api->alcCloseDevice(device);
        return nullptr;
    }
    std::unique_ptr<OpenALDevice> result(new OpenALDevice());
    result->al_->api = api;
    result->al_->device = device;
    result->al_->context = context;
    result->al_->renderSamples = render;
    result->loopback_ = true;
    // Marks the opening as done, so open() returns true for this context instead of replacing it
    // with the system's output.
    result->tried_ = true;
    return result;
}

// Each frame is two 16-bit samples, so 512 frames need room for 1024 values, or 2048 bytes, in
// out. A negative count is refused; zero succeeds.
bool OpenALDevice::renderStereo16(int16_t* out, int frameCount)
{
    if (!loopback_ || frameCount < 0)
        return false;
    al_->renderSamples(al_->device, out, frameCount);
    return true;
}

// Holds the mutex for the whole attempt, so a caller arriving while the background thread is
// opening waits and then sees the result. Later calls only report whether a context exists.
bool OpenALDevice::open()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!tried_) {
        // Set before the attempt, so that a failure is remembered and its message printed once
        // rather than at every sound call.
        tried_ = true;
        al_->api = library(libraryFile_);
        al_->device = al_->api ? al_->api->alcOpenDevice(nullptr) : nullptr;
        if (!al_->device) {
            std::fprintf(stderr, "audio: no sound device; playing silently\n");
            return false;
        }
        // The game uses no effect slots: without auxiliary sends each of the context's voices is
        // smaller.
        const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
        al_->context = al_->api->alcCreateContext(al_->device, attributes);
        if (!al_->context || !al_->api->alcMakeContextCurrent(al_->context)) {
            std::fprintf(stderr, "audio: the sound device refused a context; playing silently\n");
            // Reached both when no context was created and when one could not be made current;
            // only the second case has something to destroy.
            if (al_->context)
                al_->api->alcDestroyContext(al_->context);
            // Clearing both handles makes open() and isOpen() report false and keeps close() from
            // releasing them a second time.
            al_->context = nullptr;
            al_->api->alcCloseDevice(al_->device);
            al_->device = nullptr;
            return false;
        }
    }
    return al_->context != nullptr;
}

// True means an opening was scheduled or started, not that it succeeded. False means one was
// already tried or is under way, or that no thread could be started.
bool OpenALDevice::openInBackground()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (tried_ || opener_.joinable())
            return false;
    }
    // The device's megabytes and milliseconds are of no use to a player's first frame: it opens
    // once that frame is shown (or the main thread waits for a batch before it), or at its first
    // use before then. (The shared device this is asked of lives as long as the process.)
    if (platform::decodingDeferred()) {
        // When called back, the function checks tried_ again, so a device that was opened by its
        // first use in the meantime is not opened twice.
        platform::afterFirstFrame([this] { openInBackground(); });
        return true;
    }
    // Starting a thread throws when the system has no resources for it. tried_ is still false
    // then, so the first use opens the device on the caller's thread.
    try {
        opener_ = std::thread([this] { open(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

// Waits without holding mutex_, which the opener needs. After the join the thread is no longer
// joinable, so calling this again does nothing.
void OpenALDevice::finishOpening()
{
    if (opener_.joinable())
        opener_.join();
}

// Unlike open(), this never starts an opening, but it does wait for one in progress.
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
    // While suspended the context has deliberately been taken away, so it must not be made current
    // again here.
    if (!al_->suspended && al_->api->alcGetCurrentContext() != al_->context)
        al_->api->alcMakeContextCurrent(al_->context);
    return true;
}

// Returns 0 without a device and also when OpenAL creates nothing, since name is left at 0;
// deleteBuffer ignores that value.
uint32_t OpenALDevice::genBuffer()
{
    if (!ready())
        return 0;
    ALuint name = 0;
    al_->api->alGenBuffers(1, &name);
    return name;
}

void OpenALDevice::deleteBuffer(uint32_t buffer)
{
    if (buffer == 0 || !ready())
        return;
    // A buffer still attached to a source cannot be deleted: let go of it first.
    std::vector<uint32_t> sources;
    {
        // Works on a copy so that the mutex is not held during the OpenAL calls below.
        std::lock_guard<std::mutex> lock(mutex_);
        sources = sources_;
    }
    for (uint32_t source : sources) {
        ALint attached = 0;
        al_->api->alGetSourcei(source, AL_BUFFER, &attached);
        if (static_cast<uint32_t>(attached) == buffer) {
            // OpenAL rejects a buffer change on a playing or paused source, so the source is
            // stopped before the buffer is detached.
            al_->api->alSourceStop(source);
            al_->api->alSourcei(source, AL_BUFFER, 0);
        }
    }
    ALuint name = buffer;
    al_->api->alDeleteBuffers(1, &name);
}

// size counts bytes. format is handed on unconverted, so the values of AudioFormat have to be
// OpenAL's own format codes.
void OpenALDevice::bufferData(uint32_t buffer, AudioFormat format, const void* data, uint32_t size,
                              int32_t frequency)
{
    if (!ready())
        return;
    al_->api->alBufferData(buffer, format, data, static_cast<ALsizei>(size), frequency);
}

uint32_t OpenALDevice::genSource()
{
    if (!ready())
        return 0;
    ALuint name = 0;
    al_->api->alGenSources(1, &name);
    // Only real names are recorded; deleteBuffer searches this list for sources that still hold a
    // buffer.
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
    al_->api->alSource3f(source, AL_POSITION, x, y, z);
}

void OpenALDevice::setSourceReferenceDistance(uint32_t source, float distance)
{
    if (!ready())
        return;
    al_->api->alSourcef(source, AL_REFERENCE_DISTANCE, distance);
}

// Buffer 0 detaches the current one. OpenAL accepts the change only on a source that is neither
// playing nor paused.
void OpenALDevice::setSourceBuffer(uint32_t source, uint32_t buffer)
{
    if (!ready())
        return;
    al_->api->alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
}

void OpenALDevice::setSourceLooping(uint32_t source, bool looping)
{
    if (!ready())
        return;
    al_->api->alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

void OpenALDevice::setSourceGain(uint32_t source, float gain)
{
    if (!ready())
        return;
    al_->api->alSourcef(source, AL_GAIN, gain);
}

// A paused source continues where it was; one that is already playing starts again from the
// beginning.
void OpenALDevice::playSource(uint32_t source)
{
    if (!ready())
        return;
    al_->api->alSourcePlay(source);
}

void OpenALDevice::stopSource(uint32_t source)
{
    if (!ready())
        return;
    al_->api->alSourceStop(source);
}

void OpenALDevice::pauseSource(uint32_t source)
{
    if (!ready())
        return;
    al_->api->alSourcePause(source);
}

// Without a device the answer is Initial, so code waiting for a sound to end does not see it as
// playing. A failed query also gives Initial, the starting value of state.
SourceState OpenALDevice::sourceState(uint32_t source)
{
    if (!ready())
        return SourceState::Initial;
    ALint state = AL_INITIAL;
    al_->api->alGetSourcei(source, AL_SOURCE_STATE, &state);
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

// Reading the error also clears it in OpenAL. A suspended device has no current context to ask, so
// it reports no error.
int32_t OpenALDevice::takeError()
{
    if (!ready() || al_->suspended)
        return AUDIO_NO_ERROR;
    return al_->api->alGetError();
}

// Uses open() rather than ready(), which could make the context current just before it is
// released. The flag is set first, so that a ready() that sees it leaves the context alone.
void OpenALDevice::suspendContext()
{
    if (!open())
        return;
    al_->suspended = true;
    al_->api->alcMakeContextCurrent(nullptr);
    al_->api->alcSuspendContext(al_->context);
}

// Clears the flag so that ready() manages the current context again, then restores the context and
// lets its processing continue.
void OpenALDevice::resumeContext()
{
    if (!open())
        return;
    al_->suspended = false;
    al_->api->alcMakeContextCurrent(al_->context);
    al_->api->alcProcessContext(al_->context);
}

} // namespace audio
