/*
 * Holds one loader pointer set from outside and answers pack and level queries through it, or
 * false while it is null.
 */
#include "game/MapLoaderSeam.h"

#include "resources/YMapLoader.h"

namespace {
YMapLoader* current = nullptr;
} // namespace

YMapLoader* levelMapLoader()
{
    return current;
}

void setLevelMapLoader(YMapLoader* loader)
{
    current = loader;
}

bool currentPackAndLevel(int& pack, int& level)
{
    if (!current)
        return false;
    pack = current->getCurrentPack();
    level = current->getCurrentLevel();
    return true;
}
