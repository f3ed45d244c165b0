/*
 * Checks the game's table of settings by id and the choice of a language from a locale code. The
 * fixture points storage at a temporary directory, so preferences and settings start empty of
 * earlier runs. The locale test follows one value into two places, the settings and the
 * preferences, and then looks at the file to see that it has not been written yet.
 */
#include <gtest/gtest.h>

#include "framework/Preferences.h"
#include "framework/YString.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "screens/MainSettings.h"
#include "support/TempDir.h"

namespace {

class MainSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The directory is set before the standard defaults are reset, so that what is opened next
        // belongs to this test's directory.
        platform::storage::setProfileDir(dir.path());
        platform::storage::UserDefaults::resetStandard();
        preferences = Preferences::alloc()->init();
        settings = MainSettings::alloc()->init();
    }
    void TearDown() override
    {
        settings->release();
        preferences->release();
        // The reset comes after both objects are released and before the directory changes back.
        // The temporary directory is a member and outlasts this method.
        platform::storage::UserDefaults::resetStandard();
        platform::storage::setProfileDir("");
    }

    testsupport::TempDir dir;
    Preferences* preferences;
    MainSettings* settings;
};

TEST_F(MainSettingsTest, AnswersByIdFromTheGamesTable)
{
    EXPECT_EQ(Main_APP_SETTINGS, settings->getSettingsDefaults());
    // Indexed by setting id: 0 to 3 are on, 4 is off.
    const bool bools[] = {true, true, true, true, false};
    for (int id = 0; id < 5; ++id)
        EXPECT_EQ(bools[id], settings->getBool(id)) << "setting " << id;
    EXPECT_EQ(60, settings->getInt(APP_SETTING_FPS));
    EXPECT_EQ(0, settings->getInt(APP_SETTING_ORIENTATION));
    EXPECT_TRUE(settings->getBool(APP_SETTING_LOCALIZATION));
    EXPECT_EQ("en", settings->getString(APP_SETTING_LOCALE)->asUtf8());
    // With ten settings counted from 0, id 9 is the last.
    EXPECT_FALSE(settings->getBool(9));
    EXPECT_EQ(10, settings->getSettingsCount());
    EXPECT_EQ(10, settings->getSupportedLangsCount());
}

TEST_F(MainSettingsTest, UpdateLocaleTakesTheFirstMatchingLanguageOrEnglish)
{
    struct Case {
        const char* code;
        const char* chosen;
    };
    // The match is on the whole code and minds upper case: "RU" and "ru_RU" do not find "ru". A
    // language outside the list, such as "zh", ends in English too.
    const Case cases[] = {
        {"ru", "ru"}, {"ja", "ja"}, {"br", "br"}, {"en", "en"}, {"zh", "en"},
        {"pt", "en"}, {"RU", "en"}, {"ru_RU", "en"}, {"", "en"},
    };
    for (const Case& c : cases) {
        // Starts from a value that no row expects, so a call that changed nothing would fail
        // instead of passing on the row before.
        settings->setString(APP_SETTING_LOCALE, YString::createWithAscii("xx", -1));
        settings->updateLocale(YString::createWithAscii(c.code, -1));
        EXPECT_EQ(c.chosen, settings->getString(APP_SETTING_LOCALE)->asUtf8()) << c.code;
        ASSERT_NE(nullptr, preferences->getStringForKey(PREFS_LOCALE));
        EXPECT_EQ(c.chosen, preferences->getStringForKey(PREFS_LOCALE)->asUtf8()) << c.code;
    }
    // A null code is accepted and treated like an unknown one.
    settings->updateLocale(nullptr);
    EXPECT_EQ("en", settings->getString(APP_SETTING_LOCALE)->asUtf8());
    // Not saved at once.
    EXPECT_FALSE(platform::storage::UserDefaults(dir.file("userdefaults.txt")).contains("PREFS_LOCALE"));
}

} // namespace
