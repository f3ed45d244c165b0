#pragma once
// The platform side of the movie manager: it drives one movie player at a time through its
// states, started → loading → playing (turned, with the touch overlay) → finished → cleared, and
// tells the MovieMgr's delegate when a movie is over. Main thread only.
#include <memory>
#include <string>

#include "framework/media/MoviePlayer.h"

class MovieMgr;

class iMovieMgr : public MoviePlayerListener {
public:
    iMovieMgr();
    ~iMovieMgr() override;
    iMovieMgr(const iMovieMgr&) = delete;
    iMovieMgr& operator=(const iMovieMgr&) = delete;

    // A name beginning with "http" is a web address, any other a film of the bundle.
    void playURL(const std::string& name);
    // A film file by its full path (a film the game keeps in its caches folder).
    void playFile(const std::string& path);
    // A touch on the overlay: ends the movie, with a fade when fadeOnDismiss is set. Once only.
    void dismiss();
    // Stops the player and handles the finish at once.
    void stop();
    // The application became active again: a paused movie resumes, a stopped one starts over.
    void continuePlayback();

    void setControlsHidden(bool hidden) { controlsHidden = hidden; }
    void setFadeOnDismiss(bool fade) { fadeOnDismiss = fade; }
    void setUseFadeView(bool use) { useFadeView = use; }

    void moviePlayerLoadStateChanged(MoviePlayer* sender) override;
    void moviePlayBackDidFinish(MoviePlayer* sender) override;
    void movieFadeDidStop(MoviePlayer* sender) override;
    void movieOverlayTouched() override { dismiss(); }

    bool isPlaying() const { return moviePlayer != nullptr; }
    bool isDismissed() const { return dismissed; }
    const std::string& url() const { return _url; }

    MovieMgr* wrapper = nullptr;

private:
    void start(const std::string& name, const std::string& address, bool web);
    void addTouchOverlay();
    void clearMoviePlayer();
    void finish(std::string name);
    bool otherAudioPlaying();

    bool controlsHidden = true;
    bool fadeOnDismiss = true;
    bool useFadeView = true;
    std::string _url;
    std::shared_ptr<MoviePlayer> moviePlayer;
    std::shared_ptr<MoviePlayer> moviePlayerOld;
    bool dismissed = false;
    bool listeningForLoadState = false;
    bool overlayShown = false;
    float appVolume = 0;
};
