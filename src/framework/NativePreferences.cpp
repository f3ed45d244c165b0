/*
 * Forwards typed reads and writes to the standard user-defaults store, turning YString keys and
 * values into UTF-8 on the way in and back on the way out. Each setter changes the store first and
 * then lets finish decide whether to synchronize. Keys are dereferenced unchecked, so they must
 * not be null.
 */
#include "framework/NativePreferences.h"

#include <string>

#include "framework/YString.h"
#include "platform/storage/UserDefaults.h"

namespace {

platform::storage::UserDefaults& store()
{
    return platform::storage::UserDefaults::standard();
}

// Must run after the change, or the synchronize would miss it. Several writes can pass false and
// end with one save.
void finish(bool sync)
{
    if (sync)
        store().synchronize();
}

} // namespace

void NativePreferences::_setIntForKey(int value, YString* key, bool sync)
{
    // Goes through the same integer call as the 64-bit setter, so either integer getter reads it
    // back.
    store().setInteger(key->asUtf8(), value);
    finish(sync);
}

void NativePreferences::_setInt64ForKey(int64_t value, YString* key, bool sync)
{
    store().setInteger(key->asUtf8(), value);
    finish(sync);
}

void NativePreferences::_setFloatForKey(float value, YString* key, bool sync)
{
    store().setFloat(key->asUtf8(), value);
    finish(sync);
}

void NativePreferences::_setDoubleForKey(double value, YString* key, bool sync)
{
    store().setDouble(key->asUtf8(), value);
    finish(sync);
}

void NativePreferences::_setBooleanForKey(bool value, YString* key, bool sync)
{
    store().setBool(key->asUtf8(), value);
    finish(sync);
}

void NativePreferences::_setStringForKey(YString* value, YString* key, bool sync)
{
    // A null value removes the key, so a later read gives null again rather than an empty string.
    if (value)
        store().setString(key->asUtf8(), value->asUtf8());
    else
        store().remove(key->asUtf8());
    finish(sync);
}

void NativePreferences::_deleteKey(YString* key, bool sync)
{
    store().remove(key->asUtf8());
    finish(sync);
}

int64_t NativePreferences::_getIntForKey(YString* key)
{
    // Returns the full 64 bits, so a caller that narrows to int must know the range.
    return store().integerForKey(key->asUtf8());
}

int64_t NativePreferences::_getInt64ForKey(YString* key)
{
    return store().integerForKey(key->asUtf8());
}

float NativePreferences::_getFloatForKey(YString* key)
{
    return store().floatForKey(key->asUtf8());
}

double NativePreferences::_getDoubleForKey(YString* key)
{
    return store().doubleForKey(key->asUtf8());
}

bool NativePreferences::_getBooleanForKey(YString* key)
{
    return store().boolForKey(key->asUtf8());
}

YString* NativePreferences::_getStringForKey(YString* key)
{
    std::string text;
    // The result tells an absent key from a stored empty string, which the text alone could not.
    if (!store().stringForKey(key->asUtf8(), text))
        return nullptr;
    return YString::createWithUtf8(text.data(), static_cast<int>(text.size()));
}

void NativePreferences::_savePreferences()
{
    store().synchronize();
}

void NativePreferences::_savePreferencesSync()
{
    // Does the same work as _savePreferences.
    store().synchronize();
}
