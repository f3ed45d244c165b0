#include "platform/audio/AudioSession.h"

#include <atomic>

namespace audio {

namespace {
DesktopAudioSession g_desktop;
std::atomic<AudioSession*> g_installed{nullptr};
} // namespace

AudioSession* AudioSession::shared()
{
    AudioSession* session = g_installed.load();
    return session ? session : &g_desktop;
}

void AudioSession::setShared(AudioSession* session)
{
    g_installed.store(session);
}

} // namespace audio
