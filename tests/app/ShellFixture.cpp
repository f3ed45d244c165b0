/*
 * Gives each test clean process-wide state, launches the application on it and takes it down
 * again. SetUp points storage at the scratch profile and makes the surface that launch, a separate
 * call, hands to the delegate. TearDown also copes with a test that never launched. stored reads
 * the file on disk, so it sees only what has been written there.
 */
#include "ShellFixture.h"

#include <sstream>

#include "framework/YSet.h"
#include "graphics/ScreenSizeMgr.h"

namespace shelltest {

// A null set logs nothing. The tick is the count of performTick calls so far, so a touch before
// the first reads "at tick 0".
void RecordingRoot::note(const char* what, YSet<YUITouch>* set)
{
    const int n = set ? set->count() : 0;
    for (int i = 0; i < n; i++) {
        YUITouch* t = set->objects->objectAtIndex(i);
        touchLog.push_back(std::string(what) + " " + std::to_string(static_cast<int>(t->x)) + " " +
                           std::to_string(static_cast<int>(t->y)) + " " + std::to_string(t->index) + " at tick " +
                           std::to_string(dts.size()));
    }
}

void ShellFixture::SetUp()
{
    // Outside America: the age gate is not due, so the reminder may be scheduled.
    env.set("LC_ALL", "de_DE.UTF-8");
    env.set("TZ", "UTC0");
    platform::storage::setProfileDir(profile.path());
    platform::storage::UserDefaults::resetStandard();
    platform::system::LocalNotifications::clear();
    AnalyticsEvents::reset();
    surface = platform::createHeadlessSurface(640, 960);
    ASSERT_NE(nullptr, surface) << "expected a headless GL ES 2.0 surface";
}

void ShellFixture::launch()
{
    delegate = std::make_unique<TestDelegate>();
    delegate->setScreen(surface.get());
    delegate->setClock(&clock);
    ASSERT_TRUE(delegate->didFinishLaunching());
}

void ShellFixture::TearDown()
{
    // The application is released while its delegate and surface still exist.
    if (delegate && delegate->getApplication())
        delegate->getApplication()->finalRelease();
    delegate.reset();
    Application::mainScreen = nullptr;
    surface.reset();
    platform::system::LocalNotifications::clear();
    AnalyticsEvents::reset();
    platform::storage::UserDefaults::resetStandard();
    platform::storage::setProfileDir("");
}

std::string ShellFixture::stored(const std::string& key) const
{
    std::istringstream in(testsupport::readFile(profile.file("userdefaults.txt")));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string type, name, value;
        fields >> type >> name;
        // The rest of the line keeps its separating space, which substr drops: "type name a b"
        // gives "a b".
        std::getline(fields, value);
        if (name == key)
            return value.empty() ? value : value.substr(1);
    }
    return "";
}

} // namespace shelltest
