#include "resources/DecodeAhead.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "framework/ProblemReport.h"
#include "framework/ResEntry.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YString.h"
#include "framework/native/Threads.h"
#include "graphics/texture/Texture2D.h"
#include "platform/host/FirstFrame.h"
#include "platform/host/TerminationSignal.h"

namespace {
std::atomic<int> configuredWorkers{-1};
thread_local DecodeAhead* running = nullptr;
} // namespace

DecodeAhead* DecodeAhead::current()
{
    return running;
}

DecodeAhead::Scope::Scope(DecodeAhead* ahead) : outer_(running)
{
    running = ahead;
}

DecodeAhead::Scope::~Scope()
{
    running = outer_;
}

DecodeAhead::~DecodeAhead()
{
    finish();
}

int DecodeAhead::workerCount()
{
    const int configured = configuredWorkers.load();
    if (configured >= 0)
        return configured;
    // The main thread draws while a batch loads and the batch's own thread decodes too; beyond
    // three workers the batch waits on its own thread's share, not on decoding.
    const int cores = int(std::thread::hardware_concurrency());
    return std::clamp(cores - 2, 0, 3);
}

void DecodeAhead::setWorkerCount(int count)
{
    configuredWorkers.store(count < 0 ? -1 : count);
}

void DecodeAhead::add(const Picture& picture)
{
    Job job;
    job.picture = picture;
    jobs_.push_back(std::move(job));
}

void DecodeAhead::start(int workers)
{
    if (platform::decodingHeld()) {
        heldWorkers_ = workers;
        return;
    }
    const int wanted = std::min<int>(workers, int(jobs_.size()) - 1);
    for (int i = 0; i < wanted; ++i) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            ++running_;
        }
        if (YNative::Threads::launchTask(work, this) != 0) {
            std::lock_guard<std::mutex> hold(lock_);
            --running_;
            break;
        }
    }
}

int DecodeAhead::claimNext()
{
    std::lock_guard<std::mutex> hold(lock_);
    // A batch the program no longer wants stops at the picture it is at.
    while (!stopping_ && !platform::loadingAbandoned() && next_ < jobs_.size()) {
        const size_t index = next_++;
        if (jobs_[index].state == QUEUED) {
            jobs_[index].state = DECODING;
            return int(index);
        }
    }
    return -1;
}

void* DecodeAhead::work(void* self)
{
    YNative::Threads::YThread scope;
    DecodeAhead* ahead = static_cast<DecodeAhead*>(self);
    for (int index = ahead->claimNext(); index >= 0; index = ahead->claimNext()) {
        // The job is this worker's alone until it is marked decoded.
        Job& job = ahead->jobs_[size_t(index)];
        decode(job);
        YAutoReleasePool::instance()->performAutorelease();
        std::lock_guard<std::mutex> hold(ahead->lock_);
        job.state = DECODED;
        ahead->changed_.notify_all();
    }
    // Notified under the lock: once finish() sees no worker running, none touches this object.
    std::lock_guard<std::mutex> hold(ahead->lock_);
    --ahead->running_;
    ahead->changed_.notify_all();
    return nullptr;
}

void DecodeAhead::decode(Job& job)
{
    const Picture& p = job.picture;
    ProblemCollector problems;
    // The same creation defaults the batch's thread would set around this texture.
    if (p.antialias & 1)
        Texture2D::setAntiAliasTexParameters();
    else
        Texture2D::setAliasTexParameters();
    Texture2D::setDefaultAlphaPixelFormat(static_cast<Texture2DPixelFormat>(p.pixelFormat));
    ImageInfo info{};
    info.pixelFormat = p.pixelFormat;
    info.imageKind = p.imageKind;
    info.antialias = p.antialias;
    job.texture = Texture2D::alloc()->initWithPath(YString::createFromStdString(p.path), false, &info,
                                                   PIXEL_FORMAT_RGBA8888);
    Texture2D::setDefaultAlphaPixelFormat(PIXEL_FORMAT_RGBA8888);
    job.problem = problems.summary();
}

Texture2D* DecodeAhead::take(const Picture& picture)
{
    if (heldWorkers_ > 0 && !platform::decodingHeld()) {
        const int workers = heldWorkers_;
        heldWorkers_ = 0;
        start(workers);
    }
    std::unique_lock<std::mutex> hold(lock_);
    for (Job& job : jobs_) {
        const Picture& p = job.picture;
        if (job.state == TAKEN || p.id != picture.id || p.path != picture.path || p.imageKind != picture.imageKind ||
            (p.antialias & 1) != (picture.antialias & 1) || p.pixelFormat != picture.pixelFormat)
            continue;
        if (job.state == QUEUED) {
            // No worker has begun it: the caller decodes it now, as without workers.
            job.state = TAKEN;
            return nullptr;
        }
        changed_.wait(hold, [&job] { return job.state == DECODED; });
        job.state = TAKEN;
        Texture2D* texture = job.texture;
        job.texture = nullptr;
        const std::string problem = job.problem;
        hold.unlock();
        if (!problem.empty())
            reportProblem("texture " + picture.path, problem);
        return texture;
    }
    return nullptr;
}

void DecodeAhead::finish()
{
    std::vector<Texture2D*> unused;
    {
        std::unique_lock<std::mutex> hold(lock_);
        stopping_ = true;
        changed_.wait(hold, [this] { return running_ == 0; });
        for (Job& job : jobs_) {
            if (job.texture)
                unused.push_back(job.texture);
            job.texture = nullptr;
        }
    }
    for (Texture2D* texture : unused)
        texture->release();
}
