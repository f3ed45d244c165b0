#pragma once
// A real HTTP server inside the test process, on 127.0.0.1 at a port the system picks: it answers
// each path as the test says (fixed documents and hostile answers: slow, silent, trickling,
// redirecting, huge) and records every request it is sent. It stops when told or destroyed; a
// stopped server refuses connections, as a server that is gone does.
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/AnswerQueue.h"

namespace testsupport {

class LocalHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string target; // path and query, as sent
        std::map<std::string, std::string> headers; // names in lower case
        std::string body;
    };

    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "text/xml";
        std::string location = {}; // sent as "Location" when not empty
        int delayMs = 0;      // waited before answering
        bool silent = false;  // never answers while the server runs
        int trickleMs = 0;    // the body goes out one byte at a time, this far apart
    };
    using Handler = std::function<Reply(const Request&)>;

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool running() const { return port_ != 0; }
    int port() const { return port_; }
    std::string url(const std::string& pathAndQuery = "/") const;

    // Answers every request for `path` (the query aside) with `reply`, or with what `handler`
    // makes of it; other paths get 404.
    void on(const std::string& path, const Reply& reply);
    void on(const std::string& path, Handler handler);

    std::vector<Request> requests();
    // Waits until `count` requests have come, or the time is up; the requests so far.
    std::vector<Request> waitForRequests(size_t count, int timeoutMs);
    void stop();

private:
    struct Impl;
    Reply replyFor(const Request& request);
    // Waits `ms`, or less when the server stops; false when it stopped.
    bool pause(int ms);

    std::unique_ptr<Impl> impl_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Handler> routes_;
    std::vector<Request> requests_;
    bool stopping_ = false;
};

// Where the game asks the maker's server for its remote configuration.
constexpr const char* kConfigPath = "/config-server/xml-config";

inline LocalHttpServer::Reply answer(int status, const std::string& body)
{
    LocalHttpServer::Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

// Hands over the answers that have come, as the frame loop does at the start of a frame.
inline void nextFrame()
{
    platform::net::answerQueue().waitForAnswers();
    platform::net::answerQueue().deliver();
}

} // namespace testsupport
