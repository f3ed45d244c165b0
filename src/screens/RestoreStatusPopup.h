#pragma once
// RestoreStatusPopup ("restoreStatusPopup"): tells whether restoring progress from the cloud
// worked. Both of its buttons close it.
#include "graphics/widgets/VRLPopup.h"

class RestoreStatusPopup : public VRLPopup {
public:
    Y_OBJECT_ALLOC(RestoreStatusPopup)

    static RestoreStatusPopup* createWithStatus(bool ok);
    virtual RestoreStatusPopup* initWithStatus(bool ok);
};
