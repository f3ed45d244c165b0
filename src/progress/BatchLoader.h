#pragma once
// BatchLoader: downloads queued one after the other through one asynchronous Loader, in the order
// they were added. A chunk that needs no download (checkValid) is skipped; a failed one is told so
// and not queued again. A download in flight holds the batch loader, so it outlives its last
// outside reference until that download ends. Main thread only.
#include "progress/Loader.h"

template <class T> class YArray;

class BatchLoader : public YObject {
public:
    Y_OBJECT_ALLOC(BatchLoader)

    class Chunk : public YObject {
    public:
        // True when the chunk needs no download (its file is already there, say).
        virtual bool checkValid() = 0;
        virtual YString* getUrlPath() = 0;
        virtual void downloadFinished(YData* data) = 0;
        virtual void downloadFailed() = 0;
    };

    static BatchLoader* create();

    BatchLoader* init() override;
    void dealloc() override;
    // Queues the chunk (retained) and starts it when nothing downloads.
    virtual void add(Chunk* chunk);
    virtual void tryToLoadNext();

    YArray<Chunk>* queue;
    Loader* loader; // owned, asynchronous
    bool busy;      // a chunk is downloading
};
