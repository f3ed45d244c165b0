/*
 * Typed getters look in the in-memory cache first; on a miss they read NativePreferences and file
 * the answer through the matching setter with save off. Setters wrap the value in a record and
 * hand it to store(), which takes the references that releaseRecord() later gives back. Values
 * then wait in memory until savePreferences() copies the whole cache over. The cache holds raw
 * pointers, so whatever removes an entry must release it first.
 */
#include "framework/Preferences.h"

#include <cmath>
#include <string>

#include "framework/NativePreferences.h"
#include "framework/YBuildConfig.h"
#include "framework/YString.h"
#include "math/WholeNumbers.h"

Preferences* prefs = nullptr;

YString* const PREFS_LOCALE = YString::alloc()->initWithAscii("PREFS_LOCALE", -1);
YString* const PREFS_LAUNCHES_COUNT = YString::alloc()->initWithAscii("PREFS_LAUNCHES_COUNT", -1);

namespace {

// Cuts the hash to 32 bits. Different keys may share the result, so lookups walk the whole
// equal_range and let sameKey() decide.
int32_t keyHash(YString* key)
{
    return static_cast<int32_t>(static_cast<uint32_t>(key->hash()));
}

bool sameKey(YValuable* cached, YString* key)
{
    if (cached->kind == YVALUABLE_STRING)
        return static_cast<YString*>(cached)->isEqualToString(key);
    return cached->YStringValue()->isEqualToString(key);
}

// Callers keep one type per key; should they not, a getter of another type converts the value
// instead of reading the wrong member of the record.
int64_t integerOf(const YPreferencesRecord& r)
{
    double real = 0;
    switch (r.type) {
    case YPreferencesRecord::TYPE_INT:
        return r.value.i;
    case YPreferencesRecord::TYPE_INT64:
        return r.value.i64;
    case YPreferencesRecord::TYPE_BOOL:
        return r.value.b ? 1 : 0;
    case YPreferencesRecord::TYPE_STRING:
        return r.value.s ? r.value.s->intValue() : 0;
    case YPreferencesRecord::TYPE_FLOAT:
        real = r.value.f;
        break;
    case YPreferencesRecord::TYPE_DOUBLE:
        real = r.value.d;
        break;
    }
    // The negated test also catches NaN, which fails the comparison. The bound lies just under
    // 2^63 (about 9.223e18), from where the cast is undefined: 2.9 gives 2, -2.9 gives -2, 1e19
    // and infinity give 0.
    if (!(std::fabs(real) < 9.2e18))
        return 0;
    return static_cast<int64_t>(real);
}

double realOf(const YPreferencesRecord& r)
{
    switch (r.type) {
    case YPreferencesRecord::TYPE_FLOAT:
        return r.value.f;
    case YPreferencesRecord::TYPE_DOUBLE:
        return r.value.d;
    case YPreferencesRecord::TYPE_STRING:
        return r.value.s ? r.value.s->doubleValue() : 0;
    default:
        return static_cast<double>(integerOf(r));
    }
}

YPreferencesRecord makeRecord(int32_t type)
{
    YPreferencesRecord r;
    r.type = type;
    r.value.i64 = 0;
    return r;
}

} // namespace

Preferences* Preferences::init()
{
    for (Cache::iterator it = cache.begin(); it != cache.end(); ++it)
        releaseRecord(it);
    cache.clear();
    prefs = this;
    // The cache is empty here, so the count comes from the platform store: 4 stored launches
    // become 5 in the cache.
    incrementIntForKey(PREFS_LAUNCHES_COUNT);
    return this;
}

void Preferences::dealloc()
{
    for (Cache::iterator it = cache.begin(); it != cache.end(); ++it)
        releaseRecord(it);
    cache.clear();
    // A later instance may have taken over `prefs` in its own init(); that one must stay.
    if (prefs == this)
        prefs = nullptr;
    YObject::dealloc();
}

// Gives back the references but leaves the entry in the map. The callers erase or clear it
// straight after, because a lookup in between would compare against a key already let go.
void Preferences::releaseRecord(Cache::iterator it)
{
    YPreferencesRecord& record = it->second.second;
    if (record.type == YPreferencesRecord::TYPE_STRING)
        releaseAndClear(record.value.s);
    releaseAndClear(it->second.first);
}

// The pointer stays good while other records are added, since unordered_multimap does not move its
// elements on a rehash; it dies when this entry is erased.
YPreferencesRecord* Preferences::findRecord(YString* key)
{
    auto range = cache.equal_range(keyHash(key));
    for (Cache::iterator it = range.first; it != range.second; ++it) {
        if (sameKey(it->second.first, key))
            return &it->second.second;
    }
    return nullptr;
}

void Preferences::store(YString* key, const YPreferencesRecord& record, bool save)
{
    // The new string is retained before the old one is released: storing the string already held
    // could otherwise free it when the cache has the last reference.
    if (record.type == YPreferencesRecord::TYPE_STRING && record.value.s)
        record.value.s->retain();
    YPreferencesRecord* found = findRecord(key);
    if (found) {
        if (found->type == YPreferencesRecord::TYPE_STRING)
            releaseAndClear(found->value.s);
        // Callers keep one type per key; a setter of another type replaces the record whole.
        *found = record;
    } else {
        key->retain();
        cache.emplace(keyHash(key), std::make_pair(static_cast<YValuable*>(key), record));
    }
    if (save)
        savePreferences();
}

void Preferences::setIntForKey(int value, YString* key, bool save)
{
    YPreferencesRecord r = makeRecord(YPreferencesRecord::TYPE_INT);
    r.value.i = value;
    store(key, r, save);
}

void Preferences::setInt64ForKey(int64_t value, YString* key, bool save)
{
    YPreferencesRecord r = makeRecord(YPreferencesRecord::TYPE_INT64);
    r.value.i64 = value;
    store(key, r, save);
}

void Preferences::setFloatForKey(float value, YString* key, bool save)
{
    YPreferencesRecord r = makeRecord(YPreferencesRecord::TYPE_FLOAT);
    r.value.f = value;
    store(key, r, save);
}

void Preferences::setDoubleForKey(double value, YString* key, bool save)
{
    YPreferencesRecord r = makeRecord(YPreferencesRecord::TYPE_DOUBLE);
    r.value.d = value;
    store(key, r, save);
}

void Preferences::setBooleanForKey(bool value, YString* key, bool save)
{
    YPreferencesRecord r = makeRecord(YPreferencesRecord::TYPE_BOOL);
    r.value.b = value;
    store(key, r, save);
}

// Null is accepted and cached as a string record; getStringForKey() then answers null without
// asking the platform store.
void Preferences::setStringForKey(YString* value, YString* key, bool save)
{
    YPreferencesRecord r = makeRecord(YPreferencesRecord::TYPE_STRING);
    r.value.s = value;
    store(key, r, save);
}

// Both copies have to go: were only the record dropped, the next getter would miss and fetch the
// old value back from the platform store.
void Preferences::deleteKey(YString* key, bool sync)
{
    key->retain(); // the cache may hold the only other reference
    auto range = cache.equal_range(keyHash(key));
    for (Cache::iterator it = range.first; it != range.second; ++it) {
        if (sameKey(it->second.first, key)) {
            releaseRecord(it);
            // store() keeps one record per key, so nothing is left to find, and `it` is invalid
            // after the erase.
            cache.erase(it);
            break;
        }
    }
    NativePreferences::_deleteKey(key, sync);
    key->release();
}

// A hit wins over the platform store and keeps its own type: a float record of 2.9 reads as 2 here
// and stays 2.9. A miss is filed as TYPE_INT.
int Preferences::getIntForKey(YString* key)
{
    if (YPreferencesRecord* r = findRecord(key))
        return static_cast<int>(integerOf(*r));
    int value = static_cast<int>(NativePreferences::_getIntForKey(key));
    setIntForKey(value, key, false);
    return value;
}

int64_t Preferences::getInt64ForKey(YString* key)
{
    if (YPreferencesRecord* r = findRecord(key))
        return integerOf(*r);
    int64_t value = NativePreferences::_getInt64ForKey(key);
    setInt64ForKey(value, key, false);
    return value;
}

float Preferences::getFloatForKey(YString* key)
{
    if (YPreferencesRecord* r = findRecord(key))
        return r->type == YPreferencesRecord::TYPE_FLOAT ? r->value.f : static_cast<float>(realOf(*r));
    float value = NativePreferences::_getFloatForKey(key);
    setFloatForKey(value, key, false);
    return value;
}

double Preferences::getDoubleForKey(YString* key)
{
    if (YPreferencesRecord* r = findRecord(key))
        return realOf(*r);
    double value = NativePreferences::_getDoubleForKey(key);
    setDoubleForKey(value, key, false);
    return value;
}

bool Preferences::getBooleanForKey(YString* key)
{
    if (YPreferencesRecord* r = findRecord(key))
        return r->type == YPreferencesRecord::TYPE_BOOL ? r->value.b : integerOf(*r) != 0;
    bool value = NativePreferences::_getBooleanForKey(key);
    setBooleanForKey(value, key, false);
    return value;
}

YString* Preferences::getStringForKey(YString* key)
{
    // Unlike the numeric getters this one converts nothing: a record of another type gives null,
    // and the platform store is not asked.
    if (YPreferencesRecord* r = findRecord(key))
        return r->type == YPreferencesRecord::TYPE_STRING ? r->value.s : nullptr;
    YString* value = NativePreferences::_getStringForKey(key);
    if (value)
        setStringForKey(value, key, false);
    return value;
}

// Records stay cached afterwards, so each save writes them all again. The per-key calls pass
// false, and a single _savePreferences() follows the loop.
void Preferences::savePreferences()
{
    for (Cache::iterator it = cache.begin(); it != cache.end(); ++it) {
        YString* key = static_cast<YString*>(it->second.first);
        const YPreferencesRecord& r = it->second.second;
        switch (r.type) {
        case YPreferencesRecord::TYPE_INT:
            NativePreferences::_setIntForKey(r.value.i, key, false);
            break;
        case YPreferencesRecord::TYPE_INT64:
            NativePreferences::_setInt64ForKey(r.value.i64, key, false);
            break;
        case YPreferencesRecord::TYPE_FLOAT:
            NativePreferences::_setFloatForKey(r.value.f, key, false);
            break;
        case YPreferencesRecord::TYPE_DOUBLE:
            NativePreferences::_setDoubleForKey(r.value.d, key, false);
            break;
        case YPreferencesRecord::TYPE_BOOL:
            NativePreferences::_setBooleanForKey(r.value.b, key, false);
            break;
        case YPreferencesRecord::TYPE_STRING:
            NativePreferences::_setStringForKey(r.value.s, key, false);
            break;
        default:
            break;
        }
    }
    NativePreferences::_savePreferences();
}

void Preferences::savePreferencesSync()
{
    NativePreferences::_savePreferencesSync();
}

// Reads through the getter, so a key stored nowhere starts from 0. With 2147483640 held, adding 10
// gives 2147483647.
void Preferences::addToIntForKey(int amount, YString* key, bool save)
{
    setIntForKey(saturatedSum(getIntForKey(key), amount), key, save);
}

// init() has already counted the current launch, so a first run answers 1.
int Preferences::getTimesPlayed()
{
    return getIntForKey(PREFS_LAUNCHES_COUNT);
}

namespace {

// Ends with the dot, so callers append the bare name. Prefix "p_", achievements id "app" and name
// "win" make "p_app.win".
std::string idHead(Preferences::ID_TYPE type)
{
    bool achievement = type == Preferences::ID_TYPE_ACHIEVEMENTS;
    std::string head = achievement ? YBuildConfig::ACHIEVEMENTS_APP_ID : YBuildConfig::APP_ID;
    head += ".";
    if (achievement && YBuildConfig::ACHIEVEMENT_PREFIX[0])
        head = YBuildConfig::ACHIEVEMENT_PREFIX + head;
    return head;
}

} // namespace

YString* Preferences::_makeid(YString* name, ID_TYPE type)
{
    return *YString::createWithAscii(idHead(type).c_str(), -1) + name;
}

std::string Preferences::makeIdText(const char* name, ID_TYPE type)
{
    return idHead(type) + name;
}
