// The program against a local episode feed over launches of one profile: the menu's fetch takes a
// list of three episodes (one without film, one whose id holds a quote and a script tag) and its
// two thumbnails; later launches start from the saved list, and an "error" reply or a captive
// portal's page leaves it as it was. Without a feed only the built-in episode is there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "support/BundleProgramTest.h"
#include "support/FeedProgramTest.h"
#include "support/LocalHttpServer.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

// The entries differ on purpose: image ids 21 and 22 lead to the two thumbnails read back from
// Caches, while the empty image_id asks for none. The hash e1 is what the later launches must send
// back, and the test compares the saved file with this whole string, escapes included.
const char* const kList =
    "<episodes update=\"true\"><hash value=\"e1\"/><list>"
    "<episode id=\"EP#1_WD_x\" number=\"1\" image_id=\"21\" url=\"http://127.0.0.1:9/film1.mp4\">"
    "<text><en>First</en></text></episode>"
    "<episode id=\"EP#2_WD_x\" number=\"2\" image_id=\"\" url=\"\"><text><en>Soon</en></text></episode>"
    "<episode id=\"EP#3_WD&quot;&lt;script&gt;alert(1)&lt;/script&gt;\" number=\"3\" image_id=\"22\" "
    "url=\"film:334\"><text><en>Third</en></text></episode>"
    "</list></episodes>";

Reply reply(const std::string& body, const std::string& type = "text/xml")
{
    Reply made;
    made.body = body;
    made.contentType = type;
    return made;
}

std::vector<std::string> feedLines(const std::string& out)
{
    return testsupport::linesStarting(out, {"feed episodes"});
}

class EpisodeFeedProgram : public testsupport::FeedProgramTest {
protected:
    // A skip in the base SetUp returns only from that function, so IsSkipped has to be asked here
    // before the server and picture are prepared.
    void SetUp() override
    {
        FeedProgramTest::SetUp();
        if (IsSkipped())
            return;
        png = picture(84, 64, 90);
        // The reply is looked up at request time, so setFeed can change it between launches
        // without registering the handler again.
        server.on("/feeder/episodes", [this](const LocalHttpServer::Request&) {
            std::lock_guard<std::mutex> lock(mutex);
            return feed;
        });
        // Both image ids get the same bytes. No lock is taken because png is filled before this
        // handler exists and is not written again.
        server.on("/feeder/images-binary",
                  [this](const LocalHttpServer::Request&) { return reply(png, "image/png"); });
        setFeed(reply(kList));
    }
    void setFeed(const Reply& reply)
    {
        std::lock_guard<std::mutex> lock(mutex);
        feed = reply;
    }
    std::string run() { return FeedProgramTest::run(testsupport::STARTUP_FRAMES + 120); }
    std::string caches() { return profile.path() + "/Caches/"; }

    std::string png;
    std::mutex mutex;
    Reply feed;
};

TEST_F(EpisodeFeedProgram, TheMenuFetchesTheListAndLaterLaunchesKeepIt)
{
    pointAt("WUMPET_EPISODES_SERVER");
    const std::vector<std::string> first = feedLines(run());
    // The size must hold before the two lines are indexed; later lines are allowed.
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0], "feed episodes builtin episodes=1");
    EXPECT_EQ(first[1], "feed episodes change episodes=3");
    EXPECT_EQ(testsupport::readFile(caches() + "episodeimage_21"), png);
    EXPECT_EQ(testsupport::readFile(caches() + "episodeimage_22"), png);
    const std::string saved = testsupport::readFile(caches() + "episodeListManager.xml");
    EXPECT_EQ(saved, kList);

    setFeed(reply("<episodes update=\"true\" error=\"busy\"/>"));
    EXPECT_EQ(feedLines(run()), (std::vector<std::string>{"feed episodes cached episodes=3",
                                                          "feed episodes ignored error"}));
    setFeed(reply("<html><body>Sign in to the network</body></html>", "text/html"));
    EXPECT_EQ(feedLines(run()), (std::vector<std::string>{"feed episodes cached episodes=3",
                                                          "feed episodes ignored type=text/html"}));
    EXPECT_EQ(testsupport::readFile(caches() + "episodeListManager.xml"), saved);

    // One hash per launch, in order. "&hash=" is six characters long, so the two after it are
    // taken: "-1" while nothing is saved, then "e1". The last "e1" shows that the error reply,
    // which carries no hash, did not displace the saved one.
    std::vector<std::string> hashes;
    for (const auto& request : server.requests())
        if (request.path == "/feeder/episodes")
            hashes.push_back(request.target.substr(request.target.find("&hash=") + 6, 2));
    EXPECT_EQ(hashes, (std::vector<std::string>{"-1", "e1", "e1"}));
}

TEST_F(EpisodeFeedProgram, WithoutAServerOnlyTheBuiltInEpisodeIsThere)
{
    unsetenv("WUMPET_EPISODES_SERVER");
    const std::string out = run();
    // Reaching the menu matters here: a program that stopped earlier would also have sent no
    // request, and the checks below would prove nothing.
    EXPECT_NE(out.find("screen menu"), std::string::npos);
    EXPECT_EQ(feedLines(out), (std::vector<std::string>{"feed episodes builtin episodes=1"}));
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
