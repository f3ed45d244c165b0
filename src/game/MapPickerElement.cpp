/*
 * Releases the retained map name before Button tears down the rest.
 */
#include "game/MapPickerElement.h"

#include "framework/YString.h"

void MapPickerElement::dealloc()
{
    releaseAndClear(mapName);
    Button::dealloc();
}
