#pragma once
// HTTP on the desktop, behind a small interface so that the framework never sees libcurl and
// tests can put a fake in its place. Only http and https addresses are ever fetched.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform {
namespace net {

struct HttpRequest {
    std::string url;
    std::string method = "POST";
    std::string contentType; // no "Content-Type" header when empty
    std::string body;
    // Further "Name: value" pairs (an authorisation, say). Never logged: they may hold secrets.
    std::vector<std::pair<std::string, std::string>> headers;
    long timeoutMs = 30000;        // the whole exchange, redirects and connection included
    long connectTimeoutMs = 10000; // each connection
    // Redirects followed, each to http or https only and never from https down to http; one more,
    // or one elsewhere, ends the request without an answer.
    int maxRedirects = 0;
    // An answer whose body grows past this is dropped: no answer, and its body is not kept.
    size_t maxBodyBytes = 4u << 20;
    // When set, the body is written to this file as it comes (created afresh for each hop) and
    // `body` stays empty; the file is removed when no answer comes. Large films need not fit in
    // memory.
    std::string bodyFile;
    // Slower than this many bytes a second for lowSpeedSeconds: the request gives up (timedOut).
    long lowSpeedBytes = 0;
    long lowSpeedSeconds = 0;
    // While either is set a running exchange gives up (within about a second): the first belongs
    // to the threads that run it, the second to whoever asked for it.
    const std::atomic<bool>* cancel = nullptr;
    const std::atomic<bool>* callerCancel = nullptr;
};

struct HttpResponse {
    bool ok = false;  // an answer came (whatever its status)
    long status = 0;  // the HTTP status of the final answer
    std::string url;  // where the final answer came from
    std::string body; // the final answer's body only
    std::string error; // why no answer came
    std::string contentType; // the final answer's "Content-Type", as sent; empty when none
    bool timedOut = false;   // no answer: the time-out ran out
    bool tooLarge = false;   // no answer: the body grew past the cap
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual HttpResponse send(const HttpRequest& request) = 0;
};

// libcurl with certificate and host verification, limited to http and https; redirects only as
// the request allows.
class CurlHttpClient : public HttpClient {
public:
    CurlHttpClient() = default;
    // libcurl from another file name (tests name a missing one).
    explicit CurlHttpClient(std::string libraryFile) : libraryFile_(std::move(libraryFile)) {}

    HttpResponse send(const HttpRequest& request) override;

private:
    std::string libraryFile_ = "libcurl.so.4";
};

// Whether a redirect from `from` may be followed to `to`: http or https only, never from https down
// to plain http.
bool mayFollowRedirect(const std::string& from, const std::string& to);

// The client the framework uses; a CurlHttpClient unless a test set another.
HttpClient& httpClient();
// Puts `client` in place (not owned); null goes back to the libcurl client.
void setHttpClient(HttpClient* client);

// Requests sent without waiting for their answers, each on a thread that this owns. Shutting down
// cancels what still runs and joins every thread, so no request outlives its owner or its client.
class RequestThreads {
public:
    RequestThreads() = default;
    ~RequestThreads() { shutdown(); }
    RequestThreads(const RequestThreads&) = delete;
    RequestThreads& operator=(const RequestThreads&) = delete;

    // Sends through `client` (which must outlive this) and drops the answer. False when no thread
    // can be had: the request is dropped unsent.
    bool send(HttpClient& client, const HttpRequest& request);
    // As above, and hands the answer to `done` on the request's own thread.
    bool send(HttpClient& client, const HttpRequest& request, std::function<void(HttpResponse&&)> done);
    // Any other work on a thread of its own, waited for and joined as a request is (it cannot be
    // cancelled midway). False when no thread can be had: `job` does not run.
    bool run(std::function<void()> job);
    // Waits until no request runs, or the time is up; true when none is left. The threads of the
    // requests that have ended are joined before it returns.
    bool waitUntilIdle(long timeoutMs);
    // Cancels the running requests and waits for their threads. Requests sent afterwards run as
    // usual.
    void shutdown();

private:
    struct Worker {
        std::thread thread;
        bool done = false;
    };
    void joinFinished(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable idle_;
    std::list<Worker> workers_;
    int running_ = 0;
    std::atomic<bool> cancel_{false};
};

// The program's own request threads, sending through httpClient() as it is at the time of the send.
void sendDetached(const HttpRequest& request);
// Waits until every detached request has ended and its thread is gone, or the time is up; true
// when none is left.
bool waitForDetachedRequests(long timeoutMs);
// At the end of the program: cancels the detached requests and those of answerQueue() still
// running, and joins their threads (within about a second).
void shutdownDetachedRequests();

} // namespace net
} // namespace platform
