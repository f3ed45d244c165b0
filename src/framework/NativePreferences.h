#pragma once
// The platform's user defaults as the preferences see them: one call each, on the standard store
// of the current profile. Setters write to memory and, when `sync` is true, to the disk.
#include <cstdint>

class YString;

class NativePreferences {
public:
    static void _setIntForKey(int value, YString* key, bool sync);
    static void _setInt64ForKey(int64_t value, YString* key, bool sync);
    static void _setFloatForKey(float value, YString* key, bool sync);
    static void _setDoubleForKey(double value, YString* key, bool sync);
    static void _setBooleanForKey(bool value, YString* key, bool sync);
    static void _setStringForKey(YString* value, YString* key, bool sync);
    static void _deleteKey(YString* key, bool sync);

    // An absent key reads as 0, 0.0 or false.
    static int64_t _getIntForKey(YString* key);
    static int64_t _getInt64ForKey(YString* key);
    static float _getFloatForKey(YString* key);
    static double _getDoubleForKey(YString* key);
    static bool _getBooleanForKey(YString* key);
    // A new autoreleased string decoded from UTF-8; null when absent.
    static YString* _getStringForKey(YString* key);

    static void _savePreferences();
    static void _savePreferencesSync();
};
