#pragma once
// An image of which only the bottom part is shown, `cropRatio` of its height (0 nothing, 1 all);
// its children are clipped too. The start-up screen's progress bar.
#include "graphics/element/Image.h"

class CroppedImage : public Image {
public:
    Y_OBJECT_ALLOC(CroppedImage)

    static CroppedImage* createWithResID(int resourceId);

    void draw() override;

    float cropRatio;
};
