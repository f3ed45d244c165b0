#pragma once
// MainResourceMgr: the game's resource manager, the one the application makes at launch. It picks
// the screen's resolution class and its fallbacks from the number of physical pixels, fills the
// scale of every class, hands over the catalogue with the atlas numbers of "atlases.xml", presents
// the two bitmap fonts as system fonts that draw what the bitmaps lack, and queues the optional
// resources a level pack needs.
#include <atomic>
#include <memory>
#include <string>

#include "framework/Mutex.h"
#include "resources/ResourceMgr.h"

class SystemFont;

class MainResourceMgr : public ResourceMgr {
public:
    Y_OBJECT_ALLOC(MainResourceMgr)

    // After the physical and logical screen sizes are set and before anything loads.
    MainResourceMgr* init() override;
    void dealloc() override;
    // 353 and 354: the system font over the loaded bitmap font, made on the first request once the
    // bitmap font is there (null before), then kept. Any other id: the base's answer.
    YObject* getResource(int id) override;

    // Queues the ids of `list` that row `pack` of LEVEL_RES names, or that every level pack needs,
    // and that are not loaded. A pack outside 0 to 11 queues nothing.
    void loadOptionalResForPack(const int* list, int pack);

    // The resolution class of a screen of that many physical pixels, and its fallbacks (ending
    // with 0).
    static Resolution resolutionForPixels(int pixels, Resolution fallbacks[3]);
    // The catalogue with the atlas numbers of the file (the bundle's is atlasFile()) put in; what is
    // wrong with the file as a whole in `problem` ("" when nothing). A missing or unparsable file
    // leaves every picture and font without numbers, with the reason.
    static std::unique_ptr<ResData> readCatalogue(const std::string& atlasFile, std::string& problem);
    static std::string atlasFile();

private:
    SystemFont* fontWrapper(int id, YObject* bitmapFont);

    // The catalogue with this bundle's atlas numbers.
    std::unique_ptr<ResData> resData;
    std::atomic<SystemFont*> bigFont;
    std::atomic<SystemFont*> smallFont;
    utility::mutex fontLock;
};
