#pragma once
// What the movie manager asks of the platform's movie player. The application shell supplies a
// MovieHost (which makes players and owns the screen they show on); without one, no movie can be
// made and each is reported finished at once.
//
// Players report to their listener on the main thread, and never from inside a call the listener
// made to them, except for stop(), which may report the finish before it returns.
#include <memory>
#include <string>

#include "math/ValueTypes.h"

class MoviePlayer;

class MoviePlayerListener {
public:
    virtual ~MoviePlayerListener() = default;
    // The player's load state left 0: it knows the film and can show it.
    virtual void moviePlayerLoadStateChanged(MoviePlayer* sender) = 0;
    // Every end, at the end of the film, on an error or after stop().
    virtual void moviePlayBackDidFinish(MoviePlayer* sender) = 0;
    // The fade asked for with fadeOut() has run its course.
    virtual void movieFadeDidStop(MoviePlayer* sender) = 0;
    // A touch went down on the touch overlay.
    virtual void movieOverlayTouched() = 0;
};

class MoviePlayer {
public:
    enum class PlaybackState { Stopped, Playing, Paused };

    virtual ~MoviePlayer() = default;

    // Null stops the reports.
    virtual void setListener(MoviePlayerListener* listener) = 0;
    virtual void prepareToPlay() = 0;
    // 0 while the film is not known yet.
    virtual int loadState() = 0;
    virtual PlaybackState playbackState() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;

    // The film's sound, 0 to 1.
    virtual float volume() = 0;
    virtual void setVolume(float volume) = 0;

    // Playback controls on screen, or none (a touch overlay then ends the film).
    virtual void setControlsVisible(bool visible) = 0;
    // Puts the player's view on the screen, above the game.
    virtual void addView() = 0;
    // Lays the view over the whole window turned by a quarter turn, the picture stretched to it:
    // the films are landscape, the game portrait.
    virtual void fillWindowTurned() = 0;
    virtual void removeView() = 0;
    // Lays the view over `area` instead of the whole window: logical units of the window, as the
    // game draws in; the picture fitted inside keeping its aspect, black around it. `turned`: the
    // picture stands a quarter turn clockwise, as over the whole window (the game's own films are
    // stored on their side).
    virtual void setViewRectangle(const Rectangle& area, bool turned) {}
    // Fades the view from opaque to transparent and holds it there; movieFadeDidStop follows.
    virtual void fadeOut(float seconds) = 0;
};

class MovieHost {
public:
    virtual ~MovieHost() = default;

    // A player for a file path or a web address; null when none can be made for it.
    virtual std::shared_ptr<MoviePlayer> createPlayer(const std::string& address, bool webAddress) = 0;
    // The path of a film of the application's bundle, "" when the bundle has none of that name.
    virtual std::string pathForResource(const std::string& name) = 0;

    // A black backdrop over the game, under the film.
    virtual void showBackdrop() = 0;
    // Fades the backdrop to clear and removes it.
    virtual void fadeAwayBackdrop(float seconds) = 0;

    // A transparent control over the whole window that reports touches to the listener.
    virtual void addTouchOverlay(MoviePlayerListener* listener) = 0;
    virtual void removeTouchOverlay() = 0;

    // The application's host; null (the default) until the application shell installs one.
    static MovieHost* shared();
    static void setShared(MovieHost* host);
};
