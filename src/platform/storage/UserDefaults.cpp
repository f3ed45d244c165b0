/*
 * Holds typed settings in memory and keeps them in a text file, one record per line. The
 * constructor loads the file through parseFile and parseLine; the getters convert whatever kind is
 * stored, the setters go through put, which only marks the store dirty, and synchronize does the
 * writing. What load finds steers the next save: an unreadable file blocks it, a damaged one is
 * first set aside as ".bad", and a whole one stays behind as ".prev".
 */
#include "platform/storage/UserDefaults.h"

#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/net/PercentEncoding.h"
#include "platform/storage/LineFields.h"
#include "platform/storage/Paths.h"

namespace platform {
namespace storage {

namespace {

// Version 2 promises a last line "end N" with the number of records; version 1 files (older
// saves, and those written by hand) have none and are read as they are.
const char DEFAULTS_HEADER[] = "wumpet-defaults 2";
const char HEADER_V1[] = "wumpet-defaults 1";
// Far beyond any save the game writes: a larger file is damage, not data.
constexpr off_t MAX_FILE_BYTES = 16 << 20;

// A function-local static is built at first use, so the slot is ready even for a caller that runs
// during static initialisation.
std::unique_ptr<UserDefaults>& standardSlot()
{
    static std::unique_ptr<UserDefaults> store;
    return store;
}

std::string standardPath()
{
    return dataDir() + "/userdefaults.txt";
}

using fields::encode;
using fields::parseWhole;
using fields::shortest;

bool decode(const std::string& text, std::string& out)
{
    return net::percentDecode(text, out);
}

// Stops at the terminating NUL at the latest, so it needs a NUL-terminated text.
const char* skipSpace(const char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
        ++p;
    return p;
}

// A text read as a number from its start, as the platform's user defaults read one.
template <class Number> Number leadingNumber(const std::string& text)
{
    const char* p = skipSpace(text.c_str());
    if (*p == '+')
        ++p;
    // from_chars leaves this 0 when no number starts here or the number does not fit the type. "
    // +12abc" reads as 12, "abc" as 0.
    Number value = 0;
    std::from_chars(p, text.c_str() + text.size(), value);
    return value;
}

int64_t truncated(double value)
{
    if (std::isnan(value))
        return 0;
    // The bound is 2^63 as a double, one past INT64_MAX, which a double cannot hold exactly.
    // Casting a value outside the range of int64_t is undefined, so both ends are clamped first.
    if (value >= 9.2233720368547758e18)
        return INT64_MAX;
    if (value <= -9.2233720368547758e18)
        return INT64_MIN;
    return static_cast<int64_t>(value);
}

} // namespace

UserDefaults::UserDefaults(std::string path) : path_(std::move(path))
{
    load();
}

// The store is replaced only when its path changes: choosing the same profile again gives a new
// stamp but keeps the store and its unsaved values. A reference returned earlier is dead once the
// store has been replaced or reset.
UserDefaults& UserDefaults::standard()
{
    std::unique_ptr<UserDefaults>& store = standardSlot();
    // Preferences read keys one by one: while the chosen profile stays, its path is not made anew.
    static unsigned long storeStamp = 0;
    const unsigned long stamp = chosenProfileStamp();
    // Stamp 0 means that no profile is chosen; the path then hangs on environment variables, which
    // can change without a stamp, so it is worked out and compared on every call.
    if (store && stamp != 0 && stamp == storeStamp)
        return *store;
    std::string path = standardPath();
    if (!store || store->path() != path)
        store.reset(new UserDefaults(path));
    storeStamp = stamp;
    return *store;
}

void UserDefaults::resetStandard()
{
    standardSlot().reset();
}

namespace {

// Temporary files of a save that was killed before its rename.
void removeLeftoverTemporaries(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp-";
    DIR* folder = opendir(dir.c_str());
    if (!folder)
        return;
    while (struct dirent* entry = readdir(folder)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
            unlink((dir + "/" + entry->d_name).c_str());
    }
    closedir(folder);
}

} // namespace

// Returns true only for a whole file, but fills `values` with every record it could read even when
// it returns false; load relies on that to rescue what it can from a damaged file.
bool UserDefaults::parseFile(const std::string& bytes, std::map<std::string, Value>& values)
{
    const size_t v2 = sizeof DEFAULTS_HEADER - 1;
    const size_t v1 = sizeof HEADER_V1 - 1;
    // The header must be followed by a line break or the end of the file, so "wumpet-defaults 20"
    // is not taken for version 2.
    bool promisesEnd = bytes.compare(0, v2, DEFAULTS_HEADER) == 0 && (bytes.size() == v2 || bytes[v2] == '\n');
    bool oldHeader = bytes.compare(0, v1, HEADER_V1) == 0 && (bytes.size() == v1 || bytes[v1] == '\n');
    if (!promisesEnd && !oldHeader)
        return false;
    bool whole = true;
    bool ended = false;
    int64_t records = 0;
    // For a file that is only a header this lies past the end and the loop is skipped: version 1
    // then reads as empty and whole, version 2 as damaged for want of its end line.
    size_t start = (promisesEnd ? v2 : v1) + 1;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        // A last line without its line break was cut while it was written (files written by
        // hand in the old form may simply lack it).
        if (end == std::string::npos) {
            whole = whole && !promisesEnd;
            end = bytes.size();
        }
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        if (ended) {
            whole = false;
            continue;
        }
        if (promisesEnd && line.compare(0, 4, "end ") == 0) {
            int64_t count = -1;
            // The count must match the records read so far: after three records "end 3" is whole
            // and "end 2" is damage. Either way `ended` is then set, so that any further line that
            // is not empty counts as damage too.
            ended = parseWhole(line.substr(4), count) && count == records;
            whole = whole && ended;
            ended = true;
            continue;
        }
        std::string key;
        Value value;
        if (!parseLine(line, key, value)) {
            whole = false;
            continue;
        }
        // A key written twice: the later record wins, but no save of ours writes one.
        if (values.count(key))
            whole = false;
        values[key] = value;
        records++;
    }
    return whole && (ended || !promisesEnd);
}

// Leaves the store in one of four states: empty for a missing file, whole, damaged with the
// rescued or previous values, or unreadable. None of them sets dirty_, so the file on the disk
// stays as it is until a value changes and synchronize is called.
void UserDefaults::load()
{
    removeLeftoverTemporaries(path_);
    struct stat st;
    if (stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > MAX_FILE_BYTES) {
        // Not read at all; kept aside by a link at the next save.
        keepDamaged_ = true;
        linkDamaged_ = true;
        fallBackToPrevious("is larger than 16 MiB");
        return;
    }
    std::string bytes;
    if (!readWholeFile(path_, bytes)) {
        // A missing file is an ordinary first start. After any other error the file may hold
        // values that were never seen, so saving over it is barred for the life of this store.
        if (errno != ENOENT) {
            unreadable_ = true;
            std::fprintf(stderr, "wumpet: cannot read the user defaults %s (%s); they will not be saved\n",
                         path_.c_str(), std::strerror(errno));
        }
        return;
    }
    if (parseFile(bytes, values_)) {
        mainWhole_ = true;
        return;
    }
    // Whatever could be read is kept, unless the previous save is whole; the file itself is
    // copied aside before it is replaced.
    keepDamaged_ = true;
    damagedOriginal_ = bytes;
    fallBackToPrevious("are damaged");
}

// The previous save is parsed into a map of its own and taken only when whole. It then replaces
// the rescued values altogether, so two saves are never mixed. Without it, an oversized file
// leaves the store empty, since nothing of it was read.
void UserDefaults::fallBackToPrevious(const char* what)
{
    std::string previous;
    std::map<std::string, Value> values;
    const std::string prevPath = path_ + ".prev";
    const bool usePrevious = readWholeFile(prevPath, previous) && parseFile(previous, values);
    if (usePrevious)
        values_ = std::move(values);
    std::fprintf(stderr, "wumpet: the user defaults %s %s; %s, and the file is copied to %s.bad at the next save\n",
                 path_.c_str(), what,
                 usePrevious ? ("the previous save " + prevPath + " is read instead").c_str()
                             : "what could be read is kept",
                 path_.c_str());
}

// Splits at the first two spaces: in "i lives 3" the key is "lives" and the rest, "3", is the
// value. Encoding keeps spaces out of the key. On failure `key` and `value` may be half filled,
// and parseFile drops them.
bool UserDefaults::parseLine(const std::string& line, std::string& key, Value& value)
{
    if (line.size() < 3 || line[1] != ' ')
        return false;
    size_t keyEnd = line.find(' ', 2);
    if (keyEnd == std::string::npos)
        return false;
    const std::string keyText = line.substr(2, keyEnd - 2);
    // The writer encodes every NUL byte: a raw one is damage (lines run together), not a key.
    if (keyText.find('\0') != std::string::npos || !decode(keyText, key))
        return false;
    std::string text = line.substr(keyEnd + 1);
    value = Value{KIND_INTEGER, 0, 0, std::string()};
    switch (line[0]) {
    case 'i':
        return parseWhole(text, value.integer);
    case 'f': {
        // Parsed as a float, not a double: 0.1 read as a double differs from 0.1f widened to one,
        // and put would then take the same setFloat call for a change.
        float f = 0;
        if (!parseWhole(text, f))
            return false;
        value.kind = KIND_FLOAT;
        value.real = f;
        return true;
    }
    case 'd':
        value.kind = KIND_DOUBLE;
        return parseWhole(text, value.real);
    case 'b':
        value.kind = KIND_BOOL;
        value.integer = text == "1";
        return text == "0" || text == "1";
    case 's':
        value.kind = KIND_STRING;
        return decode(text, value.text);
    default:
        return false;
    }
}

// Writes what parseFile reads back. The map keeps its keys sorted, so equal values give equal
// bytes.
std::string UserDefaults::serialise() const
{
    std::string out = DEFAULTS_HEADER;
    out += '\n';
    for (const auto& entry : values_) {
        const Value& v = entry.second;
        // Indexed by kind, so the letters must stand in the order of the KIND_ enumerators, and
        // each needs its case in parseLine.
        static const char tags[] = {'i', 'f', 'd', 'b', 's'};
        out += tags[v.kind];
        out += ' ';
        out += encode(entry.first);
        out += ' ';
        switch (v.kind) {
        case KIND_INTEGER:
            out += shortest(v.integer);
            break;
        case KIND_FLOAT:
            // The value is kept as a double; without the cast 0.1f would be written with the
            // digits of its widened form instead of "0.1".
            out += shortest(static_cast<float>(v.real));
            break;
        case KIND_DOUBLE:
            out += shortest(v.real);
            break;
        case KIND_BOOL:
            out += v.integer ? '1' : '0';
            break;
        case KIND_STRING:
            out += encode(v.text);
            break;
        }
        out += '\n';
    }
    out += "end " + std::to_string(values_.size()) + "\n";
    return out;
}

void UserDefaults::put(const std::string& key, Value value)
{
    // The same value again changes nothing on the disk.
    auto it = values_.find(key);
    // All fields can be compared because the setters and parseLine leave the unused ones at zero.
    // The kind counts as well: setBool true over the integer 1 is a change.
    if (it != values_.end() && it->second.kind == value.kind && it->second.integer == value.integer &&
        it->second.real == value.real && it->second.text == value.text)
        return;
    values_[key] = std::move(value);
    dirty_ = true;
}

void UserDefaults::setInteger(const std::string& key, int64_t value)
{
    put(key, Value{KIND_INTEGER, value, 0, std::string()});
}

void UserDefaults::setFloat(const std::string& key, float value)
{
    put(key, Value{KIND_FLOAT, 0, value, std::string()});
}

void UserDefaults::setDouble(const std::string& key, double value)
{
    put(key, Value{KIND_DOUBLE, 0, value, std::string()});
}

void UserDefaults::setBool(const std::string& key, bool value)
{
    put(key, Value{KIND_BOOL, value ? 1 : 0, 0, std::string()});
}

void UserDefaults::setString(const std::string& key, const std::string& value)
{
    put(key, Value{KIND_STRING, 0, 0, value});
}

void UserDefaults::remove(const std::string& key)
{
    if (values_.erase(key))
        dirty_ = true;
}

const UserDefaults::Value* UserDefaults::find(const std::string& key) const
{
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool UserDefaults::contains(const std::string& key) const
{
    return find(key) != nullptr;
}

double UserDefaults::realOf(const Value& v) const
{
    switch (v.kind) {
    case KIND_INTEGER:
    case KIND_BOOL:
        return static_cast<double>(v.integer);
    case KIND_FLOAT:
    case KIND_DOUBLE:
        return v.real;
    case KIND_STRING:
        return leadingNumber<double>(v.text);
    }
    return 0;
}

// Reals are cut toward zero, so -2.7 reads as -2, and are clamped to the range. A missing key
// reads as 0.
int64_t UserDefaults::integerForKey(const std::string& key) const
{
    const Value* v = find(key);
    if (!v)
        return 0;
    if (v->kind == KIND_INTEGER || v->kind == KIND_BOOL)
        return v->integer;
    if (v->kind == KIND_STRING) {
        int64_t whole = 0;
        // Said once per store, not once per key. The check is stricter than the reading: " 12" and
        // "12abc" are both reported, and both read as 12. The key is printed encoded, so control
        // characters in it do not reach the terminal.
        if (!parseWhole(v->text, whole) && !reportedText_) {
            std::fprintf(stderr, "wumpet: the user defaults %s hold a text under %s where a number is read; it reads "
                                 "as %lld\n",
                         path_.c_str(), encode(key).c_str(), static_cast<long long>(leadingNumber<int64_t>(v->text)));
            reportedText_ = true;
        }
        return leadingNumber<int64_t>(v->text);
    }
    return truncated(v->real);
}

float UserDefaults::floatForKey(const std::string& key) const
{
    const Value* v = find(key);
    return v ? static_cast<float>(realOf(*v)) : 0.0f;
}

double UserDefaults::doubleForKey(const std::string& key) const
{
    const Value* v = find(key);
    return v ? realOf(*v) : 0.0;
}

// A text is true when its first character after white space is Y or T in either case, or when it
// starts with an integer other than 0. So "yes" and "2" are true and "no" is false; the text "0.5"
// is false, though the stored number 0.5 is true.
bool UserDefaults::boolForKey(const std::string& key) const
{
    const Value* v = find(key);
    if (!v)
        return false;
    if (v->kind == KIND_STRING) {
        char first = *skipSpace(v->text.c_str());
        if (first == 'Y' || first == 'y' || first == 'T' || first == 't')
            return true;
        return leadingNumber<int64_t>(v->text) != 0;
    }
    return realOf(*v) != 0;
}

// Numbers come out in the form they have in the file, a bool as "1" or "0". For a missing key
// `value` is left untouched.
bool UserDefaults::stringForKey(const std::string& key, std::string& value) const
{
    const Value* v = find(key);
    if (!v)
        return false;
    switch (v->kind) {
    case KIND_STRING:
        value = v->text;
        break;
    case KIND_INTEGER:
    case KIND_BOOL:
        value = shortest(v->integer);
        break;
    case KIND_FLOAT:
        value = shortest(static_cast<float>(v->real));
        break;
    case KIND_DOUBLE:
        value = shortest(v->real);
        break;
    }
    return true;
}

// The order matters: the damaged file is set aside, then the whole one is linked as the previous
// save, and only then is the main file replaced. A failure returns with dirty_ still set, so the
// next call tries again.
bool UserDefaults::synchronize()
{
    if (!dirty_)
        return true;
    if (unreadable_)
        return false;
    std::string::size_type slash = path_.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
        makeDirs(path_.substr(0, slash));
    if (keepDamaged_) {
        const std::string bad = path_ + ".bad";
        bool kept;
        if (linkDamaged_) {
            // link does not replace an existing name, so an older ".bad" has to go first. The link
            // shares the file's data without reading it, and keeps it when the main name is later
            // given to the new file.
            unlink(bad.c_str());
            kept = link(path_.c_str(), bad.c_str()) == 0;
        } else {
            kept = writeFileAtomically(bad, damagedOriginal_, 0600, write_);
        }
        if (!kept) {
            std::fprintf(stderr, "wumpet: cannot keep the damaged user defaults as %s (%s); not saving\n", bad.c_str(),
                         std::strerror(errno));
            return false;
        }
        // Cleared once the copy is kept, or a later save would put a good file over the damaged
        // one in ".bad".
        keepDamaged_ = false;
        linkDamaged_ = false;
        damagedOriginal_.clear();
    }
    // The file being replaced stays as the previous save, for the next start should the new one
    // come out damaged; a damaged file never replaces a whole previous one.
    const std::string prev = path_ + ".prev";
    // Still false after a missing or damaged file, so the first save then leaves any ".prev"
    // alone; the save after it links the file that the first one wrote.
    if (mainWhole_) {
        unlink(prev.c_str());
        link(path_.c_str(), prev.c_str());
    }
    if (!writeFileAtomically(path_, serialise(), 0600, write_)) {
        // A run of failures is reported once; a save that succeeds allows the next report.
        if (!reportedFailure_)
            std::fprintf(stderr, "wumpet: cannot save the user defaults to %s (%s)\n", path_.c_str(),
                         std::strerror(errno));
        reportedFailure_ = true;
        return false;
    }
    mainWhole_ = true;
    reportedFailure_ = false;
    dirty_ = false;
    return true;
}

} // namespace storage
} // namespace platform
