// screengallery --data DIR --out DIR [--sizes WxH,...] [--languages CODE,...] [--routes NAME,...] [--verbose]
// Every screen and popup of the game as a player reaches them (Tour.h), at each screen size and in
// each language, checked as a reviewer would (ScreenAudit.h), written for a person to look over:
//   OUT/LANG_WxH/NN_NAME.png   each screenshot;
//   OUT/sheet_LANG_WxH.png      a contact sheet of them, what the checks found outlined in red and
//                               named under the picture;
//   OUT/report.txt              every finding, then the figures (worst contrast, largest overflow).
// By default 640x960, 768x1024 and 1536x2048, in English and Russian, every route.
// --verbose says the game's trace and every item measured on stderr.
// Exit 0 when every route played and nothing was found, 1 when something was, 2 for a bad option.
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScreenAudit.h"
#include "Tour.h"

namespace fs = std::filesystem;
using screenaudit::Finding;
using screenaudit::Shot;

namespace {

int usage(const std::string& why)
{
    std::fprintf(stderr,
                 "screengallery: %s\nusage: screengallery --data DIR --out DIR [--sizes WxH,...] "
                 "[--languages CODE,...] [--routes NAME,...] [--verbose]\n",
                 why.c_str());
    return 2;
}

std::vector<std::string> split(const std::string& list)
{
    std::vector<std::string> parts;
    std::stringstream in(list);
    std::string part;
    while (std::getline(in, part, ','))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

cairo_surface_t* surfaceOf(const Shot& shot)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, shot.width, shot.height);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint8_t* p = &shot.rgba[(size_t(y) * shot.width + x) * 4];
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
    cairo_surface_mark_dirty(s);
    return s;
}

// The items a finding names, by their label in the finding's line.
std::vector<screenaudit::Box> boxesOf(const Shot& shot, const Finding& f)
{
    std::vector<screenaudit::Box> boxes;
    for (const screenaudit::Item& item : shot.items) {
        std::string label = item.label;
        if (label.size() > 48)
            label = label.substr(0, 45) + "...";
        if (!item.behindPopup && f.what.find("\"" + label + "\"") != std::string::npos)
            boxes.push_back(item.box);
    }
    return boxes;
}

struct Taken {
    Shot shot;
    std::vector<Finding> findings;
};

// The sheet: five pictures a row, each 1/shrink of a frame, the name and findings under it.
bool writeSheet(const std::string& path, const std::string& title, const std::vector<Taken>& taken)
{
    if (taken.empty())
        return true;
    const int columns = 5;
    const double cellW = 256;
    const double frameW = taken[0].shot.width, frameH = taken[0].shot.height;
    const double s = cellW / frameW;
    const double cellH = frameH * s;
    const double captionH = 64, headH = 40, gap = 12;
    const int rows = int((taken.size() + columns - 1) / columns);
    const int width = int(columns * (cellW + gap) + gap);
    const int height = int(headH + rows * (cellH + captionH + gap) + gap);
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.18);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 18);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, gap, 28);
    cairo_show_text(cr, title.c_str());
    for (size_t i = 0; i < taken.size(); ++i) {
        const Taken& t = taken[i];
        const double x = gap + double(i % columns) * (cellW + gap);
        const double y = headH + double(i / columns) * (cellH + captionH + gap);
        cairo_surface_t* picture = surfaceOf(t.shot);
        const double k = std::min(cellW / t.shot.width, cellH / t.shot.height);
        cairo_save(cr);
        cairo_rectangle(cr, x, y, cellW, cellH);
        cairo_clip(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, k, k);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 1, 0.1, 0.1);
        cairo_set_line_width(cr, 3 / k);
        for (const Finding& f : t.findings)
            for (const screenaudit::Box& b : boxesOf(t.shot, f)) {
                cairo_rectangle(cr, b.x0, b.y0, b.width(), b.height());
                cairo_stroke(cr);
            }
        cairo_restore(cr);
        cairo_surface_destroy(picture);
        cairo_set_font_size(cr, 13);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, x, y + cellH + 16);
        cairo_show_text(cr, (std::to_string(i + 1) + " " + t.shot.name).c_str());
        cairo_set_font_size(cr, 10);
        double line = y + cellH + 30;
        for (size_t k2 = 0; k2 < t.findings.size() && k2 < 3; ++k2, line += 12) {
            cairo_set_source_rgb(cr, 1, 0.45, 0.45);
            cairo_move_to(cr, x, line);
            std::string text = std::string(screenaudit::faultName(t.findings[k2].fault)) + ": " + t.findings[k2].what;
            if (text.size() > 46)
                text = text.substr(0, 43) + "...";
            cairo_show_text(cr, text.c_str());
        }
        if (t.findings.size() > 3) {
            cairo_move_to(cr, x, line);
            cairo_show_text(cr, ("and " + std::to_string(t.findings.size() - 3) + " more").c_str());
        }
    }
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(sheet, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    std::string data, out;
    std::vector<std::string> sizes = {"640x960", "768x1024", "1536x2048"};
    std::vector<std::string> languages = {"en", "ru"};
    std::vector<std::string> only;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--verbose") {
            verbose = true;
            continue;
        }
        if (i + 1 >= argc)
            return usage("missing value after " + arg);
        const std::string value = argv[++i];
        if (arg == "--data")
            data = value;
        else if (arg == "--out")
            out = value;
        else if (arg == "--sizes")
            sizes = split(value);
        else if (arg == "--languages")
            languages = split(value);
        else if (arg == "--routes")
            only = split(value);
        else
            return usage("unknown option " + arg);
    }
    if (data.empty() || out.empty())
        return usage("--data and --out are required");
    std::error_code ec;
    if (!fs::is_directory(data, ec))
        return usage("no folder " + data);
    data = fs::absolute(data).string();
    fs::create_directories(out, ec);
    if (!fs::is_directory(out, ec))
        return usage("cannot make " + out);
    const std::string scratch = (fs::path(out) / "profiles").string();

    std::vector<tour::Route> routes;
    for (const tour::Route& r : tour::routes())
        if (only.empty() || std::find(only.begin(), only.end(), r.name) != only.end())
            routes.push_back(r);
    if (routes.empty())
        return usage("no such route");

    bool ok = true;
    screenaudit::Figures figures;
    std::ofstream report(fs::path(out) / "report.txt");
    for (const std::string& language : languages) {
        for (const std::string& size : sizes) {
            tour::Setting setting;
            if (std::sscanf(size.c_str(), "%dx%d", &setting.width, &setting.height) != 2 || setting.width < 64 ||
                setting.height < 64)
                return usage("a size is WxH: " + size);
            setting.data = data;
            setting.scratch = scratch;
            setting.language = language;
            setting.verbose = verbose;
            const std::string tag = language + "_" + size;
            const fs::path folder = fs::path(out) / tag;
            fs::create_directories(folder, ec);
            std::vector<Taken> taken;
            for (const tour::Route& route : routes) {
                std::vector<Shot> shots;
                std::string error;
                if (!tour::play(route, setting, shots, error)) {
                    std::fprintf(stderr, "screengallery: %s %s\n", tag.c_str(), error.c_str());
                    report << tag << " route " << error << "\n";
                    ok = false;
                }
                for (Shot& shot : shots) {
                    if (verbose)
                        for (const screenaudit::Item& item : shot.items)
                            std::fprintf(stderr, "%s: %s [%.0f %.0f %.0f %.0f] in %s [%.0f %.0f %.0f %.0f] c=%.2f ink=%ld%s\n",
                                         shot.name.c_str(), item.label.c_str(), item.box.x0, item.box.y0, item.box.x1,
                                         item.box.y1, item.panelName.c_str(), item.panel.x0, item.panel.y0,
                                         item.panel.x1, item.panel.y1, item.contrast, item.inkPixels,
                                         item.behindPopup ? " behind" : "");
                    Taken t;
                    t.findings = screenaudit::check(shot);
                    screenaudit::addFigures(figures, shot);
                    t.shot = std::move(shot);
                    taken.push_back(std::move(t));
                }
            }
            for (size_t i = 0; i < taken.size(); ++i) {
                Taken& t = taken[i];
                char name[128];
                std::snprintf(name, sizeof name, "%02zu_%s.png", i + 1, t.shot.name.c_str());
                cairo_surface_t* s = surfaceOf(t.shot);
                cairo_surface_write_to_png(s, (folder / name).c_str());
                cairo_surface_destroy(s);
                for (const Finding& f : t.findings) {
                    report << tag << " " << t.shot.name << ": " << screenaudit::faultName(f.fault) << ": " << f.what
                           << "\n";
                    ok = false;
                }
            }
            const std::string sheet = (fs::path(out) / ("sheet_" + tag + ".png")).string();
            if (!writeSheet(sheet, "Wumpet, " + language + ", " + size + ": " + std::to_string(taken.size()) +
                                       " screens",
                            taken)) {
                std::fprintf(stderr, "screengallery: cannot write %s\n", sheet.c_str());
                ok = false;
            }
            std::printf("%s: %zu screens\n", sheet.c_str(), taken.size());
        }
    }
    char line[512];
    std::snprintf(line, sizeof line, "worst contrast %.2f:1 (%s) over %ld texts\nlargest overflow %.1f px (%s)\n",
                  figures.worstContrast, figures.worstContrastAt.c_str(), figures.texts, figures.largestOverflow,
                  figures.largestOverflowAt.empty() ? "none" : figures.largestOverflowAt.c_str());
    report << line;
    std::fputs(line, stdout);
    fs::remove_all(scratch, ec);
    return ok ? 0 : 1;
}
