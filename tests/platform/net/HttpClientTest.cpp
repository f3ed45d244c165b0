/*
 * Sends requests through CurlHttpClient to a small local server and checks both ends: the
 * HttpResponse the caller gets, and the requests the server says have arrived. The first tests
 * call send directly and block until it returns; the later ones also go through sendDetached or
 * RequestThreads, where a wait for idleness has to come before results are read. A TestHttpServer
 * built with false takes a request but never answers it, so such a request ends by its time-out or
 * by being cancelled. The last test names a library that does not exist, to see how the client
 * fails without one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

#include "platform/net/TestHttpServer.h"
#include "platform/net/HttpClient.h"

using platform::net::CurlHttpClient;
using platform::net::HttpRequest;
using platform::net::HttpResponse;
using testsupport::TestHttpServer;

namespace {

TEST(HttpClient, PostsTheMethodTypeAndBodyAndReadsTheAnswer)
{
    TestHttpServer server(true, 201, "answer");
    ASSERT_TRUE(server.running());
    HttpRequest request;
    request.url = server.url("/register");
    request.contentType = "application/x-www-urlencoded;charset=UTF-8";
    // The zero byte is added as a char because a string literal would be cut there. The body is 13
    // bytes long; a client that measured it as a C string would send the first 8.
    request.body = std::string("a=1&b=\xD0\xAA") + '\0' + "tail";
    HttpResponse response = CurlHttpClient().send(request);
    EXPECT_TRUE(response.ok) << response.error;
    EXPECT_EQ(201, response.status);
    EXPECT_EQ("answer", response.body);

    std::vector<TestHttpServer::Request> got = server.waitForRequests(1, 2000);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ("POST", got[0].method);
    EXPECT_EQ("/register", got[0].path);
    // The server keeps header names in lower case, so they are looked up that way.
    EXPECT_EQ("application/x-www-urlencoded;charset=UTF-8", got[0].headers["content-type"]);
    EXPECT_EQ(request.body, got[0].body);
}

TEST(HttpClient, RefusesAddressesThatAreNotHttp)
{
    TestHttpServer server;
    // The last address has no scheme at all. libcurl would guess http for it, so the refusal has
    // to come from the client's own check.
    for (std::string url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://127.0.0.1/", "127.0.0.1"}) {
        HttpRequest request;
        request.url = url;
        HttpResponse response = CurlHttpClient().send(request);
        EXPECT_FALSE(response.ok) << url;
        EXPECT_FALSE(response.error.empty()) << url;
    }
    EXPECT_TRUE(server.waitForRequests(1, 50).empty());
}

TEST(HttpClient, AServerThatNeverAnswersEndsAtTheTimeOut)
{
    TestHttpServer server(false);
    HttpRequest request;
    request.url = server.url("/");
    request.body = "x=1";
    request.timeoutMs = 300;
    auto start = std::chrono::steady_clock::now();
    HttpResponse response = CurlHttpClient().send(request);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(response.ok);
    // The bound is far above the 300 ms asked for, to leave room for a slow machine, yet still
    // shows that the wait was cut short.
    EXPECT_LT(took, std::chrono::seconds(5)) << "the request outlived its time-out";
    // The request did arrive, so the failure above comes from the missing answer and not from a
    // failed connection.
    EXPECT_EQ(1u, server.waitForRequests(1, 2000).size());
}

TEST(HttpClient, DetachedRequestsRunOnTheirOwnAndCanBeAwaited)
{
    TestHttpServer server;
    HttpRequest request;
    request.url = server.url("/async");
    request.body = "k=v";
    platform::net::sendDetached(request);
    platform::net::sendDetached(request);
    EXPECT_TRUE(platform::net::waitForDetachedRequests(5000));
    std::vector<TestHttpServer::Request> got = server.waitForRequests(2, 2000);
    // The two requests may arrive in either order; they are identical, so index 1 serves for both.
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ("k=v", got[1].body);
}

// A request still waiting for its answer when its owner shuts down is cancelled, not waited for:
// the server here never answers and the request would otherwise run for two minutes.
TEST(HttpClient, ShutdownCancelsRunningRequestsAndJoinsTheirThreads)
{
    TestHttpServer server(false);
    CurlHttpClient client;
    platform::net::RequestThreads threads;
    HttpRequest request;
    request.url = server.url("/slow");
    request.body = "x=1";
    request.timeoutMs = 120000;
    ASSERT_TRUE(threads.send(client, request));
    ASSERT_TRUE(threads.send(client, request));
    // Both requests must have reached the server before the shutdown, or it might cancel threads
    // that had not yet begun to wait.
    ASSERT_EQ(2u, server.waitForRequests(2, 5000).size());
    EXPECT_FALSE(threads.waitUntilIdle(0)) << "the requests ended without an answer";

    auto start = std::chrono::steady_clock::now();
    threads.shutdown();
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(30)) << "shutdown waited for the requests instead of cancelling them";
    EXPECT_TRUE(threads.waitUntilIdle(0));

    // The owner takes requests again afterwards.
    TestHttpServer answering;
    // The request keeps its two-minute time-out, so the 5 s wait below is what bounds this part.
    request.url = answering.url("/after");
    EXPECT_TRUE(threads.send(client, request));
    EXPECT_TRUE(threads.waitUntilIdle(5000));
    EXPECT_EQ(1u, answering.waitForRequests(1, 2000).size());
}

TEST(HttpClient, ACancelledRequestEndsWithoutAnAnswer)
{
    TestHttpServer server(false);
    // Already set when send is called, so the request must give up by itself, long before its two
    // minutes. The flag is passed by pointer and has to outlive the call.
    std::atomic<bool> cancel{true};
    HttpRequest request;
    request.url = server.url("/");
    request.timeoutMs = 120000;
    request.cancel = &cancel;
    HttpResponse response = CurlHttpClient().send(request);
    EXPECT_FALSE(response.ok);
    EXPECT_FALSE(response.error.empty());
}

// A machine without libcurl installed: every request ends at once without an answer, each the
// same way (the library is tried once), and nothing is sent.
TEST(HttpClient, WithoutLibcurlEveryRequestFailsTheSameWay)
{
    TestHttpServer server;
    CurlHttpClient missing("libwumpet-no-such-curl.so.4");
    HttpRequest request;
    request.url = server.url("/register");
    request.body = "a=1";
    // The second round meets the remembered failure and must report it exactly as the first did,
    // with no time-out flag and no status.
    for (int attempt = 0; attempt < 2; ++attempt) {
        HttpResponse response = missing.send(request);
        EXPECT_FALSE(response.ok) << attempt;
        EXPECT_EQ("libcurl could not start", response.error) << attempt;
        EXPECT_FALSE(response.timedOut) << attempt;
        EXPECT_EQ(0, response.status) << attempt;
        EXPECT_TRUE(response.body.empty()) << attempt;
    }

    // As the game sends them, on a thread of their own.
    platform::net::RequestThreads threads;
    std::string error;
    // The callback writes to error through a reference, so error is read only after waitUntilIdle
    // has returned true.
    ASSERT_TRUE(threads.send(missing, request, [&error](HttpResponse&& response) { error = response.error; }));
    ASSERT_TRUE(threads.waitUntilIdle(5000));
    EXPECT_EQ("libcurl could not start", error);
    EXPECT_TRUE(server.waitForRequests(1, 50).empty());

    // The missing library is remembered for its own name only: the real one still answers.
    HttpResponse response = CurlHttpClient().send(request);
    EXPECT_TRUE(response.ok) << response.error;
    EXPECT_EQ(1u, server.waitForRequests(1, 2000).size());
}

} // namespace
