/*
 * Turns a LevelHint into lines of text and back. Writing walks the recorded touches and, when the
 * recording has them, the candy positions. Reading takes one line at a time, cuts it into words,
 * checks these with the small parsers of the unnamed namespace and fills a local LevelHint, which
 * replaces the caller's after the last line has passed. The two file name functions are a separate
 * pair that shift the level by one between code and name. Nothing is kept between calls.
 */
#include "play/HintsText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace HintsText {
namespace {

// Nine significant digits always read back to the same float.
std::string number(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

// The whole word has to be the number: strtof leaves end at the first character it did not take,
// so "1.5x" stops at the x and is refused. The result is written on success only.
bool parseFloat(const std::string& word, float& out)
{
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(word.c_str(), &end);
    // A tiny number reads with ERANGE yet exactly; only one too large to be finite is refused.
    if (word.empty() || *end != '\0' || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

// A coordinate a level can reach; a file with one beyond it would be refused by the game.
bool parseCoordinate(const std::string& word, float& out)
{
    float v = 0;
    if (!parseFloat(word, v) || !LevelHint::withinReach(v))
        return false;
    out = v;
    return true;
}

bool parseInt(const std::string& word, int& out)
{
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    // Where long has 64 bits, strtol reads 2147483648 without complaint and the range test refuses
    // it; where long has 32 bits, the same word is caught by ERANGE.
    if (word.empty() || *end != '\0' || errno == ERANGE || v < -2147483647L - 1 || v > 2147483647L)
        return false;
    out = static_cast<int>(v);
    return true;
}

} // namespace

std::string write(const LevelHint& hint)
{
    std::string text = "# time finger kind(0 began, 1 moved, 2 ended, 3 cancelled) x y\n";
    for (const auto& group : hint.touches)
        for (const LevelHint::RecordTouch& t : group.second)
            text += number(group.first) + " " + std::to_string(t.touchIndex) + " " + std::to_string(t.kind) + " " +
                    number(t.x) + " " + number(t.y) + "\n";
    // The marker line is written even when no position follows, so that the flag survives the way
    // back through read.
    if (hint.hasCandyRecords) {
        text += "positions\n";
        for (const auto& step : hint.candyRecords)
            for (const auto& entry : step.second)
                text += "pos " + std::to_string(step.first) + " " + std::to_string(entry.first) + " " +
                        number(entry.second.x) + " " + number(entry.second.y) + "\n";
    }
    return text;
}

bool read(const std::string& text, LevelHint& hint, std::string& error)
{
    LevelHint read;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // The comment is cut before the line is split, so a line with nothing else ends up empty
        // and is skipped, though it still counts for the line number in an error.
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.empty())
            continue;
        auto fail = [&](const std::string& why) {
            error = std::to_string(lineNumber) + ": " + why;
            return false;
        };
        if (w[0] == "positions") {
            if (w.size() != 1)
                return fail("\"positions\" stands alone");
            read.hasCandyRecords = true;
            continue;
        }
        if (w[0] == "pos") {
            int step = 0, slot = 0;
            float x = 0, y = 0;
            if (w.size() != 5 || !parseInt(w[1], step) || !parseInt(w[2], slot) || !parseCoordinate(w[3], x) ||
                !parseCoordinate(w[4], y))
                return fail("a position is \"pos STEP SLOT X Y\" with X and Y within the level's reach");
            // A position sets the flag too, so a text without the marker line reads the same. A
            // repeated step and slot overwrites the earlier position.
            read.hasCandyRecords = true;
            read.candyRecords[step][slot] = Vector{x, y};
            continue;
        }
        float time = 0, x = 0, y = 0;
        int finger = 0, kind = 0;
        if (w.size() != 5 || !parseFloat(w[0], time) || !parseInt(w[1], finger) || !parseInt(w[2], kind) ||
            !parseCoordinate(w[3], x) || !parseCoordinate(w[4], y))
            return fail("a sample is \"TIME FINGER KIND X Y\" with finite numbers, X and Y within the level's reach");
        read.addTouch(time, kind, x, y, finger);
    }
    read.version = 2;
    read.process();
    hint = std::move(read);
    return true;
}

std::string fileName(unsigned pack, unsigned level)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u_%02u.txt", pack, level + 1);
    return text;
}

bool parseFileName(const std::string& name, unsigned& pack, unsigned& level)
{
    unsigned p = 0, l = 0;
    char tail[8] = {0};
    int used = 0;
    // sscanf does not count %n, so three means both numbers and the tail were read. Comparing used
    // with the length refuses "1_02.txt x", which has the right tail but goes on after it. Level
    // 00 is refused because l - 1 would wrap around.
    if (std::sscanf(name.c_str(), "%u_%u.%7s%n", &p, &l, tail, &used) != 3 || std::string(tail) != "txt" ||
        static_cast<size_t>(used) != name.size() || l < 1 || name[0] == '-' || name[0] == '+')
        return false;
    pack = p;
    level = l - 1;
    return true;
}

} // namespace HintsText
