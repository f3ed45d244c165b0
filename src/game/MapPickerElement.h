#pragma once
// MapPickerElement: one row of the map picker's list, a button that knows the map name it stands
// for.
#include "graphics/widgets/Button.h"

class MapPickerElement : public Button {
public:
    Y_OBJECT_ALLOC(MapPickerElement)

    void dealloc() override;

    YString* mapName; // retained
};
