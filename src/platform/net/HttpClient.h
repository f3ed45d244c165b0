#pragma once
// HTTP on the desktop, behind a small interface so that the framework never sees libcurl and
// tests can put a fake in its place. Only http and https addresses are ever fetched.
#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <string>
#include <thread>

namespace platform {
namespace net {

struct HttpRequest {
    std::string url;
    std::string method = "POST";
    std::string contentType; // no "Content-Type" header when empty
    std::string body;
    long timeoutMs = 30000; // the whole exchange, connection included
    // While this is set a running exchange gives up (within about a second).
    const std::atomic<bool>* cancel = nullptr;
};

struct HttpResponse {
    bool ok = false;  // an answer came (whatever its status)
    long status = 0;  // the HTTP status of the answer
    std::string body;
    std::string error; // why no answer came
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual HttpResponse send(const HttpRequest& request) = 0;
};

// libcurl with certificate and host verification, limited to http and https, no redirects.
class CurlHttpClient : public HttpClient {
public:
    HttpResponse send(const HttpRequest& request) override;
};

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
// At the end of the program: cancels the detached requests still running and joins them.
void shutdownDetachedRequests();

} // namespace net
} // namespace platform
