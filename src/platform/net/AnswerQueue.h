#pragma once
// Requests whose answers the game wants, on the main thread and never inside one of its own calls:
// each request runs on a thread of its own, and its answer waits in a queue until the frame loop
// hands it over at the start of the next frame. A cancelled request is given up and its answer,
// even one already queued, is dropped, so no callback follows the cancel.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/net/HttpClient.h"

namespace platform {
namespace net {

class AnswerQueue {
public:
    using Id = uint64_t;
    using Answer = std::function<void(const HttpResponse&)>;

    AnswerQueue() = default;
    ~AnswerQueue() { shutdown(); }
    AnswerQueue(const AnswerQueue&) = delete;
    AnswerQueue& operator=(const AnswerQueue&) = delete;

    // Main thread. Sends through httpClient() as it is now; 0 when no thread can be had (nothing
    // is sent and `answer` is never called).
    Id send(const HttpRequest& request, Answer answer);
    // Main thread. Work too slow for a frame: `work` runs on a thread of its own and what it
    // returns is answered as a request's answer would be (and cancelled the same way). `timeoutMs`
    // only bounds waitForAnswers. 0 when no thread can be had (`work` does not run).
    Id run(std::function<HttpResponse()> work, Answer answer, long timeoutMs = 30000);
    // Main thread. Nothing more is heard of the request; an unknown or delivered id is ignored.
    void cancel(Id id);
    // Main thread: calls the answers queued so far, in the order they came; returns how many. An
    // answer that sends again is answered at a later delivery, never at this one.
    int deliver();
    // Waits until every request sent and not cancelled has its answer queued: each ends by its own
    // time-out, and the wait gives up a little after the last of them. True when none is left.
    bool waitForAnswers();
    // Waits until every request's thread has ended, cancelled ones included, or the time is up;
    // true when none is left: nothing sent so far can still reach a server.
    bool waitUntilIdle(long timeoutMs) { return threads_.waitUntilIdle(timeoutMs); }
    // Requests sent, not cancelled, whose answers have not been delivered yet.
    size_t pending() const { return answers_.size(); }
    // Cancels every request, joins their threads and forgets every answer.
    void shutdown();

private:
    // Registers the answer's place, then `launch` starts the work with what delivers its answer;
    // 0 when it could not start.
    Id start(const std::function<bool(std::function<void(HttpResponse&&)>)>& launch, Answer answer, long timeoutMs,
             std::shared_ptr<std::atomic<bool>> cancel);

    struct Waiting {
        Answer answer;
        std::shared_ptr<std::atomic<bool>> cancel;
    };

    std::map<Id, Waiting> answers_; // main thread only
    Id lastId_ = 0;

    std::mutex mutex_;
    std::condition_variable arrived_;
    // Each request not yet answered, with the moment its time-out ends; guarded by mutex_.
    std::map<Id, std::chrono::steady_clock::time_point> unanswered_;
    std::deque<std::pair<Id, HttpResponse>> queued_; // guarded by mutex_
    RequestThreads threads_; // last: its threads are joined before the rest goes
};

// The program's queue; AppDelegate delivers it at the start of every frame.
AnswerQueue& answerQueue();

} // namespace net
} // namespace platform
