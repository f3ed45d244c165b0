/*
 * Decides at launch which variants of the catalogue's files a screen gets and at what scale.
 * init() sets the scales, derives the class and its fallbacks from the physical pixels, then hands
 * the base manager a catalogue that already has its atlas numbers. Later lookups go through the
 * base's table, with a system font put in front of the two bitmap fonts, and a level pack's
 * optional ids are filtered into the base's load queue.
 */
#include "resources/MainResourceMgr.h"

#include <string>

#include "framework/ProblemReport.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/text/SystemFont.h"
#include "platform/host/BundleDir.h"
#include "resources/AtlasFile.h"
#include "resources/HeadStart.h"
#include "resources/Packs.h"

namespace {

const char ATLASES[] = "atlases.xml";

bool listed(const int* list, int id)
{
    for (const int* p = list; *p != -1; ++p) {
        if (*p == id)
            return true;
    }
    return false;
}

} // namespace

// The first bound is inclusive, the later ones exclusive: 640 × 960 is 614400 pixels and gives
// class 2, while 768 × 1024 is exactly 786432 and gives class 3.
Resolution MainResourceMgr::resolutionForPixels(int pixels, Resolution fallbacks[3])
{
    if (pixels <= 153600) { // 320 × 480
        fallbacks[0] = 2, fallbacks[1] = 0;
        return 1;
    }
    if (pixels < 786432) { // 768 × 1024
        fallbacks[0] = 1, fallbacks[1] = 0;
        return 2;
    }
    if (pixels < 3145728) { // 1536 × 2048
        fallbacks[0] = 2, fallbacks[1] = 1, fallbacks[2] = 0;
        return 3;
    }
    fallbacks[0] = 3, fallbacks[1] = 2, fallbacks[2] = 0;
    return 5;
}

std::unique_ptr<ResData> MainResourceMgr::readCatalogue(const std::string& atlasFile, std::string& problem)
{
    std::unique_ptr<ResData> catalogue = std::make_unique<ResData>();
    YData* data = atlasFile.empty() ? nullptr : YData::dataWithContentsOfFile(YString::createFromStdString(atlasFile));
    AtlasTable table;
    std::string why;
    problem.clear();
    // A file that could not be read goes in as null bytes of length 0, so its reason comes from
    // readAtlases as well.
    if (!readAtlases(data ? data->bytes : nullptr, data ? size_t(data->length) : 0, table, why)) {
        problem = why;
        catalogue->installAtlases(nullptr, std::string(ATLASES) + ": " + why);
        return catalogue;
    }
    // Stray atlases are reported but do not stop the install, so a non-empty problem does not mean
    // that the catalogue lacks numbers.
    const std::vector<std::string> stray = strayAtlases(table);
    if (!stray.empty())
        problem = "atlases of files the game has no picture or font of, such as " + stray.front() + " (" +
                  std::to_string(stray.size()) + " in all)";
    catalogue->installAtlases(&table, "");
    return catalogue;
}

std::string MainResourceMgr::atlasFile()
{
    return platform::bundlePath(ATLASES);
}

MainResourceMgr* MainResourceMgr::init()
{
    if (!ResourceMgr::init())
        return nullptr;
    // The base's init has just set every scale to 1, so these must follow it; classes 0 and 2 keep
    // that 1.
    scales[1] = 0.5f;
    // The launch sets the logical screen first; without one, the design height.
    const float logicalHeight = ScreenSizeMgr::SCREEN.y > 0 ? ScreenSizeMgr::SCREEN.y : 960.0f;
    scales[3] = 1024.0f / logicalHeight;
    scales[4] = 1.56f;
    scales[5] = 2.0f;
    const int pixels = static_cast<int>(ScreenSizeMgr::PHYSICAL_SCREEN.x * ScreenSizeMgr::PHYSICAL_SCREEN.y);
    Resolution fallbacks[3] = {0, 0, 0};
    currentResolution = resolutionForPixels(pixels, fallbacks);
    // Class 1 gives {2, 0, 0} and a count of 1, class 3 gives {2, 1, 0} and a count of 2. The
    // setter copies the entries and adds the closing 0, so the local array may go.
    setFallbackResolutions(fallbacks, fallbacks[1] == 0 ? 1 : 2);
    // The atlas numbers of the bundle, read ahead by the launch or now; what is wrong with the file
    // as a whole is said here, what is wrong with one atlas when its file loads.
    const std::string file = atlasFile();
    std::string problem;
    resData = HeadStart::takeCatalogue(file, problem);
    if (!resData)
        resData = readCatalogue(file, problem);
    if (!problem.empty())
        reportProblem(ATLASES, problem);
    // The base keeps a bare pointer, so resData must live as long as resources are looked up or
    // loaded.
    setResData(resData.get());
    return this;
}

void MainResourceMgr::dealloc()
{
    // The wrappers go first, because they draw from the bitmap fonts that the base's table
    // releases afterwards.
    if (SystemFont* font = bigFont.exchange(nullptr))
        font->release();
    if (SystemFont* font = smallFont.exchange(nullptr))
        font->release();
    ResourceMgr::dealloc();
}

YObject* MainResourceMgr::getResource(int id)
{
    // hasResource comes through this override too, so even a probe can make the wrapper.
    YObject* object = ResourceMgr::getResource(id);
    if (id == RES_ID_SMALL_FONT || id == RES_ID_BIG_FONT)
        return fontWrapper(id, object);
    return object;
}

SystemFont* MainResourceMgr::fontWrapper(int id, YObject* bitmapFont)
{
    std::atomic<SystemFont*>& wrapper = id == RES_ID_BIG_FONT ? bigFont : smallFont;
    // Once made, the wrapper is the answer whatever bitmapFont is. The acquire pairs with the
    // release store below, so another thread sees a finished font.
    if (SystemFont* made = wrapper.load(std::memory_order_acquire))
        return made;
    // The wrapper draws from the bitmap font without asking whether it is there.
    FontGeneric* font = dynamic_cast<FontGeneric*>(bitmapFont);
    if (!font)
        return nullptr;
    utility::lock_guard<utility::mutex> lock(fontLock);
    // Another thread may have made it during the wait for the lock; without this second look its
    // wrapper would be overwritten and never released.
    if (SystemFont* made = wrapper.load(std::memory_order_acquire))
        return made;
    YString* fontId = YString::createWithAscii(id == RES_ID_BIG_FONT ? "FONT_BIG" : "FONT_SMALL", -1);
    SystemFont* made = SystemFont::alloc()->initWithIDandFirstPlaceFont(fontId, font);
    wrapper.store(made, std::memory_order_release);
    return made;
}

void MainResourceMgr::loadOptionalResForPack(const int* list, int pack)
{
    if (!list || pack < 0 || pack >= LEVEL_PACKS_COUNT)
        return;
    for (const int* id = list; *id != -1; ++id) {
        // The queue follows the order of the list handed over, and an id named twice in the row
        // still counts once.
        if (!listed(LEVEL_RES[pack], *id) && !listed(LEVEL_RES_EVERY_PACK, *id))
            continue;
        if (!hasResource(*id))
            addResourceToLoadQueue(*id);
    }
}
