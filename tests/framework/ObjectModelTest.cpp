/*
 * Pins down the ownership rules of the object model: reference counts, the autorelease pool,
 * worker threads, mutex locks and the shared pointer. Small probe classes report their own
 * disposal through a counter or log owned by the test, so a test can tell when an object went and
 * in what order. A probe starts with a count of one, and that reference has to be released,
 * autoreleased or handed to a shared pointer. Pool lists belong to the thread that filled them, so
 * tests drain what they add before they end.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "framework/Shared.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YObject.h"
#include "framework/native/Threads.h"

namespace {

// Counts its deallocations through a counter the test owns.
class Probe : public YObject {
public:
    Y_OBJECT_ALLOC(Probe)
    int* deallocs;
    // Has no initializer on purpose of the test: it reads zero just because alloc hands out
    // cleared storage.
    int plainField;
    void dealloc() override
    {
        // Null until a test sets it, so a probe can be disposed of without being counted.
        if (deallocs)
            ++*deallocs;
        // The base call comes last, once this class is done with its own fields.
        YObject::dealloc();
    }
};

// The caller owns the single reference of the result, and the counter must outlive the probe.
Probe* makeProbe(int* counter)
{
    Probe* p = Probe::alloc();
    p->deallocs = counter;
    return p;
}

TEST(ObjectModel, FieldsStartZeroAndCountStartsAtOne)
{
    Probe* p = Probe::alloc();
    EXPECT_EQ(0, p->plainField);
    EXPECT_EQ(nullptr, p->deallocs);
    EXPECT_EQ(1u, p->getRetainCount());
    p->release();
}

TEST(ObjectModel, ReleaseDisposesOnlyWhenTheCountRunsOut)
{
    int deallocs = 0;
    Probe* p = makeProbe(&deallocs);
    p->retain();
    p->release();
    // The count went from 1 to 2 and back, so nothing may have been disposed of yet.
    EXPECT_EQ(0, deallocs);
    EXPECT_EQ(1u, p->getRetainCount());
    p->release();
    EXPECT_EQ(1, deallocs);
}

// The step's unlocked hold shares the one count with retain/release: either kind of release may
// be the last, and only the last disposes.
TEST(ObjectModel, OwnedHoldSharesTheCountWithRetainAndRelease)
{
    int deallocs = 0;
    Probe* p = makeProbe(&deallocs);
    p->retainOwned();
    p->retain();
    // One from alloc, one owned hold and one retain. After one release of each kind a count of 1
    // is left.
    EXPECT_EQ(3u, p->getRetainCount());
    p->release();
    p->releaseOwned();
    EXPECT_EQ(0, deallocs);
    EXPECT_EQ(1u, p->getRetainCount());
    // From 1 to 2 again; this time the plain release comes first and the owned one is the last, so
    // the latter must dispose.
    p->retainOwned();
    p->release(); // the list lets go while the step still holds it
    EXPECT_EQ(0, deallocs);
    p->releaseOwned();
    EXPECT_EQ(1, deallocs);
}

TEST(ObjectModel, IdentityEqualityAndAddressHash)
{
    int n = 0;
    Probe* a = makeProbe(&n);
    Probe* b = makeProbe(&n);
    EXPECT_FALSE(a->isEquals(b));
    EXPECT_TRUE(a->isEquals(a));
    // Equality is identity, and the hash is the address itself, so the two agree for the base
    // class.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a), a->hash());
    a->release();
    b->release();
}

TEST(AutoReleasePool, DrainReleasesEachEntryAndAcceptsNull)
{
    int deallocs = 0;
    Probe* p = makeProbe(&deallocs);
    // Brings the count to 2 to match the two autorelease calls, since an object may sit in the
    // pool several times and loses one count per entry.
    p->retain();
    p->autorelease();
    p->autorelease();
    YAutoReleasePool::instance()->addToAutorelease(nullptr);
    // The null takes a place in the list too, making three entries; the drain has to skip it.
    EXPECT_EQ(3, YAutoReleasePool::instance()->pendingCount());
    YAutoReleasePool::instance()->performAutorelease();
    EXPECT_EQ(1, deallocs);
    EXPECT_EQ(0, YAutoReleasePool::instance()->pendingCount());
}

// Writes its id into a shared log when it goes.
class OrderProbe : public YObject {
public:
    Y_OBJECT_ALLOC(OrderProbe)
    std::vector<int>* log;
    int id;
    void dealloc() override
    {
        // log is not checked for null, so a test must set it before the last release, and the
        // vector must outlive the object.
        log->push_back(id);
        YObject::dealloc();
    }
};

TEST(AutoReleasePool, DrainReleasesNewestFirst)
{
    std::vector<int> log;
    for (int id = 1; id <= 3; ++id) {
        OrderProbe* p = OrderProbe::alloc();
        p->log = &log;
        p->id = id;
        p->autorelease();
    }
    YAutoReleasePool::instance()->performAutorelease();
    EXPECT_EQ((std::vector<int>{3, 2, 1}), log) << "expected the last autoreleased object to go first";
}

// Autoreleases its child when it goes, as an element's dealloc can.
class ParentProbe : public OrderProbe {
public:
    Y_OBJECT_ALLOC(ParentProbe)
    OrderProbe* child = nullptr;
    void dealloc() override
    {
        // Runs before the parent writes its own id, yet the child's id comes after it in the log,
        // because autorelease merely queues the child.
        if (child)
            child->autorelease();
        OrderProbe::dealloc();
    }
};

TEST(AutoReleasePool, WhatADeallocAutoreleasesGoesInTheSameDrainBeforeOlderEntries)
{
    std::vector<int> log;
    OrderProbe* older = OrderProbe::alloc();
    older->log = &log;
    older->id = 1;
    older->autorelease();
    // Many entries, each adding one more while the drain runs.
    for (int id = 2; id <= 200; ++id) {
        ParentProbe* p = ParentProbe::alloc();
        p->log = &log;
        p->id = id;
        // The child's one reference belongs to the parent until the parent's dealloc passes it to
        // the pool.
        p->child = OrderProbe::alloc();
        p->child->log = &log;
        p->child->id = 1000 + id;
        p->autorelease();
    }
    YAutoReleasePool::instance()->performAutorelease();
    EXPECT_EQ(0, YAutoReleasePool::instance()->pendingCount());
    // 199 parents, 199 children and the oldest object make 399. The parent with a given id lands
    // at 2 * (200 - id) with its child right behind: id 200 at 0 and 1, id 2 at 396 and 397.
    ASSERT_EQ(399u, log.size());
    EXPECT_EQ(200, log[0]);
    EXPECT_EQ(1200, log[1]) << "a child autoreleased in a dealloc goes next";
    EXPECT_EQ(2, log[396]);
    EXPECT_EQ(1002, log[397]);
    EXPECT_EQ(1, log[398]) << "the oldest entry goes last";
}

TEST(AutoReleasePool, ClearWithoutReleaseLeavesCountsAlone)
{
    int deallocs = 0;
    Probe* probes[3];
    for (Probe*& p : probes) {
        p = makeProbe(&deallocs);
        p->autorelease();
    }
    // false drops the entries without releasing them, so the probes still hold a count of 1 and
    // the loop below has to release them by hand.
    YAutoReleasePool::instance()->clearPool(false);
    for (Probe* p : probes) {
        EXPECT_EQ(1u, p->getRetainCount());
        p->release();
    }
    EXPECT_EQ(3, deallocs);
}

// A dealloc that autoreleases while the pool drains must not lose what it added.
class Chain : public YObject {
public:
    Y_OBJECT_ALLOC(Chain)
    YObject* next;
    void dealloc() override
    {
        // Gives up the reference to next through the pool, which is being drained at that moment.
        if (next)
            next->autorelease();
        next = nullptr;
        YObject::dealloc();
    }
};

TEST(AutoReleasePool, DeallocThatAutoreleasesDuringDrainLosesNothing)
{
    int deallocs = 0;
    Chain* c = Chain::alloc();
    c->next = makeProbe(&deallocs);
    c->autorelease();
    // The pool holds one entry, whose dealloc adds another just as the list runs empty. The drain
    // must look at the list again after each release, or the probe would be left pending.
    YAutoReleasePool::instance()->performAutorelease();
    EXPECT_EQ(1, deallocs);
    EXPECT_EQ(0, YAutoReleasePool::instance()->pendingCount());
}

// Carries numbers out of the worker. The main thread reads them after pthread_join, so no lock is
// needed.
struct WorkerResult {
    int* deallocs;
    int pendingOnWorkerBeforeDrain;
    int pendingOnWorkerAfterDrain;
};

void* autoreleasingWorker(void* arg)
{
    auto* r = static_cast<WorkerResult*>(arg);
    makeProbe(r->deallocs)->autorelease();
    r->pendingOnWorkerBeforeDrain = YAutoReleasePool::instance()->pendingCount();
    YAutoReleasePool::instance()->performAutorelease();
    r->pendingOnWorkerAfterDrain = YAutoReleasePool::instance()->pendingCount();
    return nullptr;
}

TEST(AutoReleasePool, ListsArePerThread)
{
    int mainDeallocs = 0;
    // Left pending while the worker runs: with one common list the worker would count 2 entries
    // and its drain would dispose of this probe as well.
    makeProbe(&mainDeallocs)->autorelease();

    int workerDeallocs = 0;
    // Starting at -1 tells a worker that never stored a result from one that found an empty list.
    WorkerResult result{&workerDeallocs, -1, -1};
    pthread_t t;
    ASSERT_EQ(0, pthread_create(&t, nullptr, autoreleasingWorker, &result));
    pthread_join(t, nullptr);
    EXPECT_EQ(1, result.pendingOnWorkerBeforeDrain) << "the worker sees only its own entry";
    EXPECT_EQ(0, result.pendingOnWorkerAfterDrain);
    EXPECT_EQ(1, workerDeallocs);
    EXPECT_EQ(0, mainDeallocs) << "the worker's drain must not touch the main thread's list";
    EXPECT_EQ(1, YAutoReleasePool::instance()->pendingCount());

    YAutoReleasePool::instance()->performAutorelease();
    EXPECT_EQ(1, mainDeallocs);
}

TEST(Threads, GuardDrainsTheWorkersList)
{
    int deallocs = 0;
    // Captures nothing, so it converts to a plain thread routine; the counter travels through arg
    // instead.
    auto routine = [](void* arg) -> void* {
        // Nothing here drains the pool by hand, so the guard's end has to do it. It is declared
        // first so that it outlives the autorelease.
        YNative::Threads::YThread guard;
        makeProbe(static_cast<int*>(arg))->autorelease();
        return nullptr;
    };
    ASSERT_EQ(0, YNative::Threads::launchTask(routine, &deallocs));
    YNative::Threads::joinTasks();
    EXPECT_EQ(1, deallocs);
}

TEST(Threads, JoinTasksWaitsForWorkersStartedByWorkers)
{
    using namespace std::chrono_literals;
    // Static so that the lambda can reach it without a capture. A static keeps its value between
    // repeated runs, hence the reset on the next line.
    static std::atomic<bool> innerEnded{false};
    innerEnded = false;
    auto inner = [](void*) -> void* {
        YNative::Threads::YThread guard;
        std::this_thread::sleep_for(20ms);
        innerEnded = true;
        return nullptr;
    };
    auto outer = [](void* routine) -> void* {
        YNative::Threads::YThread guard;
        // Gives joinTasks time to start waiting before the second worker exists. The inner sleep
        // then makes a join that missed that worker return while innerEnded is still false.
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(0, YNative::Threads::launchTask(reinterpret_cast<YNative::Threads::Routine>(routine), nullptr));
        return nullptr;
    };
    // The lambda must become a function pointer before it can pass through void*; the outer worker
    // casts it back to the same type.
    YNative::Threads::Routine innerRoutine = inner;
    ASSERT_EQ(0, YNative::Threads::launchTask(outer, reinterpret_cast<void*>(innerRoutine)));
    YNative::Threads::joinTasks();
    EXPECT_TRUE(innerEnded);
}

TEST(Threads, RefusedThreadReportsTheFailureAndNeverRuns)
{
    static bool ran = false;
    // Stands in for thread creation and reports an error without starting anything.
    YNative::Threads::setThreadCreator([](pthread_t*, const pthread_attr_t*, YNative::Threads::Routine, void*) {
        return 11; // EAGAIN
    });
    int rc = YNative::Threads::launchTask([](void*) -> void* { ran = true; return nullptr; }, nullptr);
    // Ends the substitution before the checks, so later tests can start threads again.
    YNative::Threads::setThreadCreator(nullptr);
    EXPECT_NE(0, rc);
    EXPECT_FALSE(ran);
}

TEST(Threads, NestedLocksOnTwoMutexesUnlockInnerOnly)
{
    using YNative::Threads::MutexLock;
    using namespace std::chrono_literals;
    YNative::Threads::YMutex outer, inner;
    // The promises tell when a mutex has been taken, and waiting on their futures with a limit
    // turns a deadlock into a failed check.
    std::promise<void> innerTaken, outerTaken;
    std::future<void> innerDone = innerTaken.get_future();
    std::future<void> outerDone = outerTaken.get_future();
    // Declared outside the scope of the outer lock because they are joined after it. Joining
    // outerTaker inside would wait forever, as that thread needs the mutex held here.
    std::thread innerTaker, outerTaker;
    {
        MutexLock a(outer);
        {
            MutexLock b(inner);
        }
        // Another thread now takes the inner mutex, but not the outer one. A mutex wrongly kept
        // is let go by hand, so that a failure does not hang the run.
        innerTaker = std::thread([&] {
            MutexLock l(inner);
            innerTaken.set_value();
        });
        if (innerDone.wait_for(10s) != std::future_status::ready) {
            ADD_FAILURE() << "the inner mutex is still held after its lock's scope";
            inner.unlock();
        }
        outerTaker = std::thread([&] {
            MutexLock l(outer);
            outerTaken.set_value();
        });
        // Here the time-out is the expected result: the thread must still be blocked after 100 ms.
        EXPECT_EQ(std::future_status::timeout, outerDone.wait_for(100ms))
            << "the outer mutex was let go with the inner one";
    }
    if (outerDone.wait_for(10s) != std::future_status::ready) {
        ADD_FAILURE() << "the outer mutex is still held after its lock's scope";
        outer.unlock();
    }
    innerTaker.join();
    outerTaker.join();
}

TEST(Shared, MoveIntoOccupiedPointerReleasesTheOldAndEmptiesTheSource)
{
    int oldDeallocs = 0, newDeallocs = 0;
    utility::shared<Probe> target(makeProbe(&oldDeallocs));
    Probe* moved = makeProbe(&newDeallocs);
    utility::shared<Probe> source(moved);
    // Drops the old probe from 1 to 0 and takes over the reference in source without a retain, so
    // the moved probe's count stays 1.
    target = std::move(source);
    EXPECT_EQ(1, oldDeallocs);
    EXPECT_EQ(nullptr, source.get());
    EXPECT_EQ(moved, target.get());
    EXPECT_EQ(1u, moved->getRetainCount());
    // Storing null releases the last reference, which shows that the pointer owned it.
    target.acquire(nullptr);
    EXPECT_EQ(1, newDeallocs);
}

} // namespace
