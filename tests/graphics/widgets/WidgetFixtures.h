#pragma once
// Fixtures of the widget tests: a texture that records what is drawn from it instead of drawing,
// a resource manager with strings, a sound manager that records what it is asked to play, and
// delegates that log what they hear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "graphics/element/ElementFixtures.h"
#include "graphics/texture/Texture2D.h"
#include "graphics/widgets/ButtonDelegate.h"

namespace widgettest {

using Log = std::vector<std::string>;

// One piece drawn from a texture: the source rectangle in logical units and where it went.
struct Piece {
    Rectangle source;
    Rectangle target;
};

inline bool operator==(const Piece& a, const Piece& b)
{
    auto same = [](const Rectangle& p, const Rectangle& q) {
        return p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h;
    };
    return same(a.source, b.source) && same(a.target, b.target);
}

inline std::ostream& operator<<(std::ostream& out, const Piece& p)
{
    return out << "{src " << p.source.x << "," << p.source.y << " " << p.source.w << "x" << p.source.h << " at "
               << p.target.x << "," << p.target.y << " " << p.target.w << "x" << p.target.h << "}";
}

// A texture of w × h logical units whose draws are recorded as pieces. The whole picture is
// recorded with the source (0, 0, realWidth, realHeight).
class RecordingTexture : public Texture2D {
public:
    Y_OBJECT_ALLOC(RecordingTexture)

    // Autoreleased, with the given atlas quads.
    static RecordingTexture* create(int w, int h, const std::vector<Rectangle>& quads = {})
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, 0xffffffffu);
        RecordingTexture* t = alloc();
        t->initWithData(pixels.data(), Texture2DPixelFormat(0), w, h, false);
        t->autorelease();
        t->setQuadsCapacity(static_cast<int>(quads.size()));
        for (size_t i = 0; i < quads.size(); i++) {
            Rectangle r = quads[i];
            t->setQuadAt(&r, static_cast<int>(i));
        }
        return t;
    }

    void drawAtPoint(Vector p, bool) override
    {
        pieces.push_back(Piece{{0, 0, realWidth, realHeight}, {p.x, p.y, realWidth, realHeight}});
    }
    void drawRectAtPoint(Rectangle r, Vector p, bool) override
    {
        pieces.push_back(Piece{r, {p.x, p.y, r.w, r.h}});
    }
    // Stretched draws: the texels are turned back into logical units.
    void drawRectAtRect(Quad2D texels, Quad2D corners, bool) override
    {
        const Rectangle source{texels.tl.x / texelScaleX, texels.tl.y / texelScaleY,
                               (texels.br.x - texels.tl.x) / texelScaleX, (texels.br.y - texels.tl.y) / texelScaleY};
        pieces.push_back(Piece{source, {corners.tl.x, corners.tl.y, corners.br.x - corners.tl.x,
                                        corners.br.y - corners.tl.y}});
    }
    using Texture2D::drawRectAtRect;

    std::vector<Piece> pieces;
};

// The element tests' resource manager with a string table: string ids are
// (table resource << 16) | index.
class WidgetResources : public elementtest::TestResources {
public:
    Y_OBJECT_ALLOC(WidgetResources)

    YString* getString(int stringId) override
    {
        for (const auto& entry : strings) {
            if (entry.first == stringId)
                return entry.second;
        }
        return nullptr;
    }
    void dealloc() override
    {
        for (auto& entry : strings)
            entry.second->release();
        strings.clear();
        elementtest::TestResources::dealloc();
    }
    void putString(int stringId, const char* text)
    {
        YString* s = YString::createWithUtf8(text, -1);
        s->retain();
        strings.push_back({stringId, s});
    }

    std::vector<std::pair<int, YString*>> strings;
};

// Installs a WidgetResources as the process's resource manager while alive.
class WidgetResourceScope {
public:
    WidgetResourceScope() : resources(WidgetResources::alloc()), previous(resourceMgr) { resourceMgr = resources; }
    ~WidgetResourceScope()
    {
        resourceMgr = previous;
        resources->release();
    }
    WidgetResourceScope(const WidgetResourceScope&) = delete;
    WidgetResourceScope& operator=(const WidgetResourceScope&) = delete;

    WidgetResources* resources;
    ResourceMgr* previous;
};

// Records the ids it is asked to play; never initialised, so it touches no audio device.
class RecordingSounds : public SoundMgr {
public:
    Y_OBJECT_ALLOC(RecordingSounds)

    void play(int id, int loop, float volume) override { played.push_back(id); }

    std::vector<int> played;
};

// Installs a RecordingSounds as the process's sound manager while alive.
class SoundScope {
public:
    SoundScope() : sounds(RecordingSounds::alloc()), previous(soundMgr) { soundMgr = sounds; }
    ~SoundScope()
    {
        soundMgr = previous;
        sounds->release();
    }
    SoundScope(const SoundScope&) = delete;
    SoundScope& operator=(const SoundScope&) = delete;

    RecordingSounds* sounds;
    SoundMgr* previous;
};

// Logs "pressed <id>".
class PressLog : public ButtonDelegate {
public:
    explicit PressLog(Log* log) : log_(log) {}
    void onButtonPressed(int id) override { log_->push_back("pressed " + std::to_string(id)); }

private:
    Log* log_;
};

} // namespace widgettest
