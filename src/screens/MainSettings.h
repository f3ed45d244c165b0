#pragma once
// MainSettings: the game's application settings. It supplies the defaults table Main_APP_SETTINGS,
// the two system-font configurations of the text generator, and maps a locale code onto the
// supported interface languages.
#include "framework/ApplicationSettings.h"
#include "math/ValueTypes.h"
#include "graphics/text/FontConfig.h"

// The game's defaults: as the framework's, but without the frame-rate counter.
extern ApplicationSettingDefault Main_APP_SETTINGS[APP_SETTINGS_COUNT];

// One system-font configuration of the text generator (font ids 1 "FONT_BIG" and 2 "FONT_SMALL").
struct MainFontConfigValues {
    int fontId;
    float fontSize;
    FontConfigValues values;
};
extern const MainFontConfigValues MAIN_FONT_CONFIGS[2];

class MainSettings : public ApplicationSettings {
public:
    Y_OBJECT_ALLOC(MainSettings)

    // Redefines the font configurations, then fills the table from the defaults.
    MainSettings* init() override;
    // The first supported language equal to `code` ("en" when none is), into setting 8 and
    // PREFS_LOCALE (not saved at once).
    void updateLocale(YString* code) override;
    const ApplicationSettingDefault* getSettingsDefaults() override { return Main_APP_SETTINGS; }

protected:
    // Hands the glyph renderer MAIN_FONT_CONFIGS, each over the display font at its fontSize.
    virtual void redefineFontConfigs();
};
