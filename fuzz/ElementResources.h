#pragma once
// For the element fuzz programs: the process's resource manager holds an atlas texture of eight
// quads at id 5, a texture without an atlas at id 6 and something that is not a texture at id 7,
// so that element descriptions find what they name (or fail to, in every way).
#include <vector>

#include "framework/ResourceLookup.h"
#include "framework/YString.h"
#include "graphics/element/BaseElement.h"
#include "graphics/texture/Texture2D.h"

namespace fuzz {

class ElementResources : public ResourceLookup {
public:
    Y_OBJECT_ALLOC(ElementResources)

    YObject* getResource(int id) override { return id >= 5 && id <= 7 ? objects[id - 5] : nullptr; }

    static void install()
    {
        ElementResources* resources = alloc();
        resources->objects[0] = texture(64, 16, 8);
        resources->objects[1] = texture(30, 20, 0);
        resources->objects[2] = YString::createWithAscii("not a texture", -1)->copy();
        resourceMgr = resources; // kept for the life of the process
    }

    // What the game does with a fresh tree: play its timelines for a few frames.
    static void exercise(BaseElement* root)
    {
        if (!root)
            return;
        for (int i = 0; i < 3; ++i)
            root->playTimelineRecursively(i);
        for (int step = 0; step < 4; ++step)
            root->update(0.25f);
    }

private:
    static Texture2D* texture(int w, int h, int quads)
    {
        std::vector<uint32_t> pixels(size_t(w) * h, 0xffffffffu);
        Texture2D* t = Texture2D::alloc()->initWithData(pixels.data(), Texture2DPixelFormat(0), w, h, false);
        if (quads > 0) {
            t->setQuadsCapacity(quads);
            for (int i = 0; i < quads; ++i) {
                Rectangle r{float(8 * i), 0, float(i + 1), float(i + 2)};
                t->setQuadAt(&r, i);
            }
        }
        return t;
    }

    YObject* objects[3];
};

} // namespace fuzz
