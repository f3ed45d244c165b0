#pragma once
// What the effect and element tests share: a resource manager holding small in-memory atlases
// (each quad one solid colour, so a pixel tells which quad drew it), element prototypes built in
// code, a sound manager that records what the game asks of it, preferences kept in memory, and
// a scope that installs them as the process's own. No test reads the bundle.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/Preferences.h"
#include "framework/ResourceLookup.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/texture/Texture2D.h"
#include "support/HeadlessGL.h"

namespace effectstest {

constexpr float kStep = 1.0f / 60.0f;

// Objects by resource id, retained while installed.
class TestResources : public ResourceLookup {
public:
    Y_OBJECT_ALLOC(TestResources)

    YObject* getResource(int id) override
    {
        auto found = objects.find(id);
        return found == objects.end() ? nullptr : found->second;
    }
    void dealloc() override
    {
        for (auto& entry : objects)
            entry.second->release();
        objects.clear();
        ResourceLookup::dealloc();
    }
    void put(int id, YObject* object)
    {
        object->retain();
        auto found = objects.find(id);
        if (found != objects.end())
            found->second->release();
        objects[id] = object;
    }
    // The resource is no longer loaded.
    void remove(int id)
    {
        auto found = objects.find(id);
        if (found == objects.end())
            return;
        found->second->release();
        objects.erase(found);
    }

    std::map<int, YObject*> objects;
};

// The opaque colour quad `i` of every test atlas is painted in; distinct for i below 512.
inline testsupport::Pixel quadColor(int i)
{
    return testsupport::Pixel{16 + (i % 8) * 30, 16 + ((i / 8) % 8) * 30, 16 + ((i / 64) % 8) * 30, 255};
}
// The right half of a two-tone quad.
inline testsupport::Pixel quadRightColor(int i)
{
    const testsupport::Pixel c = quadColor(i);
    return testsupport::Pixel{255 - c.r, 255 - c.g, 255 - c.b, 255};
}

struct AtlasQuad {
    int w, h;            // logical pixels (the atlas's scale is 1)
    Vector offset;       // of the trimmed quad inside the uncut frame
    bool twoTone;        // left half quadColor, right half quadRightColor
};

// The quads side by side in one row. Autoreleased, not uploaded.
inline Texture2D* makeAtlas(const std::vector<AtlasQuad>& quads, Vector preCut = Vector{0, 0})
{
    int w = 0, h = 1;
    for (const AtlasQuad& q : quads) {
        w += q.w;
        h = q.h > h ? q.h : h;
    }
    w = w > 0 ? w : 1;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 0);
    int left = 0;
    for (size_t i = 0; i < quads.size(); i++) {
        const AtlasQuad& q = quads[i];
        for (int y = 0; y < q.h; y++) {
            for (int x = 0; x < q.w; x++) {
                const bool right = q.twoTone && x >= q.w / 2;
                const testsupport::Pixel c = right ? quadRightColor(int(i)) : quadColor(int(i));
                uint8_t* p = &pixels[(static_cast<size_t>(y) * w + left + x) * 4];
                p[0] = uint8_t(c.r);
                p[1] = uint8_t(c.g);
                p[2] = uint8_t(c.b);
                p[3] = 255;
            }
        }
        left += q.w;
    }
    Texture2D* t = Texture2D::alloc();
    t->initWithData(pixels.data(), Texture2DPixelFormat(0), unsigned(w), unsigned(h), false);
    t->autorelease();
    if (!quads.empty()) {
        t->setQuadsCapacity(int(quads.size()));
        left = 0;
        for (size_t i = 0; i < quads.size(); i++) {
            Rectangle r{float(left), 0, float(quads[i].w), float(quads[i].h)};
            t->setQuadAt(&r, int(i));
            t->quadOffsets[i] = quads[i].offset;
            left += quads[i].w;
        }
    }
    t->preCutSize = preCut;
    return t;
}

// `count` quads of one size.
inline Texture2D* makeUniformAtlas(int count, int w, int h, Vector preCut = Vector{0, 0})
{
    return makeAtlas(std::vector<AtlasQuad>(size_t(count), AtlasQuad{w, h, Vector{0, 0}, false}), preCut);
}

// The sound manager as the game sees it, without a device: every call is logged and the playing
// instances of each id are tracked.
class RecordingSoundMgr : public SoundMgr {
public:
    Y_OBJECT_ALLOC(RecordingSoundMgr)

    struct Call {
        std::string what; // "play", "stop", "volume"
        int id;
        int loop;     // play: the loop argument; stop: the count
        float volume; // play and volume
    };
    struct Instance {
        bool looped;
        float volume;
    };

    void play(int id, int loop, float volume) override
    {
        calls.push_back(Call{"play", id, loop, volume});
        instances[id].push_back(Instance{loop > 0 || loop == -1, volume});
    }
    void stop(int id, int count) override
    {
        calls.push_back(Call{"stop", id, count, 0});
        std::vector<Instance>& list = instances[id];
        const size_t n = count < 0 ? list.size() : std::min(list.size(), size_t(count));
        list.erase(list.begin(), list.begin() + long(n));
    }
    void setVolume(int id, float volume) override
    {
        calls.push_back(Call{"volume", id, 0, volume});
        volumes[id] = volume;
        for (Instance& i : instances[id])
            i.volume = volume;
    }

    // Looped sounds keep playing; the others are taken as done at once.
    int playing(int id)
    {
        int n = 0;
        for (const Instance& i : instances[id])
            n += i.looped ? 1 : 0;
        return n;
    }
    int plays(int id) const
    {
        int n = 0;
        for (const Call& c : calls)
            n += c.what == "play" && c.id == id ? 1 : 0;
        return n;
    }
    // The last volume set for the id, or -1 when none was.
    float volume(int id) const
    {
        auto found = volumes.find(id);
        return found == volumes.end() ? -1.0f : found->second;
    }
    // The volume of the first looped instance, or -1.
    float loopVolume(int id)
    {
        for (const Instance& i : instances[id])
            if (i.looped)
                return i.volume;
        return -1.0f;
    }

    std::vector<Call> calls;
    std::map<int, std::vector<Instance>> instances;
    std::map<int, float> volumes;
};

// Integer preferences in memory, counting saves; the platform store is never touched.
class MemoryPrefs : public Preferences {
public:
    Y_OBJECT_ALLOC(MemoryPrefs)

    void setIntForKey(int value, YString* key, bool save) override
    {
        ints[key->asUtf8()] = value;
        if (save)
            savePreferences();
    }
    int getIntForKey(YString* key) override
    {
        auto found = ints.find(key->asUtf8());
        return found == ints.end() ? 0 : found->second;
    }
    void savePreferences() override { ++saves; }

    std::map<std::string, int> ints;
    int saves = 0;
};

// Installs the resources, the sound manager and the preferences for its life, with the logical
// screen mapped as at launch (640 × 960). Everything autoreleased meanwhile is drained first
// when it ends, while the resources are still there.
class EffectsScope {
public:
    EffectsScope()
        : resources(TestResources::alloc()), sounds(RecordingSoundMgr::alloc()), memoryPrefs(MemoryPrefs::alloc()),
          previousResources_(resourceMgr), previousSounds_(soundMgr), previousPrefs_(prefs)
    {
        if (ScreenSizeMgr::SCREEN.x == 0)
            testsupport::mapScreen(640, 960);
        resourceMgr = resources;
        soundMgr = sounds;
        prefs = memoryPrefs;
    }
    ~EffectsScope()
    {
        YAutoReleasePool::instance()->performAutorelease();
        resourceMgr = previousResources_;
        soundMgr = previousSounds_;
        prefs = previousPrefs_;
        resources->release();
        sounds->release();
        memoryPrefs->release();
    }
    EffectsScope(const EffectsScope&) = delete;
    EffectsScope& operator=(const EffectsScope&) = delete;

    TestResources* resources;
    RecordingSoundMgr* sounds;
    MemoryPrefs* memoryPrefs;

private:
    ResourceLookup* previousResources_;
    SoundMgr* previousSounds_;
    Preferences* previousPrefs_;
};

// Marks a sound id as loaded: the game asks whether some sounds are there before stopping them.
inline void putSound(TestResources* r, int id)
{
    YObject* placeholder = YObject::alloc();
    r->put(id, placeholder);
    placeholder->release();
}

// An atlas of `count` quads of one size under a resource id.
inline Texture2D* putAtlas(TestResources* r, int id, int count, int w = 20, int h = 20, Vector preCut = Vector{0, 0})
{
    Texture2D* t = makeUniformAtlas(count, w, h, preCut);
    r->put(id, t);
    return t;
}

} // namespace effectstest
