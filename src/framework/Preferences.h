#pragma once
// Preferences: the persistent key-value store of the game, a write-back cache of typed records over
// the platform's user defaults (NativePreferences). Values reach the disk only when
// savePreferences() runs (at the lifecycle saves, or when a setter asks for it). Main thread only.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "framework/YObject.h"

class YString;
class YValuable;

struct YPreferencesRecord {
    enum Type : int32_t {
        TYPE_INT = 0,
        TYPE_INT64 = 1,
        TYPE_FLOAT = 2,
        TYPE_DOUBLE = 3,
        TYPE_BOOL = 4,
        TYPE_STRING = 5, // the cache holds one reference to the string
    };
    int32_t type;
    union {
        int32_t i;
        int64_t i64;
        float f;
        double d;
        bool b;
        YString* s;
    } value;
};

class Preferences : public YObject {
public:
    Y_OBJECT_ALLOC(Preferences)

    enum ID_TYPE {
        ID_TYPE_APPLICATION = 0,
        ID_TYPE_ACHIEVEMENTS = 1,
    };
    // Names a list of system parameters a subclass can answer (0 is the only one the game answers).
    typedef int YAppSystemParameterType;

    // Empties the cache, becomes `prefs`, and counts the launch (saved with the next save).
    Preferences* init() override;
    void dealloc() override;

    // The last argument asks for an immediate save of the whole cache.
    virtual void setIntForKey(int value, YString* key, bool save);
    virtual void setInt64ForKey(int64_t value, YString* key, bool save);
    virtual void setFloatForKey(float value, YString* key, bool save);
    virtual void setDoubleForKey(double value, YString* key, bool save);
    virtual void setBooleanForKey(bool value, YString* key, bool save);
    virtual void setStringForKey(YString* value, YString* key, bool save);
    // Drops the record and removes the key from the platform store; the cache is not saved.
    virtual void deleteKey(YString* key, bool sync);

    // A miss reads the platform store and caches what it gives: 0, 0.0 or false when the key is
    // stored nowhere (so the next save writes that default).
    virtual int getIntForKey(YString* key);
    virtual int64_t getInt64ForKey(YString* key);
    virtual float getFloatForKey(YString* key);
    virtual double getDoubleForKey(YString* key);
    virtual bool getBooleanForKey(YString* key);
    // Null, and nothing cached, when the key is stored nowhere; the cache owns the result.
    virtual YString* getStringForKey(YString* key);

    // Every counter of the save goes up through these: held at the largest int (and a negative
    // amount at the smallest), so that a save edited up to the limit never wraps round.
    void addToIntForKey(int amount, YString* key, bool save);
    void incrementIntForKey(YString* key, bool save = false) { addToIntForKey(1, key, save); }

    // Writes every cached record to the platform store, then synchronizes it.
    virtual void savePreferences();
    // Synchronizes the platform store only.
    virtual void savePreferencesSync();
    virtual void updateLeaderbord() {}
    virtual int getTimesPlayed();
    virtual YObject* getApplicationSystemParameter(YAppSystemParameterType type) { return nullptr; }

    // "<ACHIEVEMENT_PREFIX><ACHIEVEMENTS_APP_ID>.<name>" for achievements, "<APP_ID>.<name>" else.
    static YString* _makeid(YString* name, ID_TYPE type);
    // The same id as UTF-8 text, for a name that is UTF-8 text already.
    static std::string makeIdText(const char* name, ID_TYPE type);

protected:
    // Keyed by the key's hash: a lookup touches one bucket, not a path down a tree of every record
    // (the achievements' sign-in misses dozens of keys at once).
    typedef std::unordered_multimap<int32_t, std::pair<YValuable*, YPreferencesRecord>> Cache;

    YPreferencesRecord* findRecord(YString* key);
    // Stores into the record of `key`, creating it (with a reference to the key) when missing.
    void store(YString* key, const YPreferencesRecord& record, bool save);
    void releaseRecord(Cache::iterator it);

    Cache cache;
};

// The current preferences; set by Preferences::init.
extern Preferences* prefs;

extern YString* const PREFS_LOCALE;         // "PREFS_LOCALE": interface language chosen at launch
extern YString* const PREFS_LAUNCHES_COUNT; // "PREFS_LAUNCHES_COUNT": number of launches
