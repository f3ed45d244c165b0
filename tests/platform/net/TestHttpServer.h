/*
 * A worker thread accepts connections in turn, parses what they send and stores complete requests
 * under a mutex, then signals a condition variable for the test thread. The constructor binds the
 * socket and starts the worker, so a test checks running(), hands url() to the code it exercises
 * and then calls waitForRequests(). Destruction raises a flag that the worker polls, joins it and
 * closes the sockets after that.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for tests: it records every request it is sent and answers each
// with a fixed status and body, or never answers at all. It stops when destroyed.
#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

class TestHttpServer {
public:
    // A header that is sent twice keeps its last value, since parseHead assigns into the map.
    struct Request {
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers; // names in lower case
        std::string body;
    };

    // `answer` false: requests are read and recorded, but no answer is ever sent.
    explicit TestHttpServer(bool answer = true, int status = 200, std::string body = "ok")
        : answer_(answer), status_(status), body_(std::move(body))
    {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, so servers running at the same time do not
        // collide; getsockname reads the number back.
        address.sin_port = 0;
        socklen_t length = sizeof address;
        // On a failure port_ stays 0 and no thread is started, which running() reports and the
        // destructor allows for.
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        // Several members that serve() uses are declared after thread_, but they are all
        // constructed before the constructor body runs, so starting the thread here is in order.
        thread_ = std::thread([this] { serve(); });
    }

    ~TestHttpServer()
    {
        {
            // The lock has its own scope because joining with the mutex held would deadlock: the
            // worker takes it in stopping().
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        if (thread_.joinable())
            thread_.join();
        // No lock is needed for heldOpen_ here, as the worker that fills it has ended.
        for (int fd : heldOpen_)
            close(fd);
        if (listener_ >= 0)
            close(listener_);
    }

    bool running() const { return port_ != 0; }
    std::string url(const std::string& path = "/") const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Waits until `count` requests have come, or the time is up.
    std::vector<Request> waitForRequests(size_t count, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The condition is tested before waiting, so requests that came earlier count too. After a
        // timeout the copy returned may hold fewer than count.
        arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return requests_.size() >= count; });
        return requests_;
    }

private:
    bool stopping()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return stopping_;
    }

    void serve()
    {
        while (!stopping()) {
            pollfd p{listener_, POLLIN, 0};
            // The 20 ms limit bounds how long an idle worker takes to notice the stop flag.
            if (poll(&p, 1, 20) <= 0)
                continue;
            int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            Request request;
            bool complete = readRequest(fd, request);
            if (complete) {
                // Recording comes before answering, so a client that has its reply can rely on the
                // request being in the list.
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(request);
                arrived_.notify_all();
            }
            if (answer_ && complete) {
                std::string reply = "HTTP/1.1 " + std::to_string(status_) + " Answer\r\nContent-Length: " +
                                    std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
                // Without MSG_NOSIGNAL a client that has hung up could end the test process with
                // SIGPIPE.
                send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
                close(fd);
            } else {
                // Closing now would tell the client that the exchange is over; an open socket
                // leaves it waiting for its own timeout. Incomplete requests end up here too,
                // unrecorded.
                heldOpen_.push_back(fd);
            }
        }
    }

    // Reads the head and a body of Content-Length bytes; gives up after 2 s of silence.
    bool readRequest(int fd, Request& request)
    {
        std::string data;
        size_t headEnd = std::string::npos;
        size_t wanted = 0;
        for (;;) {
            // The 4 is the length of the blank-line separator: a head of 50 bytes with a
            // Content-Length of 10 needs 64 bytes.
            if (headEnd != std::string::npos && data.size() >= headEnd + 4 + wanted)
                break;
            // The limit starts afresh for each read, so a slow sender is not cut off while bytes
            // keep coming.
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0)
                return false;
            char buffer[4096];
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            data.append(buffer, static_cast<size_t>(n));
            if (headEnd == std::string::npos) {
                // The search covers all data so far, because the separator may be split between
                // two reads.
                headEnd = data.find("\r\n\r\n");
                if (headEnd != std::string::npos) {
                    parseHead(data.substr(0, headEnd), request);
                    auto it = request.headers.find("content-length");
                    wanted = it == request.headers.end() ? 0 : std::stoul(it->second);
                }
            }
        }
        request.body = data.substr(headEnd + 4, wanted);
        return true;
    }

    static void parseHead(const std::string& head, Request& request)
    {
        size_t lineEnd = head.find("\r\n");
        std::string first = head.substr(0, lineEnd);
        size_t space1 = first.find(' ');
        size_t space2 = first.find(' ', space1 + 1);
        request.method = first.substr(0, space1);
        // For "POST /a HTTP/1.1" the spaces are at 4 and 7, so the path is the 2 characters from
        // 5.
        request.path = first.substr(space1 + 1, space2 - space1 - 1);
        while (lineEnd != std::string::npos) {
            size_t start = lineEnd + 2;
            // On the last header line this becomes npos, which ends the loop once that line is
            // handled.
            lineEnd = head.find("\r\n", start);
            std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            std::string name = line.substr(0, colon);
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            size_t valueStart = line.find_first_not_of(' ', colon + 1);
            request.headers[name] = valueStart == std::string::npos ? std::string() : line.substr(valueStart);
        }
    }

    bool answer_;
    int status_;
    std::string body_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Request> requests_;
    std::vector<int> heldOpen_;
    bool stopping_ = false;
};

} // namespace testsupport
