/*
 * Parses the quad table's text into rows of layouts and quads, and picks the layout and quads that
 * one resolution uses. loadSources finds and merges the files, load reads one, and parse goes
 * through it line by line, attaching each frame, font or quad line to the row opened last. Whether
 * the indices have gaps or repeats depends on the resolution, so quadsFor checks that on request
 * and parse does not. Faults go to fail with a file and line, and the statements after such a call
 * rely on it not returning.
 */
#include "QuadTable.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "BundleError.h"
#include "BundleWriter.h"

namespace bundle {

namespace {

// A '#' cuts the line wherever it stands, even inside a word: "3 eye#2 svg" gives just "3" and
// "eye". Without one, find returns npos and substr keeps the whole line.
std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

bool toInt(const std::string& s, int& out)
{
    // Nine characters at most keep the value within a 32-bit int (999999999 fits), so std::stoi
    // below cannot throw for range. On failure `out` stays as it was.
    if (s.empty() || s.size() > 9)
        return false;
    size_t i = s[0] == '-' ? 1 : 0;
    // A lone "-" has no digits, and std::stoi would throw on it.
    if (i == s.size())
        return false;
    for (size_t j = i; j < s.size(); ++j)
        if (s[j] < '0' || s[j] > '9')
            return false;
    out = std::stoi(s);
    return true;
}

bool toNumber(const std::string& s, double& out)
{
    char* end = nullptr;
    // strtod also accepts "inf" and "nan", hence the isfinite test, and stops at the first
    // character it can't use, hence the test that `end` reached the terminator. `out` is written
    // even when the result is false.
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && *end == 0 && std::isfinite(out);
}

// "WxH" with positive sides.
bool toSize(const std::string& s, int& w, int& h)
{
    const size_t x = s.find('x');
    return x != std::string::npos && toInt(s.substr(0, x), w) && toInt(s.substr(x + 1), h) && w > 0 && h > 0;
}

std::string replaceAll(std::string s, const std::string& what, const std::string& with)
{
    // The search goes on behind the inserted text, so a replacement that contains `what` is not
    // expanded again. `what` must not be empty, because an empty string is found at every
    // position.
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
    return s;
}

} // namespace

const RowLayout& RowArt::layoutFor(int resolution, const std::string& file) const
{
    // The first match in table order wins. A layout without resolutions matches every variant and
    // so hides the ones after it; the specific "for" frames have to come first. The returned
    // reference points into `layouts`.
    for (const RowLayout& l : layouts)
        if (l.resolutions.empty() || l.resolutions.count(resolution))
            return l;
    fail(file, line, "row " + std::to_string(id) + " " + name + " has no frame for resolution " +
                         std::to_string(resolution));
}

std::vector<const QuadDef*> RowArt::quadsFor(int resolution, const std::string& file) const
{
    // The map puts the quads in index order whatever their order in the table. The pointers lead
    // into `quads` and last only as long as that vector is unchanged.
    std::map<int, const QuadDef*> byIndex;
    for (const QuadDef& q : quads) {
        if (!q.only.empty() && !q.only.count(resolution))
            continue;
        // Two quads may share an index as long as their `only` sets don't meet; it is a repeat
        // only when both pass the filter for the same resolution.
        if (!byIndex.emplace(q.index, &q).second)
            fail(file, q.line, "row " + std::to_string(id) + ": quad " + std::to_string(q.index) + " named twice");
    }
    std::vector<const QuadDef*> out;
    for (const auto& entry : byIndex) {
        // out.size() is the next index due. With indices 0, 1, 3 it is 2 when 3 arrives, so quad 2
        // is reported missing before quad 3.
        if (entry.first != int(out.size()))
            fail(file, entry.second->line,
                 "row " + std::to_string(id) + ": quad " + std::to_string(out.size()) + " is missing before quad " +
                     std::to_string(entry.first));
        out.push_back(entry.second);
    }
    return out;
}

QuadTable QuadTable::load(const std::string& path)
{
    return parse(readWholeFile(path, "the quad table"), path);
}

QuadTable QuadTable::loadSources(const std::string& dataDir)
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    // The error_code forms don't throw for a missing path: the directory iterator is then at its
    // end at once, so either source may be absent.
    std::error_code ec;
    if (fs::exists(dataDir + "/quads.txt", ec))
        files.push_back(dataDir + "/quads.txt");
    std::vector<std::string> parts;
    for (const auto& entry : fs::directory_iterator(dataDir + "/quads", ec))
        if (entry.path().extension() == ".txt")
            parts.push_back(entry.path().string());
    // Directory order is unspecified; sorting makes the order of merging, and so the error
    // reported first, the same everywhere. quads.txt stays ahead of the parts.
    std::sort(parts.begin(), parts.end());
    files.insert(files.end(), parts.begin(), parts.end());
    if (files.empty())
        fail(dataDir + "/quads", 0, "no quad table (quads.txt or quads/*.txt)");
    QuadTable table;
    table.file_ = files.size() == 1 ? files[0] : dataDir + "/quads";
    for (const std::string& path : files) {
        QuadTable part = load(path);
        for (auto& entry : part.rows_) {
            // parse has already refused repeats within one file, so this finds rows shared between
            // files.
            const auto there = table.rows_.find(entry.first);
            if (there != table.rows_.end())
                fail(path, entry.second.line,
                     "row " + std::to_string(entry.first) + " is described twice (also " + there->second.file + ":" +
                         std::to_string(there->second.line) + ")");
            table.rows_.emplace(entry.first, std::move(entry.second));
        }
    }
    return table;
}

QuadTable QuadTable::parse(const std::string& text, const std::string& file)
{
    QuadTable table;
    table.file_ = file;
    // Points into table.rows_, whose nodes stay put when others are inserted. Null until the first
    // "row" line.
    RowArt* row = nullptr;
    std::istringstream in(text);
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        const std::vector<std::string> w = words(line);
        if (w.empty())
            continue;
        auto bad = [&](const std::string& why) { fail(file, lineNo, why); };
        // The raw line is kept, trailing comment included, so editing such a comment changes the
        // row's text. Blank and comment-only lines were skipped above and leave no trace.
        if (row && w[0] != "row")
            row->text += line + "\n";
        if (w[0] == "row") {
            int id = 0;
            if (w.size() != 3 || !toInt(w[1], id) || id < 0)
                bad("expected \"row ID NAME\"");
            // Must precede the [] below, which would quietly hand back the existing row.
            if (table.rows_.count(id))
                bad("row " + w[1] + " is described twice");
            row = &table.rows_[id];
            row->id = id;
            row->name = w[2];
            row->file = file;
            row->line = lineNo;
            row->text = line + "\n";
            continue;
        }
        if (!row)
            bad("a quad or frame line before the first \"row\"");
        if (w[0] == "frame") {
            // frame WxH [art FILE] [for RES...]
            RowLayout layout;
            layout.line = lineNo;
            if (w.size() < 2 || !toSize(w[1], layout.width, layout.height))
                bad("expected \"frame WxH [art FILE.svg] [for RES...]\"");
            for (size_t i = 2; i < w.size(); ++i) {
                if (w[i] == "art" && i + 1 < w.size()) {
                    layout.art = w[++i];
                } else if (w[i] == "for") {
                    int r = 0;
                    // Takes numbers up to the first word that isn't one: "for 1 2 art a.svg"
                    // collects 1 and 2 and leaves "art" to the outer loop.
                    while (i + 1 < w.size() && toInt(w[i + 1], r)) {
                        layout.resolutions.insert(r);
                        ++i;
                    }
                    if (layout.resolutions.empty())
                        bad("\"for\" needs resolutions");
                } else {
                    bad("unexpected \"" + w[i] + "\" in a frame line");
                }
            }
            row->layouts.push_back(layout);
            continue;
        }
        if (w[0] == "font") {
            if (w.size() != 2 || (w[1] != "big" && w[1] != "small" && w[1] != "numbers"))
                bad("expected \"font big|small|numbers\"");
            row->fontStyle = w[1];
            continue;
        }
        // INDEX[-LAST] NAME svg|draw SOURCE [key=value...] [only RES...] [box X,Y,WxH] [keep]
        int first = 0, last = 0;
        // "4-6" gives first 4 and last 6. In "-1" the dash is at 0, so the part before it is empty
        // and fails toInt: a negative index never gets through.
        const size_t dash = w[0].find('-');
        if (dash == std::string::npos ? !toInt(w[0], first) : !(toInt(w[0].substr(0, dash), first) &&
                                                                  toInt(w[0].substr(dash + 1), last)))
            bad("expected a quad index or range, \"row\", \"frame\" or \"font\"");
        if (dash == std::string::npos)
            last = first;
        if (first < 0 || last < first)
            bad("bad quad range " + w[0]);
        if (w.size() < 4 || (w[2] != "svg" && w[2] != "draw"))
            bad("expected \"INDEX NAME svg|draw SOURCE ...\"");
        QuadDef def;
        def.name = w[1];
        def.kind = w[2] == "svg" ? QuadDef::SVG : QuadDef::DRAW;
        def.source = w[3];
        def.line = lineNo;
        def.n = last - first + 1;
        for (size_t i = 4; i < w.size(); ++i) {
            if (w[i] == "only") {
                int r = 0;
                while (i + 1 < w.size() && toInt(w[i + 1], r)) {
                    def.only.insert(r);
                    ++i;
                }
                if (def.only.empty())
                    bad("\"only\" needs resolutions");
            } else if (w[i] == "keep") {
                def.trim = false;
            } else if (w[i] == "box" && i + 1 < w.size()) {
                const std::string b = w[++i];
                // For "1.5,2,10x12", c1 is 3, c2 is 5, and the size part "10x12" has its x at 2.
                // The npos tests come first in the condition below, so the pieces are cut only at
                // positions that exist.
                const size_t c1 = b.find(','), c2 = c1 == std::string::npos ? c1 : b.find(',', c1 + 1);
                const std::string size = c2 == std::string::npos ? "" : b.substr(c2 + 1);
                const size_t x = size.find('x');
                if (c2 == std::string::npos || x == std::string::npos || !toNumber(b.substr(0, c1), def.boxX) ||
                    !toNumber(b.substr(c1 + 1, c2 - c1 - 1), def.boxY) || !toNumber(size.substr(0, x), def.boxW) ||
                    !toNumber(size.substr(x + 1), def.boxH) || def.boxW <= 0 || def.boxH <= 0)
                    bad("expected \"box X,Y,WxH\"");
                def.hasBox = true;
                def.trim = false;
            } else if (w[i].find('=') != std::string::npos && w[i].find('=') > 0) {
                // The first '=' splits, so a value may be empty or hold further ones; a repeated
                // key keeps its last value.
                const size_t eq = w[i].find('=');
                def.params[w[i].substr(0, eq)] = w[i].substr(eq + 1);
            } else {
                bad("unexpected \"" + w[i] + "\"");
            }
        }
        // "4-6 eye svg eye{i}_{n}" becomes quads 4, 5 and 6 with sources eye0_4, eye1_5 and
        // eye2_6. {n} stands for the quad's index, not for the field n, which is 3 in all of them.
        for (int index = first; index <= last; ++index) {
            QuadDef q = def;
            q.index = index;
            q.k = index - first;
            q.source = replaceAll(replaceAll(def.source, "{i}", std::to_string(q.k)), "{n}", std::to_string(index));
            row->quads.push_back(q);
        }
    }
    // Checked after the last line because a row's frame or font line may follow its quads.
    for (const auto& entry : table.rows_) {
        const RowArt& r = entry.second;
        if (r.layouts.empty() && !r.isFont())
            fail(file, r.line, "row " + std::to_string(r.id) + " " + r.name + " has no frame line");
        if (r.isFont() && !r.quads.empty())
            fail(file, r.quads.front().line, "a font row takes its glyphs from its characters, not from quad lines");
    }
    return table;
}

const RowArt* QuadTable::row(int id) const
{
    auto it = rows_.find(id);
    return it == rows_.end() ? nullptr : &it->second;
}

} // namespace bundle
