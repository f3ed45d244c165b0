#pragma once
// View: the root element of one screen, the size of the design space. A view draws its tree with
// premultiplied blending.
#include "graphics/element/BaseElement.h"

class View : public BaseElement {
public:
    Y_OBJECT_ALLOC(View)

    View* init() override { return initFullscreen(); }
    void draw() override;
    virtual View* initFullscreen();
};
