#pragma once
// The player's window: SDL with a GL ES 2.0 context, portrait, its picture size fixed at launch
// (the drawable size, so HiDPI screens get their full resolution). When the window is resized or
// made full-screen each frame is scaled into it, letterboxed, and pointer positions are mapped
// back, so nothing above sees a change.
#include <memory>

#include "platform/gl/FramePresenter.h"
#include "platform/gl/GLSurface.h"
#include "platform/window/Letterbox.h"
#include "platform/window/Pointer.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

struct WindowOptions {
    int width = 640; // points; shrunk to fit the display, keeping the shape
    int height = 960;
    bool fullscreen = false; // applied after the picture size is taken from the window
    const char* title = "Wumpet";
};

class GameWindow : public GLSurface {
public:
    // Null, with the reason on stderr, when SDL cannot make the window or its context.
    static std::unique_ptr<GameWindow> create(const WindowOptions& options);
    ~GameWindow() override;

    bool makeCurrent() override;
    int pixelWidth() const override { return pictureWidth_; }
    int pixelHeight() const override { return pictureHeight_; }
    float contentScale() const override { return pictureScale_; }
    void present(unsigned colorTexture) override;

    // Handles every pending event; fingers and the left mouse button go to the listener.
    // False once the window has been asked to close.
    bool pumpEvents(PointerListener* listener);
    // Translates one event; exposed so that tests can feed events without a queue.
    bool handleEvent(const SDL_Event& event, PointerListener* listener);

    // F11 and Alt+Enter switch between the window and full screen (the desktop's size, so the
    // picture stays letterboxed at its launch size).
    void toggleFullscreen();
    bool isFullscreen() const;

    WindowGeometry geometry() const;
    SDL_Window* sdlWindow() const { return window_; }

private:
    GameWindow() = default;
    void deliver(PointerListener* listener, PointerPhase phase, PointerId id, float windowX, float windowY);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    float pictureScale_ = 1.0f;
    bool mouseDown_ = false;
    float lastMouseX_ = 0.0f;
    float lastMouseY_ = 0.0f;
    bool closed_ = false;
    FramePresenter presenter_;
};

} // namespace platform
