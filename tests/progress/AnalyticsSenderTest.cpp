// Sending the analytics clients' lines against a real server: one array a client with its bearer
// credential, once a minute, resent after a failure, the pending file's cap and its damage, the
// address rule, and the bounded wait at quit.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "framework/YBuildConfig.h"
#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "platform/net/AnswerQueue.h"
#include "progress/AnalyticsEvents.h"
#include "progress/AnalyticsRecorder.h"
#include "progress/AnalyticsSender.h"
#include "support/LocalHttpServer.h"
#include "support/SaveDataFixture.h"

using testsupport::LocalHttpServer;
using testsupport::S;
using Reply = LocalHttpServer::Reply;

namespace {

// Runs an AnalyticsSender against a local HTTP server and checks what is posted, what stays
// pending and what the pending file holds. A test starts the sender with an address and its
// clients with a credential, adds lines, and calls update, which posts when a minute of the test's
// clock has passed. The answer takes effect in nextFrame, so pending lines are checked after it.
// Lines leave memory and file only once a post was accepted. flush is the way out at quit and
// waits for answers for a limited time.
const char* const kKey = "KEY0123456789ABCDEFG";
const char* const kToken = "0123456789abcdef0123456789abcdef";

using testsupport::nextFrame;

Reply status(int code)
{
    Reply reply;
    reply.status = code;
    reply.body = "{}";
    reply.contentType = "application/json";
    return reply;
}

// Built by the recorder's own function, so the expected bodies can be compared byte for byte with
// what the sender posts.
std::string line(int client, const char* event, double t = 1000)
{
    YDictionary* params = YDictionary::dictionary();
    params->setObjectforKey(YNumber::numberWithInt(3), S("level"));
    return AnalyticsRecorder::jsonLine(t, client, S(event), params);
}

class AnalyticsSenderTest : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        // The handler copies reply anew for each request, so a test changes the server's behaviour
        // by assigning to reply between two sends.
        server.on("/collect", [this](const LocalHttpServer::Request&) { return reply; });
        sender.clock = [this] { return now; };
    }
    void TearDown() override
    {
        // The queue is shut down while sender and server still exist, so no late answer can reach
        // a destroyed object. The clients are detached next, as they belong to the sender, which
        // goes away with the fixture.
        platform::net::answerQueue().shutdown();
        AnalyticsEvents::setClients(nullptr, nullptr);
        AnalyticsEvents::reset();
        SaveDataTest::TearDown();
    }
    void startBoth()
    {
        // A failed ASSERT leaves this helper only, not the test that called it; the test goes on
        // and fails at its later checks.
        ASSERT_TRUE(sender.start(server.url("/collect")));
        sender.client(1)->start(kKey);
        sender.client(2)->start(kToken);
    }
    std::vector<LocalHttpServer::Request> posts() { return server.requests(); }

    LocalHttpServer server;
    Reply reply = status(204);
    AnalyticsSender sender;
    double now = 1000;
};

TEST_F(AnalyticsSenderTest, EachClientPostsOneArrayWithItsBearerCredentialAndAcceptedLinesGo)
{
    startBoth();
    sender.add(1, line(1, "A"));
    sender.add(2, line(2, "B"));
    sender.add(1, line(1, "C"));
    sender.update();
    nextFrame();

    const auto sent = posts();
    ASSERT_EQ(2u, sent.size());
    for (const auto& post : sent) {
        EXPECT_EQ("POST", post.method);
        EXPECT_EQ("/collect", post.target) << "no credential may travel in the address";
        EXPECT_EQ("application/json", post.headers.at("content-type"));
    }
    // The two posts may arrive in either order, so they are told apart by their credential.
    const auto& first = sent[0].headers.at("authorization") == std::string("Bearer ") + kKey ? sent[0] : sent[1];
    const auto& second = &first == &sent[0] ? sent[1] : sent[0];
    EXPECT_EQ(std::string("Bearer ") + kKey, first.headers.at("authorization"));
    // B was added between A and C but belongs to the other client. Each client's lines keep their
    // own order in its array.
    EXPECT_EQ("[" + line(1, "A") + "," + line(1, "C") + "]", first.body);
    EXPECT_EQ(std::string("Bearer ") + kToken, second.headers.at("authorization"));
    EXPECT_EQ("[" + line(2, "B") + "]", second.body);

    EXPECT_TRUE(sender.pendingLines().empty());
    // The file has to be emptied along with the memory, or the accepted lines would be sent again
    // after the next start.
    EXPECT_EQ("", testsupport::readFile(AnalyticsSender::pendingPath()));
}

TEST_F(AnalyticsSenderTest, AFailedPostKeepsItsLinesUntilTheNextMinute)
{
    startBoth();
    sender.add(1, line(1, "A"));
    // A redirect counts as a failure just like a server or client error. The clock moves on by
    // more than the interval in each round, so a post is really tried for each code.
    for (int code : {500, 302, 404}) {
        SCOPED_TRACE(code);
        reply = status(code);
        now += AnalyticsSender::SEND_INTERVAL_S + 1;
        sender.update();
        nextFrame();
        EXPECT_EQ(std::vector<std::string>{line(1, "A")}, sender.pendingLines());
    }
    EXPECT_EQ(line(1, "A") + "\n", testsupport::readFile(AnalyticsSender::pendingPath()));

    // Within the minute nothing goes, whatever waits.
    reply = status(200);
    // The failed attempts above have already been posted, so the checks below compare with this
    // count instead of a fixed number.
    const size_t before = posts().size();
    sender.add(1, line(1, "B"));
    // One second short of the interval since the last attempt, so nothing may go; the 2 s added
    // later bring it to one second past. A failed attempt therefore starts the wait anew as well.
    now += AnalyticsSender::SEND_INTERVAL_S - 1;
    sender.update();
    nextFrame();
    EXPECT_EQ(before, posts().size());

    now += 2;
    sender.update();
    nextFrame();
    ASSERT_EQ(before + 1, posts().size());
    EXPECT_EQ("[" + line(1, "A") + "," + line(1, "B") + "]", posts().back().body);
    EXPECT_TRUE(sender.pendingLines().empty());
}

TEST_F(AnalyticsSenderTest, ALineAddedWhileAPostIsUnderWayWaitsForTheNext)
{
    startBoth();
    // The delay keeps the answer for A outstanding while B is added.
    reply.delayMs = 200;
    sender.add(1, line(1, "A"));
    sender.update();
    sender.add(1, line(1, "B"));
    nextFrame();
    // The acceptance removes only the lines that were in the post. Emptying the whole list at that
    // point would lose B without sending it.
    EXPECT_EQ(std::vector<std::string>{line(1, "B")}, sender.pendingLines());
    EXPECT_EQ(line(1, "B") + "\n", testsupport::readFile(AnalyticsSender::pendingPath()));
}

TEST_F(AnalyticsSenderTest, ThePendingFileKeepsTheNewestMebibyte)
{
    startBoth();
    reply = status(503);
    const std::string padding(1000, 'x');
    int added = 0;
    // Each line is a little longer than its 1000 characters of padding, so the loop writes at
    // least 5000 bytes more than the cap and the oldest lines must give way.
    while (added * 1000 < static_cast<int>(AnalyticsSender::PENDING_CAP_BYTES) + 5000)
        sender.add(1, line(1, (padding + std::to_string(added++)).c_str()));
    const std::string file = testsupport::readFile(AnalyticsSender::pendingPath());
    EXPECT_LE(file.size(), AnalyticsSender::PENDING_CAP_BYTES);
    // Lines are dropped whole and no more of them than needed. A line is a little over 1000 bytes,
    // so the file ends less than two lines below the cap.
    EXPECT_GT(file.size(), AnalyticsSender::PENDING_CAP_BYTES - 2000);
    const auto lines = sender.pendingLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(line(1, (padding + std::to_string(added - 1)).c_str()), lines.back());
    // Matches event number 0 alone: in number 10 the padding is followed by 1, not by 0. The very
    // first line must be gone.
    EXPECT_EQ(std::string::npos, file.find(padding + "0\""));

    // A line that could never fit is not kept at all.
    sender.add(1, std::string(AnalyticsSender::PENDING_CAP_BYTES + 1, 'y'));
    // The oversized line must be refused before room is made for it, or it would push out the
    // lines that still fit.
    EXPECT_EQ(lines, sender.pendingLines());
}

TEST_F(AnalyticsSenderTest, ADamagedPendingFileLosesOnlyItsBadLinesAndIsReplaced)
{
    const std::string good = line(2, "KEPT");
    platform::storage::makeDirs(platform::storage::cacheDir());
    // One good line stands among four bad ones: plain text, a client number that does not exist,
    // raw bytes, and a line cut off without its newline. The raw bytes are given with their length
    // because they include a zero, which would otherwise end the string early.
    testsupport::writeFile(AnalyticsSender::pendingPath(),
                           std::string("garbage\n") + good + "\n" + "{\"t\":1,\"client\":7,\"event\":\"X\"}\n" +
                               std::string("\x01\xff\x00\n", 4) + line(1, "CUT").substr(0, 20));
    startBoth();
    EXPECT_EQ(std::vector<std::string>{good}, sender.pendingLines());
    // The file is rewritten at start, before any send, so the bad lines are not read a second
    // time.
    EXPECT_EQ(good + "\n", testsupport::readFile(AnalyticsSender::pendingPath()));
    sender.update();
    nextFrame();
    ASSERT_EQ(1u, posts().size());
    EXPECT_EQ("[" + good + "]", posts()[0].body);
}

TEST_F(AnalyticsSenderTest, ALineOfTheRightShapeThatIsNoJsonIsDroppedAndTheRestStillGo)
{
    const std::string head = "{\"t\":5,\"client\":1,\"event\":\"";
    // The brackets are balanced and the JSON is well formed; the line is refused for its depth of
    // 40 arrays alone.
    const std::string deep = head + "X\",\"params\":" + std::string(40, '[') + std::string(40, ']') + "}";
    // All of these begin like a real line and end in a closing brace, so a look at both ends would
    // let them through. They break one rule each, such as a missing value, a leading zero, a
    // number ending in its point, an unknown escape or bytes that are not valid UTF-8. One such
    // line in the array would make the whole post unreadable.
    const char* damaged[] = {
        "X\"garbage}",
        "X\",\"params\":{\"a\":}}",
        "X\",\"params\":{\"a\":1}}}",
        "X\",\"params\":{\"a\":01}}",
        "X\",\"params\":{\"a\":1.}}",
        "X\",\"params\":{\"a\":tru}}",
        "X\\q\",\"params\":{}}",
        "X\\u12G4\",\"params\":{}}",
        "X\xff\",\"params\":{}}",
        "X\xc0\xaf\",\"params\":{}}",       // an overlong '/'
        "X\xed\xa0\x80\",\"params\":{}}",   // a surrogate
        "X\xe2\x82\",\"params\":{}}",       // a character cut short
        "X\",\"params\":{\"a\":\"b}}",
    };
    // Every part of the language a line may hold: these stay.
    const std::string fair[] = {
        line(1, "A"),
        head + "B \\\" \\\\ \\/ \\b\\f\\n\\r\\t \\u00e9 \xc3\xbc \xf0\x9f\x8d\xac\",\"params\":"
               "{\"n\":-1.5e+3,\"z\":0,\"e\":2E-2,\"l\":[true,false,null,[],{}],\"o\":{\"k\":\"v\"}}}",
    };
    // The bad line stands between two fair ones, so the check shows that reading goes on after it
    // and keeps the order. Starting the same sender again replaces its pending lines with those of
    // the file, so nothing adds up over the rounds.
    for (const char* bad : damaged) {
        SCOPED_TRACE(bad);
        platform::storage::makeDirs(platform::storage::cacheDir());
        testsupport::writeFile(AnalyticsSender::pendingPath(), fair[0] + "\n" + head + bad + "\n" + fair[1] + "\n");
        startBoth();
        EXPECT_EQ((std::vector<std::string>{fair[0], fair[1]}), sender.pendingLines());
        EXPECT_EQ(fair[0] + "\n" + fair[1] + "\n", testsupport::readFile(AnalyticsSender::pendingPath()));
    }
    platform::storage::makeDirs(platform::storage::cacheDir());
    testsupport::writeFile(AnalyticsSender::pendingPath(), deep + "\n" + fair[0] + "\n");
    startBoth();
    EXPECT_EQ(std::vector<std::string>{fair[0]}, sender.pendingLines()) << "nested past any line the game writes";

    sender.update();
    nextFrame();
    ASSERT_EQ(1u, posts().size());
    EXPECT_EQ("[" + fair[0] + "]", posts()[0].body);
}

TEST_F(AnalyticsSenderTest, NothingIsKeptOrSentWithoutAUsableAddressOrACredential)
{
    struct Case {
        std::string url;
        bool usable;
    };
    // The second row has the server's real port and path, so its host is what rules it out. The
    // others are empty, of another scheme, or contain a space.
    const Case cases[] = {
        {"", false},
        {"http://127.0.0.2:" + std::to_string(server.port()) + "/collect", false},
        {"ftp://127.0.0.1/collect", false},
        {"http://exa mple.com/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(c.usable, sender.start(c.url));
        sender.client(1)->start(kKey);
        sender.add(1, line(1, "A"));
        sender.update();
        // The flush at quit must respect a refused address too, and not only the regular update.
        sender.flush(200);
        EXPECT_TRUE(sender.pendingLines().empty());
    }
    EXPECT_TRUE(posts().empty());

    // A client without its credential neither keeps nor sends.
    ASSERT_TRUE(sender.start(server.url("/collect")));
    sender.add(2, line(2, "B"));
    sender.update();
    nextFrame();
    EXPECT_TRUE(sender.pendingLines().empty());
    EXPECT_TRUE(posts().empty());
}

TEST_F(AnalyticsSenderTest, AtQuitTheWaitIsBoundedAndUnansweredLinesStay)
{
    startBoth();
    // The server takes the requests but does not answer, so flush can end only by its own time
    // limit.
    reply.silent = true;
    sender.add(1, line(1, "A"));
    sender.add(2, line(2, "B"));
    const auto start = std::chrono::steady_clock::now();
    sender.flush();
    const auto took = std::chrono::steady_clock::now() - start;
    // The extra 1500 ms leave room for a slow machine; the bound itself is QUIT_WAIT_MS.
    EXPECT_LT(took, std::chrono::milliseconds(AnalyticsSender::QUIT_WAIT_MS + 1500));
    EXPECT_EQ(2u, sender.pendingLines().size());

    // An answering server takes them at quit.
    reply = status(202);
    // The test's clock has not moved since the flush before, so flush sends without waiting for
    // the minute to pass.
    sender.flush();
    EXPECT_TRUE(sender.pendingLines().empty());
}

TEST_F(AnalyticsSenderTest, EventsReachTheSenderAsTheRecorderWritesThemWithTheSuperProperties)
{
    ASSERT_TRUE(sender.start(server.url("/collect")));
    // Clears any earlier set-up, so the setup call below starts the sender's clients and not those
    // of another test.
    AnalyticsEvents::reset();
    AnalyticsEvents::setClients(sender.client(1), sender.client(2));
    // The build's key and token are static. They are put back right after setup has used them and
    // before the first check that could leave the test early.
    const char* key = YBuildConfig::ANALYTICS_KEY;
    const char* token = YBuildConfig::ANALYTICS_TOKEN;
    YBuildConfig::ANALYTICS_KEY = kKey;
    YBuildConfig::ANALYTICS_TOKEN = kToken;
    AnalyticsEvents::setup();
    YBuildConfig::ANALYTICS_KEY = key;
    YBuildConfig::ANALYTICS_TOKEN = token;

    AnalyticsEvents::logEventWithParams(S("BOTH"), YDictionary::dictionary(), 7);
    const auto lines = sender.pendingLines();
    ASSERT_EQ(2u, lines.size());
    // Client 1 gets the empty parameters as they were logged, while client 2's line opens with the
    // app name, which the sorting of the keys puts first.
    EXPECT_NE(std::string::npos, lines[0].find("\"client\":1,\"event\":\"BOTH\",\"params\":{}"));
    EXPECT_NE(std::string::npos, lines[1].find("\"client\":2,\"event\":\"BOTH\",\"params\":{\"app\":\"Wumpet\""));
}

} // namespace
