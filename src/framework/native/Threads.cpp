#include "framework/native/Threads.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/YAutoReleasePool.h"

namespace YNative {
namespace Threads {

namespace {
std::atomic<ThreadCreator> g_creator{nullptr};

struct Worker {
    Routine routine;
    void* arg;
    pthread_t thread;
    std::atomic<bool> ended{false};
};

void* runWorker(void* w)
{
    Worker* worker = static_cast<Worker*>(w);
    void* result = worker->routine(worker->arg);
    worker->ended.store(true, std::memory_order_release);
    return result;
}

// The started workers not joined yet. A detached worker could still be ending its thread while
// the process exits and the pool's thread-specific key is deleted; its pool storage would never
// be freed.
class Workers {
public:
    ~Workers() { joinAll(); }

    int launch(Routine routine, void* arg)
    {
        std::unique_ptr<Worker> worker(new Worker{routine, arg, {}, {false}});
        std::lock_guard<std::mutex> lock(mutex_);
        joinEnded();
        ThreadCreator create = g_creator.load();
        const int rc = create ? create(&worker->thread, nullptr, runWorker, worker.get())
                              : pthread_create(&worker->thread, nullptr, runWorker, worker.get());
        if (rc == 0)
            running_.push_back(std::move(worker));
        return rc;
    }

    void joinAll()
    {
        // A worker may start another one while the first are joined: go on until none is left.
        std::unique_ptr<Worker> self;
        for (;;) {
            std::vector<std::unique_ptr<Worker>> all;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                all.swap(running_);
            }
            if (all.empty())
                break;
            for (std::unique_ptr<Worker>& worker : all) {
                if (pthread_equal(worker->thread, pthread_self()))
                    self = std::move(worker);
                else
                    pthread_join(worker->thread, nullptr);
            }
        }
        // A worker that waited for the others is still running: it stays listed until it has ended.
        if (self) {
            std::lock_guard<std::mutex> lock(mutex_);
            running_.push_back(std::move(self));
        }
    }

private:
    // A worker whose routine has returned has only its thread's end left: joining it is quick.
    void joinEnded()
    {
        for (auto it = running_.begin(); it != running_.end();) {
            if ((*it)->ended.load(std::memory_order_acquire)) {
                pthread_join((*it)->thread, nullptr);
                it = running_.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<Worker>> running_;
};

Workers& workers()
{
    // The pool is made first, so that at exit it is destroyed after the workers are joined.
    YAutoReleasePool::instance();
    static Workers all;
    return all;
}
} // namespace

void setThreadCreator(ThreadCreator creator)
{
    g_creator.store(creator);
}

int launchTask(Routine routine, void* arg)
{
    return workers().launch(routine, arg);
}

void joinTasks()
{
    workers().joinAll();
}

// Linux has no per-thread platform object pool; the guard's work is our own pool.
YThread::YThread() = default;

YThread::~YThread()
{
    YAutoReleasePool::instance()->doneForThread();
}

} // namespace Threads
} // namespace YNative

// Lets the test runner wait for the workers at its end without depending on the framework.
extern "C" void wumpet_join_tasks()
{
    YNative::Threads::joinTasks();
}
