/*
 * Exercises the device facts, alerts, configuration values and local notifications of the platform
 * layer. Checks that depend on environment variables set or unset them through ScopedEnv, so the
 * machine's own values do not decide the result. Alerts, notifications and the profile directory
 * are state shared by the whole process, so the tests that use them clear or reset them around
 * their work.
 */
#include <gtest/gtest.h>

#include <regex>

#include "platform/storage/Paths.h"
#include "platform/system/Alerts.h"
#include "platform/system/Configuration.h"
#include "platform/system/DeviceFacts.h"
#include "platform/system/LocalNotifications.h"
#include "platform/system/ScopedEnv.h"
#include "support/TempDir.h"

namespace sys = platform::system;
using testsupport::ScopedEnv;

namespace {

TEST(DeviceFacts, LanguageAndRegionComeFromTheLocaleEnvironment)
{
    struct Case {
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        const char* preferred;
        const char* region;
    };
    // LC_ALL and LC_MESSAGES each win over LANG. LANGUAGE gives only the language, by its first
    // entry: "fr:en" with en_US yields "fr" but region "US". With the C locale LANGUAGE is ignored
    // and the answer is "en" without a region. A region in small letters comes back in capitals,
    // while the language text stays as it was.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "ru_RU.UTF-8", "ru_RU.UTF-8", "RU"},
        {nullptr, "pt_BR.UTF-8", nullptr, "ru_RU.UTF-8", "pt_BR.UTF-8", "BR"},
        {nullptr, nullptr, "de_DE@euro", "en_US.UTF-8", "de_DE@euro", "DE"},
        {"fr:en", nullptr, nullptr, "en_US.UTF-8", "fr", "US"},
        {"fr:en", nullptr, nullptr, "C", "en", ""},
        {nullptr, nullptr, nullptr, "C.UTF-8", "en", ""},
        {nullptr, nullptr, nullptr, nullptr, "en", ""},
        {nullptr, nullptr, nullptr, "en_us", "en_us", "US"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the old values are back before the next one begins.
        ScopedEnv env;
        env.set("LANGUAGE", c.language);
        env.set("LC_ALL", c.all);
        env.set("LC_MESSAGES", c.messages);
        env.set("LANG", c.lang);
        EXPECT_EQ(c.preferred, sys::preferredLanguage()) << (c.lang ? c.lang : "-");
        EXPECT_EQ(c.region, sys::regionCode()) << (c.lang ? c.lang : "-");
    }
}

TEST(DeviceFacts, TimeZoneOffsetIsSignHoursAndMinutes)
{
    struct Case {
        const char* tz;
        const char* offset;
    };
    // POSIX zone rules count west of Greenwich as positive.
    const Case cases[] = {{"UTC0", "+0000"}, {"XXX-3", "+0300"}, {"<-0530>5:30", "-0530"}, {"XXX-5:45", "+0545"}};
    for (const Case& c : cases) {
        // Setting TZ through ScopedEnv also calls tzset, so the rule applies at once. "XXX-5:45"
        // lies 5 hours 45 minutes east and gives "+0545".
        ScopedEnv env("TZ", c.tz);
        EXPECT_EQ(c.offset, sys::timeZoneOffset(1700000000)) << c.tz;
    }
}

TEST(DeviceFacts, UuidsAreFreshVersionFourTexts)
{
    std::string a = sys::newUuid();
    std::string b = sys::newUuid();
    // The third group starts with the version, 4, and the fourth with 8, 9, A or B, which carry
    // the variant bits. Small hex letters do not match.
    std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    EXPECT_TRUE(std::regex_match(a, form)) << a;
    EXPECT_NE(a, b);
}

TEST(DeviceFacts, InterfacesWithoutAnEthernetAddressGiveEmptyText)
{
    EXPECT_EQ("", sys::linkLayerAddress("lo"));
    EXPECT_EQ("", sys::linkLayerAddress("no-such-interface"));
    EXPECT_FALSE(sys::machineName().empty());
}

TEST(Alerts, AnswersReachTheOldestAlertFirst)
{
    sys::Alerts::clear();
    std::vector<std::string> answers;
    for (const char* title : {"first", "second"}) {
        sys::Alert a;
        a.title = title;
        a.buttons = {"Later", "Rate"};
        // The title is captured by value because the loop variable is gone when the answer comes;
        // answers outlives both alerts.
        a.onAnswer = [&answers, title](int button, const std::string& text) {
            answers.push_back(std::string(title) + ":" + std::to_string(button) + ":" + text);
        };
        sys::Alerts::show(a);
    }
    ASSERT_EQ(2u, sys::Alerts::pending().size());
    // Buttons count from 0, so 2 is one past the last. The refusal leaves the first alert waiting,
    // and the next answer still reaches it.
    EXPECT_FALSE(sys::Alerts::answer(2)) << "a button that does not exist was accepted";
    EXPECT_TRUE(sys::Alerts::answer(1));
    EXPECT_TRUE(sys::Alerts::answer(0, "typed"));
    EXPECT_FALSE(sys::Alerts::answer(0));
    EXPECT_EQ((std::vector<std::string>{"first:1:", "second:0:typed"}), answers);
}

TEST(Alerts, ACallbackMayShowTheNextAlert)
{
    sys::Alerts::clear();
    int seen = 0;
    sys::Alerts::setObserver([&seen](const sys::Alert&) { ++seen; });
    sys::Alert a;
    a.buttons = {"OK"};
    a.onAnswer = [](int, const std::string&) {
        sys::Alert next;
        next.title = "next";
        next.buttons = {"OK"};
        sys::Alerts::show(next);
    };
    sys::Alerts::show(a);
    EXPECT_TRUE(sys::Alerts::answer(0));
    // The answered alert has left the queue, while the one shown from inside its callback remains.
    ASSERT_EQ(1u, sys::Alerts::pending().size());
    EXPECT_EQ("next", sys::Alerts::pending()[0].title);
    EXPECT_EQ(2, seen);
    // The observer refers to the local counter, so it has to go before the test returns.
    sys::Alerts::setObserver(nullptr);
    sys::Alerts::clear();
}

TEST(Configuration, EnvironmentWinsOverTheFileAndValuesAreTrimmed)
{
    testsupport::TempDir dir;
    platform::storage::setProfileDir(dir.path());
    // Covers spaces around key and value, a key with an empty value, a line without "=", and a
    // value that itself holds "=": only the first "=" separates.
    testsupport::writeFile(dir.file("wumpet.conf"), "# keys\nANALYTICS_KEY = ABC123 \nPUSH_SERVER=\nBROKEN LINE\n"
                                                    "RATE_LINK=https://x/?a=b=c\n");
    ScopedEnv env;
    env.set("WUMPET_ANALYTICS_KEY", nullptr);
    env.set("WUMPET_PUSH_SERVER", nullptr);
    env.set("WUMPET_RATE_LINK", nullptr);
    env.set("WUMPET_PUSH_APP_ID", "from-env");
    EXPECT_EQ("ABC123", sys::configValue("ANALYTICS_KEY"));
    // A key present with an empty value counts as set, so the fallback is not used.
    EXPECT_EQ("", sys::configValue("PUSH_SERVER", "fallback"));
    EXPECT_EQ("https://x/?a=b=c", sys::configValue("RATE_LINK"));
    EXPECT_EQ("from-env", sys::configValue("PUSH_APP_ID"));
    EXPECT_EQ("fallback", sys::configValue("MISSING", "fallback"));
    env.set("WUMPET_ANALYTICS_KEY", "");
    EXPECT_EQ("", sys::configValue("ANALYTICS_KEY")) << "an empty environment value must switch the key off";
    platform::storage::setProfileDir("");
}

TEST(LocalNotifications, CancelRemovesOnlyTheFirstWithTheKey)
{
    sys::LocalNotifications::clear();
    for (const char* text : {"a", "b", "c"}) {
        sys::LocalNotificationRecord n;
        n.text = text;
        // "a" and "b" share key "0" and "c" has "1", so cancelling "0" must leave "b" and "c" in
        // that order.
        n.key = text[0] == 'c' ? "1" : "0";
        sys::LocalNotifications::schedule(n);
    }
    EXPECT_TRUE(sys::LocalNotifications::cancelFirst("0"));
    std::vector<sys::LocalNotificationRecord> left = sys::LocalNotifications::scheduled();
    ASSERT_EQ(2u, left.size());
    EXPECT_EQ("b", left[0].text);
    EXPECT_EQ("c", left[1].text);
    EXPECT_FALSE(sys::LocalNotifications::cancelFirst("7"));
    sys::LocalNotifications::clear();
}

} // namespace
