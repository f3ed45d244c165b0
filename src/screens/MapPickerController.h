#pragma once
// MapPickerController: the game's map picker. In play the root moves from level to level through
// it; as a developer tool it lists every map of the bundle ("maps/allmaps.xml") when it is shown
// and can step through that list one map at a time. Main thread only.
#include "game/YMapPickerController.h"

class MapPickerController : public YMapPickerController {
public:
    Y_OBJECT_ALLOC(MapPickerController)

    // Fills the list with every map before showing it: nothing else ever fills it.
    void activate() override;
    // The map after the loader's current one in the list, in manual mode whatever the mode was;
    // nothing past the last map or for a map the list lacks.
    void loadNextMapDebug();
};
