/*
 * Applies the player's audio switches and leaves the actual playback to SoundMgrImpl. A request to
 * play is checked against the state word before it is passed on, while stop, pause and volume
 * calls go straight through. toggle is where the switches change: it rewrites the state, brings
 * music, effects and movies in line through updateForState, and then saves the preferences.
 */
#include "framework/media/SoundMgr.h"

#include "framework/Preferences.h"
#include "framework/ResourceLookup.h"
#include "framework/YString.h"
#include "framework/media/MovieMgr.h"
#include "framework/media/SoundMgrImpl.h"

YString* const PREFS_AUDIO_STATE_KEY = YString::alloc()->initWithAscii("AUDIO_STATE", -1);

SoundMgr* soundMgr = nullptr;

namespace {
// Bits 1 to 15: the switches below "all".
const uint32_t SWITCH_BITS = 0xfffe;

void muteMovies(bool muted)
{
    if (movieMgr)
        movieMgr->muted = muted;
}
} // namespace

SoundMgr* SoundMgr::init()
{
    lastMusicId = -1;
    impl = SoundMgrImpl::alloc()->init();
    loadState();
    return this;
}

void SoundMgr::dealloc()
{
    releaseAndClear(impl);
    // Another manager may have taken the global over by now; it is cleared only while it still
    // points here, so that it does not dangle.
    if (soundMgr == this)
        soundMgr = nullptr;
    YObject::dealloc();
}

void SoundMgr::loadState()
{
    state = prefs ? uint32_t(prefs->getIntForKey(PREFS_AUDIO_STATE_KEY)) : uint32_t(getDefaultState());
    muteMovies(!(state & AUDIO_STATE_SOUNDS));
}

void SoundMgr::play(int id, int loop, float volume)
{
    const int type = SoundMgrImpl::resourceType(id);
    if (type == RES_TYPE_MUSIC) {
        // Remembered even while music is off, so that updateForState can start it when the switch
        // comes on.
        lastMusicId = id;
        if (isEnabled(AUDIO_STATE_MUSIC))
            impl->play(id, loop, 1.0f);
    } else if (SoundMgrImpl::isEffectType(type)) {
        if (isEnabled(AUDIO_STATE_SOUNDS))
            impl->play(id, loop, volume);
    }
}

void SoundMgr::stop(int id, int count)
{
    impl->stop(id, count);
}

void SoundMgr::suspend()
{
    impl->suspend();
}

void SoundMgr::resume()
{
    impl->resume();
}

void SoundMgr::pause()
{
    paused = true;
    impl->pause();
}

void SoundMgr::unpause()
{
    paused = false;
    impl->unpause();
}

void SoundMgr::toggle(int bit)
{
    if (bit == AUDIO_STATE_ALL) {
        if (state & AUDIO_STATE_ALL) {
            // Parks the switches: 3 (all and music) becomes 0x30000, and shifting back by 16
            // restores 3. Bits parked earlier fall off the top.
            state <<= 16;
            stopAllSounds();
            muteMovies(true);
        } else {
            uint32_t parked = state >> 16;
            // Nothing is parked when the switches were turned off one by one, which leaves the
            // state 0. Music and effects then both come on, or "all" would be on with nothing to
            // hear.
            if (!(parked & SWITCH_BITS))
                parked |= AUDIO_STATE_MUSIC | AUDIO_STATE_SOUNDS;
            state = parked | AUDIO_STATE_ALL;
            updateForState(AUDIO_STATE_MUSIC);
            updateForState(AUDIO_STATE_SOUNDS);
        }
    } else {
        // From 7, flipping music gives 5; flipping effects next gives 1, which has no switch left,
        // so the state drops to 0. Flipping a switch on sets "all" again.
        state ^= uint32_t(bit);
        if (!(state & SWITCH_BITS))
            state = 0;
        else
            state |= AUDIO_STATE_ALL;
    }
    updateForState(bit);
    if (prefs) {
        prefs->setIntForKey(int(state), PREFS_AUDIO_STATE_KEY, false);
        prefs->savePreferences();
    }
}

void SoundMgr::turnOn(int bit)
{
    if (!isEnabled(bit))
        toggle(bit);
}

void SoundMgr::turnOff(int bit)
{
    if (isEnabled(bit))
        toggle(bit);
}

bool SoundMgr::isEnabled(int bits)
{
    // A combined mask needs each of its bits: with state 3, asking for music and effects (6) gives
    // 2 and so false.
    return (state & uint32_t(bits)) == uint32_t(bits);
}

void SoundMgr::stopAllSounds()
{
    impl->stopAllSounds();
}

void SoundMgr::stopAllEffects()
{
    impl->stopAllEffects();
}

void SoundMgr::stopMusic()
{
    impl->stopMusic();
}

void SoundMgr::setVolume(int id, float volume)
{
    impl->setVolume(id, volume);
}

void SoundMgr::updateForState(int bit)
{
    const bool on = isEnabled(bit);
    if (bit == AUDIO_STATE_SOUNDS) {
        muteMovies(!on);
        if (!on)
            stopAllEffects();
    } else if (bit == AUDIO_STATE_MUSIC) {
        if (!on)
            stopMusic();
        else if (lastMusicId != -1 && !paused)
            play(lastMusicId, 0, 1.0f);
    }
}
