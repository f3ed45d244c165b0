#pragma once
// OutsideMapLoader: the bundle's map loader that also reads one map file from outside the bundle,
// for a run straight into a map file (--map FILE): the file is loaded by its own path as its
// name, so a restart reads it again. Every other name is the bundle's.
#include <string>

#include "resources/YFileMapLoader.h"

class OutsideMapLoader : public YFileMapLoader {
public:
    Y_OBJECT_ALLOC(OutsideMapLoader)

    YData* getMap(YString* name) override;

    std::string outsidePath;
};
