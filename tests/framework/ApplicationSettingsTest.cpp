#include <gtest/gtest.h>

#include "framework/ApplicationSettings.h"
#include "framework/YString.h"

namespace {

// Settings over a defaults table the test gives.
class TableSettings : public ApplicationSettings {
public:
    Y_OBJECT_ALLOC(TableSettings)
    const ApplicationSettingDefault* defaults;
    void updateLocale(YString*) override {}
    const ApplicationSettingDefault* getSettingsDefaults() override { return defaults; }
};

TableSettings* makeSettings(const ApplicationSettingDefault* defaults)
{
    TableSettings* s = TableSettings::alloc();
    s->defaults = defaults;
    s->init();
    return s;
}

TEST(ApplicationSettings, FrameworkDefaultsDrawTheFrameRate)
{
    TableSettings* s = makeSettings(DEFAULT_APP_SETTINGS);
    EXPECT_TRUE(s->getBool(APP_SETTING_SHOW_FPS));
    EXPECT_EQ(60, s->getInt(APP_SETTING_FPS));
    EXPECT_EQ(0, s->getInt(APP_SETTING_ORIENTATION));
    EXPECT_TRUE(s->getBool(APP_SETTING_LOCALIZATION));
    ASSERT_NE(nullptr, s->getString(APP_SETTING_LOCALE));
    EXPECT_EQ("en", s->getString(APP_SETTING_LOCALE)->asUtf8());
    EXPECT_FALSE(s->getBool(9));
    s->release();
}

TEST(ApplicationSettings, RecordsOfAnUnknownTypeLeaveTheirSlotZero)
{
    ApplicationSettingDefault table[APP_SETTINGS_COUNT];
    fillApplicationSettingDefaults(table, false);
    table[5].type = 7;
    table[3].type = APP_SETTING_TYPE_FLOAT;
    table[3].value.raw = 0;
    table[3].value.f = 2.5f;
    TableSettings* s = makeSettings(table);
    EXPECT_EQ(0, s->getInt(5));
    EXPECT_EQ(0, s->get(5).raw);
    EXPECT_EQ(2.5f, s->getFloat(3));
    s->release();
}

TEST(ApplicationSettings, StringsAreRetainedAndTheReplacedOneReleased)
{
    TableSettings* s = makeSettings(DEFAULT_APP_SETTINGS);
    YString* ru = YString::alloc()->initWithAscii("ru", -1);
    s->setString(APP_SETTING_LOCALE, ru);
    EXPECT_EQ(2u, ru->getRetainCount());
    s->setString(APP_SETTING_LOCALE, ru); // the same string again must survive
    EXPECT_EQ(2u, ru->getRetainCount());
    EXPECT_EQ(ru, s->getString(APP_SETTING_LOCALE));
    s->setInt(APP_SETTING_LOCALE, 3); // another type releases the string too
    EXPECT_EQ(1u, ru->getRetainCount());
    s->setString(APP_SETTING_LOCALE, ru);
    s->release();
    EXPECT_EQ(1u, ru->getRetainCount()) << "dealloc did not release the string it held";
    ru->release();
}

TEST(ApplicationSettings, IdsOutsideTheTableReadZeroAndAreNotStored)
{
    TableSettings* s = makeSettings(DEFAULT_APP_SETTINGS);
    for (int id : {-1, 10, 1 << 20}) {
        s->setInt(id, 42);
        s->setString(id, YString::createWithAscii("x", -1));
        EXPECT_EQ(0, s->get(id).raw) << id;
        EXPECT_EQ(nullptr, s->getString(id)) << id;
    }
    EXPECT_EQ(60, s->getInt(APP_SETTING_FPS));
    s->release();
}

} // namespace
