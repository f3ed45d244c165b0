/*
 * Drives the application delegate through launch, interruption, background, foreground and
 * termination, and checks what each callback does to the saved preferences, the session counters,
 * the root's suspension and the return reminder. The delegate callbacks are called by hand in the
 * order the platform would send them, and results are read back from the fixture's counters, the
 * stored values and the list of scheduled notifications. The last test stands apart from the
 * fixture: it replaces the clock behind shiftToDaytime and checks how a delay ending at night is
 * lengthened.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "ShellFixture.h"
#include "framework/native/DateTime.h"

namespace {

using platform::system::LocalNotificationRecord;
using platform::system::LocalNotifications::scheduled;

class LifecycleTest : public shelltest::ShellFixture {
protected:
    // Each test in this fixture starts from an active application with one session begun and one
    // update done, so the session counts below start at 1, not 0.
    void SetUp() override
    {
        ShellFixture::SetUp();
        launch();
        // The platform makes a launched application active, which starts the first session.
        delegate->applicationDidBecomeActive();
        delegate->update();
    }
    YString* key(const char* text) { return YString::createWithAscii(text, -1); }
};

TEST_F(LifecycleTest, TheFirstActivationStartsASession)
{
    EXPECT_EQ(1, preferences()->sessionsStarted);
    EXPECT_FALSE(root()->isSuspended());
}

TEST_F(LifecycleTest, AnInterruptionSuspendsAndSavesButKeepsTheSession)
{
    // The first start saves its defaults and stamps on its own; count from here.
    const int before = preferences()->saves;
    // With false as the last argument the value is set but not yet stored, so finding "41"
    // afterwards proves that resigning active did the saving.
    preferences()->setIntForKey(41, key("PREFS_TEST_VALUE"), false);
    delegate->applicationWillResignActive();
    EXPECT_TRUE(root()->isSuspended());
    EXPECT_EQ(before + 1, preferences()->saves);
    EXPECT_EQ("41", stored("PREFS_TEST_VALUE")) << "resigning active writes the preferences";
    EXPECT_TRUE(app()->resignedActive);

    delegate->applicationDidBecomeActive();
    EXPECT_FALSE(root()->isSuspended());
    EXPECT_EQ(1, preferences()->sessionsStarted) << "an interruption starts no session";
    EXPECT_EQ(0, preferences()->sessionsEnded);
}

TEST_F(LifecycleTest, TheBackgroundEndsTheSessionAndTheForegroundStartsOneWithDtZero)
{
    const int before = preferences()->saves;
    delegate->applicationWillResignActive();
    delegate->applicationDidEnterBackground();
    // The resign-active work runs again (a second save), then the session's end saves its stamp.
    EXPECT_EQ(before + 3, preferences()->saves);
    EXPECT_EQ(1, preferences()->sessionsEnded);
    EXPECT_FALSE(app()->resignedActive);
    EXPECT_NE("", stored("PREFS_END_SESSION_TIME"));

    // The clock moves on by 30 while in the background, yet the first update after the return must
    // receive 0, so the time away never reaches the root as one large step.
    clock.time += 30;
    delegate->applicationWillEnterForeground();
    delegate->applicationDidBecomeActive();
    EXPECT_EQ(3, preferences()->sessionsStarted) << "once from each of the two callbacks";
    EXPECT_FALSE(root()->isSuspended());
    delegate->update();
    EXPECT_EQ(0.0f, root()->dts.back()) << "the first tick after the foreground";
}

TEST_F(LifecycleTest, TerminatingWritesWhatWasSetSinceTheLastSave)
{
    preferences()->setIntForKey(7, key("PREFS_TEST_VALUE"), false);
    EXPECT_EQ("", stored("PREFS_TEST_VALUE"));
    delegate->applicationWillTerminate();
    EXPECT_EQ("7", stored("PREFS_TEST_VALUE"));
}

TEST_F(LifecycleTest, TheReturnReminderWaitsForTheStringTable)
{
    auto* resources = static_cast<shelltest::TestResources*>(Application::sharedResourceMgr());
    // The leftover record's distinct text tells the two outcomes apart: it survives while the
    // strings are not loaded, and is replaced once they are.
    LocalNotificationRecord stale;
    stale.key = "0";
    stale.text = "stale";
    platform::system::LocalNotifications::schedule(stale);

    delegate->applicationWillResignActive();
    ASSERT_EQ(1u, scheduled().size()) << "without the string table the reminder is left alone";
    EXPECT_EQ("stale", scheduled()[0].text);
    delegate->applicationDidBecomeActive();

    resources->stringsLoaded = true;
    delegate->applicationWillResignActive();
    delegate->applicationDidEnterBackground();
    ASSERT_EQ(1u, scheduled().size()) << "cancelled and scheduled again, each time";
    const LocalNotificationRecord reminder = scheduled()[0];
    EXPECT_EQ("Come back!", reminder.text);
    EXPECT_FALSE(reminder.sound);
    EXPECT_EQ(1, reminder.badge);
    const double delay = reminder.fireDate - YNative::DateTime::getAsDouble();
    // The 2 second tolerance covers the cut to whole seconds and the time passing between
    // scheduling and this check.
    const double expected = static_cast<int>(shiftToDaytime(86400.0f));
    EXPECT_NEAR(expected, delay, 2.0);

    // A reminder is still scheduled here, so the empty list shows that resigning active cancels
    // the old one as well as adding none.
    preferences()->setBooleanForKey(true, key("PREFS_COPPA_RESTRICTED"), false);
    delegate->applicationWillResignActive();
    EXPECT_TRUE(scheduled().empty()) << "an age-restricted player gets no reminder";
}

struct DaytimeCase {
    const char* zone;
    const char* endsAt; // local time the plain delay would end at
    // This is when the unshifted delay ends, not the current time; the loop sets the clock one day
    // earlier.
    std::time_t now;    // seconds since the epoch
    float expected;
};

// The cases add whole hours until the local hour is 9 and keep the minutes: 23:30 plus 10 hours
// gives 09:30, 22:00 plus 11 gives 09:00. Ends from 09:00 to 21:59 stay unchanged.
TEST(ShiftToDaytime, AReminderThatWouldFireAtNightFiresInTheMorning)
{
    // 2024-03-10 00:00:00 UTC.
    const std::time_t midnight = 1710028800;
    const float day = 86400.0f;
    const DaytimeCase cases[] = {
        {"UTC0", "10:00", midnight + 10 * 3600, day},
        {"UTC0", "23:30", midnight + 23 * 3600 + 1800, day + 10 * 3600},
        {"UTC0", "08:40", midnight + 8 * 3600 + 2400, day + 3600},
        {"UTC0", "23:15", midnight + 23 * 3600 + 900, day + 10 * 3600},
        {"UTC0", "21:59", midnight + 21 * 3600 + 3540, day},
        {"UTC0", "22:00", midnight + 22 * 3600, day + 11 * 3600},
        {"UTC0", "00:05", midnight + 300, day + 9 * 3600},
        {"UTC0", "09:00", midnight + 9 * 3600, day},
        // 23:30 UTC is 08:30 the next morning in a zone nine hours ahead.
        {"JST-9", "08:30", midnight + 23 * 3600 + 1800, day + 3600},
    };
    std::time_t (*saved)() = daytimeClock;
    // Static because a lambda that captures nothing is needed to convert to the plain function
    // pointer, and it can still read a static local.
    static std::time_t now = 0;
    daytimeClock = [] { return now; };
    for (const DaytimeCase& k : cases) {
        testsupport::ScopedEnv zone("TZ", k.zone);
        now = k.now - 86400;
        EXPECT_EQ(k.expected, shiftToDaytime(day)) << "ending at " << k.endsAt << " in " << k.zone;
    }
    // The clock is a global, so it must be put back for later tests; EXPECT_EQ does not leave the
    // function on failure, so this line is still reached.
    daytimeClock = saved;
}

} // namespace
