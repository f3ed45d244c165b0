#pragma once
// OutsideMapLoader: the bundle's map loader that also holds one map file from outside the bundle,
// for a run straight into a map file (--map FILE): the file, read and checked once before the
// launch, loads by its own path as its name, and every load of that name (a restart, the next
// level) hands over the same checked document. Every other name is the bundle's.
#include <memory>
#include <string>

#include "resources/YFileMapLoader.h"
#include "scene/CheckedMap.h"

class OutsideMapLoader : public YFileMapLoader {
public:
    Y_OBJECT_ALLOC(OutsideMapLoader)

    YData* getMap(YString* name) override;
    void loadMap(YString* name) override;
    using YFileMapLoader::loadMap;

    std::string outsidePath;
    std::shared_ptr<const CheckedMap> outsideMap;

private:
    bool isOutside(YString* name) const;
};
