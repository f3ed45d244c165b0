/*
 * Runs an httplib server on its own thread and sends each GET and POST through one handler, which
 * logs the request, wakes the waiters, looks up the route and shapes the answer. One mutex guards
 * the request log, the routes and the stop flag, and one condition variable signals both new
 * requests and the stop. The handler waits only through pause(), which a stop cuts short, so that
 * joining the server thread does not hang on a slow or silent answer.
 */
#include "support/LocalHttpServer.h"

#include <httplib.h>

#include <cctype>
#include <chrono>

namespace testsupport {

struct LocalHttpServer::Impl {
    httplib::Server server;
};

LocalHttpServer::LocalHttpServer() : impl_(new Impl)
{
    auto handle = [this](const httplib::Request& in, httplib::Response& out) {
        Request request;
        request.method = in.method;
        request.path = in.path;
        request.target = in.target;
        request.body = in.body;
        for (const auto& header : in.headers) {
            std::string name = header.first;
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // A header sent twice keeps only the value visited last, since the map holds one value
            // per name.
            request.headers[name] = header.second;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(request);
        }
        // Waiters are woken before the reply is worked out, so waitForRequests() sees a request
        // even when its answer is delayed or never comes.
        changed_.notify_all();

        const Reply reply = replyFor(request);
        if (reply.silent) {
            pause(-1);
            out.status = 500;
            return;
        }
        if (reply.delayMs > 0 && !pause(reply.delayMs))
            return;
        out.status = reply.status;
        if (!reply.location.empty())
            out.set_header("Location", reply.location);
        if (reply.trickleMs <= 0) {
            out.set_content(reply.body, reply.contentType.c_str());
            return;
        }
        const std::string body = reply.body;
        const int gap = reply.trickleMs;
        // The provider runs after this handler has returned, so it holds its own copies of the
        // body and the gap. Each call sends the one byte at `offset`: 5 bytes with a gap of 20
        // take at least 100 ms.
        out.set_content_provider(body.size(), reply.contentType.c_str(),
                                 [this, body, gap](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (!pause(gap))
                                         return false;
                                     return sink.write(body.data() + offset, 1);
                                 });
    };
    impl_->server.Get(".*", handle);
    impl_->server.Post(".*", handle);
    impl_->server.set_keep_alive_max_count(1);
    const int port = impl_->server.bind_to_any_port("127.0.0.1");
    if (port <= 0)
        return;
    // After a failed bind the port stays 0, running() is false and there is no thread for stop()
    // to join.
    port_ = port;
    thread_ = std::thread([this] { impl_->server.listen_after_bind(); });
    // A stop before the server runs would be lost, and the server would then run for ever.
    for (int i = 0; i < 5000 && !impl_->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalHttpServer::~LocalHttpServer()
{
    stop();
}

std::string LocalHttpServer::url(const std::string& pathAndQuery) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
}

void LocalHttpServer::on(const std::string& path, const Reply& reply)
{
    on(path, [reply](const Request&) { return reply; });
}

void LocalHttpServer::on(const std::string& path, Handler handler)
{
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = std::move(handler);
}

LocalHttpServer::Reply LocalHttpServer::replyFor(const Request& request)
{
    // The handler is copied out and called without the lock, so it may itself call on() or
    // requests(); the mutex is not recursive.
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = routes_.find(request.path);
        if (it != routes_.end())
            handler = it->second;
    }
    if (handler)
        return handler(request);
    Reply missing;
    missing.status = 404;
    missing.body = "no such path";
    missing.contentType = "text/plain";
    return missing;
}

std::vector<LocalHttpServer::Request> LocalHttpServer::requests()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::vector<LocalHttpServer::Request> LocalHttpServer::waitForRequests(size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return requests_.size() >= count; });
    return requests_;
}

bool LocalHttpServer::pause(int ms)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (ms < 0) {
        changed_.wait(lock, [this] { return stopping_; });
        return false;
    }
    // A new request also wakes this wait, but the condition looks only at the stop flag, so the
    // wait goes on for the rest of its time.
    return !changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

void LocalHttpServer::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A second stop, such as the destructor's after a test's own, ends here.
        if (stopping_)
            return;
        stopping_ = true;
    }
    changed_.notify_all();
    impl_->server.stop();
    if (thread_.joinable())
        thread_.join();
}

} // namespace testsupport
