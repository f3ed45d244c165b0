#pragma once
// The sound manager the game calls: plays and stops sounds by resource id (the catalogue type says
// music or effect) and keeps the player's audio switches, stored under "AUDIO_STATE".
//
// The state's low 16 bits are AudioState bits; while all audio is off, the music and effect bits
// it had are parked in the high 16 bits, so switching audio back on restores them.
#include <cstdint>

#include "framework/YObject.h"

class SoundMgrImpl;
class YString;

enum AudioState {
    AUDIO_STATE_ALL = 1,
    AUDIO_STATE_MUSIC = 2,
    AUDIO_STATE_SOUNDS = 4, // effects; movies play with sound only while it is on
};

// "AUDIO_STATE"
extern YString* const PREFS_AUDIO_STATE_KEY;

class SoundMgr : public YObject {
public:
    Y_OBJECT_ALLOC(SoundMgr)

    // Sets up the platform side, then loads the stored state (which starts no music).
    SoundMgr* init() override;
    void dealloc() override;

    // Music (type 3) always loops on channel 0 at volume 1 and is remembered for when music is
    // switched back on; an effect loops when loop is above 0 or -1.
    virtual void play(int id, int loop, float volume);
    // Stops up to count playing instances (-1: all); a music id stops the music channel.
    virtual void stop(int id, int count);
    virtual void suspend();
    virtual void resume();
    virtual void pause();
    virtual void unpause();
    // Flips an AudioState bit, applies it, stores the state and saves the preferences.
    virtual void toggle(int bit);
    virtual void turnOn(int bit);
    virtual void turnOff(int bit);
    virtual bool isEnabled(int bits);
    virtual void stopAllSounds();
    virtual void stopAllEffects();
    virtual void stopMusic();
    // The gain of every playing instance of the sound.
    virtual void setVolume(int id, float volume);
    virtual void loadState();
    // Brings playback in line with the current value of one AudioState bit.
    virtual void updateForState(int bit);

    static int getDefaultState() { return AUDIO_STATE_ALL | AUDIO_STATE_MUSIC | AUDIO_STATE_SOUNDS; }

    SoundMgrImpl* getImpl() const { return impl; }
    uint32_t getState() const { return state; }
    int getLastMusicId() const { return lastMusicId; }
    bool isPaused() const { return paused; }

protected:
    SoundMgrImpl* impl;
    uint32_t state;
    int lastMusicId;
    bool paused;
};

// The process's sound manager, set by the application when it creates it (tests set their own).
extern SoundMgr* soundMgr;
