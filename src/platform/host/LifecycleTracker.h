#pragma once
// Turns what a desktop window goes through (focus, minimising, closing) into the phone's
// application life cycle: an application is active (in front, getting input), inactive (in front
// but interrupted), in the background, or terminated. Each change is reported in the order the
// phone reports it: resign active before entering the background, entering the foreground before
// becoming active again.
namespace platform {

enum class LifecycleEvent {
    WillResignActive,
    DidEnterBackground,
    WillEnterForeground,
    DidBecomeActive,
    WillTerminate,
};

const char* lifecycleEventName(LifecycleEvent event);

class LifecycleListener {
public:
    virtual ~LifecycleListener() = default;
    virtual void lifecycleChanged(LifecycleEvent event) = 0;
};

class LifecycleTracker {
public:
    enum class State { Active, Inactive, Background, Terminated };

    // Starts active: the application has just been launched in front.
    LifecycleTracker() = default;

    // Not owned; changes are dropped while there is none.
    void setListener(LifecycleListener* listener) { listener_ = listener; }

    void focusLost();
    void focusGained();
    void minimized();
    // The window is shown again after being minimised; ignored when it was not.
    void restored();
    // The window was closed or the process asked to end; nothing is reported after it.
    void closed();

    State state() const { return state_; }

private:
    void report(LifecycleEvent event);

    LifecycleListener* listener_ = nullptr;
    State state_ = State::Active;
};

} // namespace platform
