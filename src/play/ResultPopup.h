#pragma once
// ResultPopup: the message the level select shows once after the ending of the last pack: a
// title, a text and a picture in the standard popup frame, closed with its close button. It adds
// itself to the view on screen. Main thread only.
#include "graphics/widgets/VRLPopup.h"

class VRLPopupDelegate;

class ResultPopup : public VRLPopup {
public:
    Y_OBJECT_ALLOC(ResultPopup)

    // Made, named "result_popup" and shown in the current controller's current view; the
    // delegate, when given, hears it close.
    static ResultPopup* showPopup(VRLPopupDelegate* delegate);
    static ResultPopup* create();
    ResultPopup* init() override;
};
