/*
 * Checks which web addresses are passed on to the system's opener and which are refused. The
 * fixture installs a recording launcher before each test and removes it afterwards, so the tests
 * read the argument vector instead of starting a browser. The last test leaves the fixture aside
 * and starts a real program found through PATH.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/LinkOpener.h"
#include "platform/system/RecordingLauncher.h"

namespace sys = platform::system;

namespace {

class LinkOpener : public ::testing::Test {
protected:
    void SetUp() override { sys::setLauncher(&launcher); }
    void TearDown() override { sys::setLauncher(nullptr); }
    testsupport::RecordingLauncher launcher;
};

TEST_F(LinkOpener, WebAddressesGoToTheOpenerAsOneArgument)
{
    for (std::string url : {"https://example.com/a?b=c&d=$(reboot)", "HTTP://example.com/;ls", "http://x"}) {
        // Calls of earlier addresses would otherwise add to the count checked below.
        launcher.calls.clear();
        EXPECT_TRUE(sys::openWebAddress(url)) << url;
        ASSERT_EQ(1u, launcher.calls.size()) << url;
        EXPECT_EQ((std::vector<std::string>{"xdg-open", url}), launcher.calls[0]);
    }
}

TEST_F(LinkOpener, EverythingElseIsRefusedWithoutStartingAnything)
{
    for (std::string url : {"file:///etc/passwd", "javascript:alert(1)", "gamecenter:", "lk:app:12345", "http://",
                            "https:/x", "ftp://example.com", "https://a b", "https://a\nb", " https://a", ""}) {
        EXPECT_FALSE(sys::openWebAddress(url)) << url;
    }
    EXPECT_TRUE(launcher.calls.empty());
}

TEST_F(LinkOpener, AnAddressLongerThanTheCapIsRefused)
{
    const std::string start = "https://example.com/";
    // The start is 20 characters long, so the padding brings the address to exactly
    // kMaxWebAddressBytes; one more character is refused.
    const std::string longest = start + std::string(sys::kMaxWebAddressBytes - start.size(), 'a');
    EXPECT_TRUE(sys::openWebAddress(longest));
    EXPECT_FALSE(sys::openWebAddress(longest + "a"));
    EXPECT_FALSE(sys::openWebAddress(start + std::string(100 * 1024, 'a')));
    EXPECT_EQ(1u, launcher.calls.size());
}

TEST(SpawnLauncher, StartsProgramsFromThePathAndReportsMissingOnes)
{
    sys::SpawnLauncher real;
    EXPECT_TRUE(real.spawn({"true"}));
    EXPECT_FALSE(real.spawn({"wumpet-no-such-program-here"}));
    EXPECT_FALSE(real.spawn({}));
}

} // namespace
