/*
 * Keeps the process-wide session in an atomic pointer, where null stands for the static desktop
 * session; setShared deletes nothing it replaces.
 */
#include "platform/audio/AudioSession.h"

#include <atomic>

namespace audio {

namespace {
DesktopAudioSession g_desktop;
std::atomic<AudioSession*> g_session{nullptr};
} // namespace

AudioSession* AudioSession::shared()
{
    AudioSession* session = g_session.load();
    return session ? session : &g_desktop;
}

void AudioSession::setShared(AudioSession* session)
{
    g_session.store(session);
}

} // namespace audio
