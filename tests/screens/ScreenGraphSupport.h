#pragma once
// What the screen-graph tests share: a resource manager that writes down the batches the root
// asks for instead of loading anything, and a root whose game screen reads its maps from memory
// (every level of every pack is the same small map).
#include <string>
#include <vector>

#include "framework/YString.h"
#include "graphics/app/Application.h"
#include "play/GameController.h"
#include "resources/MainResourceMgr.h"
#include "resources/Packs.h"
#include "screens/MainRootController.h"
#include "support/MapLoaderDoubles.h"

namespace screengraph {

inline const char* packName(const int* list)
{
    static const struct {
        const int* list;
        const char* name;
    } names[] = {
        {PACK_STARTUP, "STARTUP"}, {PACK_COPPA, "COPPA"}, {PACK_MENU, "MENU"}, {PACK_GAME_COMMON, "GAME_COMMON"},
        {PACK_GAME_OPTIONAL, "GAME_OPTIONAL"}, {PACK_GAME_PACK1, "PACK1"}, {PACK_GAME_PACK2, "PACK2"},
        {PACK_GAME_PACK3, "PACK3"}, {PACK_GAME_PACK4, "PACK4"}, {PACK_GAME_PACK5, "PACK5"},
        {PACK_GAME_PACK6, "PACK6"}, {PACK_GAME_PACK7, "PACK7"}, {PACK_GAME_PACK8, "PACK8"},
        {PACK_GAME_PACK9, "PACK9"}, {PACK_GAME_PACK10, "PACK10"}, {PACK_GAME_PACK11, "PACK11"},
        {PACK_GAME_PACK12, "PACK12"}, {PACK_COMMON, "COMMON"},
    };
    for (const auto& n : names)
        if (n.list == list)
            return n.name;
    return "?";
}

// "init", "load MENU", "optional" (ids queued one by one after the packs), "async", "free MENU".
class RecordingResources : public MainResourceMgr {
public:
    Y_OBJECT_ALLOC(RecordingResources)

    void initLoading() override
    {
        log.push_back("init");
        MainResourceMgr::initLoading();
    }
    void loadPack(const int* list) override
    {
        log.push_back(std::string("load ") + packName(list));
        inPack = true;
        MainResourceMgr::loadPack(list);
        inPack = false;
    }
    void addResourceToLoadQueue(int id) override
    {
        if (!inPack && (log.empty() || log.back() != "optional"))
            log.push_back("optional");
        MainResourceMgr::addResourceToLoadQueue(id);
    }
    void loadAsync() override { log.push_back("async"); }
    void freePack(const int* list) override { log.push_back(std::string("free ") + packName(list)); }

    std::vector<std::string> log;

private:
    bool inPack = false;
};

const char* const MAP = "<level><layer><map width=\"320\" height=\"480\"/>"
                        "<target targetType=\"basic\" x=\"160\" y=\"400\"/></layer></level>";

// Packs 0 to 10 with 15 levels, pack 11 with 20.
inline testsupport::MemoryMapLoader* makeLevels(XMLDomLoaderDelegate* delegate)
{
    testsupport::MemoryMapLoader* loader = testsupport::MemoryMapLoader::make(delegate);
    std::string list = "<maps>";
    for (int pack = 0; pack < 12; ++pack) {
        list += "<pack id=\"" + std::to_string(pack) + "\">";
        for (int level = 0; level <= MainRootController::lastLevelOf(pack); ++level) {
            const std::string name = std::to_string(pack) + "_" + std::to_string(level) + ".xml";
            list += "<level short=\"" + name + "\"/>";
            loader->maps.emplace_back(name, MAP);
        }
        list += "</pack>";
    }
    loader->sortedMaps = list + "</maps>";
    return loader;
}

class TestRoot : public MainRootController {
public:
    Y_OBJECT_ALLOC(TestRoot)

    int promotionChecks = 0;
    bool mapsUnreadable = false; // the list names the levels, but no map can be read
    int mapFailedPopups = 0;
    void checkCrossPromotion() override { ++promotionChecks; }
    void setupTracking() override {}
    void updatePushToken() override {}
    GameController* game() { return getGameController(); }
    testsupport::MemoryMapLoader* levels() { return dynamic_cast<testsupport::MemoryMapLoader*>(mapLoader); }
    bool transitionRunning() const { return inTransition(); }

protected:
    YMapLoader* newMapLoader(GameController* game) override
    {
        testsupport::MemoryMapLoader* loader = makeLevels(game);
        if (mapsUnreadable)
            loader->maps.clear();
        return loader;
    }
    void showMapFailedPopup() override { ++mapFailedPopups; }
};

// The root is the application's for the scope, as the framework's notifications expect.
struct SharedRoot {
    explicit SharedRoot(RootController* root) : saved(Application::root) { Application::root = root; }
    ~SharedRoot() { Application::root = saved; }
    RootController* saved;
};

} // namespace screengraph
