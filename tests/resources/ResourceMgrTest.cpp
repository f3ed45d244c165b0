// The manager's table and batches, with loads scripted by the test, and the choice of variants.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "ResourceTestSupport.h"
#include "framework/YAutoReleasePool.h"
#include "framework/native/Threads.h"
#include "platform/host/TerminationSignal.h"
#include "resources/Packs.h"
#include "resources/ResourceMgr.h"

namespace {

// The catalogue's rows without atlas numbers, for the managers of these tests.
const ResData& catalogue()
{
    // Built on the first call and kept until the program ends, so every manager may hold its
    // address without owning it.
    static const ResData table;
    return table;
}

using restest::str;

// Tells when it goes.
class Watched : public YObject {
public:
    Y_OBJECT_ALLOC(Watched)
    void dealloc() override
    {
        // The flag is set before the base class's dealloc(), because the object's fields must not
        // be touched after that. A null pointer means nobody is watching.
        if (gone)
            *gone = true;
        YObject::dealloc();
    }
    bool* gone;
};

// A manager over the game's catalogue whose loads the test scripts: every id gives a new object
// unless it is listed as failing. It counts getResource calls and notes what it frees.
class ScriptedMgr : public ResourceMgr {
public:
    Y_OBJECT_ALLOC(ScriptedMgr)

    YObject* loadResource(int id, bool uploadNow) override
    {
        // Noted before anything else, so the list also holds ids that fail and the id during which
        // the signal arrives.
        loads.push_back(id);
        if (delayMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        // The request comes in the middle of a load, and this load still finishes and stores its
        // object. What the tests look at is whether the batch goes on to the next id.
        if (id == signalAt)
            platform::setTerminationRequested(true);
        YObject* object = failing.count(id) ? nullptr : YObject::allocAndAutorelease();
        storeResource(id, object);
        return object;
    }
    YObject* getResource(int id) override
    {
        // Counts the question before passing it on, which lets a test show that the manager
        // decided something without asking for the object.
        ++gets;
        return ResourceMgr::getResource(id);
    }
    void freeResource(int id) override
    {
        // Notes each call, also for an id that holds nothing, so the list shows the order in which
        // a pack is walked and not what was really let go.
        freed.push_back(id);
        ResourceMgr::freeResource(id);
    }
    // Puts an object of the test's own into a slot, without a load and without an entry in the
    // list of loads.
    void store(int id, YObject* object) { storeResource(id, object); }

    std::set<int> failing;
    int signalAt = -1; // the id whose load a signal to end the program interrupts
    int delayMs = 0;   // each load takes this long
    std::vector<int> loads;
    std::vector<int> freed;
    int gets = 0;
};

// In an asynchronous batch these calls come from the loader thread, and the fields have no lock.
// Read them only once the batch is known to have finished.
class Recorder : public ResourceMgrDelegate {
public:
    void resourceLoaded(int id) override
    {
        loaded.push_back(id);
        threads.insert(std::this_thread::get_id());
    }
    void allLoaded() override { ++ends; }
    std::vector<int> loaded;
    std::set<std::thread::id> threads;
    int ends = 0;
};

class ResourceMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = ScriptedMgr::alloc();
        manager->init();
        manager->setResData(&catalogue());
    }
    void TearDown() override { manager->release(); }

    // Polls the batch once a frame, as the loading screen does, until the loader thread is done.
    void waitForBatch()
    {
        // At most 600 rounds of 5 ms, so a loader thread that never ends fails the test after
        // about three seconds instead of hanging it. The manager's own waitForBatch() is a
        // different thing: it blocks instead of polling.
        for (int frame = 0; frame < 600 && !manager->isBatchFinished(); ++frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            YAutoReleasePool::instance()->performAutorelease();
        }
        ASSERT_TRUE(manager->isBatchFinished());
    }
    // The three answers have to agree on a batch with no failures. This includes an empty batch,
    // which counts as 100 percent although it has no ids to count.
    void expectComplete()
    {
        EXPECT_TRUE(manager->isAllLoaded());
        EXPECT_FALSE(manager->isBusy());
        EXPECT_EQ(100.0f, manager->getPercentLoaded());
    }

    ScriptedMgr* manager = nullptr;
};

TEST_F(ResourceMgrTest, AnEmptyBatchOnlySaysItEnded)
{
    Recorder recorder;
    manager->delegate = &recorder;
    for (bool async : {false, true}) {
        manager->initLoading();
        if (async) {
            manager->loadAsync();
            waitForBatch();
        } else {
            manager->loadImmediately(true);
        }
        expectComplete();
    }
    EXPECT_TRUE(recorder.loaded.empty());
    // One end for each of the two batches: even with nothing to load, both ways of loading call
    // allLoaded() exactly once.
    EXPECT_EQ(2, recorder.ends);
    EXPECT_TRUE(manager->loads.empty());
}

TEST_F(ResourceMgrTest, PacksQueueWhatIsNotLoaded)
{
    // The order for every batch is to start it with initLoading(), then queue packs or single ids,
    // then load. The second round below shows that loaded objects survive a new initLoading().
    manager->initLoading();
    manager->loadPack(PACK_STARTUP);
    manager->loadImmediately(true);
    expectComplete();
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), manager->loads);

    manager->initLoading();
    manager->loadPack(PACK_STARTUP);
    EXPECT_EQ(100.0f, manager->getPercentLoaded()) << "a pack whose ids are all loaded queues nothing";
    // With id 2 freed, the same pack now queues just that id, so the list of loads grows by a
    // single 2.
    manager->freeResource(2);
    manager->loadPack(PACK_STARTUP);
    manager->loadImmediately(true);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 2}), manager->loads);
}

TEST_F(ResourceMgrTest, AnIdQueuedTwiceLoadsTwice)
{
    bool firstGone = false;
    manager->initLoading();
    // Unlike loadPack(), queueing a single id does not look at what is loaded or already queued.
    manager->addResourceToLoadQueue(9);
    manager->addResourceToLoadQueue(9);
    manager->loadImmediately(true);
    expectComplete();
    EXPECT_EQ((std::vector<int>{9, 9}), manager->loads);

    // Loading a loaded id again replaces its object and lets the old one go.
    Watched* old = Watched::alloc();
    old->gone = &firstGone;
    manager->store(9, old);
    // From here the manager's slot holds the only reference, so the flag turning true proves that
    // the slot let the old object go when the new one was stored.
    old->release();
    manager->initLoading();
    manager->addResourceToLoadQueue(9);
    manager->loadImmediately(true);
    EXPECT_TRUE(firstGone);
    EXPECT_NE(nullptr, manager->getResource(9));
    // A load that gives nothing empties the slot.
    manager->failing = {9};
    manager->initLoading();
    manager->addResourceToLoadQueue(9);
    manager->loadImmediately(true);
    EXPECT_EQ(nullptr, manager->getResource(9));
}

TEST_F(ResourceMgrTest, AFixedStepWaitsForTheLoaderThreadsBatchOnly)
{
    // Five loads of 20 ms keep the loader thread busy for about 100 ms, so a wait that returned at
    // once would find the batch unfinished.
    manager->delayMs = 20;
    manager->initLoading();
    for (int id = 10; id < 15; ++id)
        manager->addResourceToLoadQueue(id);
    manager->loadAsync();
    manager->waitForBatch();
    EXPECT_TRUE(manager->isBatchFinished()) << "the wait returned before the loader thread ended";
    expectComplete();
    YAutoReleasePool::instance()->performAutorelease();

    // Between batches, and for a batch loaded on this thread, there is nothing to wait for.
    manager->initLoading();
    // Queued but not started. One load takes 20 ms, so returning in under 15 ms shows that the
    // wait neither loaded this id nor slept for it.
    manager->addResourceToLoadQueue(20);
    const auto start = std::chrono::steady_clock::now();
    manager->waitForBatch();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15));
    manager->loadImmediately(false);
    manager->waitForBatch();
    expectComplete();
}

TEST_F(ResourceMgrTest, AFailedIdKeepsTheBatchShortUntilTheNextOne)
{
    Recorder recorder;
    manager->delegate = &recorder;
    // Four of the seven ids queued below fail; 10, 11 and 16 are left to succeed.
    manager->failing = {12, 13, 14, 15};
    for (bool async : {false, true}) {
        // Between batches, as a frame ends: the loader thread replaces what this thread made.
        YAutoReleasePool::instance()->performAutorelease();
        manager->initLoading();
        for (int id = 10; id < 17; ++id)
            manager->addResourceToLoadQueue(id);
        if (async) {
            manager->loadAsync();
            waitForBatch();
        } else {
            manager->loadImmediately(false);
        }
        // Only successes count towards the percentage: 3 of 7 gives about 42.86, and it stays
        // there after the batch has ended.
        EXPECT_FLOAT_EQ(300.0f / 7, manager->getPercentLoaded());
        EXPECT_LE(int(manager->getPercentLoaded()), 99) << "the start-up screen waits for more than 99";
        EXPECT_FALSE(manager->isAllLoaded());
        // Busy and finished are both true here. isBatchFinished() says that the loading has ended,
        // while isBusy() and isAllLoaded() still tell of the ids that failed. A caller waiting for
        // isBusy() to turn false would wait until the next initLoading().
        EXPECT_TRUE(manager->isBusy());
        EXPECT_TRUE(manager->isBatchFinished());
    }
    // A failed id is never announced through resourceLoaded(), yet each batch still announces its
    // end.
    EXPECT_EQ((std::vector<int>{10, 11, 16, 10, 11, 16}), recorder.loaded);
    EXPECT_EQ(2, recorder.ends);
    // A new batch forgets the failures of the last one and, being empty, counts as complete.
    manager->initLoading();
    expectComplete();
}

TEST_F(ResourceMgrTest, ASignalToEndStopsTheBatchBeforeItsNextId)
{
    Recorder recorder;
    manager->delegate = &recorder;
    manager->signalAt = 11;
    for (bool async : {false, true}) {
        YAutoReleasePool::instance()->performAutorelease();
        // Cleared so that each way of loading is compared with its own ids only.
        manager->loads.clear();
        manager->initLoading();
        for (int id = 10; id < 17; ++id)
            manager->addResourceToLoadQueue(id);
        if (async) {
            manager->loadAsync();
            waitForBatch();
        } else {
            manager->loadImmediately(false);
        }
        // The request is process-wide, so it is withdrawn before the next round, but only once the
        // batch has ended. Withdrawn earlier, it could let the loader thread go on past id 11.
        platform::setTerminationRequested(false);
        EXPECT_EQ((std::vector<int>{10, 11}), manager->loads) << (async ? "async" : "at once");
        EXPECT_TRUE(manager->isBatchFinished());
        EXPECT_FALSE(manager->isAllLoaded());
    }
    EXPECT_EQ(2, recorder.ends) << "a batch cut short still says it ended";
}

TEST_F(ResourceMgrTest, FreeingAPackGoesFromItsLastIdAndLeavesWhatWasNotLoaded)
{
    // Only ids 1 and 3 of the pack's five are loaded, which leaves gaps at both ends and in the
    // middle.
    manager->initLoading();
    manager->addResourceToLoadQueue(1);
    manager->addResourceToLoadQueue(3);
    manager->loadImmediately(true);
    manager->freePack(PACK_STARTUP);
    // freeResource() is called for each id of the pack, loaded or not, so it has to put up with an
    // empty slot.
    EXPECT_EQ((std::vector<int>{4, 3, 2, 1, 0}), manager->freed);
    for (int id = 0; id < 5; ++id)
        EXPECT_FALSE(manager->hasResource(id)) << id;
    manager->freePack(PACK_STARTUP); // nothing loaded: nothing happens
}

TEST_F(ResourceMgrTest, TheTableCountGuardsItsUnloadedIds)
{
    manager->initLoading();
    manager->loadPack(PACK_STARTUP);
    manager->loadImmediately(true);
    // The count is one more than the highest id loaded so far: ids 0 to 4 give 5.
    EXPECT_EQ(5, manager->tableCount());

    // Set to zero so that only the questions asked while queueing the next pack are counted.
    manager->gets = 0;
    manager->initLoading();
    manager->loadPack(PACK_COMMON);
    EXPECT_EQ(0, manager->gets) << "ids beyond the count are not loaded, without asking";
    manager->loadImmediately(true);
    // The catalogue's last id is 367, which gives 368. Freeing does not lower the count, so an id
    // below it may well be unloaded, and the slot itself has to be asked.
    EXPECT_EQ(368, manager->tableCount());
    manager->freePack(PACK_COMMON);
    EXPECT_EQ(368, manager->tableCount()) << "the count never goes down";
    EXPECT_FALSE(manager->hasResource(367));
}

TEST_F(ResourceMgrTest, IdsOutsideTheCatalogue)
{
    // One below the first id, one past the last, and one far beyond the table. Each query must
    // answer with its empty value, and freeing must do nothing.
    for (int id : {-1, 368, 1 << 20}) {
        EXPECT_EQ(nullptr, manager->getResource(id)) << id;
        EXPECT_FALSE(manager->hasResource(id)) << id;
        const ResEntry e = manager->getResourceEntry(id);
        EXPECT_EQ(nullptr, e.file);
        EXPECT_EQ(-1, e.type);
        EXPECT_EQ(nullptr, manager->getResPath(id));
        manager->freeResource(id);
    }
    // The upper 16 bits of a string id name the table's resource. Here 400 is past the catalogue,
    // while 363 further down is a valid id whose table was never loaded.
    EXPECT_EQ(nullptr, manager->getString((400 << 16) | 1));
    EXPECT_EQ(nullptr, manager->getString(-1)) << "a negative string id names no table";
    EXPECT_EQ(nullptr, manager->getString((363 << 16) | 1)) << "the string table is not loaded";
    // An object that was never stored has no id, and neither has null.
    EXPECT_EQ(-1, manager->getResourceID(YObject::allocAndAutorelease()));
    EXPECT_EQ(-1, manager->getResourceID(nullptr));

    // The real loader, queued an id it has no row for: the batch fails it, said once.
    ResourceMgr* real = ResourceMgr::alloc()->init();
    real->setResData(&catalogue());
    real->initLoading();
    real->addResourceToLoadQueue(368);
    real->addResourceToLoadQueue(-5);
    testing::internal::CaptureStderr();
    real->loadImmediately(false);
    EXPECT_EQ("resource 368: no such resource\nresource -5: no such resource\n",
              testing::internal::GetCapturedStderr());
    EXPECT_FALSE(real->isAllLoaded());
    // Failures are kept in the order the ids were queued, so entry 0 belongs to 368.
    ASSERT_EQ(2u, real->batchFailures().size());
    EXPECT_EQ(368, real->batchFailures()[0].id);
    EXPECT_FALSE(real->batchFailures()[0].kept);
    real->release();
}

TEST_F(ResourceMgrTest, WithoutAThreadTheBatchLoadsOnTheCallingThread)
{
    // Stands in for thread creation and fails with EAGAIN, the code pthread_create gives when the
    // system cannot provide another thread.
    YNative::Threads::setThreadCreator([](pthread_t*, const pthread_attr_t*, YNative::Threads::Routine, void*) {
        return EAGAIN;
    });
    Recorder recorder;
    manager->delegate = &recorder;
    manager->initLoading();
    manager->loadPack(PACK_COPPA);
    manager->loadAsync();
    // Taken out again as soon as loadAsync() returns, since the creator is shared by the whole
    // process.
    YNative::Threads::setThreadCreator(nullptr);
    EXPECT_TRUE(manager->isBatchFinished()) << "done when loadAsync returns";
    expectComplete();
    // The set holds this thread's id and no other, so every resourceLoaded() call was made here.
    EXPECT_EQ((std::set<std::thread::id>{std::this_thread::get_id()}), recorder.threads);
}

TEST_F(ResourceMgrTest, TheDelegateHearsFromTheLoaderThread)
{
    Recorder recorder;
    manager->delegate = &recorder;
    manager->initLoading();
    manager->loadPack(PACK_MENU);
    manager->loadAsync();
    waitForBatch();
    expectComplete();
    EXPECT_EQ(27u, recorder.loaded.size());
    EXPECT_EQ(1, recorder.ends);
    // Has to stop the test when it fails, because the next line reads the first element of the
    // set.
    ASSERT_EQ(1u, recorder.threads.size());
    EXPECT_NE(std::this_thread::get_id(), *recorder.threads.begin());
    // Looks an object up and then finds its id again. A slot left empty would give -1 here, so
    // this also shows that the loader thread's object reached the table.
    EXPECT_EQ(20, manager->getResourceID(manager->getResource(20)));
}

// A catalogue of four rows whose variants a test can read back by file name.
class VariantTest : public ::testing::Test {
protected:
    VariantTest()
    {
        for (int i = 0; i < 6; ++i)
            files[i] = YString::alloc()->initWithUtf8(("f" + std::to_string(i)).c_str(), -1);
        // The variants of all rows lie in one flat vector, and the rows below point into it. It
        // must not grow or be reassigned after that, or those pointers would dangle.
        entries = {
            {files[0], RES_TYPE_IMAGE, 2, nullptr}, {files[1], RES_TYPE_IMAGE, 5, nullptr}, // row 0
            {files[2], RES_TYPE_SOUND, 0, nullptr},                                            // row 1
            {files[3], RES_TYPE_ELEMENT, 2, nullptr},                                          // row 2
            {files[4], RES_TYPE_IMAGE, 3, nullptr}, {files[5], RES_TYPE_IMAGE, 3, nullptr}, // row 3
        };
        // Each row holds its first variant, the number of variants and a name. Row 0 covers
        // entries 0 and 1, and row 3 covers entries 4 and 5.
        rows[0] = ResRecord{&entries[0], 2, "SET_IMG_A"};
        rows[1] = ResRecord{&entries[2], 1, "SET_SND_B"};
        rows[2] = ResRecord{&entries[3], 1, "SET_FX_C"};
        rows[3] = ResRecord{&entries[4], 2, "SET_IMG_D"};
        manager = ResourceMgr::alloc()->init();
        manager->setResList(rows, 4);
    }
    ~VariantTest() override
    {
        // The manager goes first, because it was given rows that lead to these strings. The
        // strings are the fixture's own references from the constructor.
        manager->release();
        for (YString* f : files)
            f->release();
    }
    std::string chosen(int id) { return manager->getResourceEntry(id).file->asUtf8(); }

    YString* files[6];
    std::vector<ResEntry> entries;
    ResRecord rows[4];
    ResourceMgr* manager;
};

TEST_F(VariantTest, TheCurrentResolutionThenTheFallbacksThenTheFirst)
{
    struct Case {
        int current;
        std::vector<Resolution> fallbacks;
        const char* row0;
        const char* row3;
    };
    // Row 0 has variants for resolutions 2 and 5. Current 5 matches f1 directly; current 3 with
    // fallbacks 2 and 1 finds nothing for 3 and takes f0 through 2; current 4 without fallbacks
    // ends at the first entry, f0, but with fallback 5 it takes f1.
    const Case cases[] = {
        {2, {1}, "f0", "f4"},    {5, {3, 2}, "f1", "f4"}, {3, {2, 1}, "f0", "f4"},
        {1, {2}, "f0", "f4"},    {4, {}, "f0", "f4"},     {4, {5}, "f1", "f4"},
    };
    for (const Case& c : cases) {
        manager->currentResolution = c.current;
        manager->setFallbackResolutions(c.fallbacks.data(), int(c.fallbacks.size()));
        EXPECT_EQ(c.row0, chosen(0)) << "resolution " << c.current;
        EXPECT_EQ(c.row3, chosen(3)) << "two entries of one resolution: the first";
        // A single entry serves every resolution.
        EXPECT_EQ("f2", chosen(1));
        EXPECT_EQ("f3", chosen(2));
    }
    // The last case is still in force, resolution 4 with fallback 5, so the path is that of the
    // second variant.
    EXPECT_EQ("f1", manager->getResPath(0)->asUtf8()) << "the chosen variant's file";
    EXPECT_EQ(-1, manager->getResourceID(nullptr));
}

TEST_F(VariantTest, ScalesAndPaths)
{
    manager->currentResolution = 3;
    // The scales are indexed by resolution. An entry's own resolution picks the scale, here 2 for
    // an entry of resolution 5, and resolution 0 takes that of the current one. Resolution 2 is
    // not set here and gives 1.
    manager->scales[3] = 1.25f;
    manager->scales[5] = 2;
    EXPECT_EQ(1.25f, manager->getNormalScaleX(entries[2])) << "an entry of every resolution: the current scale";
    EXPECT_EQ(1.25f, manager->getNormalScaleY(entries[2]));
    EXPECT_EQ(2.0f, manager->getNormalScaleX(entries[1]));
    EXPECT_EQ(1.0f, manager->getNormalScaleY(entries[0]));
    EXPECT_EQ(0, manager->getResourceIDFromPath(str("f0")));
    EXPECT_EQ(-1, manager->getResourceIDFromPath(str("f1"))) << "only first variants are compared";
    // The answer is the row number and not the position among the entries: f3 is entry 3 but
    // belongs to row 2.
    EXPECT_EQ(2, manager->getResourceIDFromPath(str("f3")));
    EXPECT_EQ(-1, manager->getResourceIDFromPath(nullptr));
}

TEST(ResourceMgrFilms, TheFilmFileForEachResolution)
{
    ResourceMgr* manager = ResourceMgr::alloc()->init();
    manager->setResData(&catalogue());
    struct Case {
        int current;
        std::vector<Resolution> fallbacks;
        const char* intro;
    };
    // Runs on the real catalogue: resolutions 5 and 3 share one film file, and 2 and 1 share the
    // other.
    for (const Case& c : {Case{5, {3, 2}, "intro_768_1024.mp4"}, Case{3, {2, 1}, "intro_768_1024.mp4"},
                          Case{2, {1}, "intro_640_960.mp4"}, Case{1, {2}, "intro_640_960.mp4"}}) {
        manager->currentResolution = c.current;
        manager->setFallbackResolutions(c.fallbacks.data(), int(c.fallbacks.size()));
        EXPECT_EQ(c.intro, manager->getResPath(RES_ID_INTRO)->asUtf8()) << c.current;
    }
    manager->release();
}

} // namespace
