#pragma once
// Where the program runs: the player's window, or no display at all (tests, tools, reviewers).
// A host owns the surface the canvas draws into and delivers, between frames, what happened
// meanwhile: pointers to the canvas, life-cycle changes to the application's delegate.
#include <memory>

#include "platform/gl/GLSurface.h"
#include "platform/host/LifecycleTracker.h"
#include "platform/window/GameWindow.h"
#include "platform/window/Pointer.h"

namespace platform {

class AppHost {
public:
    virtual ~AppHost() = default;

    virtual GLSurface* surface() = 0;

    // Handles every pending platform event, then a termination signal if one came. Either
    // listener may be null.
    void pumpEvents(PointerListener* pointers, LifecycleListener* lifecycle);
    // True once the window was closed or a termination signal was handled.
    bool terminated() const { return tracker_.state() == LifecycleTracker::State::Terminated; }

protected:
    virtual void pollPlatform(PointerListener* pointers) = 0;

    LifecycleTracker tracker_;
};

// Null, with the reason on stderr, when the window or its GL ES 2.0 context cannot be made.
std::unique_ptr<AppHost> createWindowHost(const WindowOptions& options);
// A surface of width × height pixels on Mesa's surfaceless EGL; null, with the reason on stderr,
// when there is no such context.
std::unique_ptr<AppHost> createHeadlessHost(int width, int height);

} // namespace platform
