#include "resources/HeadStart.h"

#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <utility>

#include "framework/native/Threads.h"
#include "platform/ByteOrder.h"
#include "platform/host/TerminationSignal.h"
#include "resources/DecodeAhead.h"
#include "resources/MainResourceMgr.h"
#include "resources/ResData.h"

namespace HeadStart {
namespace {

// The catalogue read on a thread of its own; shared by the thread and the head start.
struct Catalogue {
    std::string file;
    std::mutex lock;
    std::condition_variable ready;
    bool done = false;                 // under lock
    std::unique_ptr<ResData> data;     // under lock
    std::string problem;               // under lock
};

struct Running {
    std::shared_ptr<DecodeAhead> ahead;
    std::shared_ptr<Catalogue> catalogue;
};

std::mutex g_lock;
Running g_running; // under g_lock

void finished(Catalogue& catalogue, std::unique_ptr<ResData> data, const std::string& problem)
{
    {
        std::lock_guard<std::mutex> hold(catalogue.lock);
        catalogue.data = std::move(data);
        catalogue.problem = problem;
        catalogue.done = true;
    }
    catalogue.ready.notify_all();
}

void* readCatalogue(void* arg)
{
    YNative::Threads::YThread scope;
    const std::unique_ptr<std::shared_ptr<Catalogue>> held(static_cast<std::shared_ptr<Catalogue>*>(arg));
    Catalogue& catalogue = **held;
    std::string problem;
    std::unique_ptr<ResData> data;
    if (!platform::loadingAbandoned())
        data = MainResourceMgr::readCatalogue(catalogue.file, problem);
    finished(catalogue, std::move(data), problem);
    return nullptr;
}

off_t fileSize(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_size : 0;
}

// The width and height of a JPEG's frame, from the first `length` bytes of its file; false when
// they hold no frame header.
bool jpegSize(const unsigned char* data, size_t length, double& pixels)
{
    size_t at = 2;
    while (at + 9 <= length && data[at] == 0xFF) {
        const unsigned marker = data[at + 1];
        const size_t segment = byteorder::readBE16(data + at + 2);
        // SOF0-SOF15 but DHT, JPG and DAC.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            pixels = double(byteorder::readBE16(data + at + 5)) * byteorder::readBE16(data + at + 7);
            return true;
        }
        at += 2 + segment;
    }
    return false;
}

// About what making an item costs, so that the dearest start first and no worker is left with one
// when the others are done: a picture's decoded bytes, a PNG's or JPEG's weighed as three times a
// raw texture's (which only inflates), a sound's twice its file; its file's size when its header
// says nothing. The file's size alone put small JPEGs with large masks last.
double makingCost(const DecodeAhead::Item& item)
{
    const double size = double(fileSize(item.path));
    if (item.kind == DecodeAhead::Item::SOUND)
        return 2 * size;
    if (item.kind != DecodeAhead::Item::PICTURE)
        return size;
    unsigned char head[4096];
    size_t length = 0;
    if (FILE* file = std::fopen(item.path.c_str(), "rb")) {
        length = std::fread(head, 1, sizeof head, file);
        std::fclose(file);
    }
    double pixels = 0;
    if (length >= 24 && head[0] == 0x89 && head[1] == 'P')
        return 3 * 4 * double(byteorder::readBE32(head + 16)) * byteorder::readBE32(head + 20);
    if (length >= 15 && head[0] == 0xBD && head[1] == 0x07)
        return double(byteorder::readLE32(head + 7));
    if (length >= 4 && head[0] == 0xFF && head[1] == 0xD8 && jpegSize(head, length, pixels))
        return 3 * 4 * pixels;
    return size;
}

} // namespace

void begin(int pixels, const std::vector<const int*>& lists)
{
    end();
    // A folder without the atlas numbers is no bundle: the launch will say so, not this.
    const std::string atlasFile = MainResourceMgr::atlasFile();
    if (fileSize(atlasFile) <= 0)
        return;
    Running running;
    running.catalogue = std::make_shared<Catalogue>();
    running.catalogue->file = atlasFile;
    auto* task = new std::shared_ptr<Catalogue>(running.catalogue);
    if (YNative::Threads::launchTask(readCatalogue, task) != 0) {
        delete task;
        // The manager reads it itself.
        finished(*running.catalogue, nullptr, "");
    }

    // What the manager will ask for on this screen: each id's variant of its resolution class.
    Resolution fallbacks[3] = {0, 0, 0};
    const Resolution resolution = MainResourceMgr::resolutionForPixels(pixels, fallbacks);
    const ResData rows;
    std::vector<DecodeAhead::Item> first, rest;
    for (const int* list : lists) {
        for (const int* id = list; id && *id != -1; ++id) {
            DecodeAhead::Item item;
            if (*id >= 0 && *id < RES_COUNT &&
                DecodeAhead::itemOf(ResourceMgr::variantFor(rows[*id], resolution, fallbacks), *id, item))
                (list == lists.front() ? first : rest).push_back(item);
        }
    }
    // The first list (the start-up screen's, which its first frame waits for) in its order, then
    // the dearest first: each worker then ends on cheap ones, and the loader's own thread makes
    // the cheap ones nobody has begun.
    std::vector<std::pair<double, size_t>> byCost;
    for (size_t i = 0; i < rest.size(); ++i)
        byCost.emplace_back(makingCost(rest[i]), i);
    std::stable_sort(byCost.begin(), byCost.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    running.ahead = std::make_shared<DecodeAhead>();
    for (const DecodeAhead::Item& item : first)
        running.ahead->add(item);
    for (const auto& entry : byCost)
        running.ahead->add(rest[entry.second]);
    // The start-up screen's first frame needs only the first list: the rest waits for that frame,
    // as the menu's batch itself does.
    running.ahead->holdUntilFirstFrameFrom(first.size());
    // No batch's thread is at work yet: one worker more than a batch has, and one at least.
    running.ahead->start(std::max(1, DecodeAhead::workerCount() + 1), true);

    std::lock_guard<std::mutex> hold(g_lock);
    g_running = std::move(running);
}

void end()
{
    Running running;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        std::swap(running, g_running);
    }
    if (running.ahead)
        running.ahead->finish();
    if (running.catalogue) {
        std::unique_lock<std::mutex> hold(running.catalogue->lock);
        running.catalogue->ready.wait(hold, [&] { return running.catalogue->done; });
    }
}

std::shared_ptr<DecodeAhead> ahead()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_running.ahead;
}

std::unique_ptr<ResData> takeCatalogue(const std::string& atlasFile, std::string& problem)
{
    std::shared_ptr<Catalogue> catalogue;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        catalogue = g_running.catalogue;
    }
    if (!catalogue || catalogue->file != atlasFile)
        return nullptr;
    std::unique_lock<std::mutex> hold(catalogue->lock);
    catalogue->ready.wait(hold, [&] { return catalogue->done; });
    if (catalogue->data)
        problem = catalogue->problem;
    return std::move(catalogue->data);
}

} // namespace HeadStart
