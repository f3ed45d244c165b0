/*
 * Sets up the game's settings in two stages: the defaults table is filled during static
 * initialisation, and init then redefines the two fonts before the base class does its own set-up.
 * updateLocale maps a language code onto a supported one and writes the result to both the setting
 * and the preference.
 */
#include "screens/MainSettings.h"

#include "framework/Preferences.h"
#include "framework/YBuildConfig.h"
#include "framework/YString.h"
#include "graphics/text/FontConfig.h"

ApplicationSettingDefault Main_APP_SETTINGS[APP_SETTINGS_COUNT];

namespace {
// The comma expression runs the fill for its effect and yields true.
const bool mainDefaultsFilled = (fillApplicationSettingDefaults(Main_APP_SETTINGS, false), true);
} // namespace

const MainFontConfigValues MAIN_FONT_CONFIGS[2] = {
    {1, 52, {44, 20, 20, 2, 20, -2, -24, true, {0, 0, 0, 1}, {1, 1, 1, 1}, 4, {0, 2}}},
    {2, 32, {32, 36, 18, 0, 10, 0, -60, false, {0, 0, 0, 0}, {1, 1, 1, 1}, 0, {0, 0}}},
};

void MainSettings::redefineFontConfigs()
{
    for (const MainFontConfigValues& v : MAIN_FONT_CONFIGS) {
        FontConfig* c =
            FontConfig::alloc()->initWithFontNameSizeValues(FontConfig::DISPLAY_FONT, v.fontSize, v.values);
        FontConfig::redefine(v.fontId, c);
        c->release();
    }
}

MainSettings* MainSettings::init()
{
    redefineFontConfigs();
    ApplicationSettings::init();
    return this;
}

void MainSettings::updateLocale(YString* code)
{
    int chosen = 0;
    int count = getSupportedLangsCount();
    // The array's length caps the count, so the loop stays inside it.
    if (count > YBuildConfig::SUPPORTED_LANGS_COUNT)
        count = YBuildConfig::SUPPORTED_LANGS_COUNT;
    // A null or unknown code leaves chosen at 0, the first language.
    for (int i = 0; code && i < count; ++i) {
        if (YString::createWithAscii(YBuildConfig::SUPPORTED_LANGS[i], -1)->isEqualToString(code)) {
            chosen = i;
            break;
        }
    }
    YString* language = YString::createWithAscii(YBuildConfig::SUPPORTED_LANGS[chosen], -1);
    setString(APP_SETTING_LOCALE, language);
    if (prefs)
        prefs->setStringForKey(language, PREFS_LOCALE, false);
}
