#include "framework/media/iMovieMgr.h"

#include "framework/YString.h"
#include "framework/media/MovieMgr.h"
#include "framework/media/SoundMgr.h"
#include "framework/media/SoundMgrImpl.h"
#include "platform/audio/AudioSession.h"

namespace {
const float FADE_SECONDS = 0.4f;
}

iMovieMgr::iMovieMgr() = default;

iMovieMgr::~iMovieMgr()
{
    if (moviePlayer) {
        moviePlayer->setListener(nullptr);
        moviePlayer->stop();
        moviePlayer->removeView();
    }
    if (overlayShown && MovieHost::shared())
        MovieHost::shared()->removeTouchOverlay();
}

bool iMovieMgr::otherAudioPlaying()
{
    if (soundMgr && soundMgr->getImpl())
        return soundMgr->getImpl()->isExternalAudioPlaying();
    return audio::AudioSession::shared()->isOtherAudioPlaying();
}

void iMovieMgr::playURL(const std::string& name)
{
    MovieHost* host = MovieHost::shared();
    const bool web = name.compare(0, 4, "http") == 0;
    start(name, web ? name : (host ? host->pathForResource(name) : std::string()), web);
}

void iMovieMgr::playFile(const std::string& path)
{
    start(path, path, false);
}

void iMovieMgr::start(const std::string& name, const std::string& address, bool web)
{
    MovieHost* host = MovieHost::shared();
    _url = name;
    if (useFadeView && host)
        host->showBackdrop();
    dismissed = false;

    if (soundMgr)
        soundMgr->stopAllSounds();

    // The movie being replaced ends quietly: it leaves the screen and reports nothing more.
    moviePlayerOld.reset();
    if (moviePlayer) {
        moviePlayer->setListener(nullptr);
        moviePlayer->stop();
        moviePlayer->removeView();
        moviePlayer.reset();
    }
    if (overlayShown && host)
        host->removeTouchOverlay();
    overlayShown = false;
    listeningForLoadState = false;

    if (host && !address.empty())
        moviePlayer = host->createPlayer(address, web);
    if (!moviePlayer) {
        // Nothing to play; the caller still waits for the end of the movie.
        finish(name);
        return;
    }

    std::shared_ptr<MoviePlayer> player = moviePlayer;
    player->setListener(this);
    if (wrapper && wrapper->muted && !otherAudioPlaying()) {
        appVolume = player->volume();
        if (appVolume != 0)
            player->setVolume(0);
    }
    player->setControlsVisible(!controlsHidden);
    listeningForLoadState = true;
    player->addView();
    // Up while the film loads too: here that takes a while (the decoder reads ahead), and a click
    // on the black backdrop must end the film rather than reach the screen under it.
    addTouchOverlay();
    player->prepareToPlay();
}

void iMovieMgr::moviePlayerLoadStateChanged(MoviePlayer* sender)
{
    if (!listeningForLoadState || !moviePlayer || sender != moviePlayer.get())
        return;
    if (moviePlayer->loadState() == 0)
        return;
    listeningForLoadState = false;
    std::shared_ptr<MoviePlayer> player = moviePlayer;
    player->fillWindowTurned();
    player->play();
    addTouchOverlay();
    if (wrapper && wrapper->delegate)
        wrapper->delegate->moviePlaybackStarted(YString::createWithUtf8(_url.data(), int(_url.size())));
}

void iMovieMgr::addTouchOverlay()
{
    MovieHost* host = MovieHost::shared();
    if (!controlsHidden || !host || overlayShown)
        return;
    host->addTouchOverlay(this);
    overlayShown = true;
}

void iMovieMgr::dismiss()
{
    if (dismissed)
        return;
    // Marked first: stopping at once may start the next movie from the delegate.
    dismissed = true;
    if (fadeOnDismiss && moviePlayer)
        moviePlayer->fadeOut(FADE_SECONDS);
    else
        stop();
}

void iMovieMgr::movieFadeDidStop(MoviePlayer* sender)
{
    if (moviePlayer && sender == moviePlayer.get())
        stop();
}

void iMovieMgr::stop()
{
    if (!moviePlayer)
        return;
    std::shared_ptr<MoviePlayer> player = moviePlayer;
    player->stop();
    // The player may have reported the finish already, in which case this finds no player.
    moviePlayBackDidFinish(player.get());
}

void iMovieMgr::moviePlayBackDidFinish(MoviePlayer* sender)
{
    // Only the current player's end counts; a replaced one's late report must not end its successor.
    if (!moviePlayer || sender != moviePlayer.get())
        return;
    std::shared_ptr<MoviePlayer> player = moviePlayer;
    if (wrapper && wrapper->muted && !otherAudioPlaying()) {
        if (player->volume() == 0 && appVolume != 0)
            player->setVolume(appVolume);
    }
    clearMoviePlayer();
    finish(_url);
}

void iMovieMgr::clearMoviePlayer()
{
    if (moviePlayer) {
        moviePlayer->removeView();
        moviePlayer->setListener(nullptr);
    }
    if (overlayShown && MovieHost::shared())
        MovieHost::shared()->removeTouchOverlay();
    overlayShown = false;
    listeningForLoadState = false;
    // Kept until the next movie starts: it may be the very player that is reporting right now.
    moviePlayerOld = moviePlayer;
    moviePlayer.reset();
}

// The end of a movie, whether it played or not. The delegate hears of it last, once everything
// is cleared, so that it may start the next movie from there.
void iMovieMgr::finish(std::string name)
{
    _url.clear();
    if (useFadeView && MovieHost::shared())
        MovieHost::shared()->fadeAwayBackdrop(FADE_SECONDS);
    if (wrapper && wrapper->delegate)
        wrapper->delegate->moviePlaybackFinished(YString::createWithUtf8(name.data(), int(name.size())));
}

void iMovieMgr::continuePlayback()
{
    if (!moviePlayer)
        return;
    std::shared_ptr<MoviePlayer> player = moviePlayer;
    MoviePlayer::PlaybackState state = player->playbackState();
    if (state == MoviePlayer::PlaybackState::Paused) {
        player->play();
    } else if (state == MoviePlayer::PlaybackState::Stopped && !_url.empty()) {
        std::string name = _url;
        clearMoviePlayer();
        playURL(name);
    }
}
