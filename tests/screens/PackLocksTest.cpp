// The level select's locks: packs promoted by stars, the fill display and the lock of a locked
// pack's page, the press of the promo boxes of packs 10 and 11, and the reveal with its particle
// burst. A fixture save, test atlases and a lock built in code with its "lock2half" part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "game/effects/RewardParticles.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/element/ElementFixtures.h"
#include "graphics/text/Text.h"
#include "graphics/text/TextFixtures.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/MaskedImage.h"
#include "progress/EventLogger.h"
#include "screens/PackElement.h"
#include "screens/PackLocks.h"
#include "support/GlobalServices.h"
#include "support/SaveDataFixture.h"
#include "support/TestAtlases.h"
#include "support/TestElementTrees.h"
#include "support/TestResources.h"

using testsupport::S;

namespace {

// Stands in for the shared logger and turns each event into one line of text, so a test can
// compare a whole event, or the number of events, at once.
class UnlockEvents : public EventLogger {
public:
    void logEventWithParams(YString* name, YDictionary* params, int mask) override
    {
        // A string is taken as it is and a number as an integer. A missing key, a null dictionary
        // or a value of another type gives "-", because dynamic_cast of null is null.
        auto text = [&](const char* key) {
            YObject* o = params ? params->objectForKey(S(key)) : nullptr;
            if (YString* s = dynamic_cast<YString*>(o))
                return s->asUtf8();
            if (YNumber* n = dynamic_cast<YNumber*>(o))
                return std::to_string(n->int64Value());
            return std::string("-");
        };
        lines.push_back(name->asUtf8() + " method=" + text("method") + " pack=" + text("pack") +
                        " mask=" + std::to_string(mask));
    }
    std::vector<std::string> lines;
};

// Hears the lock's break and the delayed burst, and does what the level select does with them.
class RevealDelegate : public TimelineDelegate {
public:
    void timelineFinished(Timeline* timeline) override
    {
        // Each finished timeline is offered to the handler, but only those it accepts as part of a
        // reveal are noted. An element without a name is noted as an empty string instead of being
        // followed through null.
        if (handleRevealTimelineFinished(timeline, view))
            finished.push_back(timeline->element && timeline->element->name ? timeline->element->name->asUtf8() : "");
    }
    BaseElement* view = nullptr;
    std::vector<std::string> finished;
};

// Digits 10 wide, except the 4, twice as wide: "450" is wider than "190", "390" is not.
Font* digitFont()
{
    // The order of the digits is the order of the quads: the digit at index i is drawn with quad
    // i.
    const char32_t* chars = U"0123456789";
    std::vector<elementtest::QuadDef> quads;
    float x = 0;
    for (int i = 0; i < 10; ++i) {
        // The widths add up to 9 × 10 + 20 = 110, which becomes the texture's width. "450" is then
        // 40 wide, "190" and "390" 30 each.
        const float w = i == 4 ? 20 : 10;
        quads.push_back(elementtest::QuadDef{{x, 0, w, 20}, {0, 0}});
        x += w;
    }
    Texture2D* texture = elementtest::makeTexture(static_cast<int>(x), 20, quads);
    Font* font = Font::alloc();
    font->initWithVariableSizeCharscharMapFileKerning(texttest::str(chars), texture, nullptr);
    // With no extra space between characters, a text is exactly as wide as its digits together.
    font->setCharOffsetLineOffsetSpaceWidth(0, 0, 5);
    font->autorelease();
    return font;
}

// The icon is taller than the minimum pack height, so the fill range of 100 sits in the middle of
// the icon with 50 above and below. With equal heights a forgotten margin would go unnoticed.
constexpr float ICON_W = 120;
constexpr float ICON_H = 200;
constexpr int MIN_PACK_HEIGHT = 100;

// SetUp puts the art, the logger and the view in place. A test then wins stars, builds a page with
// `page()` and may reveal it through `reveals`, which needs the view to find the container for the
// burst.
class PackLocks : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, as the tests' `preferences` come from it, and is taken
        // down last.
        SaveDataTest::SetUp();
        resources = services.setResourceMgr(testsupport::TestResources::alloc());
        resources->put(11, testsupport::makeAtlas({11, 46, 30, 30}));
        resources->put(343, testsupport::makeAtlas({343, 15, 60, 40}));
        resources->put(339, testsupport::makeAtlas({339, 4, 200, 80}));
        for (int r : {16, 17, 18})
            resources->put(r, testsupport::makeAtlas({r, 9, ICON_W, ICON_H}));
        resources->put(353, digitFont());
        resources->put(354, digitFont());
        putLock();
        EventLogger::setShared(&log);
        view = View::alloc()->init();
        BaseElement* boom = BaseElement::create();
        // The burst's container is looked up by this name.
        boom->setName(S("boomContainer"));
        view->addChild(boom);
        reveals.view = view;
    }
    void TearDown() override
    {
        view->release();
        // The shared logger points to a member of this fixture, so it is cleared before that
        // member is destroyed.
        EventLogger::setShared(nullptr);
        SaveDataTest::TearDown();
    }
    void putLock(bool withHalf = true)
    {
        testsupport::TreeDef lock;
        // The single scene of 0.5 s is the break, timeline 0 of the lock.
        lock.sceneLengths = {0.5f};
        lock.size = Vector{80, 100};
        // The part covers the lower half of the 80 × 100 lock and carries the label with the star
        // and the number. Calling this again without it replaces the lock from SetUp.
        if (withHalf)
            lock.parts.push_back({"lock2half", RGBAColor{1, 0, 0, 1}, Rectangle{0, 50, 80, 50}, {0}});
        resources->put(25, testsupport::buildElementTree(lock));
    }
    // Won levels, three stars each and the rest on the last, pack after pack.
    void winStars(int stars)
    {
        // 20 stars become six levels with three and a seventh with two. The last step may take
        // `stars` below zero, which ends both loops.
        for (int pack = 0; pack < 12 && stars > 0; ++pack) {
            for (int level = 0; level < MainPreferences::levelsInPack(pack) && stars > 0; ++level, stars -= 3) {
                preferences->setLevelStatus(pack, level, LEVEL_WON);
                // The last argument marks blue stars. False keeps the blue count at 0, which
                // decides the star on the lock's label.
                preferences->setLevelStars(pack, level, stars >= 3 ? 3 : stars, false);
            }
        }
    }
    // A pack page as the box view builds it: the icon as child 0, then what the status adds.
    PackElement* page(int pack, int status)
    {
        PackElement* element = PackElement::create();
        // The upper 16 bits of the packed value are the icon's atlas.
        const int icon = packIconQuad(pack);
        MaskedImage* masked = MaskedImage::createWithResIDQuad(icon >> 16, icon);
        masked->parentAnchor = LEFT | TOP;
        element->addChild(masked);
        // Gives the page the icon's size before the lock display is added to it.
        element->setSize(masked->getSize());
        // The star total is read here, so stars must be won before the page is built. `halfIcon`
        // is replaced on each call and is null when the status adds no half icon.
        halfIcon = addPackLockDisplay(element, pack, status, preferences->getTotalCollectedStars(), MIN_PACK_HEIGHT,
                                      &reveals);
        return element;
    }
    BaseElement* find(BaseElement* e, const char* name) { return e->getChildWithName(S(name)); }
    std::vector<int> statuses()
    {
        std::vector<int> out;
        for (int p = 0; p < 12; ++p)
            out.push_back(preferences->getPackStatus(p));
        return out;
    }

    testsupport::GlobalServices services;
    testsupport::TestResources* resources = nullptr;
    UnlockEvents log;
    RevealDelegate reveals;
    View* view = nullptr;
    // Belongs to the page built last, not to each page.
    MaskedImage* halfIcon = nullptr;
};

TEST_F(PackLocks, ThresholdsPromoteLockedPacksOnceAndOpenTheirFirstLevel)
{
    // Fixes the thresholds, since the cases below and the label tests rely on these numbers.
    EXPECT_EQ((std::vector<int>{0, 15, 50, 100, 140, 190, 230, 280, 340, 390, 450, 495}),
              std::vector<int>(MainPreferences::PACK_UNLOCK_VALUES, MainPreferences::PACK_UNLOCK_VALUES + 12));
    struct Case {
        int stars;
        int promotedUpTo; // packs before it are no longer locked
    };
    // Each threshold counts as reached at its exact value: 14 stars promote nothing and 15 promote
    // index 1. 494 stop before index 11, which needs 495.
    for (const Case& c : {Case{14, 1}, Case{15, 2}, Case{49, 2}, Case{50, 3}, Case{494, 11}, Case{555, 12}}) {
        // The cases share one save, so each starts with the packs locked again. Index 0 is left
        // out because it needs no stars.
        for (int p = 1; p < 12; ++p)
            preferences->setPackStatus(p, PACK_LOCKED);
        preferences->resetToDefaults();
        winStars(c.stars);
        log.lines.clear();
        ASSERT_EQ(c.stars, preferences->getTotalCollectedStars());
        promotePacksByStars(preferences);
        for (int p = 1; p < 12; ++p) {
            // `p` is a zero-based index, while the messages show the pack's number, one higher.
            const bool reached = p < c.promotedUpTo;
            EXPECT_EQ(reached ? PACK_UNREVEALED : PACK_LOCKED, preferences->getPackStatus(p))
                << c.stars << " stars, pack " << p + 1;
            if (reached) {
                // Only "not locked" is asked for, because with many stars winStars may already
                // have won this level.
                EXPECT_NE(LEVEL_LOCKED, preferences->getLevelStatus(p, 0)) << c.stars << " stars, pack " << p + 1;
            }
        }
        // One event for each promoted pack: 50 stars promote two packs and log two lines.
        EXPECT_EQ(static_cast<size_t>(c.promotedUpTo - 1), log.lines.size()) << c.stars << " stars";
    }
}

TEST_F(PackLocks, FifteenStarsUnlockPackTwoAndBuildingAgainLogsNothing)
{
    winStars(15);
    ASSERT_EQ(PACK_LOCKED, preferences->getPackStatus(1));
    ASSERT_EQ(LEVEL_LOCKED, preferences->getLevelStatus(1, 0));
    // The result is the number of packs promoted by this call.
    EXPECT_EQ(1, promotePacksByStars(preferences));
    EXPECT_EQ(PACK_UNREVEALED, preferences->getPackStatus(1));
    EXPECT_EQ(LEVEL_OPEN, preferences->getLevelStatus(1, 0));
    // The event gives the pack's number as players count, so index 1 is logged as 2.
    EXPECT_EQ(std::vector<std::string>{"MAP_PACK_UNLOCKED method=stars pack=2 mask=2"}, log.lines);

    EXPECT_EQ(0, promotePacksByStars(preferences));
    EXPECT_EQ(1u, log.lines.size()) << "the second build finds the pack already promoted";
    relaunch();
    EXPECT_EQ(PACK_LOCKED, preferences->getPackStatus(1)) << "the promotion waits for the next save";
}

TEST_F(PackLocks, ImpossibleSavedStatusesReadAsLockedAndStillPromote)
{
    winStars(15);
    // None of these three values is a status the game writes. The code must neither treat them as
    // open nor leave the pack stuck.
    preferences->setPackStatus(1, 7);
    preferences->setPackStatus(2, -3);
    preferences->setLevelStatus(1, 0, 9);
    EXPECT_EQ(PACK_LOCKED, savedPackStatus(preferences, 1));
    // Only index 1 is promoted. Index 2 reads as locked too, but it needs 50 stars and there are
    // 15.
    EXPECT_EQ(1, promotePacksByStars(preferences));
    EXPECT_EQ(PACK_UNREVEALED, preferences->getPackStatus(1));
    EXPECT_EQ(LEVEL_OPEN, preferences->getLevelStatus(1, 0)) << "an unknown first-level status opens too";
    // The raw -3 is passed on here, so the page itself has to read it as locked.
    BaseElement* element = page(2, preferences->getPackStatus(2));
    EXPECT_NE(nullptr, find(element, "lock")) << "pack 3's page shows the locked display";
    EXPECT_NE(nullptr, find(element, "progress"));
    EXPECT_NE(nullptr, find(page(5, 99), "progress")) << "a status the game never writes shows as locked";
}

// The ratio is stars over threshold, held between 0.15 and 0.85: 1/15 is about 0.07 and becomes
// 0.15, 14/15 is about 0.93 and becomes 0.85. A threshold of 0 gives the upper limit without a
// division.
TEST_F(PackLocks, TheFillLineFollowsTheStarsWithinItsLimits)
{
    struct Case {
        int stars;
        int threshold;
        float ratio;
    };
    const Case cases[] = {
        {7, 15, 7.0f / 15}, {1, 15, 0.15f}, {14, 15, 0.85f}, {0, 15, 0.15f},
        {-4, 15, 0.15f},    {600, 50, 0.85f}, {3, 0, 0.85f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.ratio, packFillRatio(c.stars, c.threshold)) << c.stars << "/" << c.threshold;
    EXPECT_NEAR(0.467f, packFillRatio(7, 15), 5e-4f);

    // Pack 2 at 7 of 15: the icon drawn below the line, its upper part half transparent above it.
    winStars(7);
    BaseElement* element = page(1, PACK_LOCKED);
    // 7/15 of 100 plus the margin of 50 gives about 96.7 from the bottom, so the line lies about
    // 103.3 below the top.
    const float fillHeight = 7.0f / 15 * MIN_PACK_HEIGHT + (ICON_H - MIN_PACK_HEIGHT) / 2;
    const float top = ICON_H - fillHeight;
    MaskedImage* coloured = dynamic_cast<MaskedImage*>(element->getChild(0));
    ASSERT_NE(nullptr, coloured);
    // A cut is the amount taken off a side. The coloured icon loses 103.3 at the top and the half
    // icon 96.7 at the bottom, so together they cover the 200 once with no overlap.
    EXPECT_FLOAT_EQ(top, coloured->getCutSizes().y);
    ASSERT_NE(nullptr, halfIcon);
    EXPECT_FLOAT_EQ(fillHeight, halfIcon->getCutSizes().h);
    EXPECT_FLOAT_EQ(0.35f, halfIcon->color.a);
    BaseElement* marker = find(element, "progress");
    ASSERT_NE(nullptr, marker);
    EXPECT_FLOAT_EQ(top, marker->y);
    EXPECT_EQ(1, marker->childrenCount()) << "the mirrored half";
    // The marker is one image plus a mirrored copy of itself as its child, so moving the marker
    // moves both halves.
    EXPECT_FLOAT_EQ(-1, marker->getChild(0)->scaleX);
    EXPECT_NE(nullptr, find(element, "lock")) << "the lock comes after them";
}

// A lock is made until the pack is open, but the marker and the half icon only while it is locked.
// For indexes 10 and 11 the lock is made and hidden, because the reveal still needs it for the
// burst.
TEST_F(PackLocks, WhatEachStatusAddsToThePage)
{
    struct Case {
        int pack;
        int status;
        bool lock, lockVisible, marker, half;
    };
    const Case cases[] = {
        {1, PACK_LOCKED, true, true, true, true},       {1, PACK_UNREVEALED, true, true, false, false},
        {1, PACK_OPEN, false, false, false, false},     {10, PACK_LOCKED, true, false, true, true},
        {11, PACK_UNREVEALED, true, false, false, false}, {11, PACK_OPEN, false, false, false, false},
    };
    for (const Case& c : cases) {
        BaseElement* element = page(c.pack, c.status);
        BaseElement* lock = find(element, "lock");
        const std::string what = "pack " + std::to_string(c.pack + 1) + " status " + std::to_string(c.status);
        EXPECT_EQ(c.lock, lock != nullptr) << what;
        // Checked only when there is a lock, since an open pack has none.
        if (lock) {
            EXPECT_EQ(c.lockVisible, lock->visible) << what;
        }
        EXPECT_EQ(c.marker, find(element, "progress") != nullptr) << what;
        EXPECT_EQ(c.half, halfIcon != nullptr) << what;
        if (c.pack >= 10 && halfIcon) {
            EXPECT_FALSE(halfIcon->visible) << what << ": the promo box shows instead";
        }
    }
}

TEST_F(PackLocks, TheLabelShowsTheThresholdWithTheRightStar)
{
    // Builds a new lock on each call and hands back its parts. A missing lock or container leaves
    // both pointers null instead of failing inside. The star is child 0 of the container and the
    // number child 1.
    auto label = [&](int pack, Text*& number, Image*& star) {
        BaseElement* lock = createLock(pack, nullptr);
        BaseElement* container = lock ? find(lock, "container") : nullptr;
        star = container ? dynamic_cast<Image*>(container->getChild(0)) : nullptr;
        number = container ? dynamic_cast<Text*>(container->getChild(1)) : nullptr;
        return container;
    };
    Text* number = nullptr;
    Image* star = nullptr;
    ASSERT_NE(nullptr, label(2, number, star));
    ASSERT_NE(nullptr, number);
    ASSERT_NE(nullptr, star);
    EXPECT_EQ("50", number->getString()->asUtf8());
    EXPECT_EQ(25, star->quadToDraw) << "no blue star yet";

    preferences->setLevelStatus(0, 0, LEVEL_WON);
    preferences->setLevelStars(0, 0, 3, true);
    ASSERT_EQ(1, preferences->getTotalCollectedBlueStars());
    // The star's image is chosen when the lock is created, so a new one has to be built after the
    // blue star is won.
    label(2, number, star);
    EXPECT_EQ(24, star->quadToDraw) << "one blue star";

    // "390" is as wide as "190"; "450" is 10 wider, and the pair moves left by that.
    Text* n390 = nullptr;
    Image* s390 = nullptr;
    Text* n450 = nullptr;
    Image* s450 = nullptr;
    label(9, n390, s390);
    label(10, n450, s450);
    ASSERT_TRUE(n390 && n450 && s390 && s450);
    EXPECT_EQ("450", n450->getString()->asUtf8());
    // The pair moves by the full difference in width, 40 - 30 = 10, and not by half of it as plain
    // centring would do. Star and number move alike, so the gap between them stays the same.
    EXPECT_FLOAT_EQ(n390->x - 10, n450->x);
    EXPECT_FLOAT_EQ(s390->x - 10, s450->x);
}

TEST_F(PackLocks, MissingLockArtLeavesOutOnlyThatPiece)
{
    // The lock still loads, but has no part to hold a label.
    putLock(false);
    BaseElement* lock = createLock(1, nullptr);
    ASSERT_NE(nullptr, lock);
    EXPECT_EQ(nullptr, find(lock, "container")) << "no lower half: no label";

    resources->remove(25);
    // Without the animation there is no lock at all, so callers must expect null.
    EXPECT_EQ(nullptr, createLock(1, nullptr));
    // The reveal goes by the saved status, so it has to be set as well as passed to the page.
    preferences->setPackStatus(1, PACK_UNREVEALED);
    BaseElement* element = page(1, PACK_UNREVEALED);
    EXPECT_EQ(nullptr, find(element, "lock"));
    // The missing lock costs only the show. The status must change all the same, or the pack could
    // never be opened.
    EXPECT_TRUE(revealPack(element, 1, &reveals)) << "the pack still opens";
    EXPECT_EQ(PACK_OPEN, preferences->getPackStatus(1));
}

TEST_F(PackLocks, ThePromoBoxPressShowsThePopupOnlyWhileThePackIsLocked)
{
    winStars(20);
    // 20 stars are far below the 450 that index 10 needs. True means the press was used up by the
    // popup.
    EXPECT_TRUE(handleLockedPackPress(10, view, 11, nullptr));
    EXPECT_NE(nullptr, view->getChildWithName(S("cantUnlockPopup")));
    preferences->setPackStatus(11, PACK_UNREVEALED);
    // False leaves the press to the caller, both for a pack waiting to be revealed and for an open
    // one.
    EXPECT_FALSE(handleLockedPackPress(11, view, 12, nullptr)) << "an unlocked pack lets the press go on";
    preferences->setPackStatus(11, PACK_OPEN);
    EXPECT_FALSE(handleLockedPackPress(11, view, 12, nullptr));
}

TEST_F(PackLocks, TheRevealBreaksTheLockOnceAndBurstsAfterAFifthOfASecond)
{
    winStars(7);
    // Built as locked on purpose, so the reveal has a marker and a half icon to clear away.
    PackElement* element = page(1, PACK_LOCKED);
    view->addChild(element);
    // The result screen opens the pack while this page still shows the fill display.
    preferences->setPackStatus(1, PACK_UNREVEALED);

    ASSERT_TRUE(revealPack(element, 1, &reveals));
    EXPECT_EQ(PACK_OPEN, preferences->getPackStatus(1)) << "open at once, even if the player leaves now";
    BaseElement* lock = find(element, "lock");
    ASSERT_NE(nullptr, lock);
    EXPECT_TRUE(lock->isTimelineAtIndexPlaying(0)) << "the break";
    BaseElement* label = find(lock, "container");
    ASSERT_NE(nullptr, label);
    EXPECT_TRUE(label->isTimelineAtIndexPlaying(0)) << "the label fades with it";
    // With the cut at the top back to zero the coloured icon is drawn in full, in place of its
    // filled part.
    EXPECT_EQ(0.0f, dynamic_cast<MaskedImage*>(element->getChild(0))->getCutSizes().y) << "whole icon";
    BaseElement* particles = find(element, "particlesContainer");
    ASSERT_NE(nullptr, particles);
    EXPECT_TRUE(particles->excludeFromRecursion);

    BaseElement* boom = find(view, "boomContainer");
    // The page's 0.6 stays the same while the frame time adds up. The lock and the particles are
    // children and run on the frame time, so they move on even when the page does not scroll.
    auto frames = [&](float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60)
            element->update(1.0f / 60, 0.6f);
    };
    // About 0.15 s here and at least 0.25 s after the next run, one on each side of the 0.2 s
    // delay even if rounding adds a frame.
    frames(0.15f);
    EXPECT_EQ(0, boom->childrenCount()) << "not before 0.2 s";
    EXPECT_EQ(nullptr, find(element, "progress")) << "the marker went on the next update";
    frames(0.1f);
    ASSERT_EQ(1, boom->childrenCount());
    EXPECT_NE(nullptr, dynamic_cast<LockParticles*>(boom->getChild(0)));
    frames(0.5f);
    // The order follows the times: the burst's delay ends at 0.2 s and the lock's break at 0.5 s.
    EXPECT_EQ((std::vector<std::string>{"particlesContainer", "lock"}), reveals.finished);
    EXPECT_EQ(nullptr, find(element, "lock")) << "the broken lock is gone";

    EXPECT_FALSE(revealPack(element, 1, &reveals)) << "a second visit finds the pack open";
    frames(0.5f);
    // Only the page is updated, never the view, so the first burst is still in its container and a
    // second one would make the count 2.
    EXPECT_EQ(1, boom->childrenCount());
}

// The burst depends on the lock being there, not on its being visible.
TEST_F(PackLocks, AHiddenLockOfTheLastPacksStillBreaksWithItsBurst)
{
    preferences->setPackStatus(11, PACK_UNREVEALED);
    PackElement* element = page(11, PACK_UNREVEALED);
    ASSERT_FALSE(find(element, "lock")->visible);
    ASSERT_TRUE(revealPack(element, 11, &reveals));
    // Twenty frames make 0.33 s, past the burst's delay of 0.2 s. The page is not added to the
    // view here, so the burst finds its container through the delegate's `view`.
    for (int i = 0; i < 20; ++i)
        element->update(1.0f / 60, 0.6f);
    EXPECT_EQ(1, find(view, "boomContainer")->childrenCount());
}

} // namespace
