/*
 * Puts films, and a black backdrop beneath them, over the game's frames. The constructor swaps the
 * canvas's surface for a hook that calls draw before it passes the frame on, and the destructor
 * swaps it back. Players belong to whoever asked for them; the screen keeps weak pointers, which
 * update, draw and pauseFilms lock for as long as they need them. update moves time on and lets
 * listeners be called, while draw only shows the state it finds.
 */
#include "graphics/movie/MovieScreen.h"

#include <GLES2/gl2.h>
#include <sys/stat.h>

#include <algorithm>

#include "graphics/Drawing.h"
#include "graphics/GLCanvas.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/YGLBatch.h"
#include "graphics/movie/FilmPlayer.h"
#include "graphics/movie/MovieTouchOverlay.h"
#include "platform/gl/GLSurface.h"
#include "platform/host/BundleDir.h"
#include "platform/movie/FilmReader.h"
#include "platform/movie/FilmSoundOutput.h"
#include "platform/gl/GLCalls.h"

// Stands between the canvas and its surface: what the screen shows goes over each finished frame
// just before the surface presents it, as the phone's views lie over the game's.
class MovieScreen::PresentHook : public platform::GLSurface {
public:
    // Owns neither pointer. All but present goes straight through, so the canvas sees the real
    // surface's size and scale.
    PresentHook(MovieScreen* screen, platform::GLSurface* surface) : screen_(screen), surface_(surface) {}

    bool makeCurrent() override { return surface_->makeCurrent(); }
    int pixelWidth() const override { return surface_->pixelWidth(); }
    int pixelHeight() const override { return surface_->pixelHeight(); }
    float contentScale() const override { return surface_->contentScale(); }
    void present(unsigned colorTexture) override
    {
        // Must come before the surface's present, which hands over the frame that the films have
        // to be part of.
        screen_->draw();
        surface_->present(colorTexture);
    }

private:
    MovieScreen* screen_;
    platform::GLSurface* surface_;
};

namespace {

// Saved around the screen's drawing, so that the canvas and the game find GL as they left it.
class SavedGLState {
public:
    // Saves on construction and restores on leaving the scope, whichever way that happens. Source
    // and destination factors are read separately for colour and alpha, since the game may have
    // set them apart while draw sets both alike.
    SavedGLState()
    {
        blend_ = glIsEnabled(GL_BLEND);
        scissor_ = glIsEnabled(GL_SCISSOR_TEST);
        glGetIntegerv(GL_BLEND_SRC_RGB, &srcRGB_);
        glGetIntegerv(GL_BLEND_DST_RGB, &dstRGB_);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcAlpha_);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &dstAlpha_);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
    }
    ~SavedGLState()
    {
        glBlendFuncSeparate(GLenum(srcRGB_), GLenum(dstRGB_), GLenum(srcAlpha_), GLenum(dstAlpha_));
        blend_ ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        scissor_ ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
        glBindTexture(GL_TEXTURE_2D, GLuint(texture_));
    }
    // A copy would restore the state a second time, at the wrong moment.
    SavedGLState(const SavedGLState&) = delete;
    SavedGLState& operator=(const SavedGLState&) = delete;

private:
    GLboolean blend_;
    GLboolean scissor_;
    GLint srcRGB_ = 0, dstRGB_ = 0, srcAlpha_ = 0, dstAlpha_ = 0;
    GLint texture_ = 0;
};

bool isRegularFile(const std::string& path)
{
    struct stat info;
    // A missing path and a folder both give false.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

MovieScreen::MovieScreen(GLCanvas* canvas, const std::string& bundleDir)
    : canvas_(canvas), bundleDir_(bundleDir), sound_(std::make_shared<platform::movie::FilmSoundOutput>())
{
    // Without a canvas the overlay and the hook stay null, and the other methods test for that.
    if (!canvas_)
        return;
    canvas_->retain();
    overlay_.reset(new MovieTouchOverlay(canvas_));
    // The real surface is remembered before it is replaced: the hook forwards to it and the
    // destructor puts it back.
    hookedSurface_ = canvas_->surface;
    if (hookedSurface_) {
        hook_.reset(new PresentHook(this, hookedSurface_));
        canvas_->surface = hook_.get();
    }
}

MovieScreen::~MovieScreen()
{
    // Steps down as shared host first, so that updateShared and pauseShared can no longer reach a
    // screen being taken apart.
    if (MovieHost::shared() == this)
        MovieHost::setShared(nullptr);
    // The overlay's destructor still uses the canvas, so it goes before the release below.
    overlay_.reset();
    // Only the screen's own hook is taken out; a surface that someone else has set since stays. A
    // hook exists only if there is a canvas, so the pointer can be followed here.
    if (hook_ && canvas_->surface == hook_.get())
        canvas_->surface = hookedSurface_;
    hook_.reset();
    if (canvas_)
        canvas_->release();
}

void MovieScreen::updateShared(float dt, bool waitForPictures)
{
    // The cast gives null both when no host is set and when the host is of another type; the tick
    // then does nothing.
    if (MovieScreen* screen = dynamic_cast<MovieScreen*>(MovieHost::shared()))
        screen->update(dt, waitForPictures);
}

void MovieScreen::pauseShared()
{
    if (MovieScreen* screen = dynamic_cast<MovieScreen*>(MovieHost::shared()))
        screen->pauseFilms();
}

void MovieScreen::pauseFilms()
{
    for (const std::weak_ptr<FilmPlayer>& weak : players_) {
        // A player already let go is skipped, and FilmPlayer::pause ignores one that is not
        // playing.
        if (std::shared_ptr<FilmPlayer> player = weak.lock())
            player->pause();
    }
}

GLQuad2D MovieScreen::windowQuad()
{
    // Logical zero lies SCREEN_OFFSET inside the window: an offset of 20 and a full width of 360
    // give x from -20 to 340.
    const float x0 = -ScreenSizeMgr::SCREEN_OFFSET.x;
    const float y0 = -ScreenSizeMgr::SCREEN_OFFSET.y;
    return GLQuad2D{x0, y0, x0 + ScreenSizeMgr::FULL_SCREEN.x, y0 + ScreenSizeMgr::FULL_SCREEN.y};
}

std::shared_ptr<MoviePlayer> MovieScreen::createPlayer(const std::string& address, bool webAddress)
{
    if (!canvas_)
        return nullptr;
    // Stays null for a web address. Such a film always gets a player, and a failure to open it
    // shows only later, as a finish report from update.
    std::unique_ptr<platform::movie::FilmReader> opened;
    if (!webAddress) {
        // A file is opened at once, so that a film that cannot be played ends at once.
        opened.reset(new platform::movie::FilmReader);
        if (!opened->open(address, false))
            return nullptr;
    }
    auto player = std::make_shared<FilmPlayer>(std::move(opened), address, webAddress, sound_);
    // Only a weak pointer is kept: the caller must hold the player, or the film ends with the last
    // reference to it.
    players_.push_back(player);
    return player;
}

std::string MovieScreen::pathForResource(const std::string& name)
{
    const std::string path = platform::bundlePath(name, bundleDir_);
    // An empty string stands for not found, also when the path names a folder.
    return !path.empty() && isRegularFile(path) ? path : "";
}

void MovieScreen::showBackdrop()
{
    // Also calls off a fade under way and brings the backdrop back to full black.
    backdropShown_ = true;
    backdropFading_ = false;
    backdropFadeElapsed_ = 0;
}

void MovieScreen::fadeAwayBackdrop(float seconds)
{
    // A repeated call does not start a running fade again.
    if (!backdropShown_ || backdropFading_)
        return;
    backdropFading_ = true;
    backdropFadeSeconds_ = std::max(seconds, 0.0f);
    backdropFadeElapsed_ = 0;
    // A fade of zero length ends here and not at the next update, so backdropOpacity never divides
    // by zero.
    if (backdropFadeSeconds_ == 0)
        backdropShown_ = backdropFading_ = false;
}

float MovieScreen::backdropOpacity() const
{
    if (!backdropShown_)
        return 0;
    if (!backdropFading_)
        return 1;
    // One second into a fade of 4 gives 0.75.
    return std::max(0.0f, 1 - backdropFadeElapsed_ / backdropFadeSeconds_);
}

void MovieScreen::addTouchOverlay(MoviePlayerListener* listener)
{
    // Without a listener the overlay would swallow touches and report them to no one.
    if (listener && overlay_)
        overlay_->show(listener);
}

void MovieScreen::removeTouchOverlay()
{
    if (overlay_)
        overlay_->hide();
}

bool MovieScreen::isTouchOverlayShown() const
{
    return overlay_ && overlay_->isShown();
}

void MovieScreen::update(float dt, bool waitForPictures)
{
    if (backdropFading_) {
        backdropFadeElapsed_ += dt;
        if (backdropFadeElapsed_ >= backdropFadeSeconds_)
            backdropShown_ = backdropFading_ = false;
    }
    // Held for the whole round: a report may start the next film, or let go of this one.
    std::vector<std::shared_ptr<FilmPlayer>> players;
    // The reports run over this copy because createPlayer, called from one of them, adds to
    // players_ and could invalidate a loop over it. A film made that way gets its first update in
    // the next tick.
    for (const std::weak_ptr<FilmPlayer>& weak : players_) {
        if (std::shared_ptr<FilmPlayer> player = weak.lock())
            players.push_back(std::move(player));
    }
    // Entries held by the copy above cannot expire here, so only players already gone are dropped.
    players_.erase(std::remove_if(players_.begin(), players_.end(),
                                  [](const std::weak_ptr<FilmPlayer>& weak) { return weak.expired(); }),
                   players_.end());
    for (const std::shared_ptr<FilmPlayer>& player : players)
        player->update(dt, waitForPictures);
}

void MovieScreen::draw()
{
    const float backdrop = backdropOpacity();
    std::vector<std::shared_ptr<FilmPlayer>> shown;
    for (const std::weak_ptr<FilmPlayer>& weak : players_) {
        std::shared_ptr<FilmPlayer> player = weak.lock();
        if (player && player->isOnScreen())
            shown.push_back(std::move(player));
    }
    // With nothing to show, GL is not touched at all.
    if ((backdrop <= 0 && shown.empty()) || !canvas_)
        return;

    SavedGLState saved;
    // With no frame buffer of the canvas's own, the one bound now is drawn into.
    if (canvas_->viewFramebuffer)
        glBindFramebuffer(GL_FRAMEBUFFER, canvas_->viewFramebuffer);
    // A scissor box left on by the game would cut the films off.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Colours are premultiplied: black with alpha 0.25 adds nothing and leaves 0.75 of the frame
    // below. FilmPlayer::draw relies on this blending.
    glCalls.blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    YGLBatch::pushColor();
    YGLBatch::applyColor(solidOpaqueRGBA);
    const GLQuad2D window = windowQuad();
    // The backdrop goes first, so that the films lie over it.
    if (backdrop > 0) {
        const Vector corners[4] = {{window.x0, window.y0}, {window.x1, window.y0}, {window.x0, window.y1},
                                   {window.x1, window.y1}};
        drawSolidPolygonWOBorder(corners, 4, RGBAColor{0, 0, 0, backdrop}, GL_TRIANGLE_STRIP);
    }
    // Drawn in the order they were made, a later film over an earlier one.
    for (const std::shared_ptr<FilmPlayer>& player : shown)
        player->draw(window);
    YGLBatch::popColor();
}
