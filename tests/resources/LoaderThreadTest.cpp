// The loader thread: a batch loaded by loadAsync and polled like a frame loop gives what
// loadImmediately gives, and its textures reach GL at their first draw on the main thread.
// These run once under ThreadSanitizer too (a build with -fsanitize=thread).
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include "FixtureBundle.h"
#include "ResourceTestSupport.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YData.h"
#include "framework/media/OALSound.h"
#include "framework/native/Threads.h"
#include "graphics/Drawing.h"
#include "graphics/element/BaseElement.h"
#include "graphics/text/Font.h"
#include "graphics/texture/Texture2D.h"
#include "platform/host/BundleDir.h"
#include "platform/host/FirstFrame.h"
#include "platform/host/TerminationSignal.h"
#include "resources/DecodeAhead.h"
#include "resources/HeadStart.h"
#include "resources/MainResourceMgr.h"
#include "resources/Packs.h"
#include "resources/Strings.h"
#include "support/HeadlessGL.h"
#include "support/TempDir.h"

namespace {

// What a test can compare of a loaded object.
std::string describe(YObject* object)
{
    std::ostringstream out;
    if (Texture2D* t = dynamic_cast<Texture2D*>(object)) {
        out << "texture " << t->width << "x" << t->height << " scale " << t->scaleX << " pre-cut " << t->preCutSize.x
            << " quads";
        for (int i = 0; i < t->quadsCount; ++i)
            out << " " << t->quadRects[i].x << "," << t->quadRects[i].y << "," << t->quadRects[i].w << ","
                << t->quadRects[i].h << "+" << t->quadOffsets[i].x << "," << t->quadOffsets[i].y;
        if (t->pixels) {
            // FNV-1a of the pixels the first draw will upload.
            uint64_t hash = 1469598103934665603ull;
            const size_t n = size_t(t->width) * size_t(t->height) * size_t(bitsPerPixel(t->pixelFormat)) / 8;
            for (size_t i = 0; i < n; ++i)
                hash = (hash ^ t->pixels[i]) * 1099511628211ull;
            out << " pixels " << std::hex << hash << std::dec << " format " << t->pixelFormat;
        }
    } else if (Font* f = dynamic_cast<Font*>(object)) {
        out << "font " << f->quadCount << " " << f->charOffset << " " << f->lineOffset << " " << f->spaceWidth;
    } else if (OALSound* s = dynamic_cast<OALSound*>(object)) {
        out << "sound " << s->isDecoded() << " " << s->getFrequency();
    } else if (Strings* s = dynamic_cast<Strings*>(object)) {
        out << "strings";
        for (int i = 0; i < 6; ++i)
            out << " " << (s->getString(i) ? s->getString(i)->asUtf8() : "-");
    } else if (BaseElement* e = dynamic_cast<BaseElement*>(object)) {
        out << "element " << e->name->asUtf8() << " " << e->childrenCount();
    } else if (YData* d = dynamic_cast<YData*>(object)) {
        out << "data " << d->length;
    } else {
        out << (object ? "something else" : "nothing");
    }
    return out.str();
}

class LoaderThreadTest : public ::testing::Test {
protected:
    LoaderThreadTest() : screen(640, 960), scope(nullptr, fixture::sharedBundle()) {}

    MainResourceMgr* makeManager()
    {
        // A manager made before goes as this one is installed.
        MainResourceMgr* manager = scope.services.setResourceMgr(MainResourceMgr::alloc())->init();
        manager->initLoading();
        manager->loadPack(PACK_STARTUP);
        manager->loadPack(PACK_MENU);
        manager->loadPack(PACK_COMMON);
        return manager;
    }
    // One poll a frame, as the loading screen does; the percentages seen on the way.
    std::vector<float> poll(MainResourceMgr* manager)
    {
        std::vector<float> seen;
        for (int frame = 0; frame < 3000 && !manager->isAllLoaded(); ++frame) {
            seen.push_back(manager->getPercentLoaded());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            YAutoReleasePool::instance()->performAutorelease();
        }
        seen.push_back(manager->getPercentLoaded());
        return seen;
    }

    restest::ScreenScope screen;
    restest::ManagerScope scope;
};

TEST_F(LoaderThreadTest, ABatchOnTheLoaderThreadLoadsWhatOneOnTheMainThreadLoads)
{
    std::map<int, std::string> immediate, async;
    const std::vector<const int*> packs = {PACK_STARTUP, PACK_MENU, PACK_COMMON};

    MainResourceMgr* manager = makeManager();
    manager->loadImmediately(false);
    ASSERT_TRUE(manager->isAllLoaded());
    for (const int* pack : packs)
        for (const int* id = pack; *id != -1; ++id)
            immediate[*id] = describe(manager->ResourceMgr::getResource(*id));

    manager = makeManager();
    manager->loadAsync();
    const std::vector<float> seen = poll(manager);
    ASSERT_TRUE(manager->isAllLoaded());
    EXPECT_TRUE(manager->isBatchFinished());
    EXPECT_EQ(100.0f, seen.back());
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_LE(seen[i - 1], seen[i]) << "the percentage never goes back";
    for (const int* pack : packs)
        for (const int* id = pack; *id != -1; ++id)
            async[*id] = describe(manager->ResourceMgr::getResource(*id));
    // Complete means the loader thread is done with the manager: it may go at once.
    scope.services.setResourceMgr(nullptr);

    EXPECT_EQ(65u, immediate.size());
    EXPECT_EQ(immediate, async);
    EXPECT_EQ(0u, immediate.count(-1));
    for (const auto& entry : async)
        EXPECT_NE("nothing", entry.second) << entry.first;
}

TEST_F(LoaderThreadTest, ItsTexturesReachGLAtTheirFirstDrawOnTheMainThread)
{
    testsupport::HeadlessCanvas gl(64, 96);
    ASSERT_TRUE(gl) << "expected a headless GL ES 2.0 canvas";
    MainResourceMgr* manager = makeManager();
    manager->loadAsync();
    poll(manager);
    ASSERT_TRUE(manager->isAllLoaded());
    Texture2D* logo = dynamic_cast<Texture2D*>(manager->getResource(2));
    ASSERT_NE(nullptr, logo);
    EXPECT_EQ(NO_TEXTURE_NAME, logo->glName) << "nothing went to GL on the loader thread";
    EXPECT_NE(nullptr, logo->pixels);
    logo->drawQuadAtPoint(0, Vector{0, 0}, false);
    EXPECT_NE(NO_TEXTURE_NAME, logo->glName);
    EXPECT_EQ(nullptr, logo->pixels) << "the pixels go once uploaded";

    // A batch on the main thread may upload at once.
    manager = scope.services.setResourceMgr(MainResourceMgr::alloc())->init();
    manager->initLoading();
    manager->loadPack(PACK_STARTUP);
    manager->loadImmediately(true);
    logo = dynamic_cast<Texture2D*>(manager->getResource(2));
    ASSERT_NE(nullptr, logo);
    EXPECT_NE(NO_TEXTURE_NAME, logo->glName);
}

TEST_F(LoaderThreadTest, WithoutAThreadTheTexturesStillWaitForTheirFirstDraw)
{
    YNative::Threads::setThreadCreator([](pthread_t*, const pthread_attr_t*, YNative::Threads::Routine, void*) {
        return EAGAIN;
    });
    MainResourceMgr* manager = makeManager();
    manager->loadAsync();
    YNative::Threads::setThreadCreator(nullptr);
    EXPECT_TRUE(manager->isAllLoaded()) << "loaded by the time loadAsync returns";
    Texture2D* logo = dynamic_cast<Texture2D*>(manager->getResource(2));
    ASSERT_NE(nullptr, logo);
    EXPECT_EQ(NO_TEXTURE_NAME, logo->glName);
    EXPECT_NE(nullptr, logo->pixels);
}

// A copy of the fixture bundle with a picture of each kind damaged, and a damaged sound and
// string table; in use as the bundle while it lives.
class DamagedBundle {
public:
    DamagedBundle()
    {
        fixture::copyBundle(fixture::sharedBundle(), dir.path());
        const std::string jpeg = testsupport::readFile(dir.file("menu_halloween_hunt_640_960.jpeg"));
        testsupport::writeFile(dir.file("menu_halloween_hunt_640_960.jpeg"), jpeg.substr(0, jpeg.size() / 2));
        testsupport::writeFile(dir.file("menu_player_640_960.png"), "\x89PNG\r\n\x1a\n and then nothing");
        testsupport::writeFile(dir.file("korvo_logo_640_960.raw"), "\xbd\x07 short");
        std::filesystem::remove(dir.file("menu_snowflake_hunt_640_960_alpha.png"));
        testsupport::writeFile(dir.file("music_menu.caf"), "caff and nothing else");
        platform::setBundleDir(dir.path());
    }
    ~DamagedBundle() { platform::setBundleDir(fixture::sharedBundle()); }

    testsupport::TempDir dir;
};

// What a batch of the start-up, menu and common packs left: every id's object and every failure
// with its reason.
std::map<int, std::string> batchResult(MainResourceMgr* manager)
{
    std::map<int, std::string> seen;
    for (const int* pack : {PACK_STARTUP, PACK_MENU, PACK_COMMON})
        for (const int* id = pack; *id != -1; ++id)
            seen[*id] = describe(manager->ResourceMgr::getResource(*id));
    for (const ResourceFailure& f : manager->batchFailures())
        seen[-1000 - f.id] = f.file + ": " + f.reason + (f.kept ? " (kept)" : "");
    return seen;
}

TEST_F(LoaderThreadTest, WorkersDecodingAheadChangeNoPixelAndNoFailure)
{
    DamagedBundle damaged;
    auto load = [&](int workers, bool async) {
        DecodeAhead::setWorkerCount(workers);
        MainResourceMgr* manager = makeManager();
        if (async) {
            manager->loadAsync();
            // The damaged pictures keep the batch short of complete: it only finishes.
            manager->waitForBatch();
        } else {
            manager->loadImmediately(false);
        }
        DecodeAhead::setWorkerCount(-1);
        EXPECT_TRUE(manager->isBatchFinished());
        return batchResult(manager);
    };
    const std::map<int, std::string> alone = load(0, true);
    EXPECT_EQ(5u, alone.count(-1000 - 2) + alone.count(-1000 - 14) + alone.count(-1000 - 15) + alone.count(-1000 - 22) +
                      alone.count(-1000 - 29))
        << "the damaged pictures and sound fail";
    for (int workers : {1, 3, 8}) {
        EXPECT_EQ(alone, load(workers, true)) << workers << " workers, on the loader thread";
        EXPECT_EQ(alone, load(workers, false)) << workers << " workers, on the main thread";
    }

    // A platform that gives the loader its thread and no more: the loader decodes alone.
    static std::atomic<int> created;
    created = 0;
    YNative::Threads::setThreadCreator(
        [](pthread_t* thread, const pthread_attr_t* attributes, YNative::Threads::Routine routine, void* arg) {
            return created++ == 0 ? pthread_create(thread, attributes, routine, arg) : EAGAIN;
        });
    const std::map<int, std::string> refused = load(3, true);
    YNative::Threads::setThreadCreator(nullptr);
    EXPECT_EQ(alone, refused);
    EXPECT_EQ(2, created.load()) << "the loader thread, then one worker refused and no more asked for";
}

TEST_F(LoaderThreadTest, WhatTheLaunchMadeAheadIsTakenAndChangesNoObjectAndNoFailure)
{
    DamagedBundle damaged;
    // The launch's start-up batch at once, then the menu's on the loader thread, as the game
    // queues them; with the head start begun for a screen of `pixels` (0: none).
    auto load = [&](int pixels, int& untaken) {
        if (pixels)
            HeadStart::begin(pixels, {PACK_STARTUP, PACK_MENU, PACK_COMMON});
        MainResourceMgr* manager = scope.services.setResourceMgr(MainResourceMgr::alloc())->init();
        manager->initLoading();
        manager->loadPack(PACK_STARTUP);
        manager->loadImmediately(false);
        std::map<int, std::string> seen = batchResult(manager);
        manager->initLoading();
        manager->loadPack(PACK_MENU);
        manager->loadPack(PACK_COMMON);
        manager->loadAsync();
        manager->waitForBatch();
        for (const auto& [key, text] : batchResult(manager))
            seen[key] = text;
        const std::shared_ptr<DecodeAhead> ahead = HeadStart::ahead();
        untaken = ahead ? ahead->untaken() : -1;
        HeadStart::end();
        return seen;
    };
    int untaken = 0;
    const std::map<int, std::string> alone = load(0, untaken);
    EXPECT_EQ(5u, alone.count(-1000 - 2) + alone.count(-1000 - 14) + alone.count(-1000 - 15) + alone.count(-1000 - 22) +
                      alone.count(-1000 - 29))
        << "the damaged pictures and sound fail";
    EXPECT_EQ(alone, load(640 * 960, untaken)) << "made ahead for this screen";
    EXPECT_EQ(0, untaken) << "everything made ahead was taken";
    // A guess of another resolution class: its pictures are not the screen's, and the batches make
    // their own.
    EXPECT_EQ(alone, load(1536 * 2048, untaken)) << "made ahead for another screen";
    EXPECT_LT(0, untaken);
    EXPECT_EQ(nullptr, HeadStart::ahead());
}

TEST_F(LoaderThreadTest, TheLaunchsHeadStartBeginsWhatItsFirstFrameDoesNotShowOnlyAfterThatFrame)
{
    auto sound = [](int id, const char* file) {
        DecodeAhead::Item item;
        item.kind = DecodeAhead::Item::SOUND;
        item.id = id;
        item.path = platform::bundlePath(file);
        return item;
    };
    const DecodeAhead::Item shown = sound(3, "korvo_logo_bubbles.caf");
    const DecodeAhead::Item later = sound(29, "music_menu.caf");
    platform::holdDecodingUntilFirstFrame(true);
    {
        DecodeAhead ahead;
        ahead.add(shown);
        ahead.add(later);
        ahead.holdUntilFirstFrameFrom(1);
        ahead.start(2, true);
        // The shown item's worker is free again well before this; the other worker waits too.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(nullptr, ahead.take(later)) << "begun before the first frame: the caller makes it";
        EXPECT_EQ(1, ahead.untaken());
        // A launch that ends before its first frame stops the waiting workers (the end of this
        // scope would hang otherwise).
    }
    platform::holdDecodingUntilFirstFrame(false);
    YAutoReleasePool::instance()->performAutorelease();
}

TEST_F(LoaderThreadTest, ABatchStartedBeforeThePlayersFirstFrameWaitsForThatFrame)
{
    platform::holdDecodingUntilFirstFrame(true);
    MainResourceMgr* manager = makeManager();
    manager->loadAsync();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(0.0f, manager->getPercentLoaded()) << "nothing loads before the frame";
    EXPECT_FALSE(manager->isBatchFinished());
    platform::holdDecodingUntilFirstFrame(false);
    poll(manager);
    EXPECT_TRUE(manager->isAllLoaded());

    // A run that ends after its first frame: the held batch ends with nothing loaded.
    platform::holdDecodingUntilFirstFrame(true);
    manager = makeManager();
    manager->loadAsync();
    platform::holdDecodingUntilFirstFrame(false);
    platform::setRunOver(true);
    manager->waitForBatch();
    platform::setRunOver(false);
    EXPECT_TRUE(manager->isBatchFinished());
    EXPECT_GT(5.0f, manager->getPercentLoaded()) << "at most the resource it was at";
}

TEST_F(LoaderThreadTest, ABatchsWorkersStartAfterTheFirstFrameOrOnceTheMainThreadWaitsForIt)
{
    static std::atomic<int> created;
    YNative::Threads::setThreadCreator(
        [](pthread_t* thread, const pthread_attr_t* attributes, YNative::Threads::Routine routine, void* arg) {
            ++created;
            return pthread_create(thread, attributes, routine, arg);
        });
    DecodeAhead::setWorkerCount(3);
    std::map<int, std::string> loaded[2];
    for (bool mainThreadWaits : {false, true}) {
        created = 0;
        platform::holdDecodingUntilFirstFrame(true);
        MainResourceMgr* manager = makeManager();
        manager->loadAsync();
        if (mainThreadWaits) {
            // As a frame under a fixed step does: it shows nothing before the batch is whole.
            manager->waitForBatch();
            EXPECT_TRUE(platform::decodingHeld())
                << "the batch's sounds still make their buffers at their first play";
            EXPECT_EQ(4, created.load()) << "the loader and its three workers, with no frame run";
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            EXPECT_EQ(1, created.load()) << "the loader alone, waiting for the frame";
            platform::holdDecodingUntilFirstFrame(false);
            poll(manager);
            EXPECT_EQ(4, created.load()) << "then its three workers";
        }
        platform::holdDecodingUntilFirstFrame(false);
        EXPECT_TRUE(manager->isAllLoaded());
        for (const int* pack : {PACK_STARTUP, PACK_MENU, PACK_COMMON})
            for (const int* id = pack; *id != -1; ++id)
                loaded[mainThreadWaits][*id] = describe(manager->ResourceMgr::getResource(*id));
    }
    DecodeAhead::setWorkerCount(-1);
    YNative::Threads::setThreadCreator(nullptr);
    EXPECT_EQ(loaded[0], loaded[1]);
}

} // namespace
