// Elements built and released on a worker thread, as the resource loader does, while the main
// thread attaches and detaches its own elements.
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <future>
#include <mutex>
#include <vector>

#include "framework/YAutoReleasePool.h"
#include "framework/YString.h"
#include "framework/native/Threads.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/BaseElement.h"
#include "support/GlobalServices.h"

namespace {

// Hears each detached element with its children and name still in place.
class DetachListener : public ScreenSizeMgr::Listener {
public:
    void onScreenSizeChanged(BaseElement*) override {}
    void onElementDetached(BaseElement* e) override
    {
        std::lock_guard<std::mutex> lock(m);
        detached++;
        if (!pthread_equal(pthread_self(), mainThread))
            onWorker++;
        if (e->childrenCount() == 3 && e->getChild(1) && e->name && e->name->length() == 4)
            whole++;
    }

    std::mutex m;
    pthread_t mainThread;
    int detached = 0;
    int onWorker = 0;
    int whole = 0;
};

struct LoaderJob {
    DetachListener* listener;
    int trees;
    std::promise<void> done;
};

void* buildAndDropTrees(void* arg)
{
    YNative::Threads::YThread guard;
    LoaderJob* job = static_cast<LoaderJob*>(arg);
    for (int i = 0; i < job->trees; i++) {
        BaseElement* root = BaseElement::create();
        root->setName(YString::createWithAscii("tree", -1));
        for (int c = 0; c < 3; c++) {
            BaseElement* child = BaseElement::create();
            ScreenSizeMgr::attach(child, ATTACH_LEFT | ATTACH_FULLSCREEN_WIDTH);
            root->addChild(child);
        }
        ScreenSizeMgr::attach(root, job->listener);
        // The loader drains its pool after each resource: the tree is disposed of here.
        YAutoReleasePool::instance()->performAutorelease();
    }
    // The worker owns the job: the main thread may leave as soon as it hears of the end.
    std::promise<void> done = std::move(job->done);
    delete job;
    done.set_value();
    return nullptr;
}

TEST(ElementLoaderThread, ReleasedOnTheLoaderThreadWhileTheMainThreadAttaches)
{
    testsupport::GlobalServices services;
    services.mapScreen(640, 1136);

    DetachListener listener;
    listener.mainThread = pthread_self();
    LoaderJob* job = new LoaderJob{&listener, 200, {}};
    std::future<void> finished = job->done.get_future();
    ASSERT_EQ(0, YNative::Threads::launchTask(buildAndDropTrees, job));

    int rounds = 0;
    while (finished.wait_for(std::chrono::seconds(0)) != std::future_status::ready || rounds < 50) {
        BaseElement* e = BaseElement::alloc();
        e->init();
        e->y = 100;
        ScreenSizeMgr::attach(e, ATTACH_TOP);
        EXPECT_EQ(12, e->y) << "the attachment moves the element's own field";
        e->release(); // detaches on the main thread
        rounds++;
    }
    finished.wait();
    // The worker still drains its pool and ends its thread after it has told of the end.
    YNative::Threads::joinTasks();

    EXPECT_EQ(200, listener.detached);
    EXPECT_EQ(200, listener.onWorker);
    EXPECT_EQ(200, listener.whole) << "the listener must hear of a whole element";
    // Nothing disposed of is left in the tables.
    ScreenSizeMgr::control();
}

} // namespace
