// levelsheet --data DIR --out FILE.png
// A contact sheet of the bundle's levels for a person to look over: each level of
// "maps/sortedlist.xml" drawn by the program as `wumpet --level P:L` shows its first frame (its
// pack's resources loaded as the level run loads them), scaled to a tile of 128 × 192, 15 to a row
// in pack and level order, "P-LL" under each. Prints "FILE.png: N levels, WxH".
// A level that looks up a resource its level run did not load is drawn all the same and named on
// stderr with the resource.
// Exit 0 when the sheet is written, 1 when a level could not be drawn, looked up a resource its
// pack does not load or the page not written, 2 for a bad option.
#include <unistd.h>

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/YAutoReleasePool.h"
#include "framework/YString.h"
#include "graphics/GLCanvas.h"
#include "graphics/app/Application.h"
#include "app/Program.h"
#include "platform/host/BundleDir.h"
#include "resources/ResourceMgr.h"
#include "resources/YFileMapLoader.h"
#include "screens/MainAppDelegate.h"

namespace fs = std::filesystem;

namespace {

constexpr int TILE_W = 128;
constexpr int TILE_H = 192;
constexpr int LABEL_H = 18;
constexpr int COLUMNS = 15;
constexpr int SCREEN_W = 640;
constexpr int SCREEN_H = 960;

int usage(const std::string& why)
{
    std::fprintf(stderr, "levelsheet: %s\nusage: levelsheet --data DIR --out FILE.png\n", why.c_str());
    return 2;
}

struct Level {
    int pack, level; // from 1
};

// The levels of the bundle's list, pack by pack.
std::vector<Level> levelsOf(const std::string& data)
{
    std::vector<Level> levels;
    platform::setBundleDir(data);
    YFileMapLoader* loader = YFileMapLoader::createWithDelegate(nullptr);
    for (int pack = 0; pack < 12; pack++)
        for (int level = 0; level < loader->getLevelsCount(pack); level++)
            levels.push_back({pack + 1, level + 1});
    YAutoReleasePool::instance()->performAutorelease();
    platform::setBundleDir("");
    return levels;
}

// The level's first frame, RGBA rows from the top; empty when it could not be drawn. `strays`
// gets the resources it looked up that were not loaded, "ID (FILE)".
std::vector<uint8_t> firstFrame(const std::string& data, const std::string& profile, const Level& l,
                                std::vector<std::string>& strays)
{
    platform::ProgramOptions o;
    o.headless = true;
    o.fixedDt = true;
    o.frames = 1;
    o.width = SCREEN_W;
    o.height = SCREEN_H;
    o.data = data;
    o.profile = profile;
    o.level = std::to_string(l.pack) + ":" + std::to_string(l.level);
    o.levelPack = l.pack;
    o.levelIndex = l.level;
    o.strictResources = true;
    std::vector<uint8_t> frame;
    ProgramHooks hooks;
    hooks.beforeExit = [&frame, &strays](AppDelegate& delegate) {
        if (GLCanvas* canvas = Application::sharedCanvas())
            frame = canvas->readFrame();
        strays = MainAppDelegate::takeStrictMisses();
        if (delegate.getApplication())
            delegate.getApplication()->finalRelease();
    };
    // The program's own last line is not the sheet's to say.
    setProgramRunner(runProgram);
    const int exit = MainAppDelegate::runSilently(o, hooks);
    if (exit != 0 || frame.size() != size_t(SCREEN_W) * SCREEN_H * 4)
        frame.clear();
    return frame;
}

} // namespace

int main(int argc, char** argv)
{
    std::string data, out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return usage("missing value after " + arg);
        const std::string value = argv[++i];
        if (arg == "--data")
            data = value;
        else if (arg == "--out")
            out = value;
        else
            return usage("unknown option " + arg);
    }
    if (data.empty() || out.empty())
        return usage("--data and --out are required");
    std::error_code ec;
    if (!fs::is_directory(data, ec))
        return usage("no folder " + data);
    const std::vector<Level> levels = levelsOf(data);
    if (levels.empty()) {
        std::fprintf(stderr, "levelsheet: %s has no levels\n", data.c_str());
        return 1;
    }
    char made[] = "/tmp/levelsheet.XXXXXX";
    const std::string profile = mkdtemp(made) ? made : "";

    const int rows = int(levels.size() + COLUMNS - 1) / COLUMNS;
    const int width = COLUMNS * TILE_W, height = rows * (TILE_H + LABEL_H);
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.22);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 12);
    bool all = true;
    for (size_t i = 0; i < levels.size(); i++) {
        const Level& l = levels[i];
        const int x = int(i % COLUMNS) * TILE_W, y = int(i / COLUMNS) * (TILE_H + LABEL_H);
        char label[16];
        std::snprintf(label, sizeof label, "%d-%02d", l.pack, l.level);
        std::vector<std::string> strays;
        const std::vector<uint8_t> frame = firstFrame(data, profile, l, strays);
        for (const std::string& stray : strays) {
            std::fprintf(stderr, "levelsheet: level %s looks up resource %s, which its pack does not load\n", label,
                         stray.c_str());
            all = false;
        }
        if (frame.empty()) {
            std::fprintf(stderr, "levelsheet: level %s could not be drawn\n", label);
            all = false;
        } else {
            cairo_surface_t* shot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, SCREEN_W, SCREEN_H);
            unsigned char* pixels = cairo_image_surface_get_data(shot);
            const int stride = cairo_image_surface_get_stride(shot);
            for (int py = 0; py < SCREEN_H; py++)
                for (int px = 0; px < SCREEN_W; px++) {
                    const uint8_t* p = &frame[(size_t(py) * SCREEN_W + px) * 4];
                    reinterpret_cast<uint32_t*>(pixels + py * stride)[px] =
                        (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
                }
            cairo_surface_mark_dirty(shot);
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, double(TILE_W) / SCREEN_W, double(TILE_H) / SCREEN_H);
            cairo_set_source_surface(cr, shot, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(shot);
        }
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, x + 4, y + TILE_H + LABEL_H - 5);
        cairo_show_text(cr, label);
    }
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(sheet, out.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    fs::remove_all(profile, ec);
    if (!written) {
        std::fprintf(stderr, "levelsheet: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s: %zu levels, %dx%d\n", out.c_str(), levels.size(), width, height);
    return all ? 0 : 1;
}
