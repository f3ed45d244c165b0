#pragma once
// ApplicationSettings: a small table of typed values addressed by integer id (frame rate,
// orientation, touch and status-bar switches, the interface language). The game's subclass gives
// the defaults table and the language update. Values are not persisted. Main thread only.
#include <cstdint>

#include "framework/YObject.h"

class YString;

enum {
    APP_SETTING_USER_INTERACTION = 0,
    APP_SETTING_MULTITOUCH = 1,
    APP_SETTING_STATUS_BAR_HIDDEN = 2,
    APP_SETTING_SHOW_FPS = 4,
    APP_SETTING_FPS = 5,
    APP_SETTING_ORIENTATION = 6,
    APP_SETTING_LOCALIZATION = 7,
    APP_SETTING_LOCALE = 8,
};

// Type tags of a defaults record.
enum {
    APP_SETTING_TYPE_INT = 0,
    APP_SETTING_TYPE_STRING = 1,
    APP_SETTING_TYPE_BOOL = 2,
    APP_SETTING_TYPE_FLOAT = 3,
};

union ApplicationSettingValue {
    int64_t raw; // all 8 bytes; the other members share its low bytes
    int i;
    YString* s;
    bool b;
    float f;
};

struct ApplicationSettingDefault {
    int id;
    int type;
    ApplicationSettingValue value;
};

enum { APP_SETTINGS_COUNT = 10 };

// The framework's own defaults (they draw the frame-rate counter).
extern ApplicationSettingDefault DEFAULT_APP_SETTINGS[APP_SETTINGS_COUNT];

// Fills a defaults table with the records every table shares: ids 0 to 9 in order, the language
// (id 8) the first supported one; `showFps` is setting 4. The string is created once and kept.
void fillApplicationSettingDefaults(ApplicationSettingDefault* table, bool showFps);

class ApplicationSettings : public YObject {
public:
    // Allocates getSettingsCount() zeroed slots and stores the defaults.
    ApplicationSettings* init() override;
    void dealloc() override;

    // Stores every record of getSettingsDefaults() through the typed setters.
    virtual void initSettingsDefaults();
    // The slot's raw value; ids outside the table read as zero.
    virtual ApplicationSettingValue get(int id);
    virtual int getInt(int id);
    virtual bool getBool(int id);
    // Owned by the table.
    virtual YString* getString(int id);
    virtual float getFloat(int id);
    // Ids outside the table are ignored.
    virtual void setInt(int id, int value);
    virtual void setBool(int id, bool value);
    // Retains the new string and releases the one it replaces.
    virtual void setString(int id, YString* value);
    virtual void setFloat(int id, float value);
    virtual void updateLocale(YString* code) = 0;
    virtual const ApplicationSettingDefault* getSettingsDefaults() = 0;
    virtual int getSettingsCount() { return APP_SETTINGS_COUNT; }
    virtual int getSupportedLangsCount();

protected:
    struct Slot {
        int type;
        ApplicationSettingValue value;
    };
    Slot* slotFor(int id);
    void clearSlot(Slot* slot, int type);

    Slot* table;
    int tableSize;
};
