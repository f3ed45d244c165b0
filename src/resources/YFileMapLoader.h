#pragma once
// YFileMapLoader: the map loader over the bundle's "maps/" folder: "maps/allmaps.xml",
// "maps/sortedlist.xml" and "maps/" followed by a map's name, each read whole.
#include "resources/YMapLoader.h"

class YFileMapLoader : public YMapLoader {
public:
    Y_OBJECT_ALLOC(YFileMapLoader)

    // Initialised and autoreleased.
    static YFileMapLoader* createWithDelegate(XMLDomLoaderDelegate* delegate);

    YData* getAllMaps() override;
    YData* getSortedMaps() override;
    YData* getMap(YString* name) override;
};
