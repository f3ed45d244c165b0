#pragma once
// ResourceMgr: every resource the game reads from its bundle, by catalogue id: textures with their
// atlases, bitmap fonts, sounds and music, file bytes, the string table and element trees. It picks
// each id's variant for the screen's resolution (falling back through a list of others), loads it
// with the loader of its type and keeps the object in a table by id until it is freed.
//
// Loading goes in batches: initLoading, then ids queued one by one or as packs (Packs.h), then the
// whole queue either at once on the calling thread (loadImmediately) or on one loader thread
// (loadAsync) whose progress the main thread polls every frame. A queued id that gives no object
// keeps the batch short of complete (isAllLoaded false) until the next initLoading; each such id
// is said once on stderr with its file, and batchFailures() names them.
//
// Threads: only the loader thread runs while a batch loads asynchronously. It writes the slots of
// the queued ids, the table's count and the batch's progress, all atomics stored with release
// ordering; the main thread reads them with acquire ordering, reads only resources of earlier
// batches meanwhile, and starts, queues and frees batches only between batches. Once the batch is
// complete (isAllLoaded) or has ended with failures (isBatchFinished), the loader thread touches
// the manager no more. Textures made on the loader thread reach GL at their first draw on the main
// thread. Either kind of batch has workers decode its pictures and sounds and parse its string
// table ahead (DecodeAhead.h); they touch no manager state and are gone before the batch ends. The
// launch's head start (HeadStart.h) may have made some of them before the manager existed: the
// loaders take those first.
//
//   ResourceMgr.cpp         the table, batches, the loader thread, variants
//   ResourceMgrLoaders.cpp  one loader per type, the bundle's files
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "framework/ResourceLookup.h"
#include "resources/ResData.h"

template <class T> class YArray;
class ElementFactory;
class Texture2D;
class YData;
class YNumber;

class ResourceMgrDelegate {
public:
    virtual ~ResourceMgrDelegate() = default;
    // After each queued id that loaded into an object; on the loader thread in asynchronous batches.
    virtual void resourceLoaded(int id) = 0;
    // Once at the end of every batch.
    virtual void allLoaded() = 0;
};

// A queued id of the batch that gave no object, or one whose object came with a problem.
struct ResourceFailure {
    int id;
    std::string file; // the variant's file; "" for an id outside the catalogue
    std::string reason;
    bool kept; // an object was made all the same (an element tree with refused parts)
};

class ResourceMgr : public ResourceLookup {
public:
    Y_OBJECT_ALLOC(ResourceMgr)

    // The table (a slot for every catalogue id), the queue and the element factory; resolution 1,
    // every scale 1.0.
    ResourceMgr* init() override;
    void dealloc() override;

    // Replaces the fallback list with a copy of `count` ids.
    virtual void setFallbackResolutions(const Resolution* list, int count);
    // The catalogue: `count` rows (not owned). Only between batches, before anything is loaded
    // from another catalogue.
    virtual void setResList(const ResRecord* list, int count = RES_COUNT);
    // The catalogue as a table of the manager's own (not owned), which also knows each picture's
    // and font's atlas: its rows become the list.
    void setResData(const ResData* table);
    // Starts a new batch: an empty queue, no counts.
    virtual void initLoading();
    // Queues the id for this batch, loaded or not, queued before or not.
    virtual void addResourceToLoadQueue(int id);
    // Loads the queue on the calling thread; uploadNow creates GL textures at once (main thread
    // only).
    virtual void loadImmediately(bool uploadNow);
    // Loads the queue on a new loader thread and returns at once; without a thread, on this one,
    // uploads deferred.
    virtual void loadAsync();
    virtual bool isBusy();
    // Returns once the batch started by loadAsync, if one runs, has ended (a frame under a fixed
    // step waits for it, so that a run meets the same state on every machine).
    void waitForBatch();
    virtual bool isAllLoaded();
    // loaded × 100 / queued; 100 for an empty batch.
    virtual float getPercentLoaded();
    // False outside the table's count without asking getResource.
    bool hasResource(int id) override;
    YObject* getResource(int id) override;
    // The id whose slot holds this very object, or -1.
    virtual int getResourceID(YObject* object);
    YString* getString(int stringId) override;
    virtual void freeResource(int id);
    // Queues the ids of the -1-terminated list that are not loaded, in list order.
    virtual void loadPack(const int* list);
    // Frees the ids of the list, the last first.
    virtual void freePack(const int* list);
    // The chosen variant's file name.
    virtual YString* getResPath(int id);
    // Loads the id's variant and stores the result in its slot, a null one too.
    virtual YObject* loadResource(int id, bool uploadNow);
    virtual YObject* loadTextureImageInfo(YString* file, const ImageInfo* info, float scaleX, float scaleY, int id,
                                          bool uploadNow);
    virtual YObject* loadSoundInfo(YString* file, const SoundInfo* info, int id);
    virtual YObject* loadVariableFontInfo(YString* file, const FontInfo* info, float scaleX, float scaleY, int id,
                                          bool uploadNow);
    virtual YObject* loadBinaryInfo(YString* file, const BinaryInfo* info);
    virtual YObject* loadStringsInfo(YString* file, const StringsInfo* info);
    virtual YObject* loadElementInfo(YString* file, const ElementInfo* info);
    ResEntry getResourceEntry(int id) override;
    // The row's variant for a resolution class: the one of that class, else of the first of the
    // fallbacks (ending with 0) it has, else its first; no entry (type -1) for a row without any.
    static ResEntry variantFor(const ResRecord& row, Resolution resolution, const Resolution* fallbacks);
    // The first id whose first variant's file is `path`; -1 when none.
    virtual int getResourceIDFromPath(YString* path);
    // The scale of the entry's resolution, or of the current one for an entry of every resolution.
    virtual float getNormalScaleX(ResEntry entry);
    virtual float getNormalScaleY(ResEntry entry);

    // A file of the bundle by its name: the path (null for a name that leaves the bundle) and the
    // whole file (null when it is missing or empty). Autoreleased.
    static YString* getBundlePath(YString* name);
    static YData* getBundleFile(YString* name);
    static void setTextureInfo(Texture2D* texture, const ImageInfo* info, float scaleX, float scaleY);
    static void setQuadsInfo(Texture2D* texture, const float* values, int valueCount, float scaleX, float scaleY);
    static void setOffsetsInfo(Texture2D* texture, const float* values, int valueCount, float scaleX, float scaleY);

    // Whether the last batch has tried every queued id: a batch whose ids all loaded is also
    // complete (isAllLoaded), one with failures stays incomplete yet finished.
    bool isBatchFinished() const;
    // The failures of the current batch, in queue order; complete once isBatchFinished().
    std::vector<ResourceFailure> batchFailures() const;
    // One more than the highest id ever stored; never decreases.
    int tableCount() const;
    int catalogueSize() const { return resCount; }

    // For a run that loads far more art and sound than it shows and plays: the textures of later
    // batches that are not uploaded at once keep no pixels after their checks, and the sounds no
    // audio buffer; the first draw or play decodes the file again.
    void setDecodeAtFirstUse(bool on) { decodeAtFirstUse = on; }

    // Strict mode, for checks that a level needs nothing beyond what its run loaded: from here
    // on, every getResource of a catalogue id whose slot is empty is noted (hasResource, a probe,
    // is not). Switching it on clears the notes.
    void setStrict(bool on);
    bool isStrict() const { return strict.load(std::memory_order_acquire); }
    // The ids looked up while not loaded, each once, in the order first asked for.
    std::vector<int> strictMisses() const;

    ResourceMgrDelegate* delegate; // not retained

protected:
    friend void* loadTask(void* manager);

    // Loads the queue, counts and reports; the end of either kind of batch.
    int loadedCount() const { return static_cast<int>(progress.load(std::memory_order_acquire) & 0xffffffffu); }
    void runBatch(bool uploadNow, bool drainAfterEach);
    bool isCatalogueId(int id) const { return resList && id >= 0 && id < resCount; }
    void storeResource(int id, YObject* object);
    void noteFailure(int id, YString* file, const std::string& reason, bool kept);
    void allocateTable(int count);

    std::atomic<YObject*>* resources; // retaining, one slot per catalogue id
    std::atomic<int> resourcesCount;
    int tableSize;
    YArray<YNumber>* loadQueue;
    std::atomic<int> queuedCount;
    // The batch's loadedCount in the low 32 bits, and BATCH_ENDED once every queued id was tried:
    // one word, so that the loader thread's last write tells both.
    std::atomic<uint64_t> progress;
    // Set while a batch started by loadAsync runs on the loader thread; main thread only.
    bool loaderBatch;
    // Raised when the main thread waits for the batch: a batch held for the first frame starts.
    std::atomic<bool> batchAwaited{false};
    static constexpr uint64_t BATCH_ENDED = uint64_t(1) << 32;
    const ResRecord* resList;
    const ResData* resTable; // null for a list of rows alone
    int resCount;
    ElementFactory* elementFactory;
    Resolution* fallbackResolutions; // ends with 0

    // Written by the thread that runs the batch; read once the batch has ended.
    std::vector<ResourceFailure> failures;

private:
    void noteStrictMiss(int id);

    bool decodeAtFirstUse = false;
    std::atomic<bool> strict{false};
    mutable std::mutex strictLock;
    std::vector<int> misses; // under strictLock
};

// The loader thread's routine; `manager` is the ResourceMgr whose queue it loads.
void* loadTask(void* manager);
