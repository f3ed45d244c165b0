#pragma once
// Fixtures of the widget tests: a texture that records what is drawn from it instead of drawing,
// a resource manager with strings, a sound manager that records what it is asked to play, and
// delegates that log what they hear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/YGLBatch.h"
#include "graphics/element/ElementFixtures.h"
#include "graphics/texture/Texture2D.h"
#include "graphics/widgets/ButtonDelegate.h"
#include "support/CanvasTest.h"
#include "support/GlobalServices.h"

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
    void drawRectAtPoint(Rectangle r, Vector p, bool) override { pieces.push_back(Piece{r, {p.x, p.y, r.w, r.h}}); }
    // Stretched draws: the texels are turned back into logical units.
    void drawRectAtRect(Quad2D texels, Quad2D corners, bool) override
    {
        const Rectangle source{texels.tl.x / texelScaleX, texels.tl.y / texelScaleY,
                               (texels.br.x - texels.tl.x) / texelScaleX, (texels.br.y - texels.tl.y) / texelScaleY};
        pieces.push_back(
            Piece{source, {corners.tl.x, corners.tl.y, corners.br.x - corners.tl.x, corners.br.y - corners.tl.y}});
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

// The process's resource manager while alive.
struct WidgetResourceScope {
    testsupport::GlobalServices services;
    WidgetResources* const resources = services.setResourceMgr(WidgetResources::alloc());
};

// Records the ids it is asked to play; never initialised, so it touches no audio device.
class RecordingSounds : public SoundMgr {
public:
    Y_OBJECT_ALLOC(RecordingSounds)

    void play(int id, int loop, float volume) override { played.push_back(id); }

    std::vector<int> played;
};

// The process's sound manager while alive.
struct SoundScope {
    testsupport::GlobalServices services;
    RecordingSounds* const sounds = services.setSoundMgr(RecordingSounds::alloc());
};

// Logs "pressed <id>".
class PressLog : public ButtonDelegate {
public:
    explicit PressLog(Log* log) : log_(log) {}
    void onButtonPressed(int id) override { log_->push_back("pressed " + std::to_string(id)); }

private:
    Log* log_;
};

// An element of the given size, autoreleased.
inline BaseElement* sizedElement(float w, float h)
{
    BaseElement* e = BaseElement::create();
    e->setSize(Vector{w, h});
    return e;
}

// Lays the tree out and draws it from the default drawing state; with no canvas this still
// captures the touch matrices, as nothing but the drawing state is touched.
inline void drawTree(BaseElement* e)
{
    YGLBatch::setDefaultProjectionAndColor();
    e->draw();
}

// The 64 × 96 test canvas, black, with the blending a view draws with.
class WidgetCanvas : public testsupport::CanvasTest {
protected:
    // Red above half.
    bool lit(int x, int y) { return gl.pixel(x, y).r > 128; }
    // The lit rows of the pixel column x.
    std::vector<int> litRows(int x)
    {
        std::vector<int> rows;
        for (int y = 0; y < gl.height(); y++) {
            if (lit(x, y))
                rows.push_back(y);
        }
        return rows;
    }
};

} // namespace widgettest
