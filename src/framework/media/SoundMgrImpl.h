#pragma once
// The platform side of the sound manager: the audio session, the output device and a fixed table
// of channels, each an audio source. Channel 0 plays the music, channels 1 to 35 the effects.
// Main thread only. The sources are kept for the life of the process.
#include <cstdint>

#include "framework/YObject.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSession.h"

class OALSound;

class SoundMgrImpl : public YObject {
public:
    Y_OBJECT_ALLOC(SoundMgrImpl)

    static const int MAX_SOUND_SOURCES = 36;

    struct Channel {
        uint32_t source;
        uint32_t buffer; // the buffer attached to the source, 0 when none
        float volume;
    };

    SoundMgrImpl* init() override;
    void initOpenAL();
    void initSources();

    void play(int id, int loop, float volume);
    void playSoundInChannelRange(int id, int first, int last, float volume);
    void playSoundAtChannelLooped(int id, int channel, bool looped, float volume);
    void stop(int id, int count);
    void stopChannel(int channel);
    void stopMusic();
    void stopAllSounds();
    void stopAllEffects();
    void pause();
    void unpause();
    void setVolume(int id, float volume);
    void suspend();
    void resume();
    bool isExternalAudioPlaying();

    // The catalogue type of a resource id, -1 without a resource manager.
    static int resourceType(int id);
    // Sound effects (2) and the further kind played like them (4); music is RES_TYPE_MUSIC.
    static bool isEffectType(int type);
    // The loaded sound of an id, or null.
    static OALSound* soundFor(int id);

    const Channel& channel(int index) const { return channels[index]; }
    bool isNoAudio() const { return noAudio; }
    // From here on nothing reaches the audio device: for a forked copy of the process (the level
    // solver's workers), which has none of the device's threads and may find its locks held.
    void goSilent() { noAudio = true; }
    bool isSuspended() const { return suspended; }

private:
    // The channels' sources, made at the first sound when the device opens in the background.
    void makeSources();
    // Applies action to every channel whose source is in state `from`.
    void switchChannels(audio::SourceState from, void (audio::AudioDevice::*action)(uint32_t));

    audio::AudioDevice* device;
    audio::AudioSession* session;
    bool deviceOpen;
    bool sourcesMade;
    Channel channels[MAX_SOUND_SOURCES];
    float sourceX;
    float sourceY;
    bool noAudio;
    bool suspended;
};

// Given to the audio session: state 1 (an interruption begins) suspends, 0 resumes.
void interruptionListener(void* userData, uint32_t state);
