// The age gate: what an OK press stores for each row of the roller, the dimmed OK and the shake
// on a row without an age, the roller's fling and its pull back from either end, and the privacy
// page opened only for a web address.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>

#include "framework/Device.h"
#include "framework/YString.h"
#include "framework/native/DateTime.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/text/TextFixtures.h"
#include "graphics/widgets/Button.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "platform/system/RecordingLauncher.h"
#include "progress/MainPreferences.h"
#include "progress/PushHandler.h"
#include "screens/CoppaController.h"
#include "screens/MainRootController.h"
#include "screens/Rollbar.h"
#include "support/FixedStep.h"
#include "support/GlobalServices.h"
#include "support/TempDir.h"
#include "support/TestAtlases.h"
#include "support/TestResources.h"

namespace {

constexpr float ROW = 40; // every quad of the test atlas is 40 × 40: one row, half rows 1

// Replaces the gate's two outward effects with counters, so a test can see that OK asked to leave
// or to set up tracking while neither really happens.
class CountingGate : public CoppaController {
public:
    Y_OBJECT_ALLOC(CountingGate)
    int trackingSetUps = 0;
    int deactivations = 0;
    // Without a root the gate would stay: counted instead.
    void deactivate() override { ++deactivations; }

protected:
    void setupTracking() override { ++trackingSetUps; }
};

// Each test gets its own profile directory, fresh preferences and a gate built over stub
// resources. Tests move the roller either by writing its offset through centre() or by sending it
// touches, then call onButtonPressed directly and read the preferences and the gate's counters.
class AgeGateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The directory is set before the defaults are reset and the preferences created, so what
        // they store belongs to this test's temporary profile.
        platform::storage::setProfileDir(dir.path());
        platform::storage::UserDefaults::resetStandard();
        DeviceUUID::forgetCached();
        services.setPrefs(MainPreferences::alloc())->init();
        resources = services.setResourceMgr(testsupport::TestResources::alloc());
        services.mapScreen(640, 960);
        resources->put(5, testsupport::makeAtlas({5, 12, ROW, ROW}));
        resources->put(6, testsupport::makeAtlas({6, 1}));
        resources->put(340, testsupport::makeAtlas({340, 2}));
        for (int font : {353, 354})
            resources->put(font, texttest::makeFont(U"abcdefghijklmnopqrstuvwxyz 0123456789:/."));
        for (int n : {39, 161, 162})
            resources->putString((363 << 16) | n, "text");
        platform::system::setLauncher(&launcher);
        // The gate is built last, once the atlases, fonts, strings, preferences and launcher it
        // may use are in place.
        newGate();
    }
    // Drops the gate before, if there is one, so a test can rebuild it after changing the
    // preferences or the clock; the counters start again at 0. One step is run so that a test
    // meets a gate that has already updated once.
    void newGate()
    {
        if (gate)
            gate->release();
        gate = CountingGate::alloc();
        gate->initWithParent(nullptr);
        gate->activate();
        gate->update(kStep);
    }
    void TearDown() override
    {
        // The gate goes first, while the services it was built on are still there. The launcher is
        // a member of this fixture, so the global pointer to it has to be cleared before the
        // fixture is destroyed.
        gate->release();
        platform::system::setLauncher(nullptr);
        services.setPrefs(nullptr);
        platform::storage::UserDefaults::resetStandard();
        DeviceUUID::forgetCached();
        platform::storage::setProfileDir("");
    }
    static MainPreferences* prefs() { return MainPreferences::shared(); }
    Rollbar* roller() { return gate->rollbar; }
    // Item k of the list in the centre row, at rest.
    void centre(int item)
    {
        // Offsets fall as the list goes down: item 40 is centred at -1600. On an exact multiple of
        // ROW with no speed nothing pulls the roller away, so the update only lets the gate react
        // to the row, as with the alpha of its OK button.
        roller()->offset = -ROW * item;
        roller()->velocity = 0;
        gate->update(kStep);
    }
    // Steps the roller alone, without the gate, for the whole number of fixed steps that fit into
    // the time.
    void settle(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i)
            roller()->update(kStep);
    }
    // A point inside the roller, where a finger takes it.
    Vector inside()
    {
        // The draw position is worked out from the view downwards first, because drawX and drawY
        // are read right after; the point is 5 px in from the roller's top left corner.
        calculateTopLeftRecursively(gate->getView(CoppaController::VIEW_GATE));
        return Vector{roller()->drawX + 5, roller()->drawY + 5};
    }

    testsupport::TempDir dir;
    testsupport::GlobalServices services;
    testsupport::TestResources* resources = nullptr;
    testsupport::RecordingLauncher launcher;
    CountingGate* gate = nullptr;
};

TEST_F(AgeGateTest, ARowWithoutAnAgeDimsOkAndItsPressStoresNothing)
{
    struct Case {
        const char* row;
        int item;
    };
    // Ages 1 to 99 are items 2 to 100, so an age is its item less 1. These four are the rows
    // around them: two before the first number and two after the last.
    const Case cases[] = {{"blank", 0}, {"up arrow", 1}, {"down arrow", 101}, {"start", 102}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        centre(c.item);
        EXPECT_FLOAT_EQ(0.5f, gate->okButton->color.a);
        // All four cases share one gate, so this is also the check that the shake of the case
        // before has ended: each case must leave the hint at rest for the next.
        const float hintX = gate->hintImage->x;
        gate->onButtonPressed(CoppaController::BUTTON_OK);
        EXPECT_FALSE(prefs()->getCoppaShowed());
        EXPECT_FALSE(prefs()->isCoppaRestricted());
        EXPECT_EQ(0, gate->deactivations);
        EXPECT_EQ(0, gate->trackingSetUps);
        // A refused press sends the roller back to its start offset and sets it moving at 100;
        // centre() stops it again for the next case.
        EXPECT_DOUBLE_EQ(roller()->startOffset(), roller()->offset);
        EXPECT_DOUBLE_EQ(100, roller()->velocity);
        // Both hints shake for 0.30 s, then stand where they were.
        EXPECT_TRUE(gate->hintImage->isTimelineAtIndexPlaying(0));
        EXPECT_TRUE(gate->hintText->isTimelineAtIndexPlaying(0));
        // A quarter of the shake's 0.30 s, when the hint is off its place; the next step brings
        // the total to 0.325 s, just past the end.
        gate->hintImage->update(0.075f);
        EXPECT_NE(hintX, gate->hintImage->x);
        gate->hintImage->update(0.25f);
        EXPECT_FLOAT_EQ(hintX, gate->hintImage->x);
    }
}

TEST_F(AgeGateTest, AnAgeIsStoredAndFrom13TrackingIsSetUp)
{
    struct Case {
        int age;
        bool restricted;
    };
    // 12 and 13 stand on either side of the limit, 1 and 99 are the ends of the list.
    const Case cases[] = {{12, true}, {13, false}, {1, true}, {99, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        // The preferences outlive a case, so the last answer is wiped; the new gate brings the
        // counters back to 0, which is why one deactivation is expected each time.
        prefs()->setCoppaShowed(false);
        prefs()->setCoppaRestricted(false);
        prefs()->setUserAge(0);
        newGate();
        centre(c.age + 1); // "1" is item 2
        EXPECT_FLOAT_EQ(1.0f, gate->okButton->color.a);
        EXPECT_EQ(c.age, roller()->selectedAge());
        gate->onButtonPressed(CoppaController::BUTTON_OK);
        EXPECT_TRUE(prefs()->getCoppaShowed());
        EXPECT_EQ(c.restricted, prefs()->isCoppaRestricted());
        EXPECT_EQ(c.age, prefs()->getUserAge());
        EXPECT_EQ(c.restricted ? 0 : 1, gate->trackingSetUps);
        EXPECT_EQ(1, gate->deactivations);
        // The push registration has to follow the stored restriction: with the same token, an age
        // of 12 asks to be unregistered and 13 does not.
        prefs()->setNotificationsToken(YString::createWithAscii("0aff", -1));
        YString* form = PushHandler::registrationForm();
        ASSERT_NE(nullptr, form);
        if (c.restricted)
            EXPECT_EQ("device_token=0aff&unregister=1", form->asUtf8());
        else
            EXPECT_EQ(std::string::npos, form->asUtf8().find("unregister"));
    }
}

// A year of birth makes a player that old this year or one less: the row of an age shows the
// year that makes the player at least that old, and OK stores the age of the year picked.
TEST_F(AgeGateTest, EachRowShowsAFourDigitYearOfBirthAndOkStoresItsAge)
{
    // tm_year counts from 1900 and tm_mon from 0, so this is noon on 1 June 2025, far from a
    // change of year in any time zone; -1 lets mktime decide about daylight saving.
    struct tm june = {};
    june.tm_year = 2025 - 1900;
    june.tm_mon = 5;
    june.tm_mday = 1;
    june.tm_hour = 12;
    june.tm_isdst = -1;
    YNative::DateTime::setClock(static_cast<double>(std::mktime(&june)));
    newGate();
    // The fixed clock is needed only while the gate is built: the rows keep the years they were
    // given then, and the checks below run on the real clock.
    YNative::DateTime::clearClock();
    struct Case {
        const char* year;
        int age;
        bool restricted;
    };
    // The age is 2025 - year - 1. Someone born in 2012 is 12 or 13 during 2025 and the lower age
    // counts, so the row is restricted; 2011 gives 13 or 14 and is not.
    const Case cases[] = {{"2023", 1, true}, {"2013", 11, true}, {"2012", 12, true}, {"2011", 13, false},
                          {"1990", 34, false}, {"1925", 99, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        // The restriction is not reset between cases: 2011 expects false right after three
        // restricted years, so OK has to write it both ways.
        prefs()->setCoppaShowed(false);
        const int item = c.age + 1;
        EXPECT_EQ(c.year, roller()->items[item]->getString()->asUtf8());
        centre(item);
        gate->onButtonPressed(CoppaController::BUTTON_OK);
        EXPECT_EQ(c.age, prefs()->getUserAge());
        EXPECT_EQ(c.restricted, prefs()->isCoppaRestricted());
    }
    // The blank row and the two arrow rows carry no year.
    for (int item : {0, 1, 101})
        EXPECT_EQ(std::string::npos, roller()->items[item]->getString()->asUtf8().find_first_of("0123456789"));
}

TEST_F(AgeGateTest, AFlingGoesOnAtTwiceTheFingersSpeedAndRestsOnARow)
{
    // Row 40 is far from both ends, so the pull back from an end plays no part in the fling.
    centre(40);
    const Vector at = inside();
    ASSERT_TRUE(roller()->processTouchDown(at.x, at.y, 0));
    roller()->update(kStep);
    ASSERT_TRUE(roller()->processTouchMove(at.x, at.y - 12, 0));
    ASSERT_TRUE(roller()->processTouchUp(at.x, at.y - 12, 0));
    // The 12 px count as the movement of one step, and the roller takes double that speed; it is
    // negative because the finger went up.
    const double fling = 2 * (-12 / static_cast<double>(kStep));
    EXPECT_NEAR(fling, roller()->velocity, 1e-3);
    // One frame: the spring toward the nearest row, then the damping.
    const double offset = roller()->offset + kStep * fling;
    // m is the signed distance past the nearest row, from -20 to 20. An offset of -1636 has the
    // floor -41 and leaves 4, so m is 4; -1612 leaves 28, which becomes -12. Taking m / 3 off the
    // speed therefore pulls toward that row.
    double m = offset - ROW * std::floor(offset / ROW);
    if (m > ROW / 2)
        m -= ROW;
    roller()->update(kStep);
    // Damping takes 5 * kStep of the speed, but at least 0.7 of it is kept, a floor that matters
    // only for steps longer than 0.06 s.
    EXPECT_NEAR((fling - m / 3) * std::max(1.0 - 5.0 * kStep, 0.7), roller()->velocity, 1e-6);
    settle(10);
    const double rows = roller()->offset / ROW;
    EXPECT_NEAR(std::round(rows), rows, 1e-6);
    EXPECT_LT(roller()->offset, -40 * ROW); // it went on, down the list
    EXPECT_GT(roller()->selectedAge(), 0);
}

TEST_F(AgeGateTest, DraggedPastEitherEndItStaysWhileTouchedAndIsPulledBackAfter)
{
    struct Case {
        const char* end;
        float drag;
        double limitRow; // the row it comes back to, in offsets of ROW
    };
    const Case cases[] = {{"above the first number", 5 * ROW, -1}, {"below the last row", -5 * ROW, -102}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        // The roller starts on the limit row itself, so the whole drag of five rows goes past the
        // end.
        centre(c.limitRow == -1 ? 1 : 102);
        const Vector at = inside();
        ASSERT_TRUE(roller()->processTouchDown(at.x, at.y, 0));
        roller()->update(kStep);
        roller()->processTouchMove(at.x, at.y + c.drag, 0);
        roller()->processTouchMove(at.x, at.y + c.drag, 0); // held still: no fling on release
        // While the finger is down a full second of steps must not move the roller; the pull back
        // begins only with the release.
        const double dragged = roller()->offset;
        settle(1);
        EXPECT_DOUBLE_EQ(dragged, roller()->offset);
        roller()->processTouchUp(at.x, at.y + c.drag, 0);
        EXPECT_EQ(0, roller()->velocity);
        settle(5);
        EXPECT_NEAR(c.limitRow * ROW, roller()->offset, 0.5);
    }
}

TEST_F(AgeGateTest, ThePrivacyPageOpensOnlyForAWebAddress)
{
    struct Case {
        const char* address;
        bool opened;
    };
    // Only the two web schemes pass. The last case contains a web address but does not begin with
    // one.
    const Case cases[] = {{"https://example.org/privacy", true},
                          {"http://example.org/privacy", true},
                          {"file:///etc/passwd", false},
                          {"lk:app:123", false},
                          {"-x https://example.org", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        launcher.calls.clear();
        // The gate was built before this string was put, so the address is read at the press and
        // not kept from the start.
        resources->putString((363 << 16) | 26, c.address);
        gate->onButtonPressed(CoppaController::BUTTON_LINK);
        ASSERT_EQ(c.opened ? 1u : 0u, launcher.calls.size());
        if (c.opened) {
            EXPECT_EQ(c.address, launcher.calls[0].back());
        }
        // Following the link neither answers the gate nor closes it.
        EXPECT_EQ(0, gate->deactivations);
        EXPECT_FALSE(prefs()->getCoppaShowed());
    }
}

// Counts what the root would set up or post, so that its order of screens can be run alone.
class CountingRoot : public MainRootController {
public:
    Y_OBJECT_ALLOC(CountingRoot)
    int trackingSetUps = 0;
    int tokenPosts = 0;
    void setupTracking() override { ++trackingSetUps; }
    void updatePushToken() override { ++tokenPosts; }
};

TEST_F(AgeGateTest, TheRootShowsTheGateWhenDueThenGoesOnToTheMenu)
{
    struct Case {
        const char* what;
        bool answered;
        int age;
    };
    const Case cases[] = {{"due, 12", false, 12}, {"due, 30", false, 30}, {"answered before", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prefs()->setStringForKey(YString::createWithAscii("US", -1), YString::createWithAscii("CACHED_GEO_LOCATION", -1),
                                 false);
        prefs()->setCoppaShowed(c.answered);
        prefs()->setCoppaRestricted(false);
        CountingRoot* root = CountingRoot::alloc();
        root->initWithParent(nullptr);
        // Stands in for the end of the startup screen, the moment at which the root chooses
        // between the gate and the menu.
        root->onChildDeactivated(MainRootController::ROOT_CHILD_STARTUP);
        auto* shown = dynamic_cast<CoppaController*>(root->getChild(MainRootController::ROOT_CHILD_AGE_GATE));
        if (c.answered) {
            EXPECT_EQ(nullptr, shown);
            EXPECT_EQ(1, root->trackingSetUps);
            EXPECT_EQ(1, root->tokenPosts);
        } else {
            ASSERT_NE(nullptr, shown);
            EXPECT_EQ(shown, root->activeChild());
            EXPECT_EQ(0, root->tokenPosts); // nothing tracks or posts before the answer
            EXPECT_EQ(0, root->trackingSetUps);
            // centre() moves the fixture's own gate, so the offset of this one is written
            // directly. No update follows: OK reads the row from the offset as it stands.
            shown->rollbar->offset = -ROW * (c.age + 1);
            shown->onButtonPressed(CoppaController::BUTTON_OK);
            // What the application's root does with the gate's request on its next tick.
            shown->deactivateImmediately();
            // The token is posted for either age once the gate has gone, but tracking is set up
            // only from 13.
            EXPECT_EQ(c.age >= 13 ? 1 : 0, root->trackingSetUps);
            EXPECT_EQ(1, root->tokenPosts);
        }
        EXPECT_EQ(root->getChild(MainRootController::ROOT_CHILD_MENU), root->activeChild());
        root->release();
    }
}

} // namespace
