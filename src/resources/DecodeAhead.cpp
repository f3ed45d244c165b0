#include "resources/DecodeAhead.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "framework/ProblemReport.h"
#include "framework/ResEntry.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "framework/media/OALSound.h"
#include "framework/native/Threads.h"
#include "graphics/texture/Texture2D.h"
#include "platform/host/BundleDir.h"
#include "platform/host/FirstFrame.h"
#include "platform/host/TerminationSignal.h"
#include "resources/ResData.h"
#include "resources/Strings.h"

namespace {
std::atomic<int> configuredWorkers{-1};
thread_local DecodeAhead* running = nullptr;

bool sameItem(const DecodeAhead::Item& a, const DecodeAhead::Item& b)
{
    // The string table's loader knows its file, not its id.
    if (a.kind != b.kind || a.path != b.path || (a.kind != DecodeAhead::Item::STRINGS && a.id != b.id))
        return false;
    return a.kind != DecodeAhead::Item::PICTURE || (a.imageKind == b.imageKind &&
                                                    (a.antialias & 1) == (b.antialias & 1) &&
                                                    a.pixelFormat == b.pixelFormat);
}

// An image's or a font's picture, as its parameters decode it; false without them.
template <typename Info> bool pictureOf(const Info* info, DecodeAhead::Item& item)
{
    if (!info)
        return false;
    item.kind = DecodeAhead::Item::PICTURE;
    item.pixelFormat = info->pixelFormat;
    item.imageKind = info->imageKind;
    item.antialias = info->antialias;
    return true;
}

} // namespace

bool DecodeAhead::itemOf(const ResEntry& entry, int id, Item& item)
{
    item = Item();
    item.id = id;
    switch (entry.type) {
    case RES_TYPE_IMAGE:
        if (!pictureOf(static_cast<const ImageInfo*>(entry.info), item))
            return false;
        break;
    case RES_TYPE_FONT:
        if (!pictureOf(static_cast<const FontInfo*>(entry.info), item))
            return false;
        break;
    case RES_TYPE_SOUND:
    case RES_TYPE_MUSIC:
    case 4:
        item.kind = Item::SOUND;
        break;
    case RES_TYPE_STRINGS:
        item.kind = Item::STRINGS;
        break;
    default:
        return false;
    }
    item.path = entry.file ? platform::bundlePath(entry.file->asUtf8()) : std::string();
    return !item.path.empty();
}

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

void DecodeAhead::add(const Item& item)
{
    Job job;
    job.item = item;
    std::lock_guard<std::mutex> hold(lock_);
    jobs_.push_back(std::move(job));
}

void DecodeAhead::start(int workers, bool evenBeforeFirstFrame)
{
    if (!evenBeforeFirstFrame && platform::decodingDeferred()) {
        std::lock_guard<std::mutex> hold(lock_);
        heldWorkers_ = workers;
        return;
    }
    launch(workers);
}

void DecodeAhead::launch(int workers)
{
    int wanted = 0;
    {
        std::lock_guard<std::mutex> hold(lock_);
        wanted = std::min<int>(workers, int(jobs_.size()) - 1);
    }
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

void DecodeAhead::holdUntilFirstFrameFrom(size_t index)
{
    std::lock_guard<std::mutex> hold(lock_);
    heldFrom_ = index;
}

int DecodeAhead::claimNext()
{
    std::unique_lock<std::mutex> hold(lock_);
    // Work the program no longer wants stops at the item it is at.
    while (!stopping_ && !platform::loadingAbandoned() && next_ < jobs_.size()) {
        if (next_ >= heldFrom_ && platform::decodingDeferred()) {
            // finish() wakes it; the first frame and an abandoned load are looked at now and then.
            changed_.wait_for(hold, std::chrono::milliseconds(5));
            continue;
        }
        const size_t index = next_++;
        if (jobs_[index].state == QUEUED) {
            jobs_[index].state = MAKING;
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
        // The job is this worker's alone until it is marked made; the vector does not grow once
        // the workers run.
        Job& job = ahead->jobs_[size_t(index)];
        make(job);
        YAutoReleasePool::instance()->performAutorelease();
        std::lock_guard<std::mutex> hold(ahead->lock_);
        job.state = MADE;
        ahead->changed_.notify_all();
    }
    // Notified under the lock: once finish() sees no worker running, none touches this object.
    std::lock_guard<std::mutex> hold(ahead->lock_);
    --ahead->running_;
    ahead->changed_.notify_all();
    return nullptr;
}

void DecodeAhead::make(Job& job)
{
    const Item& item = job.item;
    ProblemCollector problems;
    YString* path = YString::createFromStdString(item.path);
    switch (item.kind) {
    case Item::PICTURE: {
        // The same creation defaults the batch's thread would set around this texture.
        if (item.antialias & 1)
            Texture2D::setAntiAliasTexParameters();
        else
            Texture2D::setAliasTexParameters();
        Texture2D::setDefaultAlphaPixelFormat(static_cast<Texture2DPixelFormat>(item.pixelFormat));
        ImageInfo info{};
        info.pixelFormat = item.pixelFormat;
        info.imageKind = item.imageKind;
        info.antialias = item.antialias;
        job.made = Texture2D::alloc()->initWithPath(path, false, &info, PIXEL_FORMAT_RGBA8888);
        Texture2D::setDefaultAlphaPixelFormat(PIXEL_FORMAT_RGBA8888);
        break;
    }
    case Item::SOUND:
        job.made = OALSound::alloc()->initWithPathSamples(path);
        break;
    case Item::STRINGS:
        // A missing file is the loader's to say.
        if (YData* data = YData::dataWithContentsOfFile(path))
            if (Strings* table = Strings::createWithData(data)) {
                table->retain();
                job.made = table;
            }
        break;
    }
    job.problem = problems.summary();
}

DecodeAhead::Job* DecodeAhead::match(const Item& item)
{
    for (Job& job : jobs_) {
        if (job.state != TAKEN && sameItem(job.item, item))
            return &job;
    }
    return nullptr;
}

bool DecodeAhead::holds(const Item& item)
{
    std::lock_guard<std::mutex> hold(lock_);
    return match(item) != nullptr;
}

YObject* DecodeAhead::take(const Item& item)
{
    int held = 0;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (heldWorkers_ > 0 && !platform::decodingDeferred())
            std::swap(held, heldWorkers_);
    }
    if (held > 0)
        launch(held);
    std::unique_lock<std::mutex> hold(lock_);
    Job* job = match(item);
    if (!job)
        return nullptr;
    if (job->state == QUEUED) {
        // No worker has begun it: the caller makes it now, as without workers.
        job->state = TAKEN;
        return nullptr;
    }
    changed_.wait(hold, [job] { return job->state == MADE; });
    job->state = TAKEN;
    YObject* made = job->made;
    job->made = nullptr;
    const std::string problem = job->problem;
    hold.unlock();
    // Nothing made: the caller makes it again and says why itself.
    if (!problem.empty() && made)
        reportProblem((item.kind == Item::PICTURE ? "texture " : item.kind == Item::SOUND ? "sound " : "strings ") +
                          item.path,
                      problem);
    return made;
}

int DecodeAhead::untaken()
{
    std::lock_guard<std::mutex> hold(lock_);
    return int(std::count_if(jobs_.begin(), jobs_.end(), [](const Job& job) { return job.state != TAKEN; }));
}

void DecodeAhead::finish()
{
    std::vector<YObject*> unused;
    {
        std::unique_lock<std::mutex> hold(lock_);
        stopping_ = true;
        changed_.notify_all();
        changed_.wait(hold, [this] { return running_ == 0; });
        for (Job& job : jobs_) {
            if (job.made)
                unused.push_back(job.made);
            job.made = nullptr;
        }
    }
    for (YObject* object : unused)
        object->release();
}
