// The result panel's counting, from the scene's numbers: the star bonus and the time counted into
// the score, the time shown, the labels, and frames of any length; the hint offer's late sparkle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "framework/YAutoReleasePool.h"
#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "graphics/text/Text.h"
#include "play/ResultScreen.h"
#include "resources/ElementScenes.h"
#include "progress/EventLogger.h"
#include "framework/ResEntry.h"
#include "support/GlobalServices.h"
#include "support/RecordingSoundMgr.h"
#include "support/SaveDataFixture.h"
#include "support/TestElementTrees.h"
#include "support/TestResources.h"

namespace {

// Drives a ResultScreen frame by frame and compares what it shows and plays with the numbers it
// was given. A test passes the scene's numbers to setTimeBonusesScore, then calls show, then
// update until the state or the time it waits for is reached; state 10 is the end of the counting.
// Text is read through textOf, which gives an empty string for a missing label or one without a
// string. The later tests check the time format, the hint counter against the save data, and the
// event reported when the hint panel is shown.
std::string textOf(Text* t)
{
    return t && t->string ? t->string->asUtf8() : std::string();
}

class ResultScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The resources must be in place before the screen is built, and the panel's strings after
        // them. A string id holds 363 in its upper 16 bits and the label's number in the lower 16,
        // so label 10 is 23789568 + 10 = 23789578.
        resources = services.setResourceMgr(testsupport::TestResources::alloc());
        for (int n : {4, 8, 9, 10, 13})
            resources->putString((363 << 16) | n, ("label " + std::to_string(n)).c_str());
        screen = ResultScreen::alloc();
        screen->initWithButtonDelegate(nullptr);
    }
    // The test owns the screen from alloc. It is released here, while the services member still
    // exists, since members are destroyed only after TearDown.
    void TearDown() override { screen->release(); }

    testsupport::GlobalServices services;
    testsupport::TestResources* resources = nullptr;
    ResultScreen* screen = nullptr;
};

TEST_F(ResultScreenTest, TheCountingRunsFromTheStarBonusThroughTheTimeToTheScenesScore)
{
    struct Case {
        float time;
        int timeBonus, starBonus, score;
        const char* timeShown; // when the time step begins
    };
    // In the first row the bonuses add up to 1765 + 3000 = 4765 but the score is 4766, so the
    // final text has to come from the scene's score and not from the sum. The other rows take away
    // one bonus, the time, or everything.
    const Case cases[] = {
        {12.345f, 1765, 3000, 4766, "0:12"}, {31.0f, 0, 2000, 2000, "0:31"}, {0.0f, 3000, 3000, 6000, "0:00"},
        {75.4f, 0, 0, 0, "1:15"},
    };
    for (const Case& c : cases) {
        screen->setTimeBonusesScore(c.time, c.timeBonus, c.starBonus, c.score);
        screen->show(false, 3, false, false, nullptr, false);
        std::string timeShown;
        int highestBeforeEnd = -1;
        int frames = 0;
        // The frame limit ends the loop if the count never reaches state 10; the frame check
        // further down then fails instead of the test hanging.
        while (screen->countState != 10 && frames < 1000) {
            const int before = screen->countState;
            screen->update(0.5f); // a long frame counts as 0.032 s
            ++frames;
            // The value label is read on the one frame that moves from state 3 to 4, before later
            // steps can change its text.
            if (before == 3 && screen->countState == 4)
                timeShown = textOf(screen->valueText);
            if (screen->countState <= 5)
                highestBeforeEnd = std::max(highestBeforeEnd, screen->shownScore);
            // Looked at on each frame, because the checks after the loop see only the last state.
            // The row of zeros is the one where a division by a bonus or score would show up here.
            EXPECT_TRUE(std::isfinite(screen->labelText->color.a)) << c.score;
        }
        EXPECT_EQ(timeShown, c.timeShown) << c.score;
        EXPECT_EQ(textOf(screen->scoreText), std::to_string(c.score));
        EXPECT_LE(highestBeforeEnd, c.starBonus + c.timeBonus) << "the count never passes the sum of the bonuses";
        EXPECT_EQ(textOf(screen->labelText), "label 10");
        EXPECT_FLOAT_EQ(screen->scoreText->color.a, 1.0f);
        // 3.0 s of steps at 0.032 s a frame, and the first frame that sets up the count.
        EXPECT_GE(frames, static_cast<int>(3.0f / 0.032f));
        // 3.0 / 0.032 is 93.75, cut to 93, so between 93 and 101 frames are accepted.
        EXPECT_LE(frames, static_cast<int>(3.0f / 0.032f) + 8);
    }
}

TEST_F(ResultScreenTest, AWinWithSuperpowersOrByAHintShowsOnlyItsLabel)
{
    struct Case {
        bool superpowers, hint;
        int state;
        const char* label;
    };
    // The third row sets both flags and expects the hint's state and label, so the hint wins over
    // superpowers.
    const Case cases[] = {{true, false, 8, "label 13"}, {false, true, 9, "label 4"}, {true, true, 9, "label 4"}};
    for (const Case& c : cases) {
        screen->setTimeBonusesScore(20, 1000, 2000, 3000);
        screen->show(c.superpowers, 2, false, false, nullptr, c.hint);
        // A frame of no length is enough to enter the state, so it can be checked before any time
        // has passed.
        screen->update(0);
        EXPECT_EQ(screen->countState, c.state);
        // If a NaN got into a running timer, later comparisons with it would be false and the
        // state could never reach 10. The ordinary long frames that follow show that the screen
        // still finishes.
        for (int i = 0; i < 20; ++i)
            screen->update(std::numeric_limits<float>::quiet_NaN());
        for (int i = 0; i < 20; ++i)
            screen->update(10.0f);
        EXPECT_EQ(screen->countState, 10);
        EXPECT_EQ(textOf(screen->labelText), c.label);
        EXPECT_FLOAT_EQ(screen->scoreText->color.a, 0.0f) << "the score stays transparent";
        EXPECT_FLOAT_EQ(screen->labelText->color.a, 1.0f);
    }
}

TEST_F(ResultScreenTest, StarsLightOneAfterAnotherOnceThePanelHasSlidIn)
{
    // The panel's element file: its slide-in lasts 0.6 s; the parts that take the buttons and stars.
    testsupport::TreeDef panel;
    // The first length is the slide-in, and the first star is expected right at its end, 0.6 s
    // after show.
    panel.sceneLengths = {0.6f, 0.6f, 0.5f, 0.5f};
    panel.size = Vector{560, 620};
    panel.parts = {{"Display 1", RGBAColor{1, 1, 1, 1}, Rectangle{0, 0, 560, 620}, {0}},
                   {"Display 2", RGBAColor{1, 1, 1, 1}, Rectangle{0, 0, 560, 620}, {0}}};
    resources->add(74, RES_TYPE_ELEMENT, testsupport::buildElementTree(panel));
    resources->putString((363 << 16) | 2, "two stars");
    auto* sounds = services.setSoundMgr(testsupport::RecordingSoundMgr::alloc());
    // The screen from SetUp was built before element 74 was added, so it is replaced by one that
    // is built with the panel present.
    screen->release();
    screen = ResultScreen::alloc();
    screen->initWithButtonDelegate(nullptr);

    struct Case {
        int stars;
        bool blue;
        std::vector<std::pair<int, float>> sounds; // id, seconds after show
    };
    // Stars follow each other at 0.4 s: 0.6, 1.0 and 1.4. Sounds 109 to 111 belong to the first
    // three stars, and 112 to the blue one, which takes the next free turn: 1.4 s after two stars,
    // 0.6 s after none.
    const Case cases[] = {
        {3, false, {{109, 0.6f}, {110, 1.0f}, {111, 1.4f}}},
        {2, true, {{109, 0.6f}, {110, 1.0f}, {112, 1.4f}}},
        {0, true, {{112, 0.6f}}},
        {0, false, {}},
    };
    for (const Case& c : cases) {
        sounds->calls.clear();
        screen->setTimeBonusesScore(10, 0, 0, 0);
        screen->show(false, c.stars, c.blue, false, nullptr, false);
        ASSERT_FALSE(sounds->calls.empty());
        EXPECT_EQ(sounds->calls.front().rfind("play 113 ", 0), 0u) << "the panel's own sound first";
        std::vector<std::pair<int, float>> heard;
        // A step of 0.01 s is below the 0.032 s frame limit, so frame * step is the time the
        // screen has really counted. 250 frames make 2.5 s, well past the last star at 1.4 s.
        const float step = 1.0f / 100;
        for (int frame = 1; frame <= 250; ++frame) {
            // The number of calls before the update marks which sounds are new, so each gets the
            // time of the frame that played it.
            const size_t before = sounds->calls.size();
            screen->update(step);
            for (size_t i = before; i < sounds->calls.size(); ++i) {
                const std::string& call = sounds->calls[i];
                // Skips the five characters of "play "; stoi then reads the id and stops at the
                // space after it.
                heard.push_back({std::stoi(call.substr(5)), frame * step});
            }
        }
        // Must stop the test on a mismatch, because the loop below indexes the expected sounds by
        // the heard ones.
        ASSERT_EQ(heard.size(), c.sounds.size()) << c.stars << (c.blue ? " with blue" : "");
        for (size_t i = 0; i < heard.size(); ++i) {
            EXPECT_EQ(heard[i].first, c.sounds[i].first);
            // The tolerance is two and a half frames, far less than the 0.4 s between two stars.
            EXPECT_NEAR(heard[i].second, c.sounds[i].second, 0.025f) << heard[i].first;
        }
        EXPECT_TRUE(screen->countingStarted);
    }
    // Two stars select string 2 of the panel, the one added above.
    screen->show(false, 2, false, false, nullptr, false);
    Text* pass = dynamic_cast<Text*>(screen->getChildWithName(YString::createWithAscii("passText", -1)));
    EXPECT_EQ(textOf(pass), "two stars");
}

TEST_F(ResultScreenTest, TheHintOffersSparkleLightsAfterTheFramesPoolsAreDrained)
{
    // The panel's and the sparkle's element files, and a level with a solution to offer.
    testsupport::TreeDef panel;
    panel.sceneLengths = {0.6f, 0.6f, 0.5f, 0.5f};
    panel.parts = {{"Display 2", RGBAColor{1, 1, 1, 1}, Rectangle{0, 0, 560, 620}, {0}}};
    resources->add(74, RES_TYPE_ELEMENT, testsupport::buildElementTree(panel));
    testsupport::TreeDef sparkle;
    sparkle.sceneLengths = {0.5f};
    resources->add(76, RES_TYPE_ELEMENT, testsupport::buildElementTree(sparkle));
    screen->release();
    screen = ResultScreen::alloc();
    screen->initWithButtonDelegate(nullptr);
    // Stands in for the level lookup and answers yes for any pack and level, so the star count
    // alone decides between the rows.
    screen->solutionQuery = [](int, int) { return true; };
    // These two pointers are borrowed from the screen and stay usable for all rows, since the
    // screen is not rebuilt in between.
    BaseElement* hints = screen->getChildWithName(YString::createWithAscii("hintsPanel", -1));
    ASSERT_NE(hints, nullptr);
    BaseElement* stars = hints->getChildWithName(YString::createWithAscii("animHintStars", -1));
    ASSERT_NE(stars, nullptr);

    struct Case {
        int stars;
        bool offered;
    };
    for (const Case& c : {Case{0, true}, Case{2, true}, Case{3, false}}) {
        // The sparkle of the row before may still be showing, so it is hidden by hand; otherwise
        // the check before 0.6 s would fail.
        stars->visible = false;
        screen->setTimeBonusesScore(10, 0, 0, 0);
        screen->show(false, c.stars, false, false, nullptr, false);
        EXPECT_EQ(hints->isEnabled(), c.offered) << c.stars;
        // As the frame loop does between frames: whatever the show made on the spot is gone.
        YAutoReleasePool::instance()->performAutorelease();
        // 25 frames of 0.02 s reach 0.5 s, and the ten after them 0.7 s, so the two loops look on
        // either side of 0.6 s. What the delayed sparkle needs must be held by the screen itself,
        // as the pool has already let go of its objects.
        for (int frame = 0; frame < 25; ++frame)
            screen->update(0.02f);
        EXPECT_FALSE(stars->visible) << "not before 0.6 s";
        for (int frame = 0; frame < 10; ++frame)
            screen->update(0.02f);
        EXPECT_EQ(stars->visible, c.offered) << c.stars;
        if (c.offered) {
            EXPECT_TRUE(stars->isTimelineAtIndexPlaying(FX_RESULT_SCREEN_HINT_STARS_HINT_STARS)) << c.stars;
        }
    }
}

TEST_F(ResultScreenTest, TimesAreShownInWholeSecondsAsMinutesAndSeconds)
{
    EXPECT_EQ(ResultScreen::formatTime(12.345f), "0:12");
    EXPECT_EQ(ResultScreen::formatTime(59.6f), "1:00");
    EXPECT_EQ(ResultScreen::formatTime(75.4f), "1:15");
    EXPECT_EQ(ResultScreen::formatTime(-3.0f), "0:00");
    EXPECT_EQ(ResultScreen::formatTime(std::numeric_limits<float>::quiet_NaN()), "0:00");
}

// Turns each logged event into one line of text, so a test can compare name, parameters and mask
// with a single vector comparison.
class PanelEvents : public EventLogger {
public:
    void logEventWithParams(YString* name, YDictionary* params, int mask) override
    {
        // Gives a parameter as text whether it was stored as a string or as a number. A missing
        // key, a null dictionary or an object of another type gives "-", so a lost parameter shows
        // in the compared line.
        auto text = [&](const char* key) {
            YObject* o = params ? params->objectForKey(YString::createWithAscii(key, -1)) : nullptr;
            if (YString* s = dynamic_cast<YString*>(o))
                return s->asUtf8();
            if (YNumber* n = dynamic_cast<YNumber*>(o))
                return std::to_string(n->int64Value());
            return std::string("-");
        };
        lines.push_back(name->asUtf8() + " level=" + text("level") + " times_session=" + text("times_session") +
                        " times=" + text("times") + " mask=" + std::to_string(mask));
    }
    std::vector<std::string> lines;
};

class HintPanelCountTest : public testsupport::SaveDataTest {
protected:
    testsupport::GlobalServices services;
};

TEST_F(HintPanelCountTest, ThePanelsCounterShowsTheCheckedHintStock)
{
    services.setResourceMgr(testsupport::TestResources::alloc());
    ResultScreen* screen = ResultScreen::alloc();
    screen->initWithButtonDelegate(nullptr);
    Text* counter = dynamic_cast<Text*>(screen->getChildWithName(YString::createWithAscii("hintsCounter", -1)));
    ASSERT_NE(counter, nullptr);
    // The expected 7 rests on the fixture's save starting without hints, as this call adds to the
    // stock.
    preferences->alterHintsCount(7);
    screen->updateHintsCounter(false);
    EXPECT_EQ(textOf(counter), "7");
    // Written past its digest, the stock reads as none.
    preferences->setIntForKey(40, YString::createWithAscii("PREFS_HINTS_COUNT", -1), false);
    // setIntForKey writes the count without going through alterHintsCount, so the digest no longer
    // matches. The counter then shows an empty text, neither 40 nor "0".
    screen->updateHintsCounter(false);
    EXPECT_EQ(textOf(counter), "");
    screen->release();
}

TEST_F(HintPanelCountTest, EachShowingOfTheHintPanelIsCountedForTheRunAndTheInstallAndReported)
{
    PanelEvents events;
    // The shared logger points to a local object, so it is set back to null before the checks and
    // before the object goes out of scope.
    EventLogger::setShared(&events);
    // Pack and level count from 0 here but from 1 in the event: (1, 4) is reported as 2_5.
    preferences->setLastPlayedLevel(1, 4);
    // The session count is static and may already have been raised by other tests in this process,
    // so it is checked as a difference. The install's count comes from the fixture's save and is
    // checked as a plain 2.
    const int session = ResultScreen::getPromoResultPanelShowCount();
    ResultScreen::noteHintPanelShown();
    ResultScreen::noteHintPanelShown();
    EventLogger::setShared(nullptr);
    EXPECT_EQ(ResultScreen::getPromoResultPanelShowCount(), session + 2);
    EXPECT_EQ(preferences->getHintPanelShowedCount(), 2);
    const std::vector<std::string> expected = {
        "CUSTOM_HINTPROMORESULT_SHOWN level=2_5 times_session=" + std::to_string(session + 1) + " times=1 mask=7",
        "CUSTOM_HINTPROMORESULT_SHOWN level=2_5 times_session=" + std::to_string(session + 2) + " times=2 mask=7",
    };
    EXPECT_EQ(events.lines, expected);
}

} // namespace
