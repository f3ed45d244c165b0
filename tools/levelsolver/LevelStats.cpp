/*
 * Gathers figures for each map of a folder and writes them as a CSV table and a text summary. The
 * maps are first checked, reduced to pieces and compared with each other by layout; then forked
 * workers run the solver on the levels and hand their measures back through temporary files, one
 * line per level. When only some levels are asked for, the other measures are parsed back from the
 * earlier table, so the code that writes cells and the code that reads them must agree on column
 * order and wording. The rows stay sorted by pack and level from the folder scan on, and the merge
 * and the rank correlations depend on that order.
 */
#include "LevelStats.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "framework/ProblemReport.h"
#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "scene/MapCheck.h"
#include "scene/MapLayout.h"
#include "scene/MapLint.h"

namespace fs = std::filesystem;

namespace levelsolver {
namespace {

// A layout element: its kind and place in map units.
struct Piece {
    std::string kind;
    double x, y;
};

// One line of the table, filled in stages: place and file by the folder scan, pieces and the three
// lists by readMap, nearest and distance once all maps are read, and measure last. Only measure
// can come from an earlier table; the other fields are worked out again in each run.
struct LevelRow {
    int pack = 0, level = 0; // from 1
    std::string file;
    std::vector<Piece> pieces;
    // Entries read "kind/what it meets", such as "grab/hint button". They are joined with ";" in
    // the table, and the summary only asks whether a list is empty.
    std::vector<std::string> underHud, offScreen, sameSpot;
    int solutionActions = -1; // -1: no solution
    LevelMeasure measure;
    // The other level's label, with " mirrored" after it when the flipped layout was nearer. The
    // summary cuts at the first space to get the label back, so the label has to come first.
    std::string nearest;
    double distance = 0;

    // This text is the key that joins everything: the table's first cell, the map of kept
    // measures, the `only` list and the argument given to measure().
    std::string label() const { return std::to_string(pack) + ":" + std::to_string(level); }
};

// A missing attribute comes back as an empty string, which atof then reads as 0. Callers that must
// tell "missing" from 0 test for empty first, as pieces() does with x.
std::string attribute(XMLNode* node, const char* name)
{
    YString* value = node->stringAttr(YString::createWithAscii(name, -1));
    return value ? value->asUtf8() : std::string();
}

// What a map holds where, for the distance between layouts: every object with a place but the
// tutorial's texts and pictures. Hooks are told apart by what they do, spikes and bouncers by size.
std::vector<Piece> pieces(XMLNode* root)
{
    std::vector<Piece> out;
    MapLayout::eachObject(root, [&out](XMLNode* node) {
        std::string kind = node->name->asUtf8();
        if (attribute(node, "x").empty() || kind.rfind("tutorial", 0) == 0)
            return;
        if (kind == "grab") {
            // The kind is compared as plain text, so whatever is put in here separates elements in
            // layoutDistance. A grab with radius -1 and moveLength 80 becomes "rope hook, moving"
            // and can only match another of that kind; one with no radius reads as 0 and counts as
            // a reaching hook.
            kind = std::atof(attribute(node, "radius").c_str()) == -1 ? "rope hook" : "reaching hook";
            if (std::atof(attribute(node, "moveLength").c_str()) > 0)
                kind += ", moving";
        } else if (kind.rfind("spike", 0) == 0 || kind.rfind("bouncer", 0) == 0) {
            kind += " size " + attribute(node, "size");
        }
        out.push_back({kind, std::atof(attribute(node, "x").c_str()), std::atof(attribute(node, "y").c_str())});
    });
    return out;
}

// An element with no counterpart of its kind in the other map costs this much (map units).
constexpr double UNMATCHED = 100;
// Mirroring maps x to MAP_WIDTH - x, so an element at 100 lands on 220 and one at 160 stays where
// it is.
constexpr double MAP_WIDTH = 320;

// The mean, over the elements of both maps, of the way to the nearest element of the same kind
// in the other map (at most UNMATCHED); the other map taken as it is or mirrored left to right,
// whichever is nearer. 0 for the same layout.
double layoutDistance(const std::vector<Piece>& a, const std::vector<Piece>& b, bool& mirrored)
{
    // Sums the way from each element of `from` to its nearest like in `to`. Several elements may
    // share one counterpart, which is why the caller adds both directions: three hooks against one
    // hook are not close merely because the one finds a match. Starting at UNMATCHED also caps
    // pieces that have a counterpart further away than that.
    const auto oneWay = [](const std::vector<Piece>& from, const std::vector<Piece>& to, bool flip) {
        double sum = 0;
        for (const Piece& p : from) {
            double best = UNMATCHED;
            for (const Piece& q : to)
                if (q.kind == p.kind)
                    best = std::min(best, std::hypot(p.x - (flip ? MAP_WIDTH - q.x : q.x), p.y - q.y));
            sum += best;
        }
        return sum;
    };
    // The max keeps two empty maps from dividing by zero; their distance is 0. As an example, one
    // hook at x 100 against one at x 220 on the same height is 120 apart, capped to 100 each way,
    // so plain is 200 / 2 = 100. Flipped, 220 becomes 100, so the result is 0 with mirrored set.
    const double n = double(std::max<size_t>(1, a.size() + b.size()));
    const double plain = (oneWay(a, b, false) + oneWay(b, a, false)) / n;
    const double flipped = (oneWay(a, b, true) + oneWay(b, a, true)) / n;
    // Strictly less, so a layout that is as near plain as flipped is not called mirrored.
    mirrored = flipped < plain;
    return std::min(plain, flipped);
}

// Actions of a recorded solution: its touches that begin (kind 0).
int solutionActions(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return -1;
    int actions = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("positions", 0) == 0)
            break;
        double time = 0, x = 0, y = 0;
        int finger = 0, kind = -1;
        // Lines that do not hold five numbers in this form are passed over rather than refused. A
        // file that opens but has no such touch therefore gives 0, while one that cannot be opened
        // gives -1.
        if (std::sscanf(line.c_str(), "%lf %d %d %lf %lf", &time, &finger, &kind, &x, &y) == 5 && kind == 0)
            actions++;
    }
    return actions;
}

// The map read and checked as the linter does; false, its lines on stderr, when it fails.
bool readMap(const std::string& path, LevelRow& row)
{
    const MapCheck::Result verdict = MapLint::checkFile(path);
    if (!verdict.ok()) {
        for (const MapCheck::Problem& p : verdict.problems)
            std::fprintf(stderr, "%s\n", MapCheck::describe(path, p).c_str());
        return false;
    }
    std::string bytes, why;
    MapLint::readFile(path, bytes, why);
    {
        ProblemCollector quiet;
        XMLDocument* parsed = nullptr;
        // The check above is used for its verdict only; this second pass over the same bytes is
        // there to get the parsed tree, which the piece list and the layout check both walk.
        MapCheck::checkData(YData::dataWithBytes(bytes.data(), int(bytes.size())), &parsed);
        if (parsed && parsed->root) {
            row.pieces = pieces(parsed->root);
            for (const MapCheck::Problem& p : MapLayout::check(parsed->root)) {
                // "\"grab\" at 30,100 lies under the hint button at …": the kind and what it meets.
                const std::string& r = p.reason;
                // These cuts depend on the exact wording of the reasons from MapLayout::check.
                // Quotes at 0 and 5 in "\"grab\" at …" give substr(1, 4), and 16, 23 and 6 below
                // are the lengths of the phrases searched for. Changing a phrase there means
                // changing both the text and its length here; a reason that matches none of the
                // three is left out of the row.
                const std::string kind = r.substr(1, r.find('"', 1) - 1);
                if (size_t at = r.find(" lies under the "); at != std::string::npos)
                    row.underHud.push_back(kind + "/" + r.substr(at + 16, r.find(" at ", at + 16) - at - 16));
                else if (size_t off = r.find(" runs off the screen's "); off != std::string::npos)
                    row.offScreen.push_back(kind + "/" + r.substr(off + 23, r.find(' ', off + 23) - off - 23));
                else if (size_t same = r.find(" the \""); same != std::string::npos)
                    row.sameSpot.push_back(kind + "/" + r.substr(same + 6, r.find('"', same + 6) - same - 6));
            }
        }
    }
    // Drained once per map so that pooled objects do not pile up over the whole folder. It has to
    // come after the block above, which still uses the tree; the row holds only std::string copies
    // and numbers by now.
    YAutoReleasePool::instance()->performAutorelease();
    return true;
}

// Three numbers with the two flags as 0 or 1, so found after 240 levels played is "1 0 240".
// readTally takes them in the same order.
std::string tallyText(const SearchTally& t)
{
    return std::to_string(t.found) + " " + std::to_string(t.outOfBudget) + " " + std::to_string(t.nodes);
}

bool readTally(std::istream& in, SearchTally& t)
{
    int found = 0, out = 0;
    in >> found >> out >> t.nodes;
    t.found = found;
    t.outOfBudget = out;
    return bool(in);
}

// A level's measure as one line for the workers' files, and back.
std::string measureText(const LevelMeasure& m)
{
    // Numbers are parted by spaces and names by tabs, so a kind or the stuck text may contain
    // spaces. One kind "rope" that failed after 55 levels gives, for instance, "1 1 0 240 0 1 2000
    // 1\trope\t0 0 55\t1\t\n"; the 1 before the first tab is the count of kinds, which tells
    // readMeasure when to stop.
    std::string text = std::to_string(m.idleStars) + " " + tallyText(m.effort) + " " + tallyText(m.oneAction) + " " +
                       std::to_string(m.without.size());
    for (const auto& [kind, t] : m.without)
        text += "\t" + kind + "\t" + tallyText(t);
    return text + "\t" + std::to_string(m.stuckMeasured) + "\t" + m.stuck + "\n";
}

// Empty text fails at the first number, and that is how measureAll notices a level whose worker
// left no result. Kinds are appended to m.without, so m has to start out fresh.
bool readMeasure(const std::string& text, LevelMeasure& m)
{
    std::istringstream in(text);
    size_t kinds = 0;
    in >> m.idleStars;
    if (!readTally(in, m.effort) || !readTally(in, m.oneAction) || !(in >> kinds))
        return false;
    for (size_t i = 0; i < kinds; i++) {
        std::string kind;
        SearchTally t;
        in.ignore(1); // the tab
        if (!std::getline(in, kind, '\t') || !readTally(in, t))
            return false;
        m.without.emplace_back(kind, t);
    }
    int stuckMeasured = 0;
    in.ignore(1);
    if (!(in >> stuckMeasured))
        return false;
    m.stuckMeasured = stuckMeasured;
    // Skips the last tab; the rest of the line is the stuck text. It may be empty, which together
    // with stuckMeasured means the level was checked and is not stuck, so the getline's result is
    // not tested.
    in.ignore(1);
    std::getline(in, m.stuck);
    return true;
}

// The words stuckText writes and readTable takes apart. Changing either one makes the tables
// already on disk read differently.
constexpr const char* NOT_MEASURED = "-";
constexpr const char* STUCK_AFTER = "after ";

// A search's answer as the table says it (see effortText, yesNo and the without column).
SearchTally tallyFromTable(const std::string& text)
{
    SearchTally t;
    // Only the start is compared, because the effort and one-action cells say "over 2000" while
    // the can_do_without cells say just "over". "240" becomes found with 240 nodes; "no" and
    // "none" leave the tally at its defaults. Nodes are not restored for the other answers, and
    // neither csv nor summary reads them there.
    if (text.rfind("over", 0) == 0) {
        t.outOfBudget = true;
    } else if (text == "yes" || text == "won") {
        t.found = true;
    } else if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        t.found = true;
        t.nodes = std::stoi(text);
    }
    return t;
}

// There is no quoting: each separator ends a cell. Empty text gives no parts at all, so an empty
// can_do_without cell yields no kinds.
std::vector<std::string> split(const std::string& text, char at)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, at))
        parts.push_back(part);
    // getline does not report an empty part after the last separator. Without this, "a,b," would
    // give two cells instead of three, and a row ending in an empty column would fail readTable's
    // count.
    if (!text.empty() && text.back() == at)
        parts.push_back("");
    return parts;
}

// The measures of the table in `outDir`, by level, when it was made with the seed and budget of
// `options`; false, said on stderr, when it is missing, unreadable or was made otherwise.
bool readTable(const std::string& outDir, const SearchOptions& options, std::map<std::string, LevelMeasure>& out)
{
    std::ifstream summaryFile(outDir + "/levelstats.txt"), table(outDir + "/levelstats.csv");
    std::string first;
    std::getline(summaryFile, first);
    // This must stay word for word what summary() writes in its first line, as the match is on
    // text. Seed 7 and budget 2000 look for "solver seed 7, budget 2000 levels played per
    // search."; the full stop is dropped again for the message below.
    const std::string made = "solver seed " + std::to_string(options.seed) + ", budget " +
                             std::to_string(options.maxNodes) + " levels played per search.";
    if (!table || first.find(made) == std::string::npos) {
        std::fprintf(stderr, "levelsolver: %s/levelstats.csv and .txt are not a table made with %s: measure every level\n",
                     outDir.c_str(), made.substr(0, made.size() - 1).c_str());
        return false;
    }
    std::string line;
    std::getline(table, line); // the heading
    // A table made before the stuck check has its eleven columns without "stuck".
    const size_t columns = split(line, ',').size() == 12 ? 12 : 11;
    while (std::getline(table, line)) {
        const std::vector<std::string> cells = split(line, ',');
        if (cells.size() != columns) {
            std::fprintf(stderr, "levelsolver: %s/levelstats.csv: a line of %zu cells: %s\n", outDir.c_str(),
                         cells.size(), line.c_str());
            return false;
        }
        // Only the columns that come from playing are taken. Solution actions, nearest, distance
        // and the three layout lists are skipped because writeLevelStats has already worked them
        // out anew for all rows.
        LevelMeasure m;
        m.idleStars = std::atoi(cells[3].c_str());
        m.effort = tallyFromTable(cells[2]);
        m.oneAction = tallyFromTable(cells[4]);
        for (const std::string& kind : split(cells[5], ';')) {
            // Split at the last colon, so a colon inside the kind would stay with the kind.
            const size_t colon = kind.rfind(':');
            if (colon != std::string::npos)
                m.without.emplace_back(kind.substr(0, colon), tallyFromTable(kind.substr(colon + 1)));
        }
        // For an eleven-column table stuckMeasured is left unset, which stuckText writes out as
        // "-". A later merge reads that "-" back the same way, so the row stays marked as
        // unchecked until its level is measured again.
        if (columns == 12 && cells[11] != NOT_MEASURED) {
            m.stuckMeasured = true;
            if (cells[11] != "no")
                m.stuck = cells[11].substr(std::string(STUCK_AFTER).size());
        }
        out[cells[0]] = m;
    }
    return true;
}

// Whether the row is one of `only` ("P" or "P:L").
bool chosen(const LevelRow& row, const std::vector<std::string>& only)
{
    // Whole texts are compared, so "1" picks all of pack 1 but not pack 10 or 11.
    for (const std::string& o : only)
        if (o == std::to_string(row.pack) || o == row.label())
            return true;
    return false;
}

// Measures the rows in `jobs` forked processes, each every jobs-th level; false when one could
// not be played.
bool measureAll(const std::string& data, std::vector<LevelRow>& rows, const SearchOptions& options)
{
    char name[] = "/tmp/levelstats.XXXXXX";
    const char* dir = mkdtemp(name);
    if (!dir)
        return false;
    const auto resultFile = [&](size_t k) { return std::string(dir) + "/" + std::to_string(k) + ".txt"; };
    SearchOptions each = options;
    each.jobs = 1; // the levels are shared out, not the tries
    std::vector<pid_t> workers;
    // Buffered output would be copied into each child by fork and could then be written more than
    // once.
    std::fflush(nullptr);
    for (int w = 0; w < options.jobs && size_t(w) < rows.size(); w++) {
        const pid_t pid = fork();
        if (pid < 0)
            break;
        if (pid == 0) {
            // With 3 jobs and 8 rows, worker 0 takes rows 0, 3 and 6, worker 1 takes 1, 4 and 7,
            // and worker 2 takes 2 and 5. A child's changes to `rows` are not seen by the parent,
            // hence the files. They are named by row index, so the outcome does not depend on
            // which worker ends first.
            for (size_t k = size_t(w); k < rows.size(); k += size_t(options.jobs)) {
                LevelMeasure m;
                if (measure(data, rows[k].label(), each, m) != 0)
                    _exit(2);
                // The stream is a temporary that is closed at the end of this statement. That
                // matters because _exit below runs no destructors and flushes nothing.
                std::ofstream(resultFile(k)) << measureText(m);
            }
            _exit(0);
        }
        workers.push_back(pid);
    }
    // If no child could be started the run has failed. If only some could, the rows of the missing
    // ones have no file and are reported in the reading loop below.
    bool ok = !workers.empty();
    for (pid_t pid : workers) {
        int status = 0;
        // Waits for each child even after one has failed: the files must be complete before they
        // are read and the folder removed, and no child is left unreaped.
        waitpid(pid, &status, 0);
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    for (size_t k = 0; k < rows.size(); k++) {
        std::ifstream in(resultFile(k));
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!readMeasure(text, rows[k].measure)) {
            std::fprintf(stderr, "levelsolver: %s was not measured\n", rows[k].label().c_str());
            ok = false;
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return ok;
}

std::string joined(const std::vector<std::string>& parts, const char* between)
{
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : between) + p;
    return out;
}

// A search's answer for the table: the levels played to the stars, "over N" when the budget
// ran out first, "none" when the search ended without them.
std::string effortText(const SearchTally& t, int budget)
{
    if (t.found)
        return std::to_string(t.nodes);
    return t.outOfBudget ? "over " + std::to_string(budget) : "none";
}

// The stuck column: "after" the try's actions, "no", or NOT_MEASURED for a row kept from a table
// made before the check.
std::string stuckText(const LevelMeasure& m)
{
    if (!m.stuckMeasured)
        return NOT_MEASURED;
    return m.stuck.empty() ? "no" : STUCK_AFTER + m.stuck;
}

// Unlike effortText this drops the node count of a success, so a one-action tally read back from
// the table has only its flags.
std::string yesNo(const SearchTally& t, int budget)
{
    return t.found ? "yes" : t.outOfBudget ? "over " + std::to_string(budget) : "no";
}

// Ranks from 1, ties sharing their mean rank.
std::vector<double> ranks(const std::vector<double>& v)
{
    std::vector<size_t> order(v.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return v[a] < v[b]; });
    std::vector<double> r(v.size());
    for (size_t i = 0; i < order.size();) {
        size_t j = i;
        while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]])
            j++;
        // Equal values fill the sorted places i to j, and each gets the mean of those places
        // counted from 1. For {5, 3, 5} the 3 gets rank 1 and both fives get (1 + 2) / 2 + 1 =
        // 2.5.
        for (size_t k = i; k <= j; k++)
            r[order[k]] = (double(i) + double(j)) / 2 + 1;
        i = j + 1;
    }
    return r;
}

// Spearman's rank correlation of v with its order (1, 2, 3 …).
double rankCorrelation(const std::vector<double>& v)
{
    std::vector<double> place(v.size());
    std::iota(place.begin(), place.end(), 1.0);
    const std::vector<double> a = ranks(place), b = ranks(v);
    const double n = double(v.size());
    const double ma = std::accumulate(a.begin(), a.end(), 0.0) / n, mb = std::accumulate(b.begin(), b.end(), 0.0) / n;
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < v.size(); i++) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    // The spread is zero when there are fewer than two values or all are equal; 0 is returned then
    // instead of dividing by it. For {10, 20, 15} the ranks are 1, 3, 2 against 1, 2, 3, giving 1
    // / sqrt(2 * 2) = 0.5.
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0.0;
}

// Takes its argument by value because it sorts it; the caller still needs the efforts in level
// order for the correlation.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string fixed(double v, int places)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", places, v);
    return text;
}

// readTable picks cells by position, so a column added, moved or renamed here has to be matched
// there. The kinds are joined with ";" because a comma would start a new cell.
std::string csv(const std::vector<LevelRow>& rows, int budget)
{
    std::string out = "level,solution_actions,effort,idle_stars_10s,one_action_3_stars,can_do_without,nearest,"
                      "layout_distance,under_hud,off_screen,same_spot,stuck\n";
    for (const LevelRow& r : rows) {
        std::vector<std::string> without;
        for (const auto& [kind, t] : r.measure.without)
            without.push_back(kind + ":" + (t.found ? "won" : t.outOfBudget ? "over" : "no"));
        out += r.label() + "," + std::to_string(r.solutionActions) + "," + effortText(r.measure.effort, budget) + "," +
               std::to_string(r.measure.idleStars) + "," + yesNo(r.measure.oneAction, budget) + "," +
               joined(without, ";") + "," + r.nearest + "," + fixed(r.distance, 1) + "," + joined(r.underHud, ";") +
               "," + joined(r.offScreen, ";") + "," + joined(r.sameSpot, ";") + "," + stuckText(r.measure) + "\n";
    }
    return out;
}

std::string summary(const std::vector<LevelRow>& rows, const SearchOptions& options)
{
    const int budget = options.maxNodes;
    std::ostringstream out;
    out << "Level statistics of " << rows.size() << " levels: solver seed " << options.seed << ", budget " << budget
        << " levels played per search.\n";
    std::vector<std::string> oneAction, oneActionOpen, freeStars, decorations, overBudget, stuck, unchecked;
    int stars = 0;
    // Filled from rows in level order and walked in pack order, so each list's position stands for
    // the level number and, later, the medians' position for the pack number.
    std::map<int, std::vector<double>> efforts;
    for (const LevelRow& r : rows) {
        const LevelMeasure& m = r.measure;
        if (m.oneAction.found)
            oneAction.push_back(r.label());
        else if (m.oneAction.outOfBudget)
            oneActionOpen.push_back(r.label());
        if (m.idleStars > 0) {
            freeStars.push_back(r.label() + " (" + std::to_string(m.idleStars) + ")");
            stars += m.idleStars;
        }
        // "rope" is not counted as a gadget here, though the table's can_do_without column still
        // lists it.
        for (const auto& [kind, t] : m.without)
            if (t.found && kind != "rope")
                decorations.push_back(r.label() + " " + kind);
        if (!m.effort.found)
            overBudget.push_back(r.label());
        if (!m.stuckMeasured)
            unchecked.push_back(r.label());
        else if (!m.stuck.empty())
            stuck.push_back(r.label());
        // A search that ran out counts above every found effort.
        efforts[r.pack].push_back(m.effort.found ? double(m.effort.nodes) : double(budget + 1));
    }
    out << "\nWon with 3 stars by one action: " << oneAction.size() << " levels: " << joined(oneAction, " ") << "\n";
    if (!oneActionOpen.empty())
        out << "Undecided within the budget: " << joined(oneActionOpen, " ") << "\n";
    out << "Stars collected with no touch in the first 10 s: " << stars << " in " << freeStars.size()
        << " levels: " << joined(freeStars, " ") << "\n";
    out << "Gadgets a 3-star win does without (their touches forbidden): " << decorations.size() << ": "
        << joined(decorations, ", ") << "\n";
    out << "No 3-star feed within the budget: " << overBudget.size() << " levels: " << joined(overBudget, " ") << "\n";
    out << "Stuck (a try of the search leaves the level undecided a minute after its last action, with "
           "nothing left to touch that changes it): "
        << stuck.size() << " levels: " << joined(stuck, " ") << "\n";
    if (!unchecked.empty())
        out << "Not checked for being stuck (rows from a table made before the check): " << unchecked.size()
            << " levels\n";

    // The closest pairs, each once.
    std::vector<std::pair<double, std::string>> pairs;
    std::set<std::pair<std::string, std::string>> seen;
    for (const LevelRow& r : rows) {
        // Two levels that are each other's nearest would appear twice. Ordering the two labels
        // makes one key of both, so 1:2 ~ 3:4 is kept from the first row and the row of 3:4 adds
        // nothing.
        const std::string other = r.nearest.substr(0, r.nearest.find(' '));
        if (seen.insert({std::min(other, r.label()), std::max(other, r.label())}).second)
            pairs.push_back({r.distance, r.label() + " ~ " + r.nearest});
    }
    std::stable_sort(pairs.begin(), pairs.end());
    out << "\nClosest layouts (mean distance in map units between elements of a kind, mirrored alike):\n";
    for (size_t i = 0; i < pairs.size() && i < 10; i++)
        out << "  " << fixed(pairs[i].first, 1) << "  " << pairs[i].second << "\n";

    int under = 0, off = 0, same = 0;
    for (const LevelRow& r : rows) {
        under += !r.underHud.empty();
        off += !r.offScreen.empty();
        same += !r.sameSpot.empty();
    }
    out << "\nLevels with an element under a head-up button: " << under << "; partly off the screen: " << off
        << "; with collectables on one spot: " << same << "\n";

    out << "\nSolver effort per pack (a search over budget counts as " << budget + 1
        << "): median, and the rank correlation of effort with level number\n";
    std::vector<double> medians;
    for (const auto& [pack, e] : efforts) {
        medians.push_back(median(e));
        out << "  pack " << pack << ": median " << fixed(median(e), 0) << ", correlation " << fixed(rankCorrelation(e), 2)
            << "\n";
    }
    out << "Rank correlation of the packs' medians with pack number: " << fixed(rankCorrelation(medians), 2) << "\n";
    return out.str();
}

} // namespace

int writeLevelStats(const std::string& data, const std::string& mapsDir, const std::string& outDir,
                    const SearchOptions& options, const std::vector<std::string>& only)
{
    static const std::regex MAP_NAME("([0-9]+)_([0-9][0-9])\\.xml");
    std::vector<LevelRow> rows;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(mapsDir, ec)) {
        const std::string name = entry.path().filename().string();
        std::smatch m;
        if (!std::regex_match(name, m, MAP_NAME))
            continue;
        LevelRow row;
        // Packs count from 0 in file names and from 1 everywhere else, while levels count from 1
        // in both: 0_07.xml is level 1:7. The hint's path below takes the 1 off again.
        row.pack = std::stoi(m[1]) + 1;
        row.level = std::stoi(m[2]);
        row.file = entry.path().string();
        rows.push_back(row);
    }
    if (ec || rows.empty()) {
        std::fprintf(stderr, "levelsolver: no maps in %s\n", mapsDir.c_str());
        return 2;
    }
    // A directory is listed in no particular order. Sorting makes the files repeatable, and the
    // merge and the correlations rely on it.
    std::sort(rows.begin(), rows.end(),
              [](const LevelRow& a, const LevelRow& b) { return std::tie(a.pack, a.level) < std::tie(b.pack, b.level); });
    bool refused = false;
    for (LevelRow& row : rows) {
        // readMap stands first so that it runs for each map; one run then prints the problems of
        // all maps, not just of the first bad one.
        refused = !readMap(row.file, row) || refused;
        char hint[32];
        std::snprintf(hint, sizeof hint, "/hints/%d_%02d.txt", row.pack - 1, row.level);
        row.solutionActions = solutionActions(mapsDir + hint);
    }
    if (refused)
        return 2;
    for (LevelRow& row : rows) {
        // More than any real distance, since a mean of ways capped at UNMATCHED cannot pass 100.
        // Ties go to the earlier level because only a smaller distance replaces the one held. With
        // a single map in the folder, this value and an empty nearest remain.
        row.distance = 1e9;
        for (const LevelRow& other : rows) {
            if (&other == &row)
                continue;
            bool mirrored = false;
            const double d = layoutDistance(row.pieces, other.pieces, mirrored);
            if (d < row.distance) {
                row.distance = d;
                row.nearest = other.label() + (mirrored ? " mirrored" : "");
            }
        }
    }
    if (only.empty()) {
        if (!measureAll(data, rows, options))
            return 2;
    } else {
        std::map<std::string, LevelMeasure> kept;
        if (!readTable(outDir, options, kept))
            return 2;
        std::vector<LevelRow> measured;
        for (const LevelRow& row : rows)
            if (chosen(row, only))
                measured.push_back(row);
            else if (!kept.count(row.label())) {
                std::fprintf(stderr, "levelsolver: %s is not in the table: measure it too\n", row.label().c_str());
                return 2;
            }
        // An entry that picks no level is refused before anything is played. It also ensures that
        // `measured` is not empty, which measureAll would report as a failure.
        for (const std::string& o : only)
            if (std::none_of(rows.begin(), rows.end(), [&](const LevelRow& r) { return chosen(r, {o}); })) {
                std::fprintf(stderr, "levelsolver: no level %s in %s\n", o.c_str(), mapsDir.c_str());
                return 2;
            }
        if (!measureAll(data, measured, options))
            return 2;
        // `measured` was filled from rows in this same order with the same test, so counting up
        // pairs each result with its own row.
        size_t next = 0;
        for (LevelRow& row : rows)
            row.measure = chosen(row, only) ? measured[next++].measure : kept[row.label()];
    }
    // The earlier table has been read in full by now, so writing over it in the same folder loses
    // nothing the merge needs.
    if (!writeText(outDir + "/levelstats.csv", csv(rows, options.maxNodes)) ||
        !writeText(outDir + "/levelstats.txt", summary(rows, options)))
        return 2;
    return 0;
}

} // namespace levelsolver
