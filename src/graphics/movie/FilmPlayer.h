#pragma once
// The movie player the game's films play in: it runs a film decoded ahead on a worker, keeps the
// picture due at the film's clock in a texture, and draws it over the finished frame, stretched to
// the window and, once told, turned by a quarter turn (the films are landscape, the game portrait),
// or fitted into its view rectangle when it has one.
// Its sound plays through the films' sound output. The film's clock moves with the frame loop's dt.
//
// Main thread only. The MovieScreen that made it updates it every frame tick (the reports to the
// listener come from there) and draws it before each frame is presented.
#include <memory>
#include <string>

#include "math/ValueTypes.h"
#include "framework/media/MoviePlayer.h"
#include "platform/movie/FilmReader.h"

namespace platform {
namespace movie {
class FilmSoundOutput;
class FilmStream;
} // namespace movie
} // namespace platform

class Texture2D;

class FilmPlayer : public MoviePlayer {
public:
    // `opened` is the film the host already opened (a file), or null to open `address` on the
    // worker (a web address).
    FilmPlayer(std::unique_ptr<platform::movie::FilmReader> opened, const std::string& address, bool web,
               std::shared_ptr<platform::movie::FilmSoundOutput> sound);
    ~FilmPlayer() override;
    FilmPlayer(const FilmPlayer&) = delete;
    FilmPlayer& operator=(const FilmPlayer&) = delete;

    void setListener(MoviePlayerListener* listener) override { listener_ = listener; }
    // Starts decoding.
    void prepareToPlay() override;
    // 1 once the sound track and the first picture are there.
    int loadState() override { return loaded_ ? 1 : 0; }
    PlaybackState playbackState() override { return state_; }
    // Before the film is loaded, it starts as soon as it is.
    void play() override;
    void pause() override;
    // Final: the film is let go. Its finish is reported at the next update.
    void stop() override;
    float volume() override { return volume_; }
    void setVolume(float volume) override;
    // Films have no controls to show on this platform.
    void setControlsVisible(bool visible) override {}
    void addView() override { onScreen_ = true; }
    void fillWindowTurned() override { turned_ = true; }
    void removeView() override { onScreen_ = false; }
    void setViewRectangle(const Rectangle& area, bool turned) override;
    void fadeOut(float seconds) override;

    // One frame tick: moves the fade and, while playing, the film's clock on by dt, and reports
    // the load, the end of the fade and the end of the film. With `waitForPictures` the tick waits
    // until the film is decoded up to its clock, so that the film lasts as many ticks however fast
    // they come (a fixed step); otherwise the picture shown is whichever is ready.
    void update(float dt, bool waitForPictures = false);
    // Draws the view into `window` (logical units), or into its view rectangle when it has one,
    // with the blend state the screen set: black until there is a picture, all of it faded by the
    // view's opacity.
    void draw(const GLQuad2D& window);

    bool isOnScreen() const { return onScreen_; }
    double clock() const { return clock_; }
    // 1, falling to 0 over a fade.
    float opacity() const;

private:
    void startSound();
    void finish();
    void upload();

    std::unique_ptr<platform::movie::FilmReader> opened_;
    std::string address_;
    bool web_;
    std::shared_ptr<platform::movie::FilmSoundOutput> sound_;
    std::unique_ptr<platform::movie::FilmStream> stream_;
    MoviePlayerListener* listener_ = nullptr;

    bool loaded_ = false;
    bool ended_ = false;
    bool endReported_ = false;
    PlaybackState state_ = PlaybackState::Stopped;
    double clock_ = 0;
    double soundSeconds_ = 0;
    float volume_ = 1;

    bool onScreen_ = false;
    bool turned_ = false;
    bool inRectangle_ = false;
    Rectangle rectangle_{0, 0, 0, 0};
    bool fading_ = false;
    bool fadeReported_ = false;
    float fadeSeconds_ = 0;
    float fadeElapsed_ = 0;

    platform::movie::FilmPicture picture_;
    bool pictureFresh_ = false;
    Texture2D* texture_ = nullptr;
};
