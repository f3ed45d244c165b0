/*
 * Makes the SDL window with its GL context, turns SDL events into pointer calls and puts finished
 * pictures on the screen. create() takes the picture size from the first drawable size; geometry()
 * joins it with the window's present sizes. Drawing and input both go through geometry(), so a
 * pointer lands on what is drawn beneath it. The mouse state lives between events, so that a
 * press, its moves and its release make one touch. Once closed_ is set it stays set, and both
 * event functions answer from it.
 */
#include "platform/window/GameWindow.h"
#include "platform/window/SdlLibrary.h"
#include "platform/window/Wheel.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

namespace platform {
namespace {

// The mouse counts as one more finger, on a device no touch screen uses.
const PointerId kMouse = {INT64_MIN, 0};

} // namespace

std::unique_ptr<GameWindow> GameWindow::create(const WindowOptions& options)
{
    std::string why;
    const SdlApi* loaded = loadSdl(why);
    if (!loaded) {
        std::fprintf(stderr, "window: %s\n", why.c_str());
        return nullptr;
    }
    const SdlApi& sdl = *loaded;
    if (sdl.SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window: SDL video did not start: %s\n", sdl.SDL_GetError());
        return nullptr;
    }
    // From here w answers for the video subsystem: an early return runs the destructor, which
    // quits the subsystem and deletes whichever of the window and context were made.
    std::unique_ptr<GameWindow> w(new GameWindow());
    // Touches made up from the mouse would take a second slot for the same press.
    sdl.SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL reads these attributes when it makes the window and the context, so they must be set
    // before both.
    sdl.SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    sdl.SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    sdl.SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    sdl.SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // At least 1, because both sizes are divisors below.
    int width = std::max(options.width, 1);
    int height = std::max(options.height, 1);
    SDL_Rect usable;
    if (sdl.SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (width > usable.w || height > usable.h)) {
        // The smaller ratio keeps the shape: 640×960 on a usable 1920×900 gives min(3, 0.9375), so
        // the window becomes 600×900.
        const double fit = std::min(static_cast<double>(usable.w) / width, static_cast<double>(usable.h) / height);
        width = std::max(1, static_cast<int>(width * fit));
        height = std::max(1, static_cast<int>(height * fit));
    }
    w->window_ = sdl.SDL_CreateWindow(options.title ? options.title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!w->window_) {
        std::fprintf(stderr, "window: cannot create the window: %s\n", sdl.SDL_GetError());
        return nullptr;
    }
    w->context_ = sdl.SDL_GL_CreateContext(w->window_);
    // makeCurrent() uses window_ and context_, so both must be set before it is called.
    if (!w->context_ || !w->makeCurrent()) {
        std::fprintf(stderr, "window: no GL ES 2.0 context: %s\n", sdl.SDL_GetError());
        return nullptr;
    }
    // The sizes are read back rather than taken from the request, since the window system may
    // grant others and the drawable may have more pixels than the window has points.
    int windowWidth = 0, windowHeight = 0;
    sdl.SDL_GetWindowSize(w->window_, &windowWidth, &windowHeight);
    sdl.SDL_GL_GetDrawableSize(w->window_, &w->pictureWidth_, &w->pictureHeight_);
    if (w->pictureWidth_ <= 0 || w->pictureHeight_ <= 0) {
        std::fprintf(stderr, "window: the window has no drawable area\n");
        return nullptr;
    }
    // A window 640 points wide with a drawable of 1280 pixels gives 2; a width of 0 falls back to
    // 1.
    w->pictureScale_ = windowWidth > 0 ? static_cast<float>(w->pictureWidth_) / windowWidth : 1.0f;
    if (options.fullscreen)
        sdl.SDL_SetWindowFullscreen(w->window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return w;
}

// The context goes before its window and the subsystem last. sdl() can be used here because a
// GameWindow is made after loadSdl() has succeeded.
GameWindow::~GameWindow()
{
    if (context_)
        sdl().SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_)
        sdl().SDL_DestroyWindow(window_);
    sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GameWindow::makeCurrent()
{
    return sdl().SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0;
}

bool GameWindow::isFullscreen() const
{
    // The desktop full-screen flag contains this bit too, so the test holds for either kind of
    // full screen.
    return (sdl().SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void GameWindow::toggleFullscreen()
{
    if (sdl().SDL_SetWindowFullscreen(window_, isFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        std::fprintf(stderr, "window: cannot switch full screen: %s\n", sdl().SDL_GetError());
}

WindowGeometry GameWindow::geometry() const
{
    WindowGeometry g{};
    sdl().SDL_GetWindowSize(window_, &g.windowWidth, &g.windowHeight);
    sdl().SDL_GL_GetDrawableSize(window_, &g.drawableWidth, &g.drawableHeight);
    g.pictureWidth = pictureWidth_;
    g.pictureHeight = pictureHeight_;
    g.pictureScale = pictureScale_;
    return g;
}

void GameWindow::present(unsigned colorTexture)
{
    // Asked for afresh at each frame, so a resize takes effect at the next present() without any
    // resize event being handled.
    const WindowGeometry g = geometry();
    const Letterbox box = g.box();
    presenter_.present(colorTexture, box.x, box.y, box.width, box.height, g.drawableWidth, g.drawableHeight);
    sdl().SDL_GL_SwapWindow(window_);
}

void GameWindow::deliver(PointerListener* listener, PointerPhase phase, PointerId id, float windowX, float windowY)
{
    // Without a listener the call is dropped, but handleEvent() has already updated the mouse
    // state.
    if (!listener)
        return;
    Pointer p{id, 0.0f, 0.0f};
    geometry().toPicturePoints(windowX, windowY, &p.x, &p.y);
    listener->pointersChanged(phase, &p, 1);
}

bool GameWindow::handleEvent(const SDL_Event& e, PointerListener* listener)
{
    switch (e.type) {
    case SDL_QUIT:
        // Closing is just noted: events still queued behind this one are handled as usual.
        closed_ = true;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            closed_ = true;
        // A press held while the window loses focus may never see its release.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
            // Cleared before the listener is told, so a release that does arrive later is ignored
            // and the touch does not end twice.
            mouseDown_ = false;
            deliver(listener, PointerPhase::Cancelled, kMouse, lastMouseX_, lastMouseY_);
        }
        break;
    case SDL_KEYDOWN: {
        const SDL_Keycode key = e.key.keysym.sym;
        const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
        // Repeats are skipped, or holding the key down would flip the window back and forth.
        if (!e.key.repeat && (key == SDLK_F11 || (enter && (e.key.keysym.mod & KMOD_ALT))))
            toggleFullscreen();
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // A finger SDL made up from the mouse would repeat a press the mouse cases already
        // deliver.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID)
            break;
        const PointerPhase phase = e.type == SDL_FINGERDOWN     ? PointerPhase::Began
                                   : e.type == SDL_FINGERMOTION ? PointerPhase::Moved
                                                                : PointerPhase::Ended;
        // SDL gives finger positions as fractions of the window, while deliver() expects points:
        // 0.5 across a window 640 points wide becomes 320.
        int ww = 0, wh = 0;
        sdl().SDL_GetWindowSize(window_, &ww, &wh);
        deliver(listener, phase, PointerId{e.tfinger.touchId, e.tfinger.fingerId}, e.tfinger.x * ww, e.tfinger.y * wh);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        // Mouse events SDL makes up from a finger: the finger itself already took a slot.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_)
            break;
        mouseDown_ = true;
        // Remembered because a focus loss carries no position; the cancel is sent from the last
        // one seen.
        lastMouseX_ = static_cast<float>(e.button.x);
        lastMouseY_ = static_cast<float>(e.button.y);
        deliver(listener, PointerPhase::Began, kMouse, lastMouseX_, lastMouseY_);
        break;
    case SDL_MOUSEMOTION:
        // Movement without a held left button is not passed on, so the listener gets no hovering.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_)
            break;
        lastMouseX_ = static_cast<float>(e.motion.x);
        lastMouseY_ = static_cast<float>(e.motion.y);
        deliver(listener, PointerPhase::Moved, kMouse, lastMouseX_, lastMouseY_);
        break;
    case SDL_MOUSEWHEEL:
        // A flipped wheel reports its sign reversed; negating it keeps one meaning for the sum, so
        // a flipped -1 is added as +1.
        if (e.wheel.which != SDL_TOUCH_MOUSEID)
            wheel::add(static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
        break;
    case SDL_MOUSEBUTTONUP:
        // A release without a press on record, such as one after a focus loss, is dropped, so
        // Ended follows a Began.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
            break;
        mouseDown_ = false;
        // The release brings its own position, which may differ from the last move's.
        deliver(listener, PointerPhase::Ended, kMouse, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        break;
    default:
        break;
    }
    return !closed_;
}

bool GameWindow::pumpEvents(PointerListener* listener)
{
    SDL_Event e;
    // The results of handleEvent() can be ignored because closed_ keeps the answer while the rest
    // of the queue is drained.
    while (sdl().SDL_PollEvent(&e))
        handleEvent(e, listener);
    return !closed_;
}

} // namespace platform
