#pragma once
// The gadgets' test world: a resource manager holding in-memory atlases at the 640 × 960 sizes the
// gadgets are laid out for (each quad its own opaque colour, with a transparent gutter between
// quads), the portal's two element trees built in code, and a sound manager that records what is
// played and stopped. No test reads the bundle.
//
// Shaped to fold into the shared game fixture: GadgetResources is a table resource manager,
// addGadgetArt() fills one, RecordingSoundMgr stands alone.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/ResourceLookup.h"
#include "framework/media/SoundMgr.h"
#include "math/ValueTypes.h"
#include "game/gadgets/GadgetResources.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "graphics/particles/ParticleRandom.h"
#include "graphics/texture/Texture2D.h"
#include "graphics/timeline/Timeline.h"
#include "support/HeadlessGL.h"

namespace gadgettest {

using namespace gadgetres;

constexpr float kStep = 1.0f / 60.0f;

// The opaque colour of quad `quad` of resource `res`: no two quads of the fixture share one.
inline testsupport::Pixel quadColour(int res, int quad)
{
    const uint32_t h = static_cast<uint32_t>(res) * 2654435761u ^ static_cast<uint32_t>(quad + 1) * 40503u;
    return testsupport::Pixel{int(40 + h % 200), int(40 + (h >> 8) % 200), int(40 + (h >> 16) % 200), 255};
}

struct QuadArt {
    float w, h;
    Vector offset; // where the trimmed quad sits in the uncut picture
};

// The quads side by side in one texture, 2 px of transparency between them, resource `res`'s
// colours. Autoreleased.
inline Texture2D* makeAtlas(int res, const std::vector<QuadArt>& quads, Vector preCut = {0, 0})
{
    constexpr int gutter = 2;
    int w = 0, h = 1;
    for (const QuadArt& q : quads) {
        w += int(q.w) + gutter;
        h = std::max(h, int(q.h));
    }
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4, 0);
    int left = 0;
    for (size_t i = 0; i < quads.size(); i++) {
        const testsupport::Pixel c = quadColour(res, int(i));
        for (int y = 0; y < int(quads[i].h); y++) {
            for (int x = left; x < left + int(quads[i].w); x++) {
                uint8_t* p = &pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
                p[0] = uint8_t(c.r);
                p[1] = uint8_t(c.g);
                p[2] = uint8_t(c.b);
                p[3] = 255;
            }
        }
        left += int(quads[i].w) + gutter;
    }
    Texture2D* t = Texture2D::alloc();
    t->initWithData(pixels.data(), Texture2DPixelFormat(0), unsigned(w), unsigned(h), false);
    t->autorelease();
    t->setQuadsCapacity(int(quads.size()));
    left = 0;
    for (size_t i = 0; i < quads.size(); i++) {
        Rectangle r{float(left), 0, quads[i].w, quads[i].h};
        t->setQuadAt(&r, int(i));
        t->quadOffsets[i] = quads[i].offset;
        left += int(quads[i].w) + gutter;
    }
    t->preCutSize = preCut;
    // Nearest filtering: a sample at a quad's border never picks up its neighbour.
    t->texParams[0] = t->texParams[1] = GL_NEAREST;
    return t;
}

// Catalogue entries by id: the object loaded under the id (retained) and its type.
class GadgetResources : public ResourceLookup {
public:
    Y_OBJECT_ALLOC(GadgetResources)

    void put(int id, YObject* object, int type = RES_TYPE_IMAGE)
    {
        object->retain();
        auto old = entries.find(id);
        if (old != entries.end())
            old->second.object->release();
        entries[id] = Entry{object, type};
    }
    YObject* getResource(int id) override
    {
        auto it = entries.find(id);
        return it == entries.end() ? nullptr : it->second.object;
    }
    ResEntry getResourceEntry(int id) override
    {
        auto it = entries.find(id);
        return ResEntry{nullptr, it == entries.end() ? -1 : it->second.type, 0, nullptr};
    }
    void dealloc() override
    {
        for (auto& e : entries)
            e.second.object->release();
        entries.clear();
        ResourceLookup::dealloc();
    }

private:
    struct Entry {
        YObject* object;
        int type;
    };
    std::map<int, Entry> entries;
};

// n quads of one size at offset (0, 0).
inline std::vector<QuadArt> same(int n, float w, float h)
{
    return std::vector<QuadArt>(size_t(n), QuadArt{w, h, {0, 0}});
}

// An element tree with one part that has a timeline at scene 0, as the portal's files have.
inline FlashAnimation* portalTree()
{
    FlashAnimation* tree = FlashAnimation::create();
    Image* part = Image::create(nullptr);
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(2);
    t->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0}));
    t->addKeyFrame(makeColorKeyFrame(0.5f, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 1}));
    part->addTimelinewithID(t, 0);
    tree->addChild(part);
    return tree;
}

// Every picture and element tree the gadgets and the superpower visuals address. Sizes the
// gadgets' geometry depends on are the art's; the others are picked to make drawn pieces easy to
// tell apart on a 10-unit test canvas.
inline void addGadgetArt(GadgetResources* r)
{
    // The superpower atlas: corner 3 (40 × 40 at (10, 10)) reaches 50 px into a frame, the edges
    // 4 and 5 start where it ends; 8 the glow; 9 to 21 the glow spots; 22 the tip's box.
    std::vector<QuadArt> powers = same(23, 10, 10);
    powers[3] = QuadArt{40, 40, {10, 10}};
    powers[4] = QuadArt{20, 30, {50, 10}};
    powers[5] = QuadArt{30, 20, {10, 50}};
    powers[8] = QuadArt{20, 20, {0, 0}};
    for (int i = 0; i < 13; i++)
        powers[size_t(9 + i)] = QuadArt{6, 6, {float(100 + 20 * i), float(200 + 10 * (i % 3))}};
    powers[22] = QuadArt{200, 100, {90, 180}};
    r->put(IMG_SUPER_POWERS, makeAtlas(IMG_SUPER_POWERS, powers, Vector{640, 960}));

    r->put(IMG_OBJ_PUMP, makeAtlas(IMG_OBJ_PUMP, same(9, 120, 120)));
    std::vector<QuadArt> bomb = same(6, 20, 20);
    bomb[0] = QuadArt{60, 60, {0, 0}};
    r->put(IMG_OBJ_BOMB, makeAtlas(IMG_OBJ_BOMB, bomb));
    const float spikeWidths[4] = {136, 213, 291, 363};
    for (int size = 1; size <= 4; size++)
        r->put(IMG_OBJ_SPIKES_01 - 1 + size, makeAtlas(IMG_OBJ_SPIKES_01 - 1 + size, same(1, spikeWidths[size - 1], 59)));
    r->put(IMG_OBJ_BOUNCER_01, makeAtlas(IMG_OBJ_BOUNCER_01, same(5, 133, 88)));
    r->put(IMG_OBJ_BOUNCER_02, makeAtlas(IMG_OBJ_BOUNCER_02, same(5, 200, 88)));
    r->put(IMG_OBJ_FAN, makeAtlas(IMG_OBJ_FAN, {{120, 80, {0, 0}}, {100, 80, {0, 0}}, {80, 80, {0, 0}}, {60, 80, {0, 0}}}));
    // Rim, sock, sock of group 0, pulse, spare.
    r->put(IMG_OBJ_PORTAL,
           makeAtlas(IMG_OBJ_PORTAL, {{90, 30, {0, 0}}, {125, 115, {0, 0}}, {125, 115, {0, 0}}, {60, 40, {0, 0}}, {10, 10, {0, 0}}}));
    // Face, hand, and the piece whose y offset places the hand.
    r->put(IMG_OBJ_CLOCK,
           makeAtlas(IMG_OBJ_CLOCK, {{246, 256, {0, 0}}, {71, 151, {87, 0}}, {20, 10, {0, 125}}}, Vector{246, 256}));
    std::vector<QuadArt> rocket = same(11, 40, 20);
    rocket[10] = QuadArt{233, 115, {0, 0}};
    r->put(IMG_OBJ_ROCKET, makeAtlas(IMG_OBJ_ROCKET, rocket));
    // Handle, blade, cap: small, so that a big own quad under them would show.
    r->put(IMG_OBJ_AXE, makeAtlas(IMG_OBJ_AXE, {{20, 20, {0, 0}}, {20, 20, {0, 0}}, {10, 10, {0, 0}}}));
    r->put(FX_PORTAL_GLOW, portalTree(), RES_TYPE_ELEMENT);
    r->put(FX_PORTAL_SPIRAL, portalTree(), RES_TYPE_ELEMENT);
}

// Records the calls instead of playing; nothing reaches the platform.
class RecordingSoundMgr : public SoundMgr {
public:
    Y_OBJECT_ALLOC(RecordingSoundMgr)

    void play(int id, int loop, float volume) override
    {
        calls.push_back("play " + std::to_string(id) + " loop " + std::to_string(loop) + " volume " +
                        std::to_string(volume).substr(0, 4));
    }
    void stop(int id, int count) override { calls.push_back("stop " + std::to_string(id) + " " + std::to_string(count)); }

    std::vector<std::string> calls;
};

// Installs the gadget art (or an empty manager) and a recording sound manager for its life, and
// seeds the decoration stream.
class GadgetWorld {
public:
    explicit GadgetWorld(bool withArt = true, uint64_t seed = 1)
        : previousResources_(resourceMgr), previousSounds_(soundMgr)
    {
        resources = GadgetResources::alloc();
        if (withArt)
            addGadgetArt(resources);
        resourceMgr = resources;
        sounds = RecordingSoundMgr::alloc();
        soundMgr = sounds;
        ParticleRandom::decoration().seed(seed);
    }
    ~GadgetWorld()
    {
        resourceMgr = previousResources_;
        soundMgr = previousSounds_;
        resources->release();
        sounds->release();
    }
    GadgetWorld(const GadgetWorld&) = delete;
    GadgetWorld& operator=(const GadgetWorld&) = delete;

    GadgetResources* resources;
    RecordingSoundMgr* sounds;

private:
    ResourceLookup* previousResources_;
    SoundMgr* previousSounds_;
};

} // namespace gadgettest
