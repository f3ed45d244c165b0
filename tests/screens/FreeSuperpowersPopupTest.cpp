// The pushed gift's popup: the claim grants the pending amount, logs it, moves the stamp to the
// last consumed one and clears the gift; a tap while it scales in claims without closing; its
// trace lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/YDictionary.h"
#include "framework/YString.h"
#include "framework/YValuable.h"
#include "graphics/app/View.h"
#include "platform/host/Trace.h"
#include "progress/EventLogger.h"
#include "screens/FreeSuperpowersPopup.h"
#include "support/GlobalServices.h"
#include "support/SaveDataFixture.h"
#include "support/TestResources.h"

using testsupport::S;

namespace {

// Writes each event as one line, its name and mask followed by the parameters in the dictionary's
// order, so a test can compare whole events. Null parameters give just the name and mask; keys
// must be YString and values YValuable, as the casts are not checked.
class EventLog : public EventLogger {
public:
    void logEventWithParams(YString* name, YDictionary* params, int mask) override
    {
        std::string line = name->asUtf8() + " mask=" + std::to_string(mask);
        for (YDictionary::KeyValuePair* p = params ? params->firstPair() : nullptr; p; p = p->next)
            line += " " + static_cast<YString*>(p->key)->asUtf8() + "=" +
                    static_cast<YValuable*>(p->object)->YStringValue()->asUtf8();
        events.push_back(line);
    }
    std::vector<std::string> events;
};

class ClosePressLog : public VRLPopupDelegate {
public:
    void popupClosePressed(VRLPopup*) override { ++closePressed; }
    int closePressed = 0;
};

// A test stores a gift with pendGift(), opens the popup with show(), moves it on with frames() and
// presses the claim button directly. The results are read from the preferences, the event log, the
// count of close presses and the trace lines.
class FreeSuperpowersPopupTest : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        resources = services.setResourceMgr(testsupport::TestResources::alloc());
        resources->putString((363 << 16) | 39, "Take them");
        EventLogger::setShared(&log);
        platform::trace::setEnabled(true);
        // The sink holds this fixture, so TearDown has to remove it before the fixture is
        // destroyed; the same goes for the shared event log.
        platform::trace::setSink([this](const std::string& line) { traced.push_back(line); });
        view = View::alloc()->init();
    }
    void TearDown() override
    {
        view->release();
        platform::trace::setSink(nullptr);
        platform::trace::setEnabled(false);
        EventLogger::setShared(nullptr);
        SaveDataTest::TearDown();
    }
    void pendGift(int amount)
    {
        preferences->setIntForKey(amount, S("PREFS_FREE_SP_PENDING_AMOUNT"), false);
        preferences->setStringForKey(S("A gift"), S("PREFS_FREE_SP_PENDING_HEADER"), false);
        preferences->setStringForKey(S("Five superpowers"), S("PREFS_FREE_SP_PENDING_BODY"), false);
        preferences->setStringForKey(S("S1"), S("PREFS_FREE_SP_PENDING_TIME"), false);
        // The digest is taken last, over the values just written. Changing a gift afterwards
        // without storing a new digest makes it invalid, which the tampered case below relies on.
        preferences->storeGiftHash(preferences->getGiftHash());
    }
    FreeSuperpowersPopup* show()
    {
        FreeSuperpowersPopup* popup = FreeSuperpowersPopup::create();
        popup->setName(S("popup"));
        popup->delegate = &closes;
        popup->showPopupInView(view);
        return popup;
    }
    // Steps the popup alone: 40 frames, about 0.67 s, take it past its scaling in, while 5 frames,
    // about 0.08 s, leave it in the middle.
    void frames(FreeSuperpowersPopup* popup, int n)
    {
        for (int i = 0; i < n; ++i)
            popup->update(1.0f / 60);
    }
    std::string text(const char* key)
    {
        YString* s = preferences->getStringForKey(S(key));
        return s ? s->asUtf8() : "<none>";
    }

    testsupport::GlobalServices services;
    testsupport::TestResources* resources = nullptr;
    EventLog log;
    ClosePressLog closes;
    std::vector<std::string> traced;
    View* view = nullptr;
};

TEST_F(FreeSuperpowersPopupTest, TheClaimGrantsLogsClearsAndCloses)
{
    pendGift(5);
    // The stock is read first because the claim adds to it; the checks are on the difference of 5.
    const int stock = preferences->getSPCount();
    FreeSuperpowersPopup* popup = show();
    EXPECT_TRUE(traced.empty()) << "no taps are taken while it scales in";
    frames(popup, 40);
    ASSERT_EQ(1u, traced.size());
    // Finding the text at position 0 means the line starts with it; what follows the @ is left
    // open.
    EXPECT_EQ(0u, traced[0].rfind("popup freeSuperpowersPopup 1@", 0)) << traced[0];

    popup->onButtonPressed(FreeSuperpowersPopup::BUTTON_CLAIM);
    EXPECT_EQ(stock + 5, preferences->getSPCount());
    // The gift's header becomes the reason of the event, so it has to be read before the claim
    // clears it.
    EXPECT_EQ(std::vector<std::string>{"PRESSCR_FREE_SP_ADDED mask=7 reason=A gift value_added=5"}, log.events);
    EXPECT_EQ(0, preferences->getIntForKey(S("PREFS_FREE_SP_PENDING_AMOUNT")));
    EXPECT_EQ("", text("PREFS_FREE_SP_PENDING_HEADER"));
    EXPECT_EQ("", text("PREFS_FREE_SP_PENDING_BODY"));
    EXPECT_EQ("", text("PREFS_FREE_SP_PENDING_TIME"));
    EXPECT_EQ("S1", text("PREFS_FREE_SP_LAST_CONSUMED_TIME"));
    EXPECT_TRUE(preferences->isGiftHashValid()) << "the cleared gift has its digest";
    EXPECT_EQ(stock + 5, stored().integerForKey("PREFS_SUPERPOWERS_COUNT")) << "the grant reached the disk";
    EXPECT_EQ(1, closes.closePressed);

    // The closed line is traced only after the closing has run, so the popup gets another half
    // second.
    frames(popup, 30);
    EXPECT_EQ("popup freeSuperpowersPopup closed", traced.back());
}

TEST_F(FreeSuperpowersPopupTest, ATapWhileItScalesInClaimsButLeavesItOpen)
{
    pendGift(5);
    const int stock = preferences->getSPCount();
    FreeSuperpowersPopup* popup = show();
    frames(popup, 5);
    popup->onButtonPressed(FreeSuperpowersPopup::BUTTON_CLAIM);
    EXPECT_EQ(stock + 5, preferences->getSPCount());
    // The grant and the closing are separate: this press has already paid out, but the delegate
    // has heard of no close.
    EXPECT_EQ(0, closes.closePressed);
    EXPECT_FALSE(popup->isTimelineAtIndexPlaying(1)) << "still open";

    // The later tap grants the cleared amount of nothing and closes it.
    frames(popup, 40);
    popup->onButtonPressed(FreeSuperpowersPopup::BUTTON_CLAIM);
    EXPECT_EQ(stock + 5, preferences->getSPCount());
    // The second press is logged too, although it adds nothing to the stock.
    EXPECT_EQ(2u, log.events.size());
    EXPECT_EQ(1, closes.closePressed);
}

TEST_F(FreeSuperpowersPopupTest, TheMenusCheckShowsAPendingGiftOnceAndOnlyWithAValidDigest)
{
    struct Case {
        const char* what;
        int amount;
        bool tampered;
        bool shown;
    };
    // The valid gift has to come last: its popup stays in the view, and while one is there another
    // is refused.
    const Case cases[] = {
        {"nothing pending", 0, false, false},
        {"a negative amount", -5, false, false},
        {"a tampered gift", 5, true, false},
        {"a valid gift", 5, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pendGift(c.amount);
        // The amount goes from 5 to 50 after the digest was stored, so the two no longer agree.
        if (c.tampered)
            preferences->setIntForKey(50, S("PREFS_FREE_SP_PENDING_AMOUNT"), false);
        FreeSuperpowersPopup* popup = showPendingGift(view, &closes);
        EXPECT_EQ(c.shown, popup != nullptr);
        if (popup) {
            EXPECT_EQ(popup, view->getChildWithName(S("popup")));
            EXPECT_EQ(&closes, popup->delegate);
            EXPECT_EQ(nullptr, showPendingGift(view, &closes)) << "a second popup over the first";
        }
    }
    // A gift with no digest stored at all counts as valid.
    view->removeAllChildren();
    // The view was emptied because the popup of the last case would block this one. The old digest
    // was taken for an amount of 5 and would not fit 3, so it is its absence that lets the gift
    // through. The delegate may be null here.
    preferences->setIntForKey(3, S("PREFS_FREE_SP_PENDING_AMOUNT"), false);
    preferences->deleteKey(S("PREFS_FREE_SP_HASH"), false);
    EXPECT_NE(nullptr, showPendingGift(view, nullptr));
}

} // namespace
