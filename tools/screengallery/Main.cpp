// screengallery --data DIR --out DIR [--sizes WxH,...] [--languages CODE,...] [--routes NAME,...]
//               [--jobs N] [--verbose]
// Every screen and popup of the game as a player reaches them (Tour.h), at each screen size and in
// each language, checked as a reviewer would (ScreenAudit.h), written for a person to look over:
//   OUT/LANG_WxH/NN_NAME.png   each screenshot;
//   OUT/sheet_LANG_WxH.png      a contact sheet of them, what the checks found outlined in red and
//                               named under the picture;
//   OUT/report.txt              every finding, then the figures (worst contrast, largest overflow).
// By default 640x960, 768x1024 and 1536x2048, in English and Russian, every route.
// Each route runs in a process of its own, N at a time (--jobs, 4 by default).
// --verbose says the game's trace and every item measured on stderr.
// Exit 0 when every route played and nothing was found, 1 when something was, 2 for a bad option.
#include <cairo.h>
#include <sys/wait.h>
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

// Prints the reason and the option summary on stderr, then hands back exit code 2, so main can
// leave with "return usage(...)" at whatever point an option turns out bad.
int usage(const std::string& why)
{
    std::fprintf(stderr,
                 "screengallery: %s\nusage: screengallery --data DIR --out DIR [--sizes WxH,...] "
                 "[--languages CODE,...] [--routes NAME,...] [--jobs N] [--verbose]\n",
                 why.c_str());
    return 2;
}

// Cuts a comma list into its parts and drops empty ones: "en,,ru" gives two entries, and an empty
// string gives none. For --routes an empty list means that no filter is applied.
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

// Copies a shot's RGBA bytes into a new cairo surface, leaving the alpha byte out. The caller owns
// the surface and must destroy it.
cairo_surface_t* surfaceOf(const Shot& shot)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, shot.width, shot.height);
    unsigned char* data = cairo_image_surface_get_data(s);
    // Cairo picks the row length and may pad it, so rows are found by stride and not by width * 4.
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint8_t* p = &shot.rgba[(size_t(y) * shot.width + x) * 4];
            // An RGB24 pixel is one 32-bit word in the machine's own byte order with red above
            // green above blue, hence whole words are written: bytes 255, 128, 0 become
            // 0x00FF8000.
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
    // The pixels were written behind cairo's back; it has to be told before the surface is used as
    // a source or saved.
    cairo_surface_mark_dirty(s);
    return s;
}

// The items a finding names, by their label in the finding's line.
std::vector<screenaudit::Box> boxesOf(const Shot& shot, const Finding& f)
{
    // A finding carries no item index, just text, so the items are found again by searching that
    // text for their quoted label. Two items with the same label are both returned.
    std::vector<screenaudit::Box> boxes;
    for (const screenaudit::Item& item : shot.items) {
        std::string label = item.label;
        // Must shorten exactly as describe() in ScreenAudit.cpp does, or long labels would no
        // longer match: a label of 60 bytes becomes its first 45 and three dots.
        if (label.size() > 48)
            label = label.substr(0, 45) + "...";
        if (!item.behindPopup && f.what.find("\"" + label + "\"") != std::string::npos)
            boxes.push_back(item.box);
    }
    return boxes;
}

// One screenshot together with what the checks found in it, kept as a pair so that the sheet, the
// PNG files and the report use the same order and numbering.
struct Taken {
    Shot shot;
    std::vector<Finding> findings;
};

// The sheet: five pictures a row, each 1/shrink of a frame, the name and findings under it.
bool writeSheet(const std::string& path, const std::string& title, const std::vector<Taken>& taken)
{
    // The cell's shape comes from the first shot, so without one there is nothing to lay out. That
    // counts as success and no sheet is written.
    if (taken.empty())
        return true;
    const int columns = 5;
    const double cellW = 256;
    const double frameW = taken[0].shot.width, frameH = taken[0].shot.height;
    // The first frame sets the scale for the whole sheet: a 640x960 frame is drawn at 256 / 640 =
    // 0.4, which makes the cell 384 high.
    const double s = cellW / frameW;
    const double cellH = frameH * s;
    const double captionH = 64, headH = 40, gap = 12;
    // Rounds up, so a last row that is partly filled still gets its space: 11 shots give 15 / 5 =
    // 3 rows, 10 give 14 / 5 = 2.
    const int rows = int((taken.size() + columns - 1) / columns);
    const int width = int(columns * (cellW + gap) + gap);
    // For twelve 640x960 shots: 40 + 3 * (384 + 64 + 12) + 12 = 1432 pixels high, and 5 * 268 + 12
    // = 1352 wide.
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
        // Fits a shot of another shape inside the cell without stretching it; for a shot the size
        // of the first, k equals s.
        const double k = std::min(cellW / t.shot.width, cellH / t.shot.height);
        // Clip, shift and scale hold until the matching restore, so the caption below is drawn
        // unclipped and in sheet pixels.
        cairo_save(cr);
        // The clip is set while units are still sheet pixels. It keeps the outline of an item that
        // runs off its screen from being drawn over the neighbouring cells.
        cairo_rectangle(cr, x, y, cellW, cellH);
        cairo_clip(cr);
        cairo_translate(cr, x, y);
        // From here one unit is one pixel of the frame, which lets the picture and the finding
        // boxes be drawn with their own coordinates.
        cairo_scale(cr, k, k);
        cairo_set_source_surface(cr, picture, 0, 0);
        // The filter belongs to the pattern that the line above has just created, so it has to be
        // set after the source and before the paint.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 1, 0.1, 0.1);
        // The pen is scaled along with the picture; dividing by k keeps outlines 3 sheet pixels
        // wide at every screen size. At k = 0.4 that is 7.5 frame pixels.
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
        // Baseline of the next caption line. The loop moves it down 12 for each finding shown, so
        // after three it stands where the "and N more" line goes.
        double line = y + cellH + 30;
        for (size_t k2 = 0; k2 < t.findings.size() && k2 < 3; ++k2, line += 12) {
            cairo_set_source_rgb(cr, 1, 0.45, 0.45);
            cairo_move_to(cr, x, line);
            std::string text = std::string(screenaudit::faultName(t.findings[k2].fault)) + ": " + t.findings[k2].what;
            // Shortened to stay near the cell's 256 pixels at this font size; the report has the
            // full text.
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
    // The result is kept before the surface is destroyed, so it is released whether or not the
    // file could be written.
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
    int jobs = 4;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The one option without a value, so it is handled before the check that another argument
        // follows.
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
        else if (arg == "--jobs") {
            if (std::sscanf(value.c_str(), "%d", &jobs) != 1 || jobs < 1 || jobs > 64)
                return usage("--jobs takes 1 to 64");
        }
        else
            return usage("unknown option " + arg);
    }
    if (data.empty() || out.empty())
        return usage("--data and --out are required");
    std::error_code ec;
    // The error_code overloads return false on trouble instead of throwing, so a bad path ends in
    // the usage message.
    if (!fs::is_directory(data, ec))
        return usage("no folder " + data);
    // Made absolute so that the path the routes get does not depend on the current directory.
    data = fs::absolute(data).string();
    // Its return value is also false when the folder already exists, so success is judged by the
    // is_directory test that follows.
    fs::create_directories(out, ec);
    if (!fs::is_directory(out, ec))
        return usage("cannot make " + out);
    // Handed to the routes as their scratch folder and also used for the files in which child
    // processes leave their shots. It is removed at the end of the run.
    const std::string scratch = (fs::path(out) / "profiles").string();

    // Keeps the order of tour::routes(), whatever order --routes names them in. Jobs hold pointers
    // into this vector, so it must not change once they are built.
    std::vector<tour::Route> routes;
    for (const tour::Route& r : tour::routes())
        if (only.empty() || std::find(only.begin(), only.end(), r.name) != only.end())
            routes.push_back(r);
    if (routes.empty())
        return usage("no such route");

    // Every route at every size in every language, each played in a process of its own (the
    // game keeps state for its process), `jobs` at a time; the results in the gallery's order.
    struct Job {
        tour::Setting setting;
        const tour::Route* route;
        std::string file;
        // -1 before a process exists, its id while it runs, 0 once its results have been
        // collected.
        pid_t pid = -1;
        std::vector<Shot> shots;
        // Stays empty when the route played without trouble; any text here makes the exit code 1.
        std::string error;
    };
    // Ordered by language, then size, then route, and that order is the index: with 10 routes and
    // 3 sizes, route 2 of the second language's second size is job 4 * 10 + 2 = 42. The report
    // loop relies on it.
    std::vector<Job> work;
    std::vector<std::string> tags;
    fs::create_directories(scratch, ec);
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
            tags.push_back(language + "_" + size);
            for (const tour::Route& route : routes) {
                Job job;
                job.setting = setting;
                job.route = &route;
                // Numbered by the job's place in the list, so processes running side by side never
                // write to the same file.
                job.file = scratch + "/job" + std::to_string(work.size()) + ".shots";
                work.push_back(job);
            }
        }
    }
    size_t started = 0, running = 0;
    // Collects one finished child, whichever ends first, and loads its shots into the job that
    // started it. Returns false when there was none to collect.
    auto reap = [&](bool block) {
        int status = 0;
        const pid_t pid = waitpid(-1, &status, block ? 0 : WNOHANG);
        if (pid <= 0)
            return false;
        for (Job& job : work) {
            if (job.pid != pid)
                continue;
            // Receives the error text the child stored in its file. That stays apart from a file
            // that cannot be read at all, for which a message is made up here from the wait
            // status.
            std::string said;
            if (!screenaudit::readShots(job.file, job.shots, said))
                job.error = job.route->name + ": " +
                            (WIFSIGNALED(status) ? "the game died of signal " + std::to_string(WTERMSIG(status))
                                                 : std::string("its shots could not be read"));
            else
                job.error = said;
            // The system may give the same id to a later child; clearing it keeps that child from
            // being matched to this job.
            job.pid = 0;
        }
        --running;
        return true;
    };
    // Starts jobs until the limit is reached, then waits for one to end before starting the next.
    // Once none are left to start, it waits for the rest.
    while (started < work.size() || running > 0) {
        if (started < work.size() && running < size_t(jobs)) {
            Job& job = work[started++];
            // A fork copies unwritten stdio buffers too, and the same text could then come out of
            // both processes.
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid == 0) {
                std::vector<Shot> shots;
                std::string error;
                // Runs in the child: the job and its shots are copies there, so the results reach
                // the parent through the file alone.
                tour::play(*job.route, job.setting, shots, error);
                // Ends the child at once, without the exit handlers and static destructors it
                // inherited from the parent.
                _exit(screenaudit::writeShots(job.file, shots, error) ? 0 : 1);
            }
            // No process was started, so running is not raised. The failure is noted for this
            // route and the others still get their turn.
            if (pid < 0) {
                job.error = job.route->name + ": cannot start a process";
                continue;
            }
            job.pid = pid;
            ++running;
            continue;
        }
        reap(true);
    }

    bool ok = true;
    screenaudit::Figures figures;
    std::ofstream report(fs::path(out) / "report.txt");
    // Reached when no child is left, so the output follows the gallery's order and not the order
    // in which routes finished.
    for (size_t t = 0; t < tags.size(); ++t) {
        const std::string& tag = tags[t];
        const fs::path folder = fs::path(out) / tag;
        fs::create_directories(folder, ec);
        std::vector<Taken> taken;
        for (size_t r = 0; r < routes.size(); ++r) {
            Job& job = work[t * routes.size() + r];
            // An error does not discard the job: shots taken before it are still checked and shown
            // below.
            if (!job.error.empty()) {
                std::fprintf(stderr, "screengallery: %s %s\n", tag.c_str(), job.error.c_str());
                report << tag << " route " << job.error << "\n";
                ok = false;
            }
            for (Shot& shot : job.shots) {
                if (verbose)
                    for (const screenaudit::Item& item : shot.items)
                        std::fprintf(stderr, "%s: %s [%.0f %.0f %.0f %.0f] in %s [%.0f %.0f %.0f %.0f] c=%.2f ink=%ld%s\n",
                                     shot.name.c_str(), item.label.c_str(), item.box.x0, item.box.y0, item.box.x1,
                                     item.box.y1, item.panelName.c_str(), item.panel.x0, item.panel.y0, item.panel.x1,
                                     item.panel.y1, item.contrast, item.inkPixels, item.behindPopup ? " behind" : "");
                Taken tk;
                // Checks and figures read the shot, so both must come before the next lines move
                // its pixels and items away.
                tk.findings = screenaudit::check(shot);
                screenaudit::addFigures(figures, shot);
                tk.shot = std::move(shot);
                taken.push_back(std::move(tk));
            }
            job.shots.clear();
        }
        for (size_t i = 0; i < taken.size(); ++i) {
            Taken& tk = taken[i];
            char name[128];
            // The number starts at 1 and is the one written under the picture on the sheet, so a
            // cell can be traced to its file.
            std::snprintf(name, sizeof name, "%02zu_%s.png", i + 1, tk.shot.name.c_str());
            cairo_surface_t* s = surfaceOf(tk.shot);
            cairo_surface_write_to_png(s, (folder / name).c_str());
            cairo_surface_destroy(s);
            for (const Finding& f : tk.findings) {
                report << tag << " " << tk.shot.name << ": " << screenaudit::faultName(f.fault) << ": " << f.what << "\n";
                ok = false;
            }
        }
        const std::string sheet = (fs::path(out) / ("sheet_" + tag + ".png")).string();
        if (!writeSheet(sheet, "Wumpet, " + tag + ": " + std::to_string(taken.size()) + " screens", taken)) {
            std::fprintf(stderr, "screengallery: cannot write %s\n", sheet.c_str());
            ok = false;
        }
        std::printf("%s: %zu screens\n", sheet.c_str(), taken.size());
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
