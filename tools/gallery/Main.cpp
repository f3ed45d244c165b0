// gallery --data DIR --size WxH --out DIR
// Loads a bundle headless through the game's resource manager, as a screen of W × H pixels would,
// and writes pictures of it for people to look at:
//   row_ID_NAME.png  one per image and font row: its quads drawn where they sit in their frame
//                    (glyphs and whole pictures in a row), each outlined and marked with its index;
//   level_NN.png     a level of each pack put together: background, support, the pack's creature,
//                    a candy on two ropes from hooks, stars and the HUD;
//   menu.png         the main menu; popup.png a popup over a level;
//   levelselect.png  every page of the level select's box view, its background with its card;
//   settings.png     the settings view; moregames.png the more-games page with three games.
// Exit 0 when every page is written, 1 when something could not be loaded or written, 2 for a bad
// option.
#include <GLES2/gl2.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CreatureStage.h"
#include "framework/ResourceLookup.h"
#include "framework/YAutoReleasePool.h"
#include "game/elements/Wumpet.h"
#include "game/physics/Bungee.h"
#include "graphics/Drawing.h"
#include "graphics/GLCanvas.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/YGLBatch.h"
#include "graphics/app/Application.h"
#include "graphics/app/View.h"
#include "graphics/element/BaseElement.h"
#include "graphics/element/Image.h"
#include "graphics/text/Font.h"
#include "graphics/texture/Texture2D.h"
#include "platform/gl/GLSurface.h"
#include "platform/host/BundleDir.h"
#include "resources/Catalogue.h"
#include "resources/MainResourceMgr.h"
#include "resources/Packs.h"
#include "screens/MainSettings.h"
#include "screens/MoreGamesElement.h"
#include "screens/SettingsController.h"

namespace fs = std::filesystem;

namespace {

// A box in logical units and the text that marks it on the page.
struct Mark {
    float x, y, w, h;
    std::string label;
};

class Gallery {
public:
    Gallery(int width, int height, std::string out) : width_(width), height_(height), out_(std::move(out)) {}

    bool open()
    {
        ScreenSizeMgr::PHYSICAL_SCREEN = Vector{float(width_), float(height_)};
        ScreenSizeMgr::ORIGINAL_PHYSICAL_SCREEN = ScreenSizeMgr::PHYSICAL_SCREEN;
        ScreenSizeMgr::updateLogicResolution(640, 960);
        ScreenSizeMgr::CURRENT_ASPECT_MODE = ASPECT_MODE_FIT;
        ScreenSizeMgr::calculateScreenVariables();
        surface_ = platform::createHeadlessSurface(width_, height_);
        if (!surface_)
            return false;
        canvas_ = GLCanvas::alloc()->initWithSurface(surface_.get());
        if (!canvas_)
            return false;
        canvas_->show();
        manager_ = MainResourceMgr::alloc()->init();
        resourceMgr = manager_;
        return true;
    }

    void close()
    {
        resourceMgr = nullptr;
        if (manager_)
            manager_->release();
        if (canvas_)
            canvas_->release();
        YAutoReleasePool::instance()->performAutorelease();
    }

    // Loads the ids on this thread, uploading at once; false when one fails.
    bool load(const std::vector<int>& ids)
    {
        manager_->initLoading();
        for (int id : ids)
            manager_->addResourceToLoadQueue(id);
        manager_->loadImmediately(true);
        bool all = true;
        for (const ResourceFailure& failure : manager_->batchFailures()) {
            std::fprintf(stderr, "gallery: resource %d did not load\n", failure.id);
            all = false;
        }
        return all;
    }

    bool loadPacks(const std::vector<const int*>& packs, int levelPack = -1)
    {
        std::vector<int> ids;
        for (const int* pack : packs)
            for (const int* id = pack; *id != -1; ++id)
                if (!manager_->ResourceMgr::getResource(*id))
                    ids.push_back(*id);
        bool all = load(ids);
        if (levelPack >= 0) {
            manager_->initLoading();
            manager_->loadOptionalResForPack(PACK_GAME_OPTIONAL, levelPack);
            manager_->loadImmediately(true);
            all = all && manager_->batchFailures().empty();
        }
        return all;
    }

    void free(const std::vector<const int*>& packs)
    {
        for (const int* pack : packs)
            manager_->freePack(pack);
        YAutoReleasePool::instance()->performAutorelease();
    }

    Texture2D* texture(int id)
    {
        YObject* object = manager_->ResourceMgr::getResource(id);
        if (Texture2D* t = dynamic_cast<Texture2D*>(object))
            return t;
        if (Font* font = dynamic_cast<Font*>(object))
            return font->charmap ? font->charmap->texture : nullptr;
        return nullptr;
    }

    void begin(float grey)
    {
        marks_.clear();
        glClearColor(grey, grey, grey, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        YGLBatch::setDefaultProjectionAndColor();
    }

    // Quad q of texture id with its offset, at (x, y) in the current space.
    void quad(int id, int q, float x = 0, float y = 0)
    {
        Texture2D* t = texture(id);
        if (!t || q < 0 || q >= t->quadsCount)
            return;
        const Vector o = t->quadOffsets ? t->quadOffsets[q] : Vector{0, 0};
        t->drawQuadAtPoint(q, Vector{x + o.x, y + o.y}, false);
    }

    // Quad q with its centre at (x, y), whatever its offset.
    void quadAt(int id, int q, float x, float y)
    {
        Texture2D* t = texture(id);
        if (!t || q < 0 || q >= t->quadsCount)
            return;
        const Rectangle& r = t->quadRects[q];
        t->drawQuadAtPoint(q, Vector{x - r.w / 2, y - r.h / 2}, false);
    }

    // A picture whose one quad covers it, centred on the physical screen (a background).
    void background(int id)
    {
        Texture2D* t = texture(id);
        if (!t || t->quadsCount < 1)
            return;
        const Rectangle& r = t->quadRects[0];
        const Vector full = ScreenSizeMgr::FULL_SCREEN, offset = ScreenSizeMgr::SCREEN_OFFSET;
        t->drawQuadAtPoint(0, Vector{(full.x - r.w) / 2 - offset.x, (full.y - r.h) / 2 - offset.y}, false);
    }

    // The game's creature wearing the costume of element file id (the plain one or an ancestor's),
    // its first scene played a moment in.
    void creature(int id, float x, float y)
    {
        Wumpet* w = stageCreature(FlashAnimation::createWithRes(id), Vector{x, y});
        if (!w)
            return;
        w->currentPack->playTimeline(0);
        w->update(0.25f);
        w->draw();
    }

    // A rope of the game from (hx, hy) to (tx, ty), with a little slack.
    void rope(float hx, float hy, float tx, float ty)
    {
        const float length = std::hypot(tx - hx, ty - hy);
        Bungee* b = Bungee::alloc()->initWithHeadAtXYTailAtTXTYandLength(nullptr, hx, hy, nullptr, tx, ty, length);
        b->draw();
        b->release();
    }

    // Quad q of a row laid out in a frame, the frame's centre at (x, y).
    void framed(int id, int q, float x, float y)
    {
        Texture2D* t = texture(id);
        if (!t)
            return;
        const Vector frame = std::isfinite(t->preCutSize.x) ? t->preCutSize : Vector{0, 0};
        quad(id, q, x - frame.x / 2, y - frame.y / 2);
    }

    void freeRow(int id)
    {
        manager_->freeResource(id);
        YAutoReleasePool::instance()->performAutorelease();
    }

    void mark(float x, float y, float w, float h, const std::string& label) { marks_.push_back({x, y, w, h, label}); }

    // The frame read back, the marks drawn over it, written as out/name.
    bool finish(const std::string& name, const std::string& title, float markScale = 1, float markX = 0,
                float markY = 0)
    {
        std::vector<uint8_t> rgba = canvas_->readFrame();
        if (rgba.size() != size_t(width_) * height_ * 4)
            return said("no frame to read for " + name);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const uint8_t* p = &rgba[(size_t(y) * width_ + x) * 4];
                uint32_t* q = reinterpret_cast<uint32_t*>(data + y * stride) + x;
                *q = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            }
        }
        cairo_surface_mark_dirty(surface);
        cairo_t* cr = cairo_create(surface);
        // Logical units to pixels, as the screen maps them, then the page's own placement.
        const Vector ratio = ScreenSizeMgr::ASPECT_RATIO, offset = ScreenSizeMgr::SCREEN_OFFSET;
        auto px = [&](float x) { return (markX + x * markScale + offset.x) * ratio.x; };
        auto py = [&](float y) { return (markY + y * markScale + offset.y) * ratio.y; };
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        const double text = std::max(9.0, 11.0 * ratio.x);
        cairo_set_font_size(cr, text);
        cairo_set_line_width(cr, 1);
        for (const Mark& m : marks_) {
            cairo_rectangle(cr, std::floor(px(m.x)) + 0.5, std::floor(py(m.y)) + 0.5,
                            std::max(1.0, double(std::floor(px(m.x + m.w) - px(m.x)))),
                            std::max(1.0, double(std::floor(py(m.y + m.h) - py(m.y)))));
            cairo_set_source_rgba(cr, 1, 0.1, 0.5, 0.9);
            cairo_stroke(cr);
            if (!m.label.empty()) {
                cairo_move_to(cr, px(m.x) + 2, py(m.y) + text);
                cairo_text_path(cr, m.label.c_str());
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_set_line_width(cr, 3);
                cairo_stroke_preserve(cr);
                cairo_set_source_rgb(cr, 0.6, 0, 0.3);
                cairo_fill(cr);
                cairo_set_line_width(cr, 1);
            }
        }
        cairo_set_font_size(cr, std::max(11.0, 14.0 * ratio.x));
        cairo_move_to(cr, 8, height_ - 10);
        cairo_text_path(cr, title.c_str());
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 4);
        cairo_stroke_preserve(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_fill(cr);
        cairo_destroy(cr);
        const std::string path = out_ + "/" + name;
        const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
        cairo_surface_destroy(surface);
        if (status != CAIRO_STATUS_SUCCESS)
            return said("cannot write " + path);
        ++pages_;
        return true;
    }

    bool said(const std::string& what)
    {
        std::fprintf(stderr, "gallery: %s\n", what.c_str());
        return false;
    }

    int pages() const { return pages_; }

private:
    int width_, height_;
    std::string out_;
    std::unique_ptr<platform::GLSurface> surface_;
    GLCanvas* canvas_ = nullptr;
    MainResourceMgr* manager_ = nullptr;
    std::vector<Mark> marks_;
    int pages_ = 0;
};

// An image or font row alone: its quads where they sit in its frame (in a row, wrapped, for a row
// without offsets), each outlined with its index, the frame fitted to the screen.
bool rowPage(Gallery& g, int id)
{
    const CatalogueRow& row = CATALOGUE[id];
    if (!g.load({id}))
        return false;
    Texture2D* t = g.texture(id);
    if (!t || t->quadsCount < 1)
        return g.said("row " + std::to_string(id) + " has no quads");
    const int n = t->quadsCount;
    std::vector<Vector> at(size_t(n), Vector{0, 0});
    float fw = 0, fh = 0;
    if (row.hasOffsets && t->quadOffsets && std::isfinite(t->preCutSize.x)) {
        fw = t->preCutSize.x;
        fh = t->preCutSize.y;
        for (int q = 0; q < n; ++q)
            at[size_t(q)] = t->quadOffsets[q];
    } else {
        float widest = 0;
        for (int q = 0; q < n; ++q)
            widest = std::max(widest, t->quadRects[q].w);
        const float wrap = std::max(640.0f, widest), gap = 6;
        float x = 0, y = 0, line = 0;
        for (int q = 0; q < n; ++q) {
            const Rectangle& r = t->quadRects[q];
            if (x > 0 && x + r.w > wrap) {
                x = 0;
                y += line + gap;
                line = 0;
            }
            at[size_t(q)] = Vector{x, y};
            x += r.w + gap;
            line = std::max(line, r.h);
        }
        fw = wrap;
        fh = y + line;
    }
    const Vector full = ScreenSizeMgr::FULL_SCREEN, offset = ScreenSizeMgr::SCREEN_OFFSET;
    const float scale = std::min({(full.x - 20) / std::max(fw, 1.0f), (full.y - 60) / std::max(fh, 1.0f), 4.0f});
    const float ox = (full.x - fw * scale) / 2 - offset.x, oy = (full.y - 40 - fh * scale) / 2 - offset.y;
    g.begin(0.35f);
    YGLBatch::pushMatrix();
    YGLBatch::applyTranslate(ox, oy);
    YGLBatch::applyScale(scale, scale);
    drawSolidRectWOBorder(0, 0, fw, fh, RGBAColor{0.55f, 0.55f, 0.58f, 1});
    for (int q = 0; q < n; ++q) {
        t->drawQuadAtPoint(q, at[size_t(q)], false);
        g.mark(at[size_t(q)].x, at[size_t(q)].y, t->quadRects[q].w, t->quadRects[q].h, std::to_string(q));
    }
    YGLBatch::popMatrix();
    g.mark(0, 0, fw, fh, "");
    char name[96];
    std::snprintf(name, sizeof name, "row_%03d_%s.png", id, row.name);
    const std::string title = "row " + std::to_string(id) + " " + row.name + ": " + std::to_string(n) +
                              (row.type == RES_TYPE_FONT ? " glyphs" : " quads");
    const bool written = g.finish(name, title, scale, ox, oy);
    g.freeRow(id);
    return written;
}

// The pack's costumed creature: the element of its list named for the creature, else the plain one.
int creatureOf(int pack)
{
    for (const int* id = levelPackList(pack); *id != -1; ++id)
        if (std::string(CATALOGUE[*id].name).rfind("SET_FX_WUMPET_", 0) == 0)
            return *id;
    return 65;
}

// A level of the pack as the game screen shows one. Rows: 35 the hook, 38 the support's shadow,
// 39 the HUD (0 pause, 2 restart, 6 to 8 the star slots), 41 the star, 42 the candy (0 wrapper,
// 1 and 2 its halves); the pack's list starts with its background and its support.
void drawLevel(Gallery& g, int pack)
{
    const int* list = levelPackList(pack);
    g.background(list[0]);
    g.framed(38, 0, 320, 860);
    g.framed(list[1], 0, 320, 820);
    g.creature(65, 320, 740);
    if (creatureOf(pack) != 65)
        g.creature(creatureOf(pack), 110, 760);
    g.rope(170, 170, 320, 450);
    g.rope(480, 240, 320, 450);
    g.framed(35, 0, 170, 170);
    g.framed(35, 1, 170, 170);
    g.framed(35, 0, 480, 240);
    g.framed(35, 1, 480, 240);
    for (int q : {0, 1, 2})
        g.framed(42, q, 320, 450);
    g.framed(41, 0, 180, 560);
    g.framed(41, 0, 460, 600);
    g.framed(41, 0, 320, 320);
    for (int q : {0, 2, 6, 7, 8})
        g.quad(39, q);
}

// The level select's pages in a grid of five, each as the box view stacks it: the page's background
// (13:page) stretched over the screen and, on a pack page, the pack's card where the idle animation
// holds it (rows 16, 17, 18) with the perfect badge (16:8) on pack 1's. Pages 13 and 14 are the
// hunt and the coming-soon pages, as a player without the hat sees them.
bool drawLevelSelect(Gallery& g)
{
    constexpr int pages = 15, columns = 5, rows = 3;
    const Vector full = ScreenSizeMgr::FULL_SCREEN, offset = ScreenSizeMgr::SCREEN_OFFSET;
    const float cellW = full.x / columns, cellH = (full.y - 40) / rows;
    const float scale = std::min(cellW / 640, cellH / 960) * 0.96f;
    g.begin(0.2f);
    for (int page = 0; page < pages; ++page) {
        const float x = (page % columns) * cellW + (cellW - 640 * scale) / 2 - offset.x;
        const float y = (page / columns) * cellH + (cellH - 960 * scale) / 2 - offset.y;
        YGLBatch::pushMatrix();
        YGLBatch::applyTranslate(x, y);
        YGLBatch::applyScale(scale, scale);
        if (Texture2D* t = g.texture(13); t && page < t->quadsCount) {
            const Rectangle& r = t->quadRects[page];
            YGLBatch::pushMatrix();
            YGLBatch::applyScale(640 / r.w, 960 / r.h);
            t->drawQuadAtPoint(page, Vector{0, 0}, false);
            YGLBatch::popMatrix();
        }
        std::string label = "p" + std::to_string(page) + " 13:" + std::to_string(page);
        if (page >= 1 && page <= 12) {
            const int pack = page - 1;
            const int id = pack < 6 ? 16 : pack < 10 ? 17 : 18;
            const int quad = pack < 6 ? pack : pack < 10 ? pack - 6 : pack - 10;
            g.quad(id, quad);
            if (pack == 0)
                g.quad(16, 8);
            label += " " + std::to_string(id) + ":" + std::to_string(quad);
        }
        YGLBatch::popMatrix();
        g.mark(x, y, 640 * scale, 960 * scale, label);
    }
    return g.finish("levelselect.png", "the level select's pages: rows 13, 16, 17, 18");
}

// The settings view as a first run shows it, laid out by the game's own controller.
bool drawSettings(Gallery& g)
{
    MainSettings* appSettings = nullptr;
    if (!Application::appSettings) {
        appSettings = MainSettings::alloc()->init();
        Application::appSettings = appSettings;
    }
    SettingsController* settings = SettingsController::alloc();
    settings->initWithParent(nullptr);
    settings->showView(SettingsController::VIEW_SETTINGS);
    settings->update(0);
    g.begin(0);
    if (View* view = settings->getView(SettingsController::VIEW_SETTINGS))
        view->draw();
    const bool ok = g.finish("settings.png", "the settings view: rows 10, 8, 339, 340 and 351");
    settings->release();
    if (appSettings) {
        Application::appSettings = nullptr;
        appSettings->release();
    }
    YAutoReleasePool::instance()->performAutorelease();
    return ok;
}

// A feed's list whose games show pack cards for pictures: no downloaded files here.
class CardList : public MoreGamesElement {
public:
    Y_OBJECT_ALLOC(CardList)

protected:
    Image* bannerImage(const MoreGamesBanner& banner) override { return Image::createWithQuad((16 << 16) | banner.id % 6); }
};

// The level select's first page as a feed of three games fills it, laid out by the game's own
// list: page 0's background, the bottles, the frames, the names.
bool drawMoreGames(Gallery& g)
{
    View* page = View::alloc()->initFullscreen();
    Image* background = Image::createWithQuad(13 << 16);
    background->setAnchors(CENTER);
    ScreenSizeMgr::attach(background, ATTACH_SCALE_SELF_TO_FULLSCREEN_X | ATTACH_SCALE_SELF_TO_FULLSCREEN_Y);
    page->addChild(background);
    BaseElement* element = BaseElement::create();
    element->setSize(ScreenSizeMgr::SCREEN);
    element->setAnchors(CENTER);
    page->addChild(element);
    std::vector<MoreGamesBanner> games;
    const char* names[] = {"Rope Rescue", "Candy Clouds", "Moon Hopper"};
    for (int i = 0; i < 3; ++i)
        games.push_back(MoreGamesBanner{i, names[i], "https://example.org/", "card"});
    CardList* list = CardList::alloc();
    list->initWithBanners(nullptr, games, element, true);
    element->addChild(list);
    list->release();
    page->update(0);
    g.begin(0);
    page->draw();
    const bool ok = g.finish("moregames.png", "the more-games page: rows 13 and 12");
    ScreenSizeMgr::detach(background);
    page->release();
    YAutoReleasePool::instance()->performAutorelease();
    return ok;
}

int usage(const char* why)
{
    std::fprintf(stderr, "gallery: %s\nusage: gallery --data DIR --size WxH --out DIR\n", why);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string data, out;
    int width = 0, height = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return usage(("missing value after " + arg).c_str());
        const std::string value = argv[++i];
        if (arg == "--data") {
            data = value;
        } else if (arg == "--out") {
            out = value;
        } else if (arg == "--size") {
            if (std::sscanf(value.c_str(), "%dx%d", &width, &height) != 2 || width < 64 || height < 64 ||
                width > 4096 || height > 4096)
                return usage("--size takes WxH, each side from 64 to 4096");
        } else {
            return usage(("unknown option " + arg).c_str());
        }
    }
    if (data.empty() || out.empty() || !width)
        return usage("--data, --size and --out are required");
    std::error_code ec;
    if (!fs::is_directory(data, ec))
        return usage(("no folder " + data).c_str());
    fs::create_directories(out, ec);
    platform::setBundleDir(data);

    Gallery g(width, height, out);
    if (!g.open()) {
        std::fprintf(stderr, "gallery: no headless GL canvas\n");
        return 1;
    }
    bool ok = true;
    for (int id = 0; id < RES_COUNT; ++id)
        if (hasAtlas(CATALOGUE[id]))
            ok = rowPage(g, id) && ok;

    // The menu: its backdrop, then the main menu's and the logo's quads where the design puts them.
    ok = g.loadPacks({PACK_COMMON, PACK_MENU}) && ok;
    g.begin(0);
    g.quad(9, 0);
    for (int id : {7, 20}) {
        Texture2D* t = g.texture(id);
        for (int q = 0; t && q < t->quadsCount; ++q)
            g.quad(id, q);
    }
    ok = g.finish("menu.png", "the main menu: rows 9, 7 and 20") && ok;
    ok = drawLevelSelect(g) && ok;
    ok = drawSettings(g) && ok;
    ok = drawMoreGames(g) && ok;
    g.free({PACK_MENU});

    for (int pack = 0; pack < LEVEL_PACKS_COUNT; ++pack) {
        ok = g.loadPacks({PACK_GAME_COMMON, levelPackList(pack)}, pack) && ok;
        g.begin(0);
        drawLevel(g, pack);
        char name[32];
        std::snprintf(name, sizeof name, "level_%02d.png", pack + 1);
        ok = g.finish(name, "level pack " + std::to_string(pack + 1) + ": background row " +
                                std::to_string(levelPackList(pack)[0]) + ", creature row " +
                                std::to_string(creatureOf(pack))) &&
             ok;
        if (pack == 0) {
            // A popup over the level: the screen dimmed, the popup atlas's quads in place.
            g.begin(0);
            drawLevel(g, pack);
            drawSolidRectWOBorder(-ScreenSizeMgr::SCREEN_OFFSET.x, -ScreenSizeMgr::SCREEN_OFFSET.y,
                                  ScreenSizeMgr::FULL_SCREEN.x, ScreenSizeMgr::FULL_SCREEN.y,
                                  RGBAColor{0, 0, 0, 0.55f});
            Texture2D* t = g.texture(343);
            for (int q = 0; t && q < t->quadsCount; ++q)
                g.quad(343, q);
            ok = g.finish("popup.png", "a popup over level pack 1: row 343") && ok;
        }
        g.free({levelPackList(pack)});
    }
    const int pages = g.pages();
    g.close();
    std::printf("gallery: %d pages in %s\n", pages, out.c_str());
    return ok ? 0 : 1;
}
