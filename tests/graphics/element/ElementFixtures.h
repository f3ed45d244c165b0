#pragma once
// Small fixtures for the element tests: a resource manager that hands out what a test puts in,
// atlas textures built in memory, and an element that records the drawing state it drew under.
#include <vector>

#include "support/TestResources.h"
#include "math/ValueTypes.h"
#include "graphics/YGLBatch.h"
#include "graphics/element/BaseElement.h"
#include "graphics/texture/Texture2D.h"

namespace elementtest {

// The shared test resource manager, and the scope that installs one while alive.
using testsupport::ResourceScope;
using testsupport::TestResources;

struct QuadDef {
    Rectangle rect; // logical units inside the texture
    Vector offset;  // where the trimmed piece sits in the uncut picture
};

// A w×h RGBA texture of one colour (premultiplied bytes), not uploaded, with the given atlas and
// pre-cut size. Autoreleased.
inline Texture2D* makeTexture(int w, int h, const std::vector<QuadDef>& quads = {}, Vector preCut = {0, 0},
                              uint32_t rgba = 0xffffffffu)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, rgba);
    Texture2D* t = Texture2D::alloc();
    t->initWithData(pixels.data(), Texture2DPixelFormat(0), w, h, false);
    t->autorelease();
    if (!quads.empty()) {
        t->setQuadsCapacity(static_cast<int>(quads.size()));
        for (size_t i = 0; i < quads.size(); i++) {
            Rectangle r = quads[i].rect;
            t->setQuadAt(&r, static_cast<int>(i));
            t->quadOffsets[i] = quads[i].offset;
        }
    }
    t->preCutSize = preCut;
    return t;
}

// Records the matrix and colour on top of the stack when it draws its own content.
class RecordingElement : public BaseElement {
public:
    Y_OBJECT_ALLOC(RecordingElement)

    static RecordingElement* create()
    {
        RecordingElement* e = alloc();
        e->init();
        e->autorelease();
        return e;
    }
    void draw() override
    {
        preDraw();
        drawnMatrix = YGLBatch::getMatrix();
        drawnColor = YGLBatch::getColor();
        drawCount++;
        postDraw();
    }

    Matrix3x3 drawnMatrix;
    RGBAColor drawnColor;
    int drawCount;
};

} // namespace elementtest
