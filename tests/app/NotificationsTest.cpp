/*
 * Drives the app delegate and root controller through push registration and incoming
 * notifications, then checks what ends up in the preferences, the keychain item and the log. A
 * token arrives as raw bytes, is turned into hexadecimal text, stored in the preferences and
 * posted to the push server when one is set. Registration started by the root controller finishes
 * only in the delegate's next update, so the order of those calls matters. Local and opened push
 * notifications take another path: they record their source in the preferences, and a local one
 * also passes a number to the root controller.
 */
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "framework/YBuildConfig.h"
#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "platform/net/AnswerQueue.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/Keychain.h"
#include "progress/MainPreferences.h"
#include "support/LocalHttpServer.h"
#include "support/YStrings.h"

using testsupport::S;

namespace {

class NotificationsTest : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        launch();
    }
    std::string pushSource() const { return preferences()->pushSource->asUtf8(); }
};

TEST(MainAppDelegate, TheDeviceTokenIsWrittenAsLowerCaseHexadecimal)
{
    // The zero bytes matter: 0x0a must give "0a" and 0x00 "00", so every byte yields two digits
    // and the text keeps its length. No bytes give an empty text.
    const std::vector<std::pair<std::vector<uint8_t>, std::string>> cases = {
        {{}, ""},
        {{0x0a, 0xff}, "0aff"},
        {{0x00, 0x10, 0xab, 0x9c}, "0010ab9c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, shelltest::TestDelegate::hexToken(c.first));
}

TEST_F(NotificationsTest, ARegisteredTokenIsStoredForThePushServer)
{
    delegate->didRegisterForRemoteNotificationsWithDeviceToken({0x0a, 0xff});
    ASSERT_NE(nullptr, preferences()->getNotificationsToken());
    EXPECT_EQ("0aff", preferences()->getNotificationsToken()->asUtf8());
    delegate->didFailToRegisterForRemoteNotifications();
}

TEST_F(NotificationsTest, TheStandInPushClientHandsTheInstallationsTokenAtTheNextFrame)
{
    // The launch's own hand-over to the menu comes first, with no push server yet.
    for (int frame = 0; frame < 3; frame++)
        delegate->update();
    testsupport::LocalHttpServer server;
    const char* saved = YBuildConfig::PUSH_SERVER;
    // PUSH_SERVER only points at these characters, so the string must outlive its use.
    const std::string base = server.url("");
    YBuildConfig::PUSH_SERVER = base.c_str();
    auto storedToken = [this] {
        YString* token = preferences()->getNotificationsToken();
        return token ? token->asUtf8() : std::string();
    };

    root()->startupFinished();
    EXPECT_EQ("", storedToken()) << "registered inside the call";
    delegate->update();
    const std::string token = storedToken();
    // 32 token bytes at two digits each make 64 characters.
    ASSERT_EQ(64u, token.size());
    ASSERT_EQ(1u, server.waitForRequests(1, 5000).size());
    EXPECT_EQ("/register", server.requests()[0].path);
    // A find result of 0 means the body starts with this text, not merely contains it.
    EXPECT_EQ(0u, server.requests()[0].body.find("device_token=" + token + "&application="));

    // A later start hands the same token, and posts the stored one at once as well.
    root()->startupFinished();
    delegate->update();
    EXPECT_EQ(token, storedToken());
    // One post from the first start plus two from this one: the stored token at once, and the
    // handed token after the update.
    EXPECT_EQ(3u, server.waitForRequests(3, 5000).size());

    // A restricted player is not tracked; without a push server nothing is registered.
    preferences()->setCoppaRestricted(true);
    root()->startupFinished();
    delegate->update();
    preferences()->setCoppaRestricted(false);
    // Emptied first, so that a token found below could only come from the start that follows.
    preferences()->setNotificationsToken(YString::createWithAscii("", 0));
    YBuildConfig::PUSH_SERVER = "";
    root()->startupFinished();
    delegate->update();
    EXPECT_EQ("", storedToken());
    EXPECT_TRUE(platform::net::waitForDetachedRequests(5000));
    // Waiting for a fourth request gives a stray post 200 ms to show up; the count must still be
    // 3.
    EXPECT_EQ(3u, server.waitForRequests(4, 200).size());
    YBuildConfig::PUSH_SERVER = saved;
}

TEST_F(NotificationsTest, ADamagedPushTokenItemIsReplacedByANewToken)
{
    const std::vector<uint8_t> first = shelltest::TestDelegate::installPushToken();
    ASSERT_EQ(32u, first.size());
    EXPECT_EQ(first, shelltest::TestDelegate::installPushToken());
    // Nothing at all, characters that are no digits, upper case and too short, and the right
    // length of 64 with a letter outside hexadecimal.
    const std::string damagedItems[] = {"", "not a token", "0AFF", std::string(64, 'g')};
    for (const std::string& damaged : damagedItems) {
        SCOPED_TRACE(damaged);
        platform::storage::Keychain::remove("push.token");
        ASSERT_TRUE(platform::storage::Keychain::add("push.token", damaged));
        const std::vector<uint8_t> made = shelltest::TestDelegate::installPushToken();
        ASSERT_EQ(32u, made.size());
        EXPECT_NE(first, made);
        EXPECT_EQ(made, shelltest::TestDelegate::installPushToken()) << "the new token was not kept";
    }
}

TEST_F(NotificationsTest, ALocalNotificationPassesTheValueOfItsFirstKey)
{
    EXPECT_EQ("none", pushSource());
    delegate->didReceiveLocalNotification(YDictionary::dictionary());
    delegate->didReceiveLocalNotification(YDictionary::dictionaryWithObjectforKey(S("x"), S("3")));
    delegate->didReceiveLocalNotification(nullptr);
    // The key "x" plays no part: its value "3" becomes 3, while an empty or null dictionary gives
    // -1.
    EXPECT_EQ((std::vector<int>{-1, 3, -1}), root()->localNotifications);
    EXPECT_EQ("local", pushSource());
}

TEST_F(NotificationsTest, OnlyANumberedNotificationOtherThanTheReminderMarksThePreferences)
{
    MainPreferences* preferences = this->preferences();
    EXPECT_FALSE(preferences->isLocalNotificationActivated()) << "false at every start";
    struct Case {
        int id;
        bool marked;
    };
    for (const Case& c : {Case{0, false}, Case{-1, false}, Case{3, true}}) {
        // Cleared before each case, so a mark can come only from the id being tried.
        preferences->setLocalNotificationActivated(false);
        root()->processLocalNotification(c.id);
        EXPECT_EQ(c.marked, preferences->isLocalNotificationActivated()) << "id " << c.id;
    }
}

TEST_F(NotificationsTest, AnOpenedPushNotificationIsLoggedWithoutWhatItSays)
{
    YDictionary* extra = YDictionary::dictionaryWithObjectforKey(S("gift-code-4711"), S("reward"));
    testing::internal::CaptureStderr();
    delegate->notificationOpened("Hello Anna, your secret gift", extra);
    delegate->notificationOpened("Second message", nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    // The whole output is compared, so any extra text from the message or its data would fail
    // here; the second line shows the wording for null data.
    EXPECT_EQ("push: a notification was opened (with additional data)\npush: a notification was opened\n", said);
    EXPECT_EQ(std::string::npos, said.find("Anna"));
    EXPECT_EQ(std::string::npos, said.find("4711"));
    EXPECT_EQ("server", pushSource());
}

} // namespace
