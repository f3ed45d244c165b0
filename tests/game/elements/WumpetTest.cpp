// The creature: the Halloween period by date, which costume pack the hat and the date choose,
// switching packs with the scene carried over, packs that are missing or out of range, and the
// hunt page's strings.
#include <gtest/gtest.h>

#include "graphics/animation/FlashAnimation.h"
#include "game/elements/Wumpet.h"
#include "support/LevelCanvas.h"

namespace {

using testsupport::pixelNear;

constexpr int CHEW = FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHEW;
// The position in this array is the pack id. basicCreature passes it to addAnimationPack, and the
// drawing test uses the same id to look up WUMPET_PACK_COLOURS, so reordering the entries would
// break both.
const int PACK_RESOURCES[3] = {SET_FX_WUMPET_ORIGINAL, SET_FX_WUMPET_HAT, SET_FX_WUMPET_HALLOWEEN_HAT};

// The basic creature as the scene builds it: transparent itself, the three packs added, stopped
// at the start of their idle scene.
Wumpet* basicCreature()
{
    Wumpet* w = Wumpet::createDefault();
    w->color = RGBAColor{1, 1, 1, 0};
    // With alpha 0 on the creature and colour not passed down, the packs keep their own opacity.
    // If the colour were passed on, the children would turn transparent too and the drawing test
    // would see only the cleared canvas.
    w->passColorToChildren = false;
    w->doRestoreCutTransparency();
    for (int id = 0; id < 3; id++) {
        FlashAnimation* pack = FlashAnimation::createWithRes(PACK_RESOURCES[id]);
        pack->stopAllTimelines();
        pack->setToInitialStateOfTimeline(0);
        pack->setAnchors(CENTER);
        w->addAnimationPack(pack, id);
        // Stopped once more after the add, so each test starts with no scene playing and only the
        // scenes it plays itself can be carried over.
        pack->stopAllTimelines();
    }
    return w;
}

class WumpetTest : public testsupport::LevelElementTest {};

TEST_F(WumpetTest, HalloweenRunsFromTheTwentiethOfOctoberToTheFourteenthOfNovember)
{
    struct Case {
        int month, day;
        bool halloween;
    };
    // Both ends of the period are inclusive. The pairs 10/19 with 10/20 and 11/14 with 11/15 sit
    // one day either side of each edge, while 9/30 and 12/25 check the months next to the period.
    const Case cases[] = {{10, 19, false}, {10, 20, true},  {10, 31, true}, {11, 1, true},
                          {11, 14, true},  {11, 15, false}, {6, 15, false}, {12, 25, false}, {9, 30, false}};
    testsupport::DateScope date(1, 1);
    for (const Case& c : cases) {
        date.set(c.month, c.day);
        EXPECT_EQ(c.halloween, Wumpet::isHalloween()) << c.month << "/" << c.day;
    }
}

TEST_F(WumpetTest, TheHatPreferenceAndTheDateChooseThePack)
{
    // The date lies inside the Halloween period on purpose: the 0 below then comes from the
    // missing save data and not from the season.
    testsupport::DateScope date(10, 25);
    EXPECT_EQ(0, Wumpet::getAnimationPackId()) << "no save data: no hat";

    testsupport::SaveDataScope save;
    MainPreferences* p = save.preferences;
    // Day 25 falls in the period only in October (November 25 is past the 14th), so the loop
    // covers both seasons and shows that the date alone never puts a hat on.
    for (int month = 1; month <= 12; month++) {
        date.set(month, 25);
        EXPECT_EQ(0, Wumpet::getAnimationPackId()) << "hat off, month " << month;
    }
    p->setThemeHatBought(true);
    date.set(10, 25);
    EXPECT_EQ(2, Wumpet::getAnimationPackId());
    date.set(6, 1);
    EXPECT_EQ(1, Wumpet::getAnimationPackId());
    // The switch for wearing the hat is separate from owning it. Once it is false the answer drops
    // from 1 back to 0 although the hat stays bought.
    p->setBooleanForKey(false, YString::createWithUtf8("PREFS_XMAS_HAT_ON", -1), false);
    EXPECT_EQ(0, Wumpet::getAnimationPackId()) << "earned but taken off";
}

TEST_F(WumpetTest, SwitchingPacksCarriesThePlayingSceneIntoTheNewPackFromItsStart)
{
    Wumpet* w = basicCreature();
    w->setAnimationPack(0);
    FlashAnimation* plain = w->packs[0];
    FlashAnimation* winter = w->packs[1];
    EXPECT_EQ(plain, w->currentPack);
    plain->playTimeline(CHEW);
    // Moves the chewing scene away from time 0. Without this step, the check below could not tell
    // a scene restarted in the new pack from one that took over the old pack's time.
    w->update(0.3f);

    w->setAnimationPack(1);
    EXPECT_EQ(winter, w->currentPack);
    EXPECT_FALSE(plain->isTimelineAtIndexPlaying(CHEW));
    EXPECT_TRUE(winter->isTimelineAtIndexPlaying(CHEW));
    EXPECT_EQ(0, winter->getTimeline(CHEW)->time) << "from its start";
    EXPECT_FALSE(plain->visible);
    EXPECT_TRUE(winter->visible);
    EXPECT_FALSE(w->packs[2]->visible);
    // Only the scene that was playing may start; any other scene running in the new pack would
    // animate over it.
    for (int t = 0; t < winter->getTimelinesCount(); t++) {
        if (t != CHEW) {
            EXPECT_FALSE(winter->isTimelineAtIndexPlaying(t)) << "scene " << t;
        }
    }
}

TEST_F(WumpetTest, ASceneTheNewPackLacksIsNotCarriedOver)
{
    Wumpet* w = basicCreature();
    // A pack of the first five scenes only.
    w->addAnimationPack(testsupport::wumpetPack(testsupport::WUMPET_PACK_COLOURS[2], 5), 2);
    // The short pack has just taken slot 2 from the full one. MOUTH_OPEN lies within its five
    // scenes and CHEW does not, so one scene can be carried over and the other cannot.
    w->setAnimationPack(0);
    FlashAnimation* plain = w->packs[0];
    plain->playTimeline(CHEW);
    // Scenes of one pack can play together: this call does not stop CHEW, which is why the switch
    // has two playing scenes to deal with.
    plain->playTimeline(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_MOUTH_OPEN);
    w->setAnimationPack(2);
    FlashAnimation* short5 = w->packs[2];
    EXPECT_EQ(short5, w->currentPack);
    EXPECT_TRUE(short5->isTimelineAtIndexPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_MOUTH_OPEN));
    EXPECT_FALSE(plain->isTimelineAtIndexPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_MOUTH_OPEN));
    EXPECT_TRUE(plain->isTimelineAtIndexPlaying(CHEW)) << "left where it was, hidden";
    EXPECT_EQ(5, short5->getTimelinesCount());
}

TEST_F(WumpetTest, MissingPacksOutOfRangeIdsAndEmptySlotsChangeNothing)
{
    Wumpet* w = Wumpet::createDefault();
    FlashAnimation* plain = FlashAnimation::createWithRes(SET_FX_WUMPET_ORIGINAL);
    // Without an id the pack goes into slot 0, and as the first pack it also becomes the current
    // one with no call to setAnimationPack.
    w->addAnimationPack(plain);
    EXPECT_EQ(plain, w->currentPack);
    EXPECT_EQ(plain, w->getChild(0));

    // The resource has to go before the pack is created, so that createWithRes has nothing to
    // load.
    res()->remove(SET_FX_WUMPET_HAT);
    w->addAnimationPack(FlashAnimation::createWithRes(SET_FX_WUMPET_HAT), 1);
    EXPECT_EQ(nullptr, w->packs[1]) << "a pack that did not load is not added";
    EXPECT_EQ(plain, w->currentPack);
    // Valid ids are 0 to 2, so -1 and 3 are the nearest values outside and 100 is far outside.
    // Both adding and choosing must leave the current pack alone.
    for (int id : {-1, 3, 100}) {
        w->addAnimationPack(FlashAnimation::createWithRes(SET_FX_WUMPET_HALLOWEEN_HAT), id);
        w->setAnimationPack(id);
        EXPECT_EQ(plain, w->currentPack) << id;
    }
    EXPECT_EQ(1, w->childrenCount());
    w->setAnimationPack(1);
    EXPECT_EQ(plain, w->currentPack) << "an empty slot";
    EXPECT_TRUE(plain->visible);

    FlashAnimation* again = FlashAnimation::createWithRes(SET_FX_WUMPET_ORIGINAL);
    w->addAnimationPack(again, 0);
    EXPECT_EQ(again, w->getChild(0)) << "the new pack replaces the child of its id";
    EXPECT_EQ(again, w->currentPack);
    // Old and new pack are the same object here. A replacement that released the old child before
    // looking at the new one would be left with a dead pointer.
    w->addAnimationPack(again, 0);
    EXPECT_EQ(again, w->getChild(0)) << "adding it again keeps it";
}

TEST_F(WumpetTest, TheHuntPageTextsFollowTheSeason)
{
    // The last day of the period, followed by the first day after it: both texts must change
    // overnight, together with isHalloween.
    testsupport::DateScope date(11, 14);
    EXPECT_EQ("Pumpkin hunt", Wumpet::getHuntTitle()->asUtf8());
    EXPECT_EQ("Collect the pumpkins", Wumpet::getHuntText()->asUtf8());
    date.set(11, 15);
    EXPECT_EQ("Snowflake hunt", Wumpet::getHuntTitle()->asUtf8());
    EXPECT_EQ("Collect the snowflakes", Wumpet::getHuntText()->asUtf8());
}

class WumpetDrawing : public testsupport::LevelCanvasTest {};

TEST_F(WumpetDrawing, OnlyTheCurrentPackShowsOverTheTransparentCreature)
{
    Wumpet* w = basicCreature();
    w->setPos(Vector{320, 480});
    // Pack 1 comes last on purpose. Pack 2 was added after it and has just been shown, so if the
    // switch left pack 2 visible it could cover pack 1.
    for (int id : {0, 2, 1}) {
        w->setAnimationPack(id);
        // Wipes the previous pack's pixels, so the colour read below can only come from this draw.
        gl.clear(0, 0, 0, 1);
        startFrame();
        w->draw();
        EXPECT_TRUE(pixelNear(pixelOf(testsupport::WUMPET_PACK_COLOURS[id]), at(320, 480))) << "pack " << id;
    }
}

} // namespace
