#pragma once
// The root view controller of the application's window: the game stands upright, either way up.
#include "framework/YObject.h"

class AppUIViewController : public YObject {
public:
    Y_OBJECT_ALLOC(AppUIViewController)

    enum : int {
        ORIENTATION_PORTRAIT = 1,
        ORIENTATION_PORTRAIT_UPSIDE_DOWN = 2,
        ORIENTATION_LANDSCAPE_LEFT = 4,
        ORIENTATION_LANDSCAPE_RIGHT = 3,
    };

    // A mask of (1 << orientation): portrait and portrait upside down.
    static constexpr int kSupportedOrientations = (1 << ORIENTATION_PORTRAIT) | (1 << ORIENTATION_PORTRAIT_UPSIDE_DOWN);

    int supportedInterfaceOrientations() const { return kSupportedOrientations; }
    bool shouldAutorotate() const { return true; }
    bool shouldAutorotateToInterfaceOrientation(int orientation) const
    {
        return orientation == ORIENTATION_PORTRAIT || orientation == ORIENTATION_PORTRAIT_UPSIDE_DOWN;
    }
};
