// The cloud popups in the launched game: what each button records and asks of the cloud accessor,
// a press while a popup still scales in, and the German restore text's scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellFixture.h"
#include "graphics/text/Text.h"
#include "platform/storage/CloudFolder.h"
#include "screens/CloudPopup.h"
#include "screens/RestorePopup.h"
#include "screens/RestoreStatusPopup.h"
#include "support/YStrings.h"

using testsupport::S;

namespace {

using platform::storage::CloudFolder;
using platform::storage::CloudValue;
using platform::storage::CloudValues;

// Checks what the cloud popups record when a button is pressed, and how the restore texts are
// scaled. Setup launches the shell and then writes a won level to the profile's cloud folder under
// a second device name, so a merge has something to bring in. The tests create a popup, step its
// timelines by hand, press a button by number, and then read the preferences or the cloud folder.
// Timeline 0 is the popup's showing and timeline 1 its hiding.
class CloudPopups : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        launch();
        // Another device won level 1:4.
        ASSERT_TRUE(CloudFolder(profile.file("cloud"), "another-device")
                        .write("GAME_PROGRESS", {{"PREFS_STATUS__0_3", CloudValue::ofInteger(2)}}));
    }
    bool flag(const char* key) { return preferences()->getBooleanForKey(S(key)); }
    // Scaled in: presses count from here on.
    static void showFully(VRLPopup* popup)
    {
        // Eight steps of 0.1 add up to 0.8 seconds, stepped by hand because no frame loop runs
        // here.
        for (int i = 0; i < 8; i++)
            popup->update(0.1f);
    }
    static bool hiding(VRLPopup* popup) { return popup->isTimelineAtIndexPlaying(1); }
    int cloudStatus()
    {
        // Reads the folder under a third device name. A missing key gives -1, which can't be
        // confused with a stored status such as 0 or 2.
        CloudValues values;
        CloudFolder(profile.file("cloud"), "reader").read("GAME_PROGRESS", values);
        auto it = values.find("PREFS_STATUS__0_3");
        return it == values.end() ? -1 : static_cast<int>(it->second.integer);
    }
};

TEST_F(CloudPopups, TheOffersButtonsAnswerItOrLeaveItOpen)
{
    struct Case {
        int button;
        bool answered, on;
        int levelStatus;
    };
    // Button 0 stands for leaving without an answer: the popup hides, but the offer stays pending
    // and cloud saving stays off.
    const Case cases[] = {
        {CloudPopup::BUTTON_ON, true, true, 2},
        {CloudPopup::BUTTON_OFF, true, false, 0},
        {0, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Every case starts from a pending offer. The level status must go back to 0 too, because
        // the first case brings in 2 and the later ones expect 0.
        preferences()->setBooleanForKey(true, S("PREFS_CLOUD_NOTIFICATION"), false);
        preferences()->setBooleanForKey(false, S("PREFS_CLOUD_NOTIFICATION_SHOWED"), false);
        preferences()->setBooleanForKey(false, S("PREFS_CLOUD_STORAGE_ON"), false);
        preferences()->setLevelStatus(0, 3, 0);
        CloudPopup* popup = CloudPopup::create();
        ASSERT_NE(nullptr, popup);
        EXPECT_EQ("cloudPopup", popup->name->asUtf8());
        showFully(popup);
        popup->onButtonPressed(c.button);
        EXPECT_TRUE(hiding(popup));
        EXPECT_EQ(!c.answered, flag("PREFS_CLOUD_NOTIFICATION"));
        EXPECT_EQ(c.answered, flag("PREFS_CLOUD_NOTIFICATION_SHOWED"));
        EXPECT_EQ(c.on, flag("PREFS_CLOUD_STORAGE_ON"));
        EXPECT_EQ(c.levelStatus, preferences()->getLevelStatus(0, 3)) << "merged and applied only when switched on";
    }
}

TEST_F(CloudPopups, APressWhileTheOfferScalesInIsKeptAndTheOfferStays)
{
    CloudPopup* popup = CloudPopup::create();
    popup->showPopupInCurrentView();
    ASSERT_TRUE(popup->isTimelineAtIndexPlaying(0));
    // A single 0.1 step leaves the popup still scaling in when the button is pressed: the answer
    // is recorded, but the hiding timeline doesn't start.
    popup->update(0.1f);
    popup->onButtonPressed(CloudPopup::BUTTON_OFF);
    EXPECT_TRUE(flag("PREFS_CLOUD_NOTIFICATION_SHOWED"));
    EXPECT_FALSE(hiding(popup));
}

TEST_F(CloudPopups, EveryRestoreButtonMergesOnlyButtonThreeApplies)
{
    preferences()->setBooleanForKey(true, S("PREFS_CLOUD_STORAGE_ON"), false);
    RestorePopup* popup = RestorePopup::create();
    showFully(popup);
    popup->onButtonPressed(0);
    EXPECT_EQ(2, cloudStatus()) << "merged and written";
    EXPECT_EQ(0, preferences()->getLevelStatus(0, 3)) << "not applied";
    EXPECT_TRUE(hiding(popup));

    // The first popup is already hiding, so the second press needs a new one. The local status is
    // still 0 here, so the 2 read below comes from this press.
    popup = RestorePopup::create();
    showFully(popup);
    popup->onButtonPressed(RestorePopup::BUTTON_RESTORE);
    EXPECT_EQ(2, preferences()->getLevelStatus(0, 3));
    EXPECT_EQ("restoreStatusPopup", RestoreStatusPopup::createWithStatus(true)->name->asUtf8());
}

TEST_F(CloudPopups, TheGermanRestoreTextIsDrawnSmaller)
{
    // The text is looked up by position, as the first child of the popup's last child. If
    // something else is there, the result is -1, which matches none of the expected scales.
    auto textScale = [](VRLPopup* popup) {
        BaseElement* outer = popup->getChild(popup->childrenCount() - 1);
        Text* text = dynamic_cast<Text*>(outer->getChild(0));
        return text ? text->scaleX : -1.0f;
    };
    ApplicationSettings* settings = Application::sharedAppSettings();
    settings->setString(APP_SETTING_LOCALE, S("en"));
    EXPECT_FLOAT_EQ(1.0f, textScale(RestorePopup::create()));
    // The locale has to be set before the popup is created, as the scale is read straight after
    // creation.
    settings->setString(APP_SETTING_LOCALE, S("de"));
    EXPECT_FLOAT_EQ(0.93f, textScale(RestorePopup::create()));
    EXPECT_FLOAT_EQ(0.9f, textScale(RestoreStatusPopup::createWithStatus(false)));
}

} // namespace
