/*
 * Checks the level maps and turns them, with their two lists and the recorded solutions, into one
 * job of the bundle. The work starts in planMaps: loadMaps reads, sorts and lints the XML files,
 * then compares what mapKinds finds in each with its line from readLevelLines, and packHints folds
 * the solution texts into one binary string. All of this runs while the plan is made, so a fault
 * throws before the job exists, and the job works only from data held in memory. Map files count
 * packs from 0 and the lines of levels.txt from 1, so pack - 1 joins the two.
 */
#include "Maps.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "BundleError.h"
#include "platform/storage/AtomicFile.h"
#include "play/HintsFile.h"
#include "play/HintsText.h"
#include "TextureWriters.h"
#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "scene/MapCheck.h"
#include "scene/MapLint.h"

namespace fs = std::filesystem;

namespace bundle {
namespace {

// An absent attribute and one that yields no string both read as "", so a caller that cares about
// presence itself asks has() instead.
std::string text(XMLNode* node, const char* name)
{
    YString* key = YString::createWithAscii(name, -1);
    if (!node->hasAttr(key))
        return "";
    YString* value = node->stringAttr(key);
    return value ? value->asUtf8() : "";
}

// Presence alone counts: followTheCandy marks a flying support whatever its value is.
bool has(XMLNode* node, const char* name)
{
    return node->hasAttr(YString::createWithAscii(name, -1));
}

// A missing or wordy attribute becomes 0 through atof, which is why the callers test for > 0: an
// attribute that is not there reads as switched off.
double number(XMLNode* node, const char* name)
{
    return std::atof(text(node, name).c_str());
}

// Adds the kinds one object stands for, in the words levels.txt uses. An object may add none, one
// or several: a candy that is driven and has a lasso adds both "wings" and "lasso". The set
// swallows duplicates, so ten stars still give one "star".
void addKinds(XMLNode* object, std::set<std::string>& kinds)
{
    const std::string tag = object->name ? object->name->asUtf8() : "";
    // Tags whose name alone settles the kind. The key must match the tag exactly, capitals
    // included, and the value must be spelt as levels.txt spells it, since loadMaps compares the
    // two as plain strings.
    static const std::map<std::string, std::string> PLAIN = {
        {"star", "star"},         {"bubble", "bubble"},           {"snowflake", "snowflake"},
        {"pump", "pump"},         {"pauseSwitcher", "pauseswitch"}, {"bomb", "bomb"},
        {"axe", "axe"},           {"rocket", "rocket"},           {"sock", "sock"},
        {"shieldTrigger", "shield"}, {"clock", "clock"},          {"snail", "snail"},
        {"discoball", "disco"},   {"laser", "laser"},             {"fan", "fan"},
        {"p_magnetSwitcher", "magnet"}, {"hiddenElement", "blue"},
    };
    if (auto it = PLAIN.find(tag); it != PLAIN.end())
        kinds.insert(it->second);
    // Any tag that begins with "spike" counts, and the number comes from the size attribute, not
    // from the tag: size="3" gives "spike3", and no size gives "spike0".
    if (tag.rfind("spike", 0) == 0)
        kinds.insert("spike" + std::to_string(int(number(object, "size"))));
    if (tag.rfind("bouncer", 0) == 0)
        kinds.insert("bouncer" + std::to_string(int(number(object, "size"))));
    // Ten characters are "tutorial" and two more, so "tutorial07" is kept whole and a longer or
    // shorter tag is passed over. loadMaps builds the same form from the line's number.
    if (tag.size() == 10 && tag.rfind("tutorial", 0) == 0)
        kinds.insert(tag);
    if (tag == "candy") {
        if (text(object, "isDriven") == "true")
            kinds.insert("wings");
        if (text(object, "lasso") == "true")
            kinds.insert("lasso");
    }
    if (tag == "gameDesign" && number(object, "water") > 0)
        kinds.insert("water");
    if (tag == "target") {
        if (text(object, "targetType") == "special")
            kinds.insert("ancestor");
        if (has(object, "followTheCandy"))
            kinds.insert("flyingsupport");
    }
    // The moving test stands apart from the radius tests, so one grab can add two kinds. A
    // positive radius is an automatic hook. Only the exact text "-1" makes a rope or a chain, and
    // a missing radius gives neither.
    if (tag == "grab") {
        if (number(object, "moveLength") > 0)
            kinds.insert("movinghook");
        if (number(object, "radius") > 0)
            kinds.insert("autohook");
        else if (text(object, "radius") == "-1")
            kinds.insert(has(object, "breakable") && text(object, "breakable") != "true" ? "chain" : "rope");
    }
}

// Parses a field of one to three digits and returns -1 for anything else or for a value outside lo
// to hi. With -1 as the failure mark, lo must not be negative.
int wholeField(const std::string& value, int lo, int hi)
{
    // The length limit keeps std::stoi from overflowing and the digit test keeps it from throwing;
    // a sign or a space is refused here too.
    if (value.empty() || value.size() > 3 || !std::all_of(value.begin(), value.end(), ::isdigit))
        return -1;
    const int n = std::stoi(value);
    return n < lo || n > hi ? -1 : n;
}

// Leaves `out` untouched when the word is neither yes nor no, and the caller then reports the
// field.
bool yesNo(const std::string& value, bool& out)
{
    if (value != "yes" && value != "no")
        return false;
    out = value == "yes";
    return true;
}

} // namespace

// Walks two levels below the root, layers and then their objects; anything nested deeper is not
// looked at. A document without a root gives an empty set. The call also drains the shared
// autorelease pool, so a caller must not hold an autoreleased object across it.
std::set<std::string> mapKinds(const std::string& xml)
{
    std::set<std::string> kinds;
    XMLDocument* document = XMLDocument::alloc();
    document->init();
    document->parseData(YData::dataWithBytes(xml.data(), int(xml.size())));
    if (XMLNode* root = document->root) {
        YArray<XMLNode>* layers = root->children();
        for (int i = 0; i < layers->count(); i++) {
            XMLNode* layer = layers->objectAtIndex(i);
            YArray<XMLNode>* objects = layer ? layer->children() : nullptr;
            for (int k = 0; objects && k < objects->count(); k++)
                if (XMLNode* object = objects->objectAtIndex(k))
                    addKinds(object, kinds);
        }
    }
    // `kinds` holds its own std::string copies, so nothing that is returned depends on the
    // document or on pooled strings.
    document->release();
    YAutoReleasePool::instance()->performAutorelease();
    return kinds;
}

// Reads one level per line: first PACK:LEVEL, then the four fields in any order, then free words.
// Blank lines and lines starting with # are skipped but still counted, so that the number in a
// fault is the one an editor shows.
std::vector<LevelLine> readLevelLines(const std::string& path)
{
    const std::string name = fs::path(path).filename().string();
    std::ifstream in(path);
    if (!in)
        fail(name, 0, "cannot be read");
    std::vector<LevelLine> lines;
    std::string raw;
    for (int number = 1; std::getline(in, raw); number++) {
        if (raw.empty() || raw[0] == '#')
            continue;
        std::istringstream words(raw);
        std::string where;
        words >> where;
        LevelLine l;
        l.line = number;
        // `tail` is there to catch leftovers: "3:7" fills three values and passes, while "3:7x"
        // fills four and is refused.
        char colon = 0, tail = 0;
        if (std::sscanf(where.c_str(), "%d%c%d%c", &l.pack, &colon, &l.level, &tail) != 3 || colon != ':' ||
            l.pack < 1 || l.pack > 12 || l.level < 1 || l.level > 20)
            fail(name, number, "a line starts with PACK:LEVEL, not \"" + where + "\"");
        // The fields met so far. A default such as blue = false looks just like a field that says
        // no, so only this set can tell that a field was left out.
        std::set<std::string> seen;
        std::string word;
        while (words >> word) {
            const size_t eq = word.find('=');
            // A word without "=" gets an empty key, which matches no field and so starts the
            // design intent.
            const std::string key = eq == std::string::npos ? "" : word.substr(0, eq);
            const std::string value = eq == std::string::npos ? "" : word.substr(eq + 1);
            bool ok = true;
            if (key == "teaches") {
                // "-": nothing new.
                std::istringstream kinds(value == "-" ? "" : value);
                std::string kind;
                while (std::getline(kinds, kind, ','))
                    if (!kind.empty())
                        l.teaches.push_back(kind);
                // "rope,star" gives two kinds. An empty value, or one of commas only, fails; a
                // level that teaches nothing must say so with "-".
                ok = !l.teaches.empty() || value == "-";
            } else if (key == "blue") {
                ok = yesNo(value, l.blue);
            } else if (key == "snowflake") {
                ok = yesNo(value, l.snowflake);
            } else if (key == "tutorial") {
                l.tutorial = wholeField(value, 0, 10);
                // Exactly two digits are required, so "07" passes and "7" does not; the range 00
                // to 10 is checked by wholeField.
                ok = value.size() == 2 && l.tutorial >= 0;
            } else {
                // The words of design intent follow the fields.
                std::getline(words, l.intent);
                // The first word was already taken from the stream, so it is put back in front of
                // the rest. Nothing after it is parsed, so a field written behind the intent
                // counts as missing below.
                l.intent = word + l.intent;
                break;
            }
            if (!ok)
                fail(name, number, "\"" + word + "\" is not a " + key + " field");
            seen.insert(key);
        }
        for (const char* key : {"teaches", "blue", "snowflake", "tutorial"})
            if (!seen.count(key))
                fail(name, number, std::string("the line has no ") + key + "= field");
        lines.push_back(l);
    }
    return lines;
}

// Lines are kept whole and later compared as whole strings, so an entry must equal the linter's
// wording to the letter, file name and line number included. Moving an element to another line of
// its map therefore makes its entry stop matching.
std::set<std::string> readLayoutFlagged(const std::string& mapsDir)
{
    std::set<std::string> flagged;
    std::ifstream in(mapsDir + "/layout-flagged.txt");
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            flagged.insert(line);
    return flagged;
}

// Checks in a fixed order: file names, the linter, each map against its line, lines without a map,
// and gaps in the numbering. Each step throws at its first fault, so later ones can rely on what
// earlier ones established.
std::vector<MapFile> loadMaps(const std::string& mapsDir)
{
    // Packs 0 to 11 without a leading zero, levels with two digits. Files that do not match, such
    // as levels.txt, are skipped in silence.
    static const std::regex MAP_NAME("([0-9]|1[01])_([0-9][0-9])\\.xml");
    std::vector<MapFile> maps;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(mapsDir, ec)) {
        const std::string name = entry.path().filename().string();
        std::smatch m;
        if (!std::regex_match(name, m, MAP_NAME))
            continue;
        MapFile f;
        f.pack = std::stoi(m[1]);
        f.level = std::stoi(m[2]);
        f.name = name;
        // The pattern still lets through levels 00 and 16 to 99. Pack 11 may have 20 levels, the
        // others 15.
        if (f.level < 1 || f.level > (f.pack == 11 ? 20 : 15))
            fail(name, 0, "no such level in its pack");
        f.bytes = readWholeFile(entry.path().string(), name);
        maps.push_back(std::move(f));
    }
    // When the folder cannot be opened the iterator starts at its end, so the loop is skipped and
    // the error is seen only here.
    if (ec)
        fail(mapsDir, 0, "cannot be read");
    // Directory order is unspecified. Sorting fixes which fault is reported first and puts the
    // maps of a pack side by side, as sortedListXml needs.
    std::sort(maps.begin(), maps.end(),
              [](const MapFile& a, const MapFile& b) { return std::tie(a.pack, a.level) < std::tie(b.pack, b.level); });

    // Every map the linter passes without a word: the game tolerates a warning, our maps do not
    // (but for the layout warnings of the levels still to be reworked).
    const std::set<std::string> flagged = readLayoutFlagged(mapsDir);
    for (const MapFile& f : maps) {
        // The linter's own verdict, so that the bundle and `wumpet --check-map` cannot disagree.
        const MapCheck::Result verdict = MapLint::checkBytes(f.bytes);
        YAutoReleasePool::instance()->performAutorelease();
        // An error always stops the bundle; a warning is let through only when its full text is in
        // the flagged list.
        for (const MapCheck::Problem& p : verdict.problems)
            if (p.severity == MapCheck::Severity::Error || !flagged.count(MapCheck::describe(f.name, p)))
                throw BundleError(MapCheck::describe(f.name, p));
    }

    // levels.txt names every map, and every map has its line, in agreement.
    const std::vector<LevelLine> lines = readLevelLines(mapsDir + "/levels.txt");
    std::map<std::pair<int, int>, const LevelLine*> byLevel;
    for (const LevelLine& l : lines) {
        if (byLevel.count({l.pack - 1, l.level}))
            fail("levels.txt", l.line, "a second line for " + std::to_string(l.pack) + ":" + std::to_string(l.level));
        byLevel[{l.pack - 1, l.level}] = &l;
    }
    std::set<std::pair<int, int>> present;
    for (const MapFile& f : maps) {
        present.insert({f.pack, f.level});
        auto it = byLevel.find({f.pack, f.level});
        if (it == byLevel.end())
            fail(f.name, 0, "levels.txt has no line for this map");
        const LevelLine& l = *it->second;
        const std::set<std::string> kinds = mapKinds(f.bytes);
        char tutorial[16];
        std::snprintf(tutorial, sizeof tutorial, "tutorial%02d", l.tutorial);
        // Compares both ways, so a "no" for something the map does have fails just as a "yes" for
        // something it lacks.
        const auto says = [&](const std::string& what, bool line, bool map) {
            if (line != map)
                fail("levels.txt", l.line,
                     what + (line ? "=yes" : "=no") + " but " + f.name + (map ? " has one" : " has none"));
        };
        says("blue", l.blue, kinds.count("blue") > 0);
        says("snowflake", l.snowflake, kinds.count("snowflake") > 0);
        if (l.tutorial > 0 && !kinds.count(tutorial))
            fail("levels.txt", l.line, std::string("the map has no ") + tutorial);
        for (const std::string& kind : l.teaches)
            if (!kinds.count(kind))
                fail("levels.txt", l.line, "it teaches " + kind + " but " + f.name + " has none");
    }
    // The reverse of the loop above: a line whose map does not exist. The file name is rebuilt
    // from the line, so 1:3 is reported as 0_03.xml.
    for (const LevelLine& l : lines)
        if (!present.count({l.pack - 1, l.level})) {
            char name[32];
            std::snprintf(name, sizeof name, "%d_%02d.xml", l.pack - 1, l.level);
            fail("levels.txt", l.line, std::string("the map ") + name + " is missing");
        }
    // A pack's levels run from 01 without a gap.
    for (const MapFile& f : maps)
        if (f.level > 1 && !present.count({f.pack, f.level - 1})) {
            char name[32];
            std::snprintf(name, sizeof name, "%d_%02d.xml", f.pack, f.level - 1);
            // Reached when neither the map nor its line exists: with 0_02 and 0_04 present, the
            // fault names 0_03.xml.
            fail(name, 0, "missing: " + f.name + " comes after it");
        }
    return maps;
}

// Opens a pack element where the pack number changes and closes it before the next change, so maps
// of one pack must stand together; out of order, a pack would appear twice.
std::string sortedListXml(const std::vector<MapFile>& maps)
{
    std::string xml = "<maps>\n";
    for (size_t i = 0; i < maps.size(); i++) {
        if (i == 0 || maps[i].pack != maps[i - 1].pack)
            xml += "  <pack id=\"" + std::to_string(maps[i].pack) + "\">\n";
        xml += "    <level short=\"" + maps[i].name + "\"/>\n";
        if (i + 1 == maps.size() || maps[i + 1].pack != maps[i].pack)
            xml += "  </pack>\n";
    }
    return xml + "</maps>\n";
}

std::string allMapsXml(const std::vector<MapFile>& maps)
{
    std::string xml = "<maps>\n";
    for (const MapFile& f : maps)
        xml += "  <map short=\"" + f.name + "\"/>\n";
    return xml + "</maps>\n";
}

// The recorded solutions kept as text (maps/hints/P_LL.txt) packed into the game's one binary file.
std::string packHints(const std::string& hintsDir)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(hintsDir, ec))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // Directory order may differ between machines; sorted, the first broken solution reported is
    // the same everywhere.
    std::sort(files.begin(), files.end());
    HintMap hints;
    for (const fs::path& path : files) {
        unsigned pack = 0, level = 0;
        if (!HintsText::parseFileName(path.filename().string(), pack, level))
            fail(path.string(), 0, "a solution's file is named P_LL.txt, pack from 0 and level from 01");
        std::string text;
        std::string error;
        LevelHint hint;
        if (!platform::storage::readWholeFile(path.string(), text))
            fail(path.string(), 0, "cannot be read");
        if (!HintsText::read(text, hint, error)) {
            const int line = std::atoi(error.c_str());
            fail(path.string(), line, error.substr(error.find(": ") + 2));
        }
        hints[{pack, level}] = std::move(hint);
    }
    const std::vector<unsigned char> bytes = HintsFile::write(hints);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<Job> planMaps(const std::string& dataDir)
{
    const std::string dir = dataDir + "/maps";
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return {};
    // Held through shared pointers to const data, so the job can be copied and run after this
    // function has returned without copying the maps.
    auto maps = std::make_shared<const std::vector<MapFile>>(loadMaps(dir));
    // Read now, so that a broken solution fails the plan like a broken map.
    const bool withHints = fs::is_directory(dir + "/hints", ec);
    auto hints = std::make_shared<const std::string>(withHints ? packHints(dir + "/hints") : std::string());
    Job job;
    job.what = "maps";
    // This list must name exactly the files that `run` writes. withHints governs hints.bin in both
    // places, so the two stay in step.
    job.outputs = {"maps/sortedlist.xml", "maps/allmaps.xml"};
    for (const MapFile& f : *maps)
        job.outputs.push_back("maps/" + f.name);
    if (withHints)
        job.outputs.push_back("maps/hints.bin");
    job.run = [maps, hints, withHints](const std::string& out) {
        std::error_code made;
        fs::create_directories(out + "/maps", made);
        const auto put = [&out](const std::string& name, const std::string& bytes) {
            writeFile(out + "/maps/" + name, Bytes(bytes.begin(), bytes.end()));
        };
        for (const MapFile& f : *maps)
            put(f.name, f.bytes);
        put("sortedlist.xml", sortedListXml(*maps));
        put("allmaps.xml", allMapsXml(*maps));
        if (withHints)
            put("hints.bin", *hints);
        return std::string();
    };
    return {job};
}

} // namespace bundle
