/*
 * Runs one round of event handling for any host, and supplies the host that has no window.
 * pumpEvents() leaves the platform's part to pollPlatform(), which does nothing in the headless
 * host.
 */
#include "platform/host/AppHost.h"

#include "platform/host/TerminationSignal.h"

namespace platform {

void AppHost::pumpEvents(PointerListener* pointers, LifecycleListener* lifecycle)
{
    // The tracker holds the listener only during this call, so no pointer to it is kept between
    // frames.
    tracker_.setListener(lifecycle);
    pollPlatform(pointers);
    if (terminationRequested())
        tracker_.closed();
    tracker_.setListener(nullptr);
}

namespace {

class HeadlessHost : public AppHost {
public:
    explicit HeadlessHost(std::unique_ptr<GLSurface> surface) : surface_(std::move(surface)) {}
    GLSurface* surface() override { return surface_.get(); }

protected:
    void pollPlatform(PointerListener*) override {}

private:
    std::unique_ptr<GLSurface> surface_;
};

} // namespace

// Gives null when the surface cannot be made, so a host from here has a surface.
std::unique_ptr<AppHost> createHeadlessHost(int width, int height)
{
    std::unique_ptr<GLSurface> surface = createHeadlessSurface(width, height, 1.0f);
    if (!surface)
        return nullptr;
    return std::make_unique<HeadlessHost>(std::move(surface));
}

} // namespace platform
