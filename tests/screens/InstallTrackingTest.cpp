// The one-time install-tracking request against a real server on this machine: only a good answer
// for its own address marks the install, hostile answers change nothing, and the device's
// identifiers go nowhere they may not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "framework/YData.h"
#include "framework/YString.h"
#include "platform/net/AnswerQueue.h"
#include "platform/net/HttpClient.h"
#include "screens/MainRootController.h"
#include "support/LocalHttpServer.h"
#include "support/SaveDataFixture.h"

using testsupport::LocalHttpServer;
using testsupport::nextFrame;
using Reply = LocalHttpServer::Reply;

namespace {

// The fixture points this variable at its own server before the root is made and removes it in
// TearDown, so no later test inherits the address.
const char* const ENV = "WUMPET_INSTALL_TRACKING_URL";

Reply answer(int status, std::string body = "ok")
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = "text/plain";
    return reply;
}

Reply redirect(const std::string& to)
{
    Reply reply = answer(302, "");
    reply.location = to;
    return reply;
}

// Every test runs against its own server and root. The tests drive the root directly, then look at
// three places: the requests the server saw, the preferences in memory, and the stored save.
class InstallTracking : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        ASSERT_TRUE(server.running());
        setenv(ENV, server.url("/track").c_str(), 1);
        newRoot();
    }
    void TearDown() override
    {
        // The root is let go before the answer queue is shut down, and the address is removed
        // before the base fixture ends.
        root->release();
        platform::net::answerQueue().shutdown();
        unsetenv(ENV);
        SaveDataTest::TearDown();
    }
    // The game starts again (same save): a new root, as at the next launch.
    void newRoot(bool shortTimeout = true)
    {
        // SetUp calls this with no root yet; later calls release the previous one, so the fixture
        // owns exactly one root at a time.
        if (root)
            root->release();
        root = MainRootController::alloc();
        root->initWithParent(nullptr);
        // Half a second keeps the time-out case quick: a reply held back for 1500 ms is then
        // clearly late. Pass false to keep the root's own value.
        if (shortTimeout)
            root->installTrackingTimeout = 0.5f;
    }
    // Callers pass one more request than they expect, so the wait runs its full 300 ms and gives a
    // stray request time to show up. Expecting 1, the test asks for 2 and still wants 1 back.
    size_t requestsAfterAWhile(size_t atLeast)
    {
        return server.waitForRequests(atLeast, 300).size();
    }

    LocalHttpServer server;
    MainRootController* root = nullptr;
};

TEST_F(InstallTracking, AGoodAnswerMarksTheInstallAndSavesItOnce)
{
    server.on("/track", answer(200));
    root->trackInstall();
    // Waiting and delivering are separate steps here, where other tests use nextFrame. The answer
    // has arrived but the install must stay unmarked until deliver() hands it over.
    platform::net::answerQueue().waitForAnswers();
    EXPECT_FALSE(preferences->isInstallTracked()) << "the answer waits for the frame loop";
    platform::net::answerQueue().deliver();
    EXPECT_TRUE(preferences->isInstallTracked());
    EXPECT_TRUE(stored().boolForKey("PREFS_INSTALL")) << "saved at once";
    ASSERT_EQ(server.requests().size(), 1u);

    // The second root reads the same save, so the mark has to survive in the preferences rather
    // than in the root that sent the request.
    newRoot();
    root->setupTracking();
    nextFrame();
    EXPECT_EQ(requestsAfterAWhile(2), 1u) << "a tracked install is never sent again";
}

// Takes the request instead of sending it.
class CapturingClient : public platform::net::HttpClient {
public:
    platform::net::HttpResponse send(const platform::net::HttpRequest& request) override
    {
        // The lock covers the list because send may be called from a thread other than the test's.
        // The empty response returned below is no good answer, so the install stays unmarked.
        std::lock_guard<std::mutex> lock(mutex);
        sent.push_back(request);
        return platform::net::HttpResponse();
    }
    std::mutex mutex;
    std::vector<platform::net::HttpRequest> sent;
};

TEST_F(InstallTracking, TheRequestIsAGetWithItsTimeOutAndAnswerCap)
{
    CapturingClient client;
    platform::net::setHttpClient(&client);
    // The short time-out is left out, so the 15000 ms checked below is the root's own value and
    // not the fixture's 500 ms.
    newRoot(false);
    root->trackInstall();
    nextFrame();
    // The client lives on this function's stack. It is taken out before the first ASSERT, which
    // returns on failure and would otherwise leave a dangling pointer behind.
    platform::net::setHttpClient(nullptr);
    ASSERT_EQ(client.sent.size(), 1u);
    const platform::net::HttpRequest& request = client.sent[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.timeoutMs, 15000);
    EXPECT_EQ(request.maxBodyBytes, 64u * 1024);
    // Only the start of the address is compared, up to and including the question mark, since the
    // query holds values of the device.
    EXPECT_EQ(request.url.compare(0, server.url("/track?").size(), server.url("/track?")), 0) << request.url;
    EXPECT_FALSE(preferences->isInstallTracked());
}

TEST_F(InstallTracking, TheQueryCarriesPercentEncodedValues)
{
    server.on("/track", answer(200));
    root->trackInstall();
    nextFrame();
    std::vector<LocalHttpServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& target = requests[0].target;
    ASSERT_EQ(target.compare(0, 7, "/track?"), 0) << target;
    // A value may hold unreserved characters or a percent sign with two upper-case hex digits, and
    // may be empty. A space must come as %20; a plus sign, a raw space or a lower-case %2f fails
    // the match.
    const std::regex pair("([a-z_]+)=((?:[A-Za-z0-9._~-]|%[0-9A-F]{2})*)");
    std::vector<std::string> keys;
    const std::string query = target.substr(7);
    size_t start = 0;
    // For "a=1&b=2" the items are characters 0 to 3 and 4 to 7, then start becomes 8 and the loop
    // ends. Using <= rather than < means a trailing '&' gives an empty item, which fails the
    // pattern instead of going unseen.
    while (start <= query.size()) {
        const size_t end = std::min(query.find('&', start), query.size());
        std::smatch match;
        const std::string item = query.substr(start, end - start);
        EXPECT_TRUE(std::regex_match(item, match, pair)) << "not an encoded pair: " << item;
        if (!match.empty())
            keys.push_back(match[1]);
        start = end + 1;
    }
    for (const char* key : {"idfv", "os_version", "app_id", "bundle_id", "app", "app_version", "device"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << "no " << key << " in " << target;
}

TEST_F(InstallTracking, AnyOtherAnswerChangesNothingAndTheNextStartAsksAgain)
{
    struct Case {
        const char* what;
        Reply reply;
    };
    Reply late = answer(200);
    // Three times the 0.5 s time-out that newRoot sets, so the good status arrives too late to
    // count.
    late.delayMs = 1500;
    // Two of these carry status 200 and must still fail: the late one, and the 10 MB body, which
    // is 160 times the 64 KB answer cap.
    std::vector<Case> cases = {
        {"404", answer(404, "not here")},
        {"500", answer(500, "broken")},
        {"past the time-out", late},
        {"10 MB", answer(200, std::string(10u << 20, 'x'))},
        {"a redirect to a file", redirect("file:///etc/passwd")},
        {"a redirect to ftp", redirect("ftp://127.0.0.1/track")},
    };
    for (const Case& c : cases) {
        server.on("/track", c.reply);
        // The server keeps its request list across the cases, so each case counts from where the
        // last one ended. One more request also shows that a failure is neither retried at once
        // nor remembered as done.
        const size_t before = server.requests().size();
        newRoot();
        root->setupTracking();
        nextFrame();
        EXPECT_FALSE(preferences->isInstallTracked()) << c.what;
        EXPECT_FALSE(stored().boolForKey("PREFS_INSTALL")) << c.what;
        EXPECT_EQ(server.requests().size(), before + 1) << c.what << ": one request at each start";
    }
}

TEST_F(InstallTracking, AConnectionClosedMidAnswerOrRefusedChangesNothing)
{
    // A 200 whose body never ends: the server goes away while sending it.
    Reply endless = answer(200, std::string(1000, 'x'));
    endless.trickleMs = 20;
    server.on("/track", endless);
    root->trackInstall();
    // The server must have the request before it stops; otherwise this would test a refused
    // connection, which is the second half's job.
    ASSERT_EQ(server.waitForRequests(1, 5000).size(), 1u);
    server.stop();
    nextFrame();
    EXPECT_FALSE(preferences->isInstallTracked()) << "closed mid-answer";

    // The address still names the stopped server, so this request finds nobody listening.
    newRoot();
    root->trackInstall();
    nextFrame();
    EXPECT_FALSE(preferences->isInstallTracked()) << "refused";
}

TEST_F(InstallTracking, AGoodAnswerForAnotherAddressChangesNothing)
{
    YData* body = YData::dataWithBytes("ok", 2);
    const std::string mine = server.url("/track");
    // These are another path, a path that merely begins with the right one, the right address
    // without a query, and a bare question mark. A plain prefix test would wrongly accept the
    // second, so the address must be followed directly by '?'.
    for (const std::string& other : {server.url("/other?idfv=1"), mine + "x?idfv=1", mine, std::string("?")})
        root->loaderFinished(body, YString::createFromStdString(other), true);
    EXPECT_FALSE(preferences->isInstallTracked());
    // The same address is tried with the ok flag off and then on, so the flag alone decides
    // between the two results.
    root->loaderFinished(body, YString::createFromStdString(mine + "?idfv=1"), false);
    EXPECT_FALSE(preferences->isInstallTracked()) << "not ok";
    root->loaderFinished(body, YString::createFromStdString(mine + "?idfv=1"), true);
    EXPECT_TRUE(preferences->isInstallTracked());
}

TEST_F(InstallTracking, WithoutAnAddressNothingIsSentOrMarked)
{
    // The root already exists at this point, so the address has to be looked up when tracking
    // starts, not kept from when the root was made.
    unsetenv(ENV);
    server.on("/track", answer(200));
    root->setupTracking();
    nextFrame();
    EXPECT_EQ(requestsAfterAWhile(1), 0u);
    EXPECT_FALSE(preferences->isInstallTracked());
    EXPECT_EQ(root->installLoader, nullptr);
}

TEST_F(InstallTracking, PlainHttpElsewhereIsRefusedWithOneLine)
{
    // The documentation range: never reached, since nothing may be sent there.
    setenv(ENV, "http://192.0.2.1/track", 1);
    testing::internal::CaptureStderr();
    // Two calls must give a single line in total, so the refusal is reported once and not at each
    // attempt.
    root->trackInstall();
    root->trackInstall();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(root->installLoader, nullptr) << "no request";
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("install tracking"), std::string::npos) << said;
    EXPECT_EQ(said.find("192.0.2.1"), std::string::npos) << "the address is not printed";
    EXPECT_FALSE(preferences->isInstallTracked());
}

} // namespace
