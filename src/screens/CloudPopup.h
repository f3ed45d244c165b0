#pragma once
// CloudPopup ("cloudPopup"): offers to switch cloud saving on, shown on the menu when progress
// arrived in the cloud while saving was off. Button 1 switches it on and merges at once, button 2
// leaves it off; either answers the offer for good. The close button answers nothing, so the offer
// comes again at the next run.
#include "graphics/widgets/VRLPopup.h"

class CloudPopup : public VRLPopup {
public:
    Y_OBJECT_ALLOC(CloudPopup)

    enum { BUTTON_ON = 1, BUTTON_OFF = 2 };

    static CloudPopup* create();
    CloudPopup* init() override;
    void onButtonPressed(int id) override;
};
