/*
 * Plays sounds through a fixed table of channels, each pairing a device source with the buffer
 * attached to it. play sends music to its own channel and looks for a free one for an effect; the
 * stop methods detach buffers, which frees channels for later sounds. The sources are made once,
 * either in init or by the first sound that needs them, so code that reads a source's state must
 * come after makeSources or check sourcesMade. Once noAudio is set, playback, stopping and volume
 * calls return without touching the device.
 */
#include "framework/media/SoundMgrImpl.h"

#include <chrono>
#include <thread>

#include "framework/ResourceLookup.h"
#include "framework/media/OALSound.h"

namespace {
const int MUSIC_CHANNEL = 0;
const int FIRST_EFFECT_CHANNEL = 1;
const int LAST_CHANNEL = SoundMgrImpl::MAX_SOUND_SOURCES - 1;
// A further sound kind of the catalogue, played as an effect.
const int RES_TYPE_SOUND_OTHER = 4;
} // namespace

bool SoundMgrImpl::isEffectType(int type)
{
    return type == RES_TYPE_SOUND || type == RES_TYPE_SOUND_OTHER;
}

// userData is the SoundMgrImpl that init registered, so that object has to outlive its
// registration with the session. States other than 0 and 1 are ignored.
void interruptionListener(void* userData, uint32_t state)
{
    SoundMgrImpl* impl = static_cast<SoundMgrImpl*>(userData);
    if (state == 1)
        impl->suspend();
    else if (state == 0)
        impl->resume();
}

int SoundMgrImpl::resourceType(int id)
{
    return resourceMgr ? resourceMgr->getResourceEntry(id).type : -1;
}

OALSound* SoundMgrImpl::soundFor(int id)
{
    if (!resourceMgr)
        return nullptr;
    // A catalogue that names something else under a sound id must not be played as a sound.
    return dynamic_cast<OALSound*>(resourceMgr->getResource(id));
}

SoundMgrImpl* SoundMgrImpl::init()
{
    sourceX = 0;
    sourceY = -70;
    device = audio::AudioDevice::shared();
    session = audio::AudioSession::shared();
    // The calls run in this order and the first refusal skips the rest, leaving the object silent:
    // no device is opened and no sources are made.
    if (!session->initialize(interruptionListener, this) || !session->setAmbientCategory() || !session->setActive(true))
        noAudio = true;
    sourcesMade = false;
    // Opening the device takes milliseconds: it goes on beside the launch rather than before the
    // first frame.
    if (!noAudio && !device->openInBackground())
        makeSources();
    suspended = false;
    return this;
}

void SoundMgrImpl::initOpenAL()
{
    deviceOpen = device->open();
}

// Called on each path that starts a sound; the flag makes repeated calls cheap and keeps a second
// set of sources from being generated. Opening comes first because the sources belong to the
// opened device.
void SoundMgrImpl::makeSources()
{
    if (sourcesMade)
        return;
    initOpenAL();
    initSources();
}

void SoundMgrImpl::initSources()
{
    sourcesMade = true;
    for (Channel& c : channels) {
        c.source = device->genSource();
        device->setSourcePosition(c.source, sourceX, sourceY, 25);
        device->setSourceReferenceDistance(c.source, 50);
    }
    device->takeError();
}

void SoundMgrImpl::play(int id, int loop, float volume)
{
    const int type = resourceType(id);
    if (noAudio)
        return;
    // Has to precede the state query below, which reads the music channel's source.
    makeSources();
    if (type == RES_TYPE_MUSIC) {
        // A new music does not replace one that is playing, nor sound over another application's.
        if (device->sourceState(channels[MUSIC_CHANNEL].source) == audio::SourceState::Playing)
            return;
        if (isExternalAudioPlaying())
            return;
        playSoundAtChannelLooped(id, MUSIC_CHANNEL, true, volume);
    } else if (isEffectType(type)) {
        OALSound* sound = soundFor(id);
        if (!sound)
            return;
        // playSoundInChannelRange reads the loop setting from the sound object, so it must be set
        // before that call. Loop values 1 and -1 repeat, 0 plays once.
        sound->setLooping(loop > 0 || loop == -1);
        playSoundInChannelRange(id, FIRST_EFFECT_CHANNEL, LAST_CHANNEL, volume);
    }
}

// Picks a channel in three passes, each running only while none is chosen, so the cheapest choice
// wins. If channel 1 is playing this buffer, channel 2 is empty and channel 3 has finished this
// buffer, channel 3 is taken. Paused channels are not Stopped and are left alone. The range is
// clipped to the table first.
void SoundMgrImpl::playSoundInChannelRange(int id, int first, int last, float volume)
{
    OALSound* sound = soundFor(id);
    if (noAudio || !sound || sound->getBuffer() == 0)
        return;
    makeSources();
    if (first < 0)
        first = 0;
    if (last > LAST_CHANNEL)
        last = LAST_CHANNEL;
    const uint32_t buffer = sound->getBuffer();

    int chosen = -1;
    // The same sound's channel, once it has finished: nothing to attach.
    for (int i = first; i <= last && chosen < 0; ++i) {
        if (channels[i].buffer == buffer && device->sourceState(channels[i].source) == audio::SourceState::Stopped)
            chosen = i;
    }
    // A channel never used, then any finished one.
    for (int i = first; i <= last && chosen < 0; ++i) {
        if (channels[i].buffer == 0)
            chosen = i;
    }
    for (int i = first; i <= last && chosen < 0; ++i) {
        if (device->sourceState(channels[i].source) == audio::SourceState::Stopped)
            chosen = i;
    }
    if (chosen < 0)
        return; // every channel busy: the effect is dropped

    Channel& c = channels[chosen];
    // A channel from the first pass already holds the buffer. The other passes give an empty or
    // stopped channel, which matters because OpenAL refuses a new buffer on a source that is
    // playing or paused.
    if (c.buffer != buffer) {
        device->setSourceBuffer(c.source, buffer);
        c.buffer = buffer;
    }
    c.volume = volume;
    device->setSourceLooping(c.source, sound->isLooping());
    device->setSourceGain(c.source, volume);
    device->playSource(c.source);
    device->takeError();
}

void SoundMgrImpl::playSoundAtChannelLooped(int id, int channel, bool looped, float volume)
{
    OALSound* sound = soundFor(id);
    if (noAudio || !sound || sound->getBuffer() == 0 || channel < 0 || channel > LAST_CHANNEL)
        return;
    makeSources();
    sound->setLooping(looped);
    Channel& c = channels[channel];
    // The source may still be playing or paused, and OpenAL would then refuse the buffer set
    // below.
    if (c.buffer != 0)
        device->stopSource(c.source);
    device->setSourceBuffer(c.source, sound->getBuffer());
    c.buffer = sound->getBuffer();
    c.volume = volume;
    device->setSourceLooping(c.source, looped);
    device->setSourceGain(c.source, volume);
    device->playSource(c.source);
    device->takeError();
}

// Music ignores count, as it has a single channel. For effects, a count of 0 or below -1 does
// nothing, and paused or finished instances are neither stopped nor counted.
void SoundMgrImpl::stop(int id, int count)
{
    if (noAudio)
        return;
    const int type = resourceType(id);
    if (type == RES_TYPE_MUSIC) {
        stopChannel(MUSIC_CHANNEL);
        return;
    }
    OALSound* sound = soundFor(id);
    if (!isEffectType(type) || !sound || sound->getBuffer() == 0 || count == 0 || count < -1)
        return;
    int stopped = 0;
    for (int i = 0; i <= LAST_CHANNEL; ++i) {
        if (channels[i].buffer == sound->getBuffer() &&
            device->sourceState(channels[i].source) == audio::SourceState::Playing) {
            stopChannel(i);
            // With count 2 and three instances playing, the two on the lowest channels stop. A
            // count of -1 never equals the rising total, so the loop runs to the end.
            if (++stopped == count)
                break;
        }
    }
}

void SoundMgrImpl::stopChannel(int channel)
{
    if (noAudio || channel < 0 || channel > LAST_CHANNEL)
        return;
    Channel& c = channels[channel];
    if (c.buffer == 0)
        return;
    device->stopSource(c.source);
    // Detaching comes after the stop, as OpenAL requires. Buffer 0 then marks the channel as free,
    // which playSoundInChannelRange looks for in its second pass.
    device->setSourceBuffer(c.source, 0);
    c.buffer = 0;
    device->takeError();
}

void SoundMgrImpl::stopMusic()
{
    stopChannel(MUSIC_CHANNEL);
}

void SoundMgrImpl::stopAllSounds()
{
    for (int i = 0; i <= LAST_CHANNEL; ++i)
        stopChannel(i);
}

void SoundMgrImpl::stopAllEffects()
{
    for (int i = FIRST_EFFECT_CHANNEL; i <= LAST_CHANNEL; ++i)
        stopChannel(i);
}

void SoundMgrImpl::pause()
{
    switchChannels(audio::SourceState::Playing, &audio::AudioDevice::pauseSource);
}

void SoundMgrImpl::unpause()
{
    switchChannels(audio::SourceState::Paused, &audio::AudioDevice::playSource);
}

// One loop serves pause and unpause through a pointer to the device method. Testing the state
// first matters most for unpause: playSource on a finished source would start it again from the
// beginning, while a paused one continues where it was.
void SoundMgrImpl::switchChannels(audio::SourceState from, void (audio::AudioDevice::*action)(uint32_t))
{
    if (noAudio || !sourcesMade)
        return;
    for (Channel& c : channels) {
        if (device->sourceState(c.source) == from)
            (device->*action)(c.source);
    }
    device->takeError();
}

void SoundMgrImpl::setVolume(int id, float volume)
{
    OALSound* sound = soundFor(id);
    if (noAudio || !sound || sound->getBuffer() == 0)
        return;
    for (Channel& c : channels) {
        // The state test leaves a finished channel alone even though it still holds the buffer;
        // playSoundInChannelRange gives it a new gain when it is reused.
        if (c.buffer == sound->getBuffer() && device->sourceState(c.source) == audio::SourceState::Playing) {
            c.volume = volume;
            device->setSourceGain(c.source, volume);
        }
    }
    device->takeError();
}

void SoundMgrImpl::suspend()
{
    // Both the interruption listener and SoundMgr can call this. The flag makes a repeated suspend
    // harmless, and a single resume undoes it.
    if (suspended)
        return;
    suspended = true;
    session->setActive(false);
    device->suspendContext();
}

void SoundMgrImpl::resume()
{
    if (!suspended)
        return;
    suspended = false;
    session->setAmbientCategory();
    if (!session->setActive(true)) {
        // The session can refuse right after an interruption; one more try a moment later.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        session->setActive(false);
        session->setActive(true);
    }
    // The context restarts after the session has been activated, the reverse of the order in
    // suspend, and it does so whatever the second try returned.
    device->resumeContext();
    // Another application may have begun playing during the suspension; the music gives way to it,
    // while effects carry on.
    if (isExternalAudioPlaying())
        stopChannel(MUSIC_CHANNEL);
}

bool SoundMgrImpl::isExternalAudioPlaying()
{
    return session->isOtherAudioPlaying();
}
