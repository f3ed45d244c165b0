#pragma once
// The desktop's user defaults: a typed key-value store kept in one text file in the data folder.
// Changes stay in memory until synchronize(), which replaces the file atomically, so a save that
// fails leaves the previous file whole.
//
// File: a first line "wumpet-defaults 1", then one line per key, sorted by key:
//   <type> <key> <value>      type i (integer), f (float), d (double), b (bool), s (text)
// Keys and texts are percent-encoded outside the printable ASCII range (and "%" itself), so
// neither holds a space or a line break. Numbers are written in their shortest exact form.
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
    bool reportedFailure_ = false;
    WriteFunction write_ = nullptr;
};

} // namespace storage
} // namespace platform
