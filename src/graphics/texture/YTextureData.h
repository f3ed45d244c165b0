#pragma once
// What reading an atlas out of an archive gives: the atlas image's bytes and the rectangle of each
// named image inside it, in texture pixels.
#include <vector>

#include "framework/Shared.h"
#include "math/ValueTypes.h"
#include "framework/YData.h"
#include "framework/YObject.h"

class YTextureData : public YObject {
public:
    Y_OBJECT_ALLOC(YTextureData)

    static YTextureData* create();
    // data := a new empty YData.
    YObject* init() override;

    utility::shared<YData> data;
    std::vector<Rectangle> rectangles;
};
