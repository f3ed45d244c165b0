// What the loaders ask of the transport, against a real server: redirects and their rules, extra
// headers, a post without a type, the size cap and the time-outs, and answers (of requests and of
// other work off the main thread) handed over only when the frame loop asks for them.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/AnswerQueue.h"
#include "platform/net/HttpClient.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

using platform::net::AnswerQueue;
using platform::net::CurlHttpClient;
using platform::net::HttpRequest;
using platform::net::HttpResponse;
using testsupport::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

namespace {

// The body "moved" is there to be noticed: a test that finds it in a result knows that a
// redirect's own body was kept.
Reply redirectTo(const std::string& location, int status = 302)
{
    Reply reply;
    reply.status = status;
    reply.body = "moved";
    reply.location = location;
    return reply;
}

Reply document(const std::string& body, int status = 200)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

// The limit of five redirects set here is what the chain test counts against; tests that need
// another limit or method overwrite the field afterwards.
HttpRequest get(const std::string& url)
{
    HttpRequest request;
    request.url = url;
    request.method = "GET";
    request.maxRedirects = 5;
    return request;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(HttpTransport, FollowsRedirectsToWebAddressesOnlyAndKeepsTheLastBody)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.running());
    server.on("/final", document("last"));
    server.on("/to-final", redirectTo(server.url("/final")));
    // A Location without scheme or host has to be resolved against the address that was asked for.
    server.on("/relative", redirectTo("/final", 301));
    server.on("/to-file", redirectTo("file:///etc/passwd"));
    server.on("/to-ftp", redirectTo("ftp://127.0.0.1/x"));
    // Each link points to the one below and /chain1 to /final, so /chainN takes N redirects:
    // /chain5 goes 5, 4, 3, 2, 1, final and just fits the limit, while /chain6 needs one more.
    for (int i = 1; i <= 6; ++i)
        server.on("/chain" + std::to_string(i), redirectTo(server.url(i == 1 ? "/final" : "/chain" + std::to_string(i - 1))));

    struct Case {
        const char* path;
        bool ok;
    } cases[] = {
        {"/to-final", true}, {"/relative", true}, {"/chain5", true}, // five redirects: the limit
        {"/chain6", false},  {"/to-file", false}, {"/to-ftp", false},
    };
    for (const Case& c : cases) {
        HttpResponse response = CurlHttpClient().send(get(server.url(c.path)));
        EXPECT_EQ(c.ok, response.ok) << c.path << ": " << response.error;
        if (c.ok) {
            EXPECT_EQ(200, response.status) << c.path;
            EXPECT_EQ("last", response.body) << c.path << ": only the final answer's body is kept";
            // The response carries the address that finally answered, not the one requested.
            EXPECT_EQ(server.url("/final"), response.url) << c.path;
        } else {
            EXPECT_TRUE(response.body.empty()) << c.path;
            EXPECT_FALSE(response.error.empty()) << c.path;
        }
    }

    // Without redirects allowed the 302 itself is the answer.
    HttpRequest plain = get(server.url("/to-final"));
    // Zero differs from a limit that is exceeded: /chain6 fails for having one redirect too many,
    // but here the redirect is handed back as a normal answer.
    plain.maxRedirects = 0;
    HttpResponse response = CurlHttpClient().send(plain);
    EXPECT_TRUE(response.ok);
    EXPECT_EQ(302, response.status);
}

TEST(HttpTransport, RedirectRulesForEachPairOfAddresses)
{
    // The rule is checked without a server. Schemes compare without regard to case on both sides,
    // plain http may move up to https but not the other way, and a target that is no valid
    // address, such as one with a space in its host, is refused.
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {
        {"http://a.test/", "http://b.test/", true},
        {"http://a.test/", "https://b.test/", true},
        {"https://a.test/", "https://b.test/x", true},
        {"https://a.test/", "HTTPS://b.test/x", true},
        {"https://a.test/", "http://a.test/", false}, // never down to plain http
        {"HTTPS://a.test/", "http://a.test/", false},
        {"http://a.test/", "file:///etc/passwd", false},
        {"http://a.test/", "ftp://a.test/", false},
        {"http://a.test/", "javascript:alert(1)", false},
        {"http://a.test/", "http://a b.test/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.allowed, platform::net::mayFollowRedirect(c.from, c.to)) << c.from << " -> " << c.to;
}

TEST(HttpTransport, SendsExtraHeadersAndPostsWithoutAContentType)
{
    LocalHttpServer server;
    server.on("/post", document("fine"));
    HttpRequest request;
    request.url = server.url("/post");
    request.body = "raw bytes";
    // The test server stores header names in lower case, so this one is looked up below as
    // "authorization".
    request.headers.push_back({"Authorization", "Basic dTo="});
    HttpResponse response = CurlHttpClient().send(request);
    ASSERT_TRUE(response.ok) << response.error;
    std::vector<LocalHttpServer::Request> got = server.requests();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ("POST", got[0].method);
    EXPECT_EQ("raw bytes", got[0].body);
    EXPECT_EQ("Basic dTo=", got[0].headers["authorization"]);
    // libcurl adds a form content type to a post by itself, so the header is absent only if the
    // client holds it back. As in the other checks, the message is evaluated only on failure, so
    // its [] does not add the key first.
    EXPECT_EQ(0u, got[0].headers.count("content-type")) << got[0].headers["content-type"];
}

TEST(HttpTransport, APostRedirectedWith303GoesOnAsAGet)
{
    LocalHttpServer server;
    server.on("/final", document("last"));
    server.on("/form", redirectTo(server.url("/final"), 303));
    // get() is used for its redirect limit; the method is then changed to a post.
    HttpRequest request = get(server.url("/form"));
    request.method = "POST";
    request.body = "a=1";
    HttpResponse response = CurlHttpClient().send(request);
    ASSERT_TRUE(response.ok) << response.error;
    std::vector<LocalHttpServer::Request> got = server.requests();
    ASSERT_EQ(2u, got.size());
    // got[0] is the post to /form and got[1] the request that followed the redirect.
    EXPECT_EQ("GET", got[1].method);
}

TEST(HttpTransport, ABodyPastTheCapIsNoAnswer)
{
    LocalHttpServer server;
    // The cap itself is still allowed: 65536 bytes come through whole, 65537 are no answer, and
    // the part already received is not handed out.
    const size_t cap = 64 * 1024;
    server.on("/at-cap", document(std::string(cap, 'a')));
    server.on("/past-cap", document(std::string(cap + 1, 'b')));
    // 5 MiB, which is 5242880 bytes against a default cap of 4194304.
    server.on("/huge", document(std::string(5u << 20, 'c')));

    HttpRequest request = get(server.url("/at-cap"));
    request.maxBodyBytes = cap;
    HttpResponse response = CurlHttpClient().send(request);
    EXPECT_TRUE(response.ok) << response.error;
    EXPECT_EQ(cap, response.body.size());

    request.url = server.url("/past-cap");
    response = CurlHttpClient().send(request);
    EXPECT_FALSE(response.ok);
    EXPECT_TRUE(response.body.empty());

    // The default cap, 4 MiB.
    response = CurlHttpClient().send(get(server.url("/huge")));
    EXPECT_FALSE(response.ok);
    EXPECT_TRUE(response.body.empty());
}

// A body written to a file: the final hop's body only, nothing in memory, and no file left when
// no answer comes (past the cap, below the speed floor, no server).
TEST(HttpTransport, ABodyStreamedToAFileIsTheLastHopsAndGoesWithoutAnAnswer)
{
    LocalHttpServer server;
    server.on("/film", document(std::string(100000, 'f')));
    server.on("/to-film", redirectTo(server.url("/film")));
    server.on("/big", document(std::string(70000, 'b')));
    Reply stalled = document("0123456789");
    // One byte every 1.5 s, far below the floor of 100 bytes a second set further down. The ten
    // bytes would take about 15 s and so finish inside the 30 s time-out: without the floor this
    // request would succeed.
    stalled.trickleMs = 1500;
    server.on("/stalled", stalled);
    testsupport::TempDir dir;
    const std::string file = dir.file("body.part");

    HttpRequest request = get(server.url("/to-film"));
    request.bodyFile = file;
    HttpResponse response = CurlHttpClient().send(request);
    ASSERT_TRUE(response.ok) << response.error;
    EXPECT_EQ(200, response.status);
    EXPECT_TRUE(response.body.empty());
    EXPECT_EQ(testsupport::readFile(file), std::string(100000, 'f')) << "not the redirect's own body";

    struct Case {
        // The two flags tell the causes apart: 70000 bytes pass the cap of 65536, while the
        // stalled body stays tiny and counts as timed out.
        std::string path;
        bool tooLarge, timedOut;
    } cases[] = {{"/big", true, false}, {"/stalled", false, true}};
    for (const Case& c : cases) {
        request = get(server.url(c.path));
        // The same path is used again on purpose. It still holds the 100000 bytes of the success
        // above when /big is asked for, so the check below also shows that an older file does not
        // survive a failed request.
        request.bodyFile = file;
        request.maxBodyBytes = 64 * 1024;
        request.lowSpeedBytes = 100;
        request.lowSpeedSeconds = 1;
        const auto start = std::chrono::steady_clock::now();
        response = CurlHttpClient().send(request);
        EXPECT_FALSE(response.ok) << c.path;
        EXPECT_EQ(c.tooLarge, response.tooLarge) << c.path;
        EXPECT_EQ(c.timedOut, response.timedOut) << c.path;
        EXPECT_LT(secondsSince(start), 5.0) << c.path << ": the speed floor, not the 30 s time-out";
        EXPECT_FALSE(std::ifstream(file).good()) << c.path << ": no file without an answer";
    }

    // With the server stopped the request fails before a body begins, which neither the cap nor
    // the speed floor covers.
    server.stop();
    request = get(server.url("/film"));
    request.bodyFile = file;
    EXPECT_FALSE(CurlHttpClient().send(request).ok);
    EXPECT_FALSE(std::ifstream(file).good());
}

// A silent server and one that trickles a byte a second both end at the whole exchange's time-out.
TEST(HttpTransport, SlowServersEndAtTheTimeOut)
{
    LocalHttpServer server;
    Reply silent;
    silent.silent = true;
    server.on("/silent", silent);
    Reply trickle = document("0123456789");
    // The gaps of 1 s are shorter than the 1.5 s time-out, and the whole body would take about 10
    // s. A client that started its clock again with each byte would therefore read to the end
    // instead of failing.
    trickle.trickleMs = 1000;
    server.on("/trickle", trickle);
    for (const char* path : {"/silent", "/trickle"}) {
        HttpRequest request = get(server.url(path));
        request.timeoutMs = 1500;
        auto start = std::chrono::steady_clock::now();
        HttpResponse response = CurlHttpClient().send(request);
        const double took = secondsSince(start);
        EXPECT_FALSE(response.ok) << path;
        // The lower bound shows that the time-out ended the request and not some earlier failure;
        // it sits a little under 1.5 s to allow for timer rounding.
        EXPECT_GE(took, 1.4) << path;
        EXPECT_LT(took, 4.0) << path << ": the request outlived its time-out";
    }
}

TEST(HttpTransport, AnswersWaitForTheFrameLoopAndACancelDropsThem)
{
    LocalHttpServer server;
    server.on("/a", document("A"));
    server.on("/b", document("B"));
    AnswerQueue queue;
    std::vector<std::string> heard;
    // Writes to heard without a lock, which holds because callbacks run inside deliver(), on the
    // thread that calls it.
    auto record = [&](const HttpResponse& response) { heard.push_back(response.body); };
    AnswerQueue::Id a = queue.send(get(server.url("/a")), record);
    AnswerQueue::Id b = queue.send(get(server.url("/b")), record);
    // An id of 0 would mean that the request was not taken.
    ASSERT_NE(0u, a);
    ASSERT_NE(0u, b);
    EXPECT_EQ(2u, queue.pending());
    // Waits until the answers are in but calls nobody; that is left to deliver().
    ASSERT_TRUE(queue.waitForAnswers());
    EXPECT_TRUE(heard.empty()) << "an answer arrived outside the delivery";

    queue.cancel(b); // answered and queued, not yet delivered
    // deliver() returns how many callbacks it ran: one for a, none for the cancelled b.
    EXPECT_EQ(1, queue.deliver());
    EXPECT_EQ(std::vector<std::string>{"A"}, heard);
    EXPECT_EQ(0u, queue.pending());
    EXPECT_EQ(0, queue.deliver());
}

// Work too slow for a frame: done on a thread of its own, answered like a request.
TEST(HttpTransport, WorkOffTheMainThreadIsAnsweredAtADeliveryAndACancelDropsIt)
{
    AnswerQueue queue;
    const std::thread::id main = std::this_thread::get_id();
    std::vector<std::string> heard;
    auto record = [&](const HttpResponse& response) { heard.push_back(response.body); };
    // Makes a job that reports through its body where it ran: the given text from another thread,
    // a telltale text from this one. The pointer may cross threads because it points to a string
    // literal, which lives as long as the program.
    auto work = [main](const char* body) {
        return [main, body] {
            HttpResponse made;
            made.ok = true;
            made.body = std::this_thread::get_id() == main ? "on the main thread" : body;
            return made;
        };
    };
    ASSERT_NE(0u, queue.run(work("kept"), record));
    const AnswerQueue::Id dropped = queue.run(work("dropped"), record);
    ASSERT_NE(0u, dropped);
    ASSERT_TRUE(queue.waitForAnswers());
    EXPECT_TRUE(heard.empty()) << "answered outside the delivery";
    queue.cancel(dropped);
    EXPECT_EQ(1, queue.deliver());
    EXPECT_EQ(std::vector<std::string>{"kept"}, heard);
    EXPECT_EQ(0u, queue.pending());
}

TEST(HttpTransport, AnAnswerThatSendsAgainIsAnsweredAtTheNextDelivery)
{
    LocalHttpServer server;
    server.on("/a", document("A"));
    AnswerQueue queue;
    int answers = 0;
    // Held in a named std::function so that the callback can pass itself on by reference; it must
    // outlive both deliveries. Only the first answer sends again, or the chain would not end.
    std::function<void(const HttpResponse&)> again = [&](const HttpResponse&) {
        if (++answers == 1)
            queue.send(get(server.url("/a")), again);
    };
    queue.send(get(server.url("/a")), again);
    ASSERT_TRUE(queue.waitForAnswers());
    // One, although the callback has just sent another request: a delivery does not wait for what
    // its own callbacks start.
    EXPECT_EQ(1, queue.deliver());
    ASSERT_TRUE(queue.waitForAnswers());
    // The second answer has arrived by now but has not been handed over, so the count is
    // unchanged.
    EXPECT_EQ(1, answers);
    EXPECT_EQ(1, queue.deliver());
    EXPECT_EQ(2, answers);
}

// The wait for answers is bounded by the requests' own time-outs, and a cancelled request is not
// waited for at all.
TEST(HttpTransport, TheWaitForAnswersEndsWithTheRequestsTimeOut)
{
    LocalHttpServer server;
    Reply silent;
    silent.silent = true;
    server.on("/silent", silent);
    AnswerQueue queue;
    bool failed = false;
    HttpRequest request = get(server.url("/silent"));
    request.timeoutMs = 400;
    queue.send(request, [&](const HttpResponse& response) { failed = !response.ok; });
    auto start = std::chrono::steady_clock::now();
    // A request that timed out counts as answered, so the wait still returns true; the failure is
    // told to the callback at the delivery.
    EXPECT_TRUE(queue.waitForAnswers());
    EXPECT_LT(secondsSince(start), 3.0);
    queue.deliver();
    EXPECT_TRUE(failed);

    request.timeoutMs = 120000;
    AnswerQueue::Id id = queue.send(request, [](const HttpResponse&) { ADD_FAILURE() << "a cancelled answer came"; });
    // Two, because the timed-out request above is counted as well. Waiting for the second makes
    // sure that the cancel meets a request already under way.
    ASSERT_EQ(2u, server.waitForRequests(2, 5000).size());
    queue.cancel(id);
    start = std::chrono::steady_clock::now();
    // With a two-minute time-out on the request, returning within a second is possible only if the
    // cancelled one is left out of the wait.
    EXPECT_TRUE(queue.waitForAnswers());
    EXPECT_LT(secondsSince(start), 1.0);
    queue.shutdown();
    // After the shutdown nothing is left to hand over, and the callback that would fail the test
    // has not run.
    EXPECT_EQ(0, queue.deliver());
}

} // namespace
