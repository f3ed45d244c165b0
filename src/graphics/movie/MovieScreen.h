#pragma once
// The movie host of this platform: it makes the film players, finds films in the application's
// bundle folder, and stands in for the phone's views over the game: the black backdrop, the film
// players' views and the touch overlay. They are drawn over each finished frame just before the
// canvas presents it (the screen hooks itself into the canvas's presentation), so the game's own
// drawing needs to know nothing of them. The touch overlay takes the canvas's touches while it is
// up.
//
// Main thread only. The application installs one at launch and updates it every frame tick.
#include <memory>
#include <string>
#include <vector>

#include "framework/ValueTypes.h"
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
    // Films are looked up in `bundleDir`. The canvas is retained; its surface must outlive the
    // screen.
    MovieScreen(GLCanvas* canvas, const std::string& bundleDir);
    // Unhooks the canvas and gives its touches back; stops being the shared host if it was.
    ~MovieScreen() override;
    MovieScreen(const MovieScreen&) = delete;
    MovieScreen& operator=(const MovieScreen&) = delete;

    // The application's one call at launch: makes the process's screen over `canvas` and installs
    // it as the shared movie host. A second call replaces the first screen.
    static MovieScreen* install(GLCanvas* canvas, const std::string& bundleDir);
    // The screen install made, or null.
    static MovieScreen* installed();
    // Takes the installed screen down again.
    static void uninstall();

    // Once per frame tick: moves the films and the backdrop's fade on by dt. The players report to
    // their listener from here.
    void update(float dt);
    // Draws the backdrop and the players' views over the frame in the canvas's frame buffer; the
    // canvas's presentation calls it. Leaves the GL state as it found it.
    void draw();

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
