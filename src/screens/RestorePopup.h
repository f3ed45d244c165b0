#pragma once
// RestorePopup ("restorePopup"): asks whether the progress found in the cloud replaces the local
// one. Every button merges and writes the cloud; only button 3 applies the merge here.
#include "graphics/widgets/VRLPopup.h"

class RestorePopup : public VRLPopup {
public:
    Y_OBJECT_ALLOC(RestorePopup)

    enum { BUTTON_RESTORE = 3 };

    static RestorePopup* create();
    RestorePopup* init() override;
    void onButtonPressed(int id) override;
};
