/*
 * Reads a text script into a list of events sorted by frame, then plays that list to a listener as
 * the frames go by. loadTouchScript reads the file and passes its text to parseTouchScript, which
 * splits each line into fields and checks them, stopping at the first bad line.
 * TouchScriptPlayer::play then moves an index forward through the list, which relies on the frame
 * order made by the parser.
 */
#include "platform/host/TouchScript.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <sstream>

#include <sys/stat.h>

namespace platform {
namespace {

// Scripted fingers on a device of their own, apart from the window's mouse and touch screens.
const int64_t kScriptDevice = 0x5343524950540000LL;

// strtol would accept a sign, so it is refused beforehand. The end pointer must reach the end of
// the text: "12" passes, "12a" stops at the "a" and fails. The INT_MAX test matters where long is
// wider than int. `out` is written only on success.
bool wholeNumber(const std::string& text, int& out)
{
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value > INT_MAX)
        return false;
    out = static_cast<int>(value);
    return true;
}

// strtod also reads "inf" and "nan", which the isfinite test turns away; magnitudes above 1e7 are
// refused too.
bool finiteNumber(const std::string& text, float& out)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || std::fabs(value) > 1e7)
        return false;
    out = static_cast<float>(value);
    return true;
}

std::vector<std::string> fieldsOf(std::string line)
{
    const size_t comment = line.find('#');
    if (comment != std::string::npos)
        line.erase(comment);
    // Commas become blanks, so "10 down 5,7" gives the four fields 10, down, 5 and 7, and repeated
    // separators leave no empty fields.
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream in(line);
    std::vector<std::string> fields;
    std::string field;
    while (in >> field)
        fields.push_back(field);
    return fields;
}

} // namespace

bool parseTouchScript(const std::string& text, std::vector<ScriptedTouch>& touches, std::string& error)
{
    std::vector<ScriptedTouch> parsed;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so errors name the line as an editor
        // shows it.
        ++number;
        const std::vector<std::string> f = fieldsOf(line);
        if (f.empty())
            continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        // Key lines are told apart before the field count is checked, since their three fields
        // would fail the touch form's minimum of four.
        if (f.size() >= 2 && f[1] == "key") {
            ScriptedTouch k{};
            if (!wholeNumber(f[0], k.frame)) {
                error = where + "the frame \"" + f[0] + "\" is not a whole number from 0 up";
                return false;
            }
            if (f.size() != 3 || (f[2] != "escape" && f[2] != "left" && f[2] != "right")) {
                error = where + "expected FRAME key escape|left|right, the keys a script presses";
                return false;
            }
            k.backKey = f[2] == "escape";
            k.pageKey = f[2] == "left" ? -1 : f[2] == "right" ? 1 : 0;
            parsed.push_back(k);
            continue;
        }
        if (f.size() < 4 || f.size() > 5) {
            error = where + "expected FRAME down|move|up X Y [FINGER], found " + std::to_string(f.size()) + " fields";
            return false;
        }
        // Zeroed at the start, so a line without a finger gets finger 0 and both key fields stay
        // unset.
        ScriptedTouch t{};
        if (!wholeNumber(f[0], t.frame)) {
            error = where + "the frame \"" + f[0] + "\" is not a whole number from 0 up";
            return false;
        }
        if (f[1] == "down")
            t.phase = PointerPhase::Began;
        else if (f[1] == "move")
            t.phase = PointerPhase::Moved;
        else if (f[1] == "up")
            t.phase = PointerPhase::Ended;
        else {
            error = where + "\"" + f[1] + "\" is not down, move or up";
            return false;
        }
        if (!finiteNumber(f[2], t.x) || !finiteNumber(f[3], t.y)) {
            error = where + "the position \"" + f[2] + " " + f[3] + "\" is not two numbers of pixels";
            return false;
        }
        if (f.size() == 5 && !wholeNumber(f[4], t.finger)) {
            error = where + "the finger \"" + f[4] + "\" is not a whole number from 0 up";
            return false;
        }
        parsed.push_back(t);
    }
    // The sort must be stable: a down and an up of the same frame have to keep the order of their
    // lines.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const ScriptedTouch& a, const ScriptedTouch& b) { return a.frame < b.frame; });
    // Assigned only once the whole script is valid; on an error the caller's list is left as it
    // was.
    touches = std::move(parsed);
    return true;
}

bool loadTouchScript(const std::string& path, std::vector<ScriptedTouch>& touches, std::string& error)
{
    std::string text;
    struct stat info = {};
    std::FILE* file = nullptr;
    // A folder opens like a file but reads as nothing: only a plain file is a script.
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot read the touch script " + path;
        return false;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart, and
    // must be asked before the file is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = "cannot read the touch script " + path;
        return false;
    }
    if (!parseTouchScript(text, touches, error)) {
        error = "touch script " + path + ", " + error;
        return false;
    }
    return true;
}

void TouchScriptPlayer::play(int frame, PointerListener* listener, float pixelsPerPoint)
{
    // A scale of zero or less falls back to 1, which also avoids dividing by zero.
    const float scale = pixelsPerPoint > 0 ? pixelsPerPoint : 1.0f;
    // With events at frames 3, 3 and 7, play(5) delivers the first two and leaves the third for a
    // later call.
    while (next_ < touches_.size() && touches_[next_].frame <= frame) {
        const ScriptedTouch& t = touches_[next_++];
        // The index has already moved on, so events that come due without a listener are dropped,
        // not kept for later.
        if (!listener)
            continue;
        if (t.backKey) {
            listener->backKeyPressed();
            continue;
        }
        if (t.pageKey != 0) {
            listener->pageKeyPressed(t.pageKey);
            continue;
        }
        // At a scale of 2, pixel (640, 100) reaches the listener as (320, 50).
        const Pointer p{PointerId{kScriptDevice, t.finger}, t.x / scale, t.y / scale};
        listener->pointersChanged(t.phase, &p, 1);
    }
}

} // namespace platform
