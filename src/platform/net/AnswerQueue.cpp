#include "platform/net/AnswerQueue.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace platform {
namespace net {

AnswerQueue::Id AnswerQueue::send(const HttpRequest& request, Answer answer)
{
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    HttpRequest own = request;
    own.callerCancel = cancel.get();
    // The flag travels with the thread, so it outlives a cancel that forgets the request.
    return start(
        [this, own, cancel](std::function<void(HttpResponse&&)> arrive) {
            return threads_.send(httpClient(), own, [cancel, arrive](HttpResponse&& response) {
                arrive(std::move(response));
            });
        },
        std::move(answer), request.timeoutMs, cancel);
}

AnswerQueue::Id AnswerQueue::run(std::function<HttpResponse()> work, Answer answer, long timeoutMs)
{
    return start(
        [this, work](std::function<void(HttpResponse&&)> arrive) {
            return threads_.run([work, arrive] { arrive(work()); });
        },
        std::move(answer), timeoutMs, std::make_shared<std::atomic<bool>>(false));
}

AnswerQueue::Id AnswerQueue::start(const std::function<bool(std::function<void(HttpResponse&&)>)>& launch,
                                   Answer answer, long timeoutMs, std::shared_ptr<std::atomic<bool>> cancel)
{
    const Id id = ++lastId_;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        unanswered_[id] = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 30000L);
    }
    const bool started = launch([this, id](HttpResponse&& response) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (unanswered_.erase(id) == 0)
            return; // cancelled meanwhile
        queued_.emplace_back(id, std::move(response));
        arrived_.notify_all();
    });
    if (!started) {
        std::lock_guard<std::mutex> lock(mutex_);
        unanswered_.erase(id);
        return 0;
    }
    answers_[id] = Waiting{std::move(answer), std::move(cancel)};
    return id;
}

void AnswerQueue::cancel(Id id)
{
    auto it = answers_.find(id);
    if (it == answers_.end())
        return;
    it->second.cancel->store(true);
    answers_.erase(it);
    std::lock_guard<std::mutex> lock(mutex_);
    unanswered_.erase(id);
}

int AnswerQueue::deliver()
{
    // Called every frame: an empty deque still allocates, so nothing is made when nothing came.
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (queued_.empty())
            return 0;
    }
    std::deque<std::pair<Id, HttpResponse>> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ready.swap(queued_);
    }
    int delivered = 0;
    for (auto& item : ready) {
        // Looked up afresh each time: an earlier answer may have cancelled this one.
        auto it = answers_.find(item.first);
        if (it == answers_.end())
            continue;
        Answer answer = std::move(it->second.answer);
        answers_.erase(it);
        if (answer)
            answer(item.second);
        ++delivered;
    }
    return delivered;
}

bool AnswerQueue::waitForAnswers()
{
    std::unique_lock<std::mutex> lock(mutex_);
    auto last = std::chrono::steady_clock::now();
    for (const auto& waiting : unanswered_)
        last = std::max(last, waiting.second);
    // A request gives up at its time-out; what is left then is the end of its thread.
    const auto limit = last + std::chrono::seconds(2);
    return arrived_.wait_until(lock, limit, [this] { return unanswered_.empty(); });
}

void AnswerQueue::shutdown()
{
    threads_.shutdown();
    std::lock_guard<std::mutex> lock(mutex_);
    unanswered_.clear();
    queued_.clear();
    answers_.clear();
}

AnswerQueue& answerQueue()
{
    // The libcurl client is made first, so that at exit it is destroyed after the queue's threads.
    httpClient();
    static AnswerQueue queue;
    return queue;
}

} // namespace net
} // namespace platform
