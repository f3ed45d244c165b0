// ResourceMgr: the table by id, batches and the loader thread, variants and scales.
#include "resources/ResourceMgr.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "framework/BatchWait.h"
#include "framework/YArray.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "framework/native/Threads.h"
#include "graphics/DrawWarmUp.h"
#include "graphics/app/Application.h"
#include "graphics/factory/ElementFactory.h"
#include "platform/host/FirstFrame.h"
#include "platform/host/TerminationSignal.h"
#include "resources/DecodeAhead.h"
#include "resources/HeadStart.h"
#include "resources/Strings.h"

namespace {
// The process's manager is the one a frame waits for.
// hasResource's lookups on this thread, which strict mode does not note.
thread_local int probing = 0;

void waitForSharedBatch()
{
    if (ResourceMgr* manager = dynamic_cast<ResourceMgr*>(resourceMgr))
        manager->waitForBatch();
}

// The item a batch may have made ahead for the id: its picture, sound or string table, as the
// loader will ask for it; false for other ids and for pictures it refuses before decoding.
bool aheadItemOf(ResourceMgr* manager, int id, DecodeAhead::Item& item)
{
    const ResEntry entry = manager->getResourceEntry(id);
    if (!DecodeAhead::itemOf(entry, id, item))
        return false;
    // A picture without its atlas numbers is refused before it is decoded.
    if (entry.type == RES_TYPE_IMAGE) {
        const ImageInfo* info = static_cast<const ImageInfo*>(entry.info);
        return info->quadsCount == 0 || info->quads;
    }
    if (entry.type == RES_TYPE_FONT) {
        const FontInfo* info = static_cast<const FontInfo*>(entry.info);
        return info->quadsCount == 0 || info->quads;
    }
    return true;
}
} // namespace

ResourceMgr* ResourceMgr::init()
{
    allocateTable(RES_COUNT);
    loadQueue = YArray<YNumber>::alloc();
    loadQueue->initWithCapacityandOverReallocValue(10, 10);
    elementFactory = ElementFactory::alloc()->init();
    currentResolution = 1;
    for (float& scale : scales)
        scale = 1.0f;
    fallbackResolutions = new Resolution[1]{0};
    progress.store(BATCH_ENDED);
    batchwait::set(waitForSharedBatch);
    return this;
}

void ResourceMgr::dealloc()
{
    releaseAndClear(loadQueue);
    allocateTable(0);
    releaseAndClear(elementFactory);
    delete[] fallbackResolutions;
    fallbackResolutions = nullptr;
    ResourceLookup::dealloc();
}

// ---- the table

void ResourceMgr::allocateTable(int count)
{
    for (int id = 0; id < tableSize; ++id) {
        if (YObject* object = resources[id].exchange(nullptr))
            object->release();
    }
    delete[] resources;
    resources = count > 0 ? new std::atomic<YObject*>[count]() : nullptr;
    tableSize = count;
    resourcesCount.store(0);
}

void ResourceMgr::storeResource(int id, YObject* object)
{
    if (object)
        object->retain();
    YObject* old = resources[id].exchange(object, std::memory_order_acq_rel);
    int count = resourcesCount.load(std::memory_order_relaxed);
    while (count < id + 1 && !resourcesCount.compare_exchange_weak(count, id + 1, std::memory_order_release))
        ;
    if (old)
        old->release();
}

int ResourceMgr::tableCount() const
{
    return resourcesCount.load(std::memory_order_acquire);
}

bool ResourceMgr::hasResource(int id)
{
    if (id < 0 || id >= tableCount())
        return false;
    // A probe before a use: strict mode counts the use, not the question.
    probing++;
    const bool found = getResource(id) != nullptr;
    probing--;
    return found;
}

YObject* ResourceMgr::getResource(int id)
{
    if (id < 0 || id >= tableSize)
        return nullptr;
    YObject* object = resources[id].load(std::memory_order_acquire);
    if (!object && probing == 0 && strict.load(std::memory_order_acquire) && isCatalogueId(id))
        noteStrictMiss(id);
    return object;
}

void ResourceMgr::setStrict(bool on)
{
    std::lock_guard<std::mutex> hold(strictLock);
    misses.clear();
    strict.store(on, std::memory_order_release);
}

std::vector<int> ResourceMgr::strictMisses() const
{
    std::lock_guard<std::mutex> hold(strictLock);
    return misses;
}

void ResourceMgr::noteStrictMiss(int id)
{
    std::lock_guard<std::mutex> hold(strictLock);
    if (std::find(misses.begin(), misses.end(), id) == misses.end())
        misses.push_back(id);
}

int ResourceMgr::getResourceID(YObject* object)
{
    for (int id = 0; object && id < tableSize; ++id) {
        if (resources[id].load(std::memory_order_acquire) == object)
            return id;
    }
    return -1;
}

YString* ResourceMgr::getString(int stringId)
{
    // The table's id is the high half, shifted as a signed int: a negative string id names none.
    Strings* table = dynamic_cast<Strings*>(getResource(stringId >> 16));
    return table ? table->getString(stringId & 0xffff) : nullptr;
}

void ResourceMgr::freeResource(int id)
{
    if (!hasResource(id) || id >= tableSize)
        return;
    if (YObject* old = resources[id].exchange(nullptr, std::memory_order_acq_rel))
        old->release();
}

// ---- batches

void ResourceMgr::initLoading()
{
    loadQueue->removeAllObjects();
    queuedCount.store(0);
    progress.store(0);
    failures.clear();
    loaderBatch = false;
}

void ResourceMgr::addResourceToLoadQueue(int id)
{
    const int index = queuedCount.load(std::memory_order_relaxed);
    loadQueue->setObjectAt(YNumber::numberWithInt(id), index);
    queuedCount.store(index + 1, std::memory_order_release);
}

void ResourceMgr::loadPack(const int* list)
{
    for (const int* id = list; id && *id != -1; ++id) {
        if (!hasResource(*id))
            addResourceToLoadQueue(*id);
    }
}

void ResourceMgr::freePack(const int* list)
{
    int n = 0;
    while (list && list[n] != -1)
        ++n;
    for (int i = n - 1; i >= 0; --i)
        freeResource(list[i]);
}

void ResourceMgr::loadImmediately(bool uploadNow)
{
    runBatch(uploadNow, false);
}

void* loadTask(void* manager)
{
    YNative::Threads::YThread scope;
    ResourceMgr* self = static_cast<ResourceMgr*>(manager);
    // A player's first frame comes before the batch behind it takes memory and a core: the batch
    // starts once that frame has run, or once the main thread waits for it.
    while (platform::decodingHeld() && !self->batchAwaited.load(std::memory_order_acquire) &&
           !platform::loadingAbandoned())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    self->runBatch(false, true);
    return nullptr;
}

void ResourceMgr::loadAsync()
{
    progress.fetch_and(~BATCH_ENDED);
    batchAwaited.store(false, std::memory_order_release);
    loaderBatch = true;
    if (YNative::Threads::launchTask(loadTask, this) != 0) {
        loaderBatch = false;
        // No thread to be had: the batch loads here, and its textures still wait for their first
        // draw, as they would from the loader thread.
        runBatch(false, false);
    }
}

void ResourceMgr::runBatch(bool uploadNow, bool drainAfterEach)
{
    const int n = loadQueue->count();
    // Decoding pictures and sounds is most of a batch: workers decode them ahead while this thread
    // makes every resource in queue order. What the launch's head start holds is left to it.
    DecodeAhead ahead;
    const std::shared_ptr<DecodeAhead> launch = HeadStart::ahead();
    for (int i = 0; i < n; ++i) {
        YNumber* number = loadQueue->objectAtIndex(i);
        DecodeAhead::Item item;
        if (number && aheadItemOf(this, number->intValue(), item) && !(launch && launch->holds(item)))
            ahead.add(item);
    }
    ahead.start(DecodeAhead::workerCount());
    DecodeAhead::Scope aheadScope(&ahead);
    for (int i = 0; i < n; ++i) {
        // The program is asked to end, or its run is over: the rest of the batch is not worth
        // waiting for.
        if (platform::loadingAbandoned())
            break;
        YNumber* number = loadQueue->objectAtIndex(i);
        const int id = number ? number->intValue() : -1;
        YObject* object = loadResource(id, uploadNow);
        // The loader thread frees each resource's file data and temporaries before the next, and
        // lets go of its own reference before the main thread may take the object.
        if (drainAfterEach)
            YAutoReleasePool::instance()->performAutorelease();
        if (i < n - 1) {
            if (object) {
                progress.fetch_add(1, std::memory_order_release);
                if (delegate)
                    delegate->resourceLoaded(id);
            }
            continue;
        }
        // The last id: everything else first, then one write that counts it and ends the batch,
        // after which the main thread may free the manager or start the next batch.
        ahead.finish();
        if (object && delegate)
            delegate->resourceLoaded(id);
        if (delegate)
            delegate->allLoaded();
        progress.fetch_add((object ? 1 : 0) | BATCH_ENDED, std::memory_order_release);
        return;
    }
    ahead.finish();
    if (delegate)
        delegate->allLoaded();
    progress.fetch_or(BATCH_ENDED, std::memory_order_release);
}

void ResourceMgr::waitForBatch()
{
    // The loader thread says nothing when it ends, and a batch takes frames, not microseconds:
    // looking every millisecond costs nothing worth a condition variable in the loader's path.
    batchAwaited.store(true, std::memory_order_release);
    if (loaderBatch && !isBatchFinished())
        platform::decodingAwaited();
    // The frame that waits would meet llvmpipe's compiles of the states it draws under: they are
    // made while it waits, one at a time, so that a compile runs past the batch's end by one at most.
    const bool warm = Application::mainScreen && Application::drawsFrames();
    while (loaderBatch && !isBatchFinished()) {
        if (!(warm && warmUpNextDrawState()))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    loaderBatch = false;
}

bool ResourceMgr::isBusy()
{
    return queuedCount.load(std::memory_order_acquire) != loadedCount();
}

bool ResourceMgr::isAllLoaded()
{
    return !isBusy();
}

float ResourceMgr::getPercentLoaded()
{
    const int queued = queuedCount.load(std::memory_order_acquire);
    if (queued == 0)
        return 100.0f;
    return static_cast<float>(loadedCount() * 100.0 / queued);
}

bool ResourceMgr::isBatchFinished() const
{
    return (progress.load(std::memory_order_acquire) & BATCH_ENDED) != 0;
}

std::vector<ResourceFailure> ResourceMgr::batchFailures() const
{
    return isBatchFinished() ? failures : std::vector<ResourceFailure>();
}

void ResourceMgr::noteFailure(int id, YString* file, const std::string& reason, bool kept)
{
    const std::string name = file ? file->asUtf8() : std::string();
    const char* row = isCatalogueId(id) ? resList[id].name : nullptr;
    std::string subject = "resource " + std::to_string(id);
    if (row)
        subject += std::string(" ") + row;
    if (!name.empty())
        subject += " (" + name + ")";
    std::fprintf(stderr, "%s: %s\n", subject.c_str(), reason.c_str());
    failures.push_back(ResourceFailure{id, name, reason, kept});
}

// ---- variants

void ResourceMgr::setFallbackResolutions(const Resolution* list, int count)
{
    if (count < 0)
        count = 0;
    Resolution* copy = new Resolution[count + 1];
    for (int i = 0; i < count; ++i)
        copy[i] = list[i];
    copy[count] = 0;
    delete[] fallbackResolutions;
    fallbackResolutions = copy;
}

void ResourceMgr::setResData(const ResData* table)
{
    setResList(table ? table->records() : nullptr);
    resTable = table;
}

void ResourceMgr::setResList(const ResRecord* list, int count)
{
    resTable = nullptr;
    resList = list;
    resCount = list && count > 0 ? count : 0;
    if (resCount != tableSize)
        allocateTable(resCount);
}

ResEntry ResourceMgr::getResourceEntry(int id)
{
    if (!isCatalogueId(id))
        return ResEntry{nullptr, -1, 0, nullptr};
    return variantFor(resList[id], currentResolution, fallbackResolutions);
}

ResEntry ResourceMgr::variantFor(const ResRecord& row, Resolution resolution, const Resolution* fallbacks)
{
    if (row.count < 1 || !row.entries)
        return ResEntry{nullptr, -1, 0, nullptr};
    if (row.count == 1)
        return row.entries[0];
    for (int i = 0; i < row.count; ++i) {
        if (row.entries[i].resolution == resolution)
            return row.entries[i];
    }
    for (const Resolution* fallback = fallbacks; fallback && *fallback != 0; ++fallback) {
        for (int i = 0; i < row.count; ++i) {
            if (row.entries[i].resolution == *fallback)
                return row.entries[i];
        }
    }
    return row.entries[0];
}

YString* ResourceMgr::getResPath(int id)
{
    return getResourceEntry(id).file;
}

int ResourceMgr::getResourceIDFromPath(YString* path)
{
    for (int id = 0; path && resList && id < resCount; ++id) {
        const ResRecord& row = resList[id];
        if (row.count > 0 && row.entries && path->isEqualToString(row.entries[0].file))
            return id;
    }
    return -1;
}

float ResourceMgr::getNormalScaleX(ResEntry entry)
{
    const int r = entry.resolution != 0 ? entry.resolution : currentResolution;
    return r >= 0 && r < 6 ? scales[r] : 1.0f;
}

float ResourceMgr::getNormalScaleY(ResEntry entry)
{
    const int r = entry.resolution != 0 ? entry.resolution : currentResolution;
    return r >= 0 && r < 6 ? scales[r] : 1.0f;
}
