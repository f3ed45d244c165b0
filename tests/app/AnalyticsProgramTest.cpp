// The built program's analytics events as its local recorder keeps them: the common properties
// are on every event of a run, "uuid" names the run, and --trace still says each event once.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/BundleProgramTest.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

namespace {

class AnalyticsProgram : public testsupport::BundleProgramTest {
protected:
    // One launch on `profile`, at the clock `now` when one is given; its stdout.
    std::string run(const testsupport::TempDir& profile, const std::string& now = "")
    {
        const std::string out = scratch.file("out.txt");
        std::vector<std::string> args = {"--data",    bundle->path(), "--profile", profile.path(), "--headless",
                                         "--fixed-dt", "--no-draw",   "--trace",   "--frames",     "30"};
        if (!now.empty())
            args.insert(args.end(), {"--now", now});
        EXPECT_EQ(0, testsupport::finishProgram(testsupport::startProgram(binary, args, out)));
        return testsupport::readFile(out);
    }
    // The "uuid" of every event recorded in `profile`, in order.
    std::vector<std::string> uuids(const testsupport::TempDir& profile)
    {
        const std::string lines = testsupport::readFile(profile.file("Caches/analytics.jsonl"));
        static const std::regex uuid("\"uuid\":\"([^\"]*)\"");
        std::vector<std::string> found;
        for (std::sregex_iterator it(lines.begin(), lines.end(), uuid), end; it != end; ++it)
            found.push_back((*it)[1]);
        return found;
    }

    testsupport::TempDir scratch;
};

TEST_F(AnalyticsProgram, TheUuidIsOneARunAndNewTheNextRun)
{
    // Two first launches: a launch within seconds of the last one starts no new session and so
    // sends nothing.
    testsupport::TempDir firstProfile, secondProfile;
    const std::string trace = run(firstProfile);
    const std::vector<std::string> first = uuids(firstProfile);
    ASSERT_GE(first.size(), 2u) << "the launch's events carry the common properties";
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 1u);
    // Each event is traced once, though the root now stands between the senders and the clients.
    const std::regex started("(^|\n)event LAUNCH_SESSION_STARTED ");
    EXPECT_EQ(std::distance(std::sregex_iterator(trace.begin(), trace.end(), started), std::sregex_iterator()), 1)
        << trace;

    run(secondProfile);
    const std::vector<std::string> second = uuids(secondProfile);
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second.front(), first.front()) << "a new run, a new uuid";
}

TEST_F(AnalyticsProgram, TheTimeOfflineIsNoneOnTheFirstLaunchAndTheTimeSinceTheLastRunEndedLater)
{
    testsupport::TempDir profile;
    auto offline = [](const std::string& trace) {
        std::smatch found;
        if (!std::regex_search(trace, found, std::regex("\nevent LAUNCH_SESSION_STARTED [^\n]*time_offline=(-?[0-9]+)")))
            return -1;
        return std::stoi(found[1]);
    };
    const std::string first = run(profile, "2024-03-01T10:00:00");
    EXPECT_EQ(0, offline(first)) << first;
    // The first run ends half a second after its start (30 frames); the second starts an hour
    // after the first did.
    const std::string second = run(profile, "2024-03-01T11:00:00");
    EXPECT_EQ(3599, offline(second)) << second;
}

} // namespace
