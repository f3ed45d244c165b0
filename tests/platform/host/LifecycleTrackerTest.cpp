/*
 * Drives a LifecycleTracker through tables of window events and checks what its listener is told.
 * Each row gets a new tracker and recorder; its steps run in order, and then the names heard and
 * the final state are compared with the row. The steps are small lambdas, so that a row reads as a
 * list of what the window did.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/host/LifecycleTracker.h"

namespace {

using platform::LifecycleEvent;
using platform::LifecycleTracker;

class Recorder : public platform::LifecycleListener {
public:
    // Kept as names rather than enum values, so that a failed comparison prints readable text.
    void lifecycleChanged(LifecycleEvent event) override { heard.push_back(platform::lifecycleEventName(event)); }
    std::vector<std::string> heard;
};

struct Case {
    const char* name;
    std::vector<std::function<void(LifecycleTracker&)>> steps;
    std::vector<std::string> heard;
    // Checked apart from what was heard, since a row such as "focus gained while active" hears
    // nothing and only the state can show that it stayed put.
    LifecycleTracker::State end;
};

const auto lose = [](LifecycleTracker& t) { t.focusLost(); };
const auto gain = [](LifecycleTracker& t) { t.focusGained(); };
const auto minimise = [](LifecycleTracker& t) { t.minimized(); };
const auto restore = [](LifecycleTracker& t) { t.restored(); };
const auto close = [](LifecycleTracker& t) { t.closed(); };

TEST(LifecycleTracker, WindowEventsBecomeThePhonesLifeCycleInItsOrder)
{
    using S = LifecycleTracker::State;
    // Silent steps matter as much as heard ones. In {minimise, gain, restore} the gain adds
    // nothing while in the background, and the restore alone brings both "will enter foreground"
    // and "did become active". After a close, nothing further is heard.
    const std::vector<Case> cases = {
        {"an interruption", {lose, gain}, {"will resign active", "did become active"}, S::Active},
        {"focus lost twice", {lose, lose}, {"will resign active"}, S::Inactive},
        {"focus gained while active", {gain}, {}, S::Active},
        {"minimised while active", {minimise}, {"will resign active", "did enter background"}, S::Background},
        {"minimised after losing focus", {lose, minimise}, {"will resign active", "did enter background"}, S::Background},
        {"restored", {minimise, restore},
         {"will resign active", "did enter background", "will enter foreground", "did become active"}, S::Active},
        {"focus comes back before the restore", {minimise, gain, restore},
         {"will resign active", "did enter background", "will enter foreground", "did become active"}, S::Active},
        {"restored without being minimised", {restore, lose, restore}, {"will resign active"}, S::Inactive},
        {"closed", {close, close, lose, minimise}, {"will terminate"}, S::Terminated},
        {"closed while in the background", {minimise, close},
         {"will resign active", "did enter background", "will terminate"}, S::Terminated},
    };
    for (const Case& k : cases) {
        // New for each row, because a row counts on starting Active.
        LifecycleTracker tracker;
        Recorder recorder;
        tracker.setListener(&recorder);
        for (const auto& step : k.steps)
            step(tracker);
        EXPECT_EQ(k.heard, recorder.heard) << k.name;
        EXPECT_EQ(k.end, tracker.state()) << k.name;
    }
}

} // namespace
