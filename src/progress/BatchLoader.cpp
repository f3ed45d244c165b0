/*
 * Chunks added to the queue are taken off its front; valid ones are dropped and the next one
 * starts a download, with busy keeping it to one at a time. A delegate made for that download
 * hands the result to the chunk, clears busy and asks for the next chunk, so the queue drains
 * without further calls from outside.
 */
#include "progress/BatchLoader.h"

#include "framework/YArray.h"

namespace {

// The delegate of one download: it holds the batch loader and the chunk until the answer, then
// goes.
class AnonymousLoaderDelegate : public LoaderDelegate {
public:
    AnonymousLoaderDelegate(BatchLoader* owner, BatchLoader::Chunk* chunk) : owner(owner), chunk(chunk)
    {
        owner->retain();
        chunk->retain();
    }

    void loaderFinished(YData* data, YString* url, bool ok) override
    {
        if (ok)
            chunk->downloadFinished(data);
        else
            chunk->downloadFailed();
        if (owner->loader && owner->loader->delegate == this)
            owner->loader->delegate = nullptr;
        // Cleared after the chunk's callback, so an add() made inside that callback just queues.
        // The loader's delegate is cleared earlier still, because tryToLoadNext() may install the
        // next one.
        owner->busy = false;
        owner->tryToLoadNext();
        chunk->release();
        owner->release();
        delete this;
    }

private:
    BatchLoader* owner;
    BatchLoader::Chunk* chunk;
};

} // namespace

BatchLoader* BatchLoader::create()
{
    BatchLoader* batch = alloc();
    batch->init();
    batch->autorelease();
    return batch;
}

BatchLoader* BatchLoader::init()
{
    queue = YArray<Chunk>::alloc();
    queue->initWithCapacityandOverReallocValue(10, 10);
    loader = Loader::alloc();
    loader->init();
    loader->isAsync = true;
    return this;
}

void BatchLoader::dealloc()
{
    // Only reached when no download runs: a running one holds this object.
    releaseAndClear(loader);
    releaseAndClear(queue);
    YObject::dealloc();
}

void BatchLoader::add(Chunk* chunk)
{
    if (!chunk)
        return;
    queue->addObject(chunk);
    tryToLoadNext();
}

void BatchLoader::tryToLoadNext()
{
    while (!busy) {
        if (queue->count() == 0)
            return;
        busy = true;
        Chunk* chunk = queue->objectAtIndex(0);
        if (!chunk) {
            busy = false;
            queue->removeObjectAtIndex(0);
            continue;
        }
        // The queue may hold the last reference, so the chunk is retained before it is removed.
        chunk->retain();
        queue->removeObjectAtIndex(0);
        if (chunk->checkValid()) {
            busy = false;
            chunk->release();
            continue;
        }
        loader->delegate = new AnonymousLoaderDelegate(this, chunk);
        loader->loadUrl(chunk->getUrlPath());
        chunk->release();
    }
}
