/*
 * A state machine that turns window events into life cycle reports. Each event method first checks
 * the state and ignores what does not fit it, so repeated events report nothing twice. The new
 * state is stored before the listener is called, so a listener reading state() sees the result of
 * the change.
 */
#include "platform/host/LifecycleTracker.h"

namespace platform {

const char* lifecycleEventName(LifecycleEvent event)
{
    switch (event) {
    case LifecycleEvent::WillResignActive:
        return "will resign active";
    case LifecycleEvent::DidEnterBackground:
        return "did enter background";
    case LifecycleEvent::WillEnterForeground:
        return "will enter foreground";
    case LifecycleEvent::DidBecomeActive:
        return "did become active";
    case LifecycleEvent::WillTerminate:
        return "will terminate";
    }
    return "?";
}

void LifecycleTracker::report(LifecycleEvent event)
{
    if (listener_)
        listener_->lifecycleChanged(event);
}

void LifecycleTracker::focusLost()
{
    if (state_ != State::Active)
        return;
    state_ = State::Inactive;
    report(LifecycleEvent::WillResignActive);
}

void LifecycleTracker::focusGained()
{
    // Focus arriving in the background counts as the window being shown again, so both foreground
    // reports are sent.
    if (state_ == State::Background) {
        restored();
    } else if (state_ == State::Inactive) {
        state_ = State::Active;
        report(LifecycleEvent::DidBecomeActive);
    }
}

void LifecycleTracker::minimized()
{
    // An active window goes through Inactive first, giving two reports: resign active, then enter
    // background.
    if (state_ == State::Active)
        focusLost();
    if (state_ != State::Inactive)
        return;
    state_ = State::Background;
    report(LifecycleEvent::DidEnterBackground);
}

void LifecycleTracker::restored()
{
    if (state_ != State::Background)
        return;
    // A window shown again is in front: the phone always becomes active after the foreground.
    state_ = State::Active;
    report(LifecycleEvent::WillEnterForeground);
    report(LifecycleEvent::DidBecomeActive);
}

void LifecycleTracker::closed()
{
    // Terminated is final: no other method here leaves it.
    if (state_ == State::Terminated)
        return;
    state_ = State::Terminated;
    report(LifecycleEvent::WillTerminate);
}

} // namespace platform
