#pragma once
// Save data whose superpower and hint stocks are unlimited, as a grant of one would make them: the
// game must show the infinity marks and spend nothing.
#include "progress/MainPreferences.h"

namespace testsupport {

class UnlimitedStock : public MainPreferences {
public:
    Y_OBJECT_ALLOC(UnlimitedStock)
    bool isSPUnlim() override { return true; }
    bool isHintsUnlim() override { return true; }
};

} // namespace testsupport
