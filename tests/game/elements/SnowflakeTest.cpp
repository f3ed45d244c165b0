// The snowflake: where the map puts it, its box, its states through a collection played in the
// look of that moment, whether the level's snowflake was taken before, and the collect effects'
// reporters that it owns.
#include <gtest/gtest.h>

#include <limits>

#include "framework/YAutoReleasePool.h"
#include "framework/YDictionary.h"
#include "graphics/animation/FlashAnimation.h"
#include "game/elements/Snowflake.h"
#include "support/LevelCanvas.h"
#include "support/YStrings.h"

namespace {

using testsupport::pixelNear;

using testsupport::S;

// Each pair is key first, value second, the order of a map's attributes, while setObjectforKey
// takes the value first; hence p.second before p.first.
YDictionary* attributes(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    YDictionary* d = YDictionary::dictionary();
    for (const auto& p : pairs)
        d->setObjectforKey(S(p.second), S(p.first));
    return d;
}

// The collect effect: the child added after the idle look.
FlashAnimation* effectOf(Snowflake* s)
{
    // While no collection has begun this finds nothing and returns nullptr. If idleAnimation is
    // null, the first FlashAnimation child counts as the effect.
    for (int i = 0; i < s->childrenCount(); i++) {
        auto* f = dynamic_cast<FlashAnimation*>(s->getChild(i));
        if (f && f != s->idleAnimation)
            return f;
    }
    return nullptr;
}

class SnowflakeTest : public testsupport::LevelElementTest {
protected:
    // Month and day are pinned because the look depends on the date; 20 December gives the flake.
    // A test that needs another look moves this same date.
    testsupport::DateScope date{12, 20};
};

TEST_F(SnowflakeTest, TheMapPlacesItAtTwiceItsCoordinatesWithABoxCentredThere)
{
    // Doubling gives 10 to 20 and 20.5 to 41, so the fraction has to survive until after the
    // multiplication.
    Snowflake* s = Snowflake::createWithAttributes(attributes({{"x", "10"}, {"y", "20.5"}}));
    EXPECT_EQ(20, s->x);
    EXPECT_EQ(41, s->y);
    // The draw position is a separate pair of fields, brought up to x and y here before it and the
    // box are checked.
    s->syncDrawState();
    EXPECT_EQ(20, s->drawX);
    EXPECT_EQ(41, s->drawY);
    // The box is 55 wide, 27.5 to each side. Its left and top edges belong to it and its right
    // edge does not: x = -7.5 is inside, 47.4 still is, 47.5 is out, and y = 13.4 lies just above
    // the top edge at 13.5.
    EXPECT_TRUE(pointInObject(Vector{20 - 27.5f, 41 - 27.5f}, s));
    EXPECT_TRUE(pointInObject(Vector{20 + 27.4f, 41 + 27.4f}, s));
    EXPECT_FALSE(pointInObject(Vector{20 + 27.5f, 41}, s));
    EXPECT_FALSE(pointInObject(Vector{20, 41 - 27.6f}, s));

    // Each coordinate falls back on its own: x is absent and reads 0, while y still doubles from 3
    // to 6. A null dictionary behaves like one without either key.
    Snowflake* none = Snowflake::createWithAttributes(attributes({{"y", "3"}}));
    EXPECT_EQ(0, none->x) << "a missing attribute reads 0";
    EXPECT_EQ(6, none->y);
    EXPECT_EQ(0, Snowflake::createWithAttributes(nullptr)->y);
}

TEST_F(SnowflakeTest, CoordinatesThatAreNoFiniteNumberReadZero)
{
    struct Case {
        const char* text;
        bool said; // a number out of range is reported; a text that is no number reads 0 quietly
    };
    // 2e38 fits a float, whose largest value is about 3.4e38, but twice that does not, so the
    // range has to hold for the doubled coordinate too. 1e39 is already too large before doubling.
    const Case cases[] = {{"1e39", true}, {"-1e39", true}, {"2e38", true}, {"inf", false}, {"nan", false}};
    for (const Case& c : cases) {
        // The capture has to start before the snowflake is created, since the report comes from
        // reading the attributes, and it is ended in each round because gtest allows one capture
        // at a time.
        testing::internal::CaptureStderr();
        Snowflake* s = Snowflake::createWithAttributes(attributes({{"x", c.text}, {"y", "5"}}));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(0, s->x) << c.text;
        // A bad x must not spoil its neighbour: y still reads 5 and doubles to 10.
        EXPECT_EQ(10, s->y);
        EXPECT_EQ(c.said, said.find("Snowflake") != std::string::npos) << c.text << ": " << said;
    }
}

TEST_F(SnowflakeTest, CollectingPlaysTheEffectAndEndsInStateTwo)
{
    Snowflake* s = Snowflake::createWithAttributes(attributes({{"x", "100"}, {"y", "100"}}));
    ASSERT_NE(nullptr, s->idleAnimation);
    EXPECT_TRUE(s->idleAnimation->isTimelineAtIndexPlaying(FX_SNOWFLAKE_IDLE));
    // Two and a half lengths in a single update carry the timeline past its end twice, so a look
    // that played once would have stopped by now.
    s->update(testsupport::SNOWFLAKE_IDLE_LENGTH * 2.5f);
    EXPECT_TRUE(s->idleAnimation->isTimelineAtIndexPlaying(FX_SNOWFLAKE_IDLE)) << "idling repeats";
    EXPECT_EQ(0, s->getState());

    s->collect();
    EXPECT_EQ(1, s->getState());
    // The idle look is hidden and stopped but not cleared from the snowflake, which is why
    // effectOf has to tell it from the effect.
    EXPECT_FALSE(s->idleAnimation->visible);
    EXPECT_FALSE(s->idleAnimation->isTimelineAtIndexPlaying(FX_SNOWFLAKE_IDLE));
    FlashAnimation* effect = effectOf(s);
    ASSERT_NE(nullptr, effect);
    EXPECT_TRUE(effect->isTimelineAtIndexPlaying(FX_SNOWFLAKE_COLLECT));
    // 0.9 of the length leaves the effect running; the next 0.2 makes 1.1 and passes its end,
    // which moves the state from 1 to 2.
    s->update(testsupport::SNOWFLAKE_COLLECT_LENGTH * 0.9f);
    EXPECT_EQ(1, s->getState());
    s->update(testsupport::SNOWFLAKE_COLLECT_LENGTH * 0.2f);
    EXPECT_EQ(2, s->getState());
    s->update(1);
    EXPECT_EQ(2, s->getState()) << "for good";
}

TEST_F(SnowflakeTest, TheCollectionTakesTheLookOfItsMoment)
{
    struct Case {
        int initMonth, initDay, collectMonth, collectDay;
        int idleResource, effectResource;
        bool bat;
    };
    // The rows sit on the edges of the pumpkin season: 19 October is still flake, 20 October is
    // pumpkin, 14 November is pumpkin and 15 November is flake again. The last two change the date
    // between creation and collection, so the idle look and the effect differ.
    const Case cases[] = {
        {12, 20, 12, 20, SET_FX_SNOWFLAKE, SET_FX_SNOWFLAKE, false},
        {10, 19, 10, 20, SET_FX_SNOWFLAKE, SET_FX_HALLOWEEN_PUMPKIN, true},
        {11, 14, 11, 15, SET_FX_HALLOWEEN_PUMPKIN, SET_FX_SNOWFLAKE, false},
    };
    for (const Case& c : cases) {
        // The date is set before creation because the idle look is chosen there, and again before
        // collect, which chooses the effect's look and reporter.
        date.set(c.initMonth, c.initDay);
        Snowflake* s = Snowflake::createWithAttributes(attributes({}));
        // The name of the first child tells which element file an animation was built from.
        auto partOf = [](FlashAnimation* f) { return f->getChild(0)->name->asUtf8(); };
        EXPECT_EQ(c.idleResource == SET_FX_SNOWFLAKE ? "flake" : "pumpkin", partOf(s->idleAnimation));
        date.set(c.collectMonth, c.collectDay);
        s->collect();
        EXPECT_EQ(c.effectResource == SET_FX_SNOWFLAKE ? "flake" : "pumpkin", partOf(effectOf(s)));
        // Asserted first, since the next line reads index 0.
        ASSERT_EQ(1, s->collectDelegates->count());
        EXPECT_EQ(c.bat, dynamic_cast<HalloweenBatTimelineDelegate*>(s->collectDelegates->objectAtIndex(0)) != nullptr);
        s->update(1);
        EXPECT_EQ(2, s->getState());
    }
}

TEST_F(SnowflakeTest, OnlyTheEndOfTimelineOneOfItsElementReports)
{
    Snowflake* s = Snowflake::createWithAttributes(attributes({}));
    SnowflakeTimelineDelegate* reporter = SnowflakeTimelineDelegate::allocAndAutorelease();
    // The reporter is wired by hand, without collect, so the state can change only through the
    // direct timelineFinished calls below.
    reporter->snowflake = s;
    BaseElement* e = BaseElement::create();
    Timeline* zero = Timeline::createWithMaxKeyFramesOnTrack(2);
    Timeline* one = Timeline::createWithMaxKeyFramesOnTrack(2);
    // The two timelines are alike except for their id on the element, so the id alone must decide
    // whether the reporter acts.
    e->addTimelinewithID(zero, 0);
    e->addTimelinewithID(one, 1);
    reporter->timelineFinished(zero);
    EXPECT_EQ(0, s->getState());
    reporter->timelineFinished(one);
    EXPECT_EQ(2, s->getState());
}

TEST_F(SnowflakeTest, ACollectEffectThatOutlivesItsSnowflakeNoLongerReports)
{
    Snowflake* s = Snowflake::createWithAttributes(attributes({}));
    // This reference keeps the snowflake alive when the pool drains and drops the one from its
    // creation. Afterwards the test holds the last reference, and release below really frees the
    // snowflake.
    s->retain();
    YAutoReleasePool::instance()->performAutorelease();
    s->collect();
    FlashAnimation* effect = effectOf(s);
    // Without its own reference the effect would go with its parent, and there would be nothing
    // left to update.
    effect->retain();
    s->release();
    // Under the address sanitizer a report to the freed snowflake or its reporter would fail here.
    effect->update(testsupport::SNOWFLAKE_COLLECT_LENGTH * 2);
    EXPECT_FALSE(effect->isTimelineAtIndexPlaying(FX_SNOWFLAKE_COLLECT));
    effect->release();
}

TEST_F(SnowflakeTest, WithoutItsElementFileASnowflakeStillCollects)
{
    // The file has to go before the snowflake is created, because the idle look is loaded at
    // creation.
    res()->remove(SET_FX_SNOWFLAKE);
    Snowflake* s = Snowflake::createWithAttributes(attributes({{"x", "1"}}));
    EXPECT_EQ(nullptr, s->idleAnimation);
    s->collect();
    EXPECT_EQ(1, s->getState());
    // These two calls need only run through without an idle look; the state after them is not
    // checked.
    s->update(1);
    s->draw();
}

TEST_F(SnowflakeTest, ALevelWhoseSnowflakeWasTakenIsKnownByItsStoredCount)
{
    EXPECT_FALSE(Snowflake::collectedOnLevel(3, 7)) << "no save data";
    // Until this scope exists there are no preferences to ask, which is the case checked just
    // above.
    testsupport::SaveDataScope save;
    EXPECT_FALSE(Snowflake::collectedOnLevel(3, 7));
    save.preferences->setLevelSnowflakes(3, 7, 1);
    EXPECT_TRUE(Snowflake::collectedOnLevel(3, 7));
    // A stored 0 counts as not taken, and a count under 8 must not leak into the answer for 7.
    save.preferences->setLevelSnowflakes(3, 7, 0);
    save.preferences->setLevelSnowflakes(3, 8, 1);
    EXPECT_FALSE(Snowflake::collectedOnLevel(3, 7)) << "another level's";
    EXPECT_FALSE(Snowflake::collectedOnLevel(100, 7)) << "a developer's map list";
}

class SnowflakeDrawing : public testsupport::LevelCanvasTest {
protected:
    // The day before the pumpkin season, so the test changes the look by moving the date one day.
    testsupport::DateScope date{10, 19};
};

TEST_F(SnowflakeDrawing, ItDrawsItsLookOnItsPositionAndThenItsCollectEffect)
{
    // Doubled, this is (320, 480), the middle of the 640 by 960 screen.
    Snowflake* s = Snowflake::createWithAttributes(attributes({{"x", "160"}, {"y", "240"}}));
    startFrame();
    s->draw();
    EXPECT_TRUE(pixelNear(pixelOf(testsupport::SNOWFLAKE_IDLE_COLOUR), at(320, 480)));
    EXPECT_TRUE(pixelNear(background(), at(350, 480)));

    date.set(10, 20);
    s->collect();
    s->update(0.1f);
    // Without this the idle look's pixels from the first draw would remain under the effect.
    gl.clear(0, 0, 0, 1);
    startFrame();
    s->draw();
    EXPECT_TRUE(pixelNear(pixelOf(testsupport::PUMPKIN_COLLECT_COLOUR), at(320, 480))) << "the bats of the day";
}

} // namespace
