#pragma once
// The desktop's user defaults: a typed key-value store kept in one text file in the data folder.
// Changes stay in memory until synchronize(), which replaces the file atomically, so a save that
// fails leaves the previous file whole.
//
// File: a first line "wumpet-defaults 2", then one line per key, sorted by key:
//   <type> <key> <value>      type i (integer), f (float), d (double), b (bool), s (text)
// and a last line "end N" with the number of records. Keys and texts are percent-encoded outside
// the printable ASCII range (and "%" itself), so neither holds a space or a line break. Numbers
// are written in their shortest exact form. A "wumpet-defaults 1" file has no end line.
//
// Each save first links the file it replaces as "<file>.prev". A file that is damaged (no end
// line, a line that does not parse, a key twice, larger than 16 MiB) is copied aside as
// "<file>.bad" at the next save, and the previous save is read instead when it is whole; this is
// said once on stderr. Temporary files of a killed save are removed when the store is opened.
#include <cstdint>
#include <map>
#include <string>

#include "platform/storage/AtomicFile.h"

namespace platform {
namespace storage {

class UserDefaults {
public:
    // Reads `path` at once when it exists.
    explicit UserDefaults(std::string path);

    // The store of the current profile ("userdefaults.txt" in the data folder); opened again when
    // the profile changes.
    static UserDefaults& standard();
    // Forgets the standard store's memory, as a new launch would; unsaved changes are lost.
    static void resetStandard();

    const std::string& path() const { return path_; }

    void setInteger(const std::string& key, int64_t value);
    void setFloat(const std::string& key, float value);
    void setDouble(const std::string& key, double value);
    void setBool(const std::string& key, bool value);
    void setString(const std::string& key, const std::string& value);
    void remove(const std::string& key);

    bool contains(const std::string& key) const;
    // Numbers convert between their kinds; a text is read as a number from its start; an absent
    // key gives 0.
    int64_t integerForKey(const std::string& key) const;
    float floatForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    // False when the key is absent; a number gives its decimal text.
    bool stringForKey(const std::string& key, std::string& value) const;

    // Writes the file when something changed; false when it could not be written (said once on
    // stderr), in which case the changes stay in memory for the next try.
    bool synchronize();

    // The write(2) used when saving; tests make it fail part-way.
    void setWriteFunction(WriteFunction write) { write_ = write; }

private:
    enum Kind { KIND_INTEGER, KIND_FLOAT, KIND_DOUBLE, KIND_BOOL, KIND_STRING };
    struct Value {
        Kind kind;
        int64_t integer;
        double real;
        std::string text;
    };

    void load();
    // False when the bytes are not a whole file; what could be read is in `values` either way.
    static bool parseFile(const std::string& bytes, std::map<std::string, Value>& values);
    void fallBackToPrevious(const char* what);
    void put(const std::string& key, Value value);
    const Value* find(const std::string& key) const;
    double realOf(const Value& value) const;
    std::string serialise() const;
    static bool parseLine(const std::string& line, std::string& key, Value& value);

    std::string path_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    bool unreadable_ = false;     // the file exists but could not be read: never overwrite it
    std::string damagedOriginal_; // bytes of a damaged file, kept beside it before the first save
    bool keepDamaged_ = false;
    bool linkDamaged_ = false;    // too large to hold: kept aside by a link instead of a copy
    bool mainWhole_ = false;      // the file on the disk is whole: it may become the previous save
    bool reportedFailure_ = false;
    mutable bool reportedText_ = false; // a text read as a number: said once
    WriteFunction write_ = nullptr;
};

} // namespace storage
} // namespace platform
