#pragma once
// FreeSuperpowersPopup: shows the pending pushed gift (its header and body) with one button that
// claims it: the stock grows by the pending amount, the claim is logged, the gift's stamp becomes
// the last one consumed and the pending gift is cleared. A tap while the popup still scales in
// claims without closing it. Main thread only.
#include "graphics/widgets/VRLPopup.h"

class View;

class FreeSuperpowersPopup : public VRLPopup {
public:
    Y_OBJECT_ALLOC(FreeSuperpowersPopup)

    enum { BUTTON_CLAIM = 1 };

    // An autoreleased, initialised popup.
    static FreeSuperpowersPopup* create();

    FreeSuperpowersPopup* init() override;
    // The claim, whatever the id.
    void onButtonPressed(int id) override;
};

// The menu's check for a gift at each activation: a periodic update, then, unless `view` already
// holds a child named "popup", the popup of a pending gift (an amount of at least 1 with a valid
// digest), named "popup", with `delegate`. The popup shown, or null.
FreeSuperpowersPopup* showPendingGift(View* view, VRLPopupDelegate* delegate);
