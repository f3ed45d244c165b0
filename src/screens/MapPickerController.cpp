/*
 * Feeds the map picker from the loader: activate fills the list before the base class shows it,
 * and loadNextMapDebug finds the loader's current map in that list and loads the one after it.
 */
#include "screens/MapPickerController.h"

#include "framework/YString.h"
#include "game/MapPickerElement.h"
#include "resources/YMapLoader.h"

void MapPickerController::activate()
{
    if (mapLoader)
        loadList(mapLoader->getMapListForAllMaps());
    YMapPickerController::activate();
}

void MapPickerController::loadNextMapDebug()
{
    if (!mapLoader)
        return;
    YString* current = mapLoader->getCurrentFileName();
    if (!current)
        return;
    setTitle(current);
    // The last row is not examined, since it has no successor: with three rows, i runs over 0 and
    // 1.
    for (int i = 0; i + 1 < buttons->count(); i++) {
        MapPickerElement* row = buttons->objectAtIndex(i);
        if (!row || !row->mapName || !row->mapName->isEqualToString(current))
            continue;
        MapPickerElement* next = buttons->objectAtIndex(i + 1);
        if (!next || !next->mapName)
            return;
        // A copy: loading replaces the loader's current name and the title.
        YString* name = next->mapName->copy();
        setTitle(name);
        loadMap(name);
        name->release();
        return;
    }
}
