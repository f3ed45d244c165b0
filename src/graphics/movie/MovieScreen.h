#pragma once
// The movie host of this platform: it makes the film players, finds films in the application's
// bundle folder, and stands in for the phone's views over the game: the black backdrop, the film
// players' views and the touch overlay. They are drawn over each finished frame just before the
// canvas presents it (the screen hooks itself into the canvas's presentation), so the game's own
// drawing needs to know nothing of them. The touch overlay takes the canvas's touches while it is
// up.
//
// Main thread only. The application makes one at launch, once the canvas exists, installs it as
// the shared movie host, and updates it every frame tick (updateShared).
#include <memory>
#include <string>
#include <vector>

#include "math/ValueTypes.h"
#include "framework/media/MoviePlayer.h"

class FilmPlayer;
class GLCanvas;
class MovieTouchOverlay;

namespace platform {
class GLSurface;
namespace movie {
class FilmSoundOutput;
}
} // namespace platform

class MovieScreen : public MovieHost {
public:
    // Films are looked up in `bundleDir`, or in the platform's bundle folder when it is empty. The
    // canvas is retained and its surface must outlive the screen. Without a canvas nothing can be
    // shown, so no player is made and every film ends at once.
    explicit MovieScreen(GLCanvas* canvas, const std::string& bundleDir = "");
    // Unhooks the canvas and gives its touches back; stops being the shared host if it was.
    ~MovieScreen() override;
    MovieScreen(const MovieScreen&) = delete;
    MovieScreen& operator=(const MovieScreen&) = delete;

    // update(dt, waitForPictures) of the shared movie host when it is a MovieScreen; the frame
    // tick's one call.
    static void updateShared(float dt, bool waitForPictures = false);
    // pauseFilms() of the shared movie host when it is a MovieScreen.
    static void pauseShared();

    // Once per frame tick: moves the films and the backdrop's fade on by dt. The players report to
    // their listener from here. With `waitForPictures` each film's tick waits for its decoder
    // (FilmPlayer::update).
    void update(float dt, bool waitForPictures = false);
    // Draws the backdrop and the players' views over the frame in the canvas's frame buffer; the
    // canvas's presentation calls it. Leaves the GL state as it found it.
    void draw();

    // The application stops being active: films that play are paused, as the phone pauses them;
    // the movie manager's continuePlayback resumes them when it is back.
    void pauseFilms();

    // The whole window in logical units.
    static GLQuad2D windowQuad();

    std::shared_ptr<MoviePlayer> createPlayer(const std::string& address, bool webAddress) override;
    // Names with ".." parts or a leading "/" are not the bundle's.
    std::string pathForResource(const std::string& name) override;
    void showBackdrop() override;
    void fadeAwayBackdrop(float seconds) override;
    void addTouchOverlay(MoviePlayerListener* listener) override;
    void removeTouchOverlay() override;

    bool isBackdropShown() const { return backdropShown_; }
    bool isTouchOverlayShown() const;

private:
    class PresentHook;

    float backdropOpacity() const;

    GLCanvas* canvas_;
    std::string bundleDir_;
    platform::GLSurface* hookedSurface_ = nullptr;
    std::unique_ptr<PresentHook> hook_;
    std::unique_ptr<MovieTouchOverlay> overlay_;
    std::shared_ptr<platform::movie::FilmSoundOutput> sound_;
    std::vector<std::weak_ptr<FilmPlayer>> players_;

    bool backdropShown_ = false;
    bool backdropFading_ = false;
    float backdropFadeSeconds_ = 0;
    float backdropFadeElapsed_ = 0;
};
