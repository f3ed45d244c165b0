#pragma once
// MapFailedPopup ("mapfailed"): a level's map could not be loaded, so the game went back to the
// level select instead of playing it. One button closes it.
#include "graphics/widgets/VRLPopup.h"

class MapFailedPopup : public VRLPopup {
public:
    Y_OBJECT_ALLOC(MapFailedPopup)

    static constexpr int TEXT = 280;

    static MapFailedPopup* create();
    virtual MapFailedPopup* initPopup();
};
