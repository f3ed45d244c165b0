/*
 * Checks the trace by catching its lines in a vector instead of letting them go to the usual
 * output. A capture object installs the sink for one test and puts the shared trace settings back
 * when it goes, so tests don't affect each other. The tests cover the on switch, lines from
 * several threads, and the rule that a screen is named only when it changes.
 */
#include "platform/host/Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

struct TraceCapture {
    std::vector<std::string> lines;
    TraceCapture()
    {
        platform::trace::setSink([this](const std::string& text) { lines.push_back(text); });
    }
    // The sink holds a pointer to this object, so it has to be removed before the object is gone.
    ~TraceCapture()
    {
        platform::trace::setSink(nullptr);
        platform::trace::setEnabled(false);
    }
};

} // namespace

TEST(Trace, SaysNothingUntilTurnedOn)
{
    TraceCapture capture;
    platform::trace::line("screen menu");
    EXPECT_TRUE(capture.lines.empty());
    platform::trace::setEnabled(true);
    platform::trace::line("screen menu");
    EXPECT_EQ(std::vector<std::string>{"screen menu"}, capture.lines);
}

TEST(Trace, LinesFromSeveralThreadsStayWhole)
{
    // The sink adds to the vector without a lock of its own, so the count of 400 (4 threads of 100
    // lines) relies on the trace calling it one line at a time.
    TraceCapture capture;
    platform::trace::setEnabled(true);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i)
                platform::trace::line("event T" + std::to_string(t));
        });
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_EQ(400u, capture.lines.size());
    // rfind with position 0 can match only at the start, so this asks whether the line begins with
    // "event T".
    for (const std::string& text : capture.lines)
        EXPECT_EQ(0u, text.rfind("event T", 0)) << text;
}

TEST(Trace, AScreenIsNamedOnceUntilAnotherIs)
{
    // A "screen" line given as plain text counts as naming the screen: after "screen menu",
    // screen("menu") is silent, even with a popup line between. An empty name adds nothing, and
    // the second "screen game" is dropped.
    TraceCapture capture;
    platform::trace::setEnabled(true);
    platform::trace::screen("startup");
    platform::trace::screen("startup");
    platform::trace::line("screen menu");
    platform::trace::screen("menu");
    platform::trace::line("popup cloudPopup 0@1,2");
    platform::trace::screen("menu");
    platform::trace::screen("");
    platform::trace::line("screen game");
    platform::trace::line("screen game");
    // A new run names its first screen even when the last run ended on it.
    platform::trace::startOver();
    platform::trace::screen("game");
    const std::vector<std::string> expected = {"screen startup", "screen menu", "popup cloudPopup 0@1,2",
                                               "screen game", "screen game"};
    EXPECT_EQ(expected, capture.lines);
}
