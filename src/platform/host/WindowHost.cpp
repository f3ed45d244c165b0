// The player's window: SDL's window events become the application's life cycle; pointer events
// go on through the game window, which maps them into the picture.
#include "platform/host/AlertBox.h"
#include "platform/host/AppHost.h"
#include "platform/window/SdlLibrary.h"

namespace platform {
namespace {

class WindowHost : public AppHost {
public:
    explicit WindowHost(std::unique_ptr<GameWindow> window) : window_(std::move(window)) {}
    GLSurface* surface() override { return window_.get(); }

protected:
    void pollPlatform(PointerListener* pointers) override
    {
        SDL_Event e;
        while (sdl().SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                tracker_.closed();
            } else if (e.type == SDL_KEYDOWN && !e.key.repeat &&
                       (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK)) {
                if (pointers)
                    pointers->backKeyPressed();
            } else if (e.type == SDL_KEYDOWN &&
                       (e.key.keysym.scancode == SDL_SCANCODE_LEFT || e.key.keysym.scancode == SDL_SCANCODE_RIGHT)) {
                if (pointers)
                    pointers->pageKeyPressed(e.key.keysym.scancode == SDL_SCANCODE_LEFT ? -1 : 1);
            } else if (e.type == SDL_MOUSEWHEEL) {
                // A notch away from the player (or to the right) turns one page on.
                int notches = e.wheel.x != 0 ? e.wheel.x : -e.wheel.y;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                    notches = -notches;
                for (int i = 0; pointers && i < (notches < 0 ? -notches : notches); ++i)
                    pointers->pageKeyPressed(notches < 0 ? -1 : 1);
            } else if (e.type == SDL_WINDOWEVENT) {
                switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    tracker_.focusLost();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    tracker_.focusGained();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    tracker_.minimized();
                    break;
                // A minimised window that was maximised comes back maximised, not restored.
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    tracker_.restored();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    tracker_.closed();
                    break;
                default:
                    break;
                }
            }
            window_->handleEvent(e, pointers);
        }
        // Alerts are modal on the phone too: the game waits while one is open.
        showNextAlert(window_->sdlWindow());
    }

private:
    std::unique_ptr<GameWindow> window_;
};

} // namespace

std::unique_ptr<AppHost> createWindowHost(const WindowOptions& options)
{
    std::unique_ptr<GameWindow> window = GameWindow::create(options);
    if (!window)
        return nullptr;
    return std::make_unique<WindowHost>(std::move(window));
}

} // namespace platform
