// The level's tutorials: only those of the interface's language are built, each "special" gives
// its fades, and the level's trigger shows only the tutorials waiting for it, once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/elements/Candy.h"
#include "game/elements/Tutorials.h"
#include "graphics/timeline/Timeline.h"
#include "resources/ResourceTestSupport.h"
#include "scene/SceneAccess.h"
#include "scene/GadgetStepFixture.h"
#include "scene/SceneFixture.h"
#include "scene/SwitchSystem.h"
#include "scene/TutorialSystem.h"

namespace {

using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::mapOf;

class TutorialSystemTest : public scenetest::SceneTest {};

// Five elements go in and two come out: the Russian picture and the Russian text. The English ones
// are dropped, and so is tutorial04, which names no locale at all.
TEST_F(TutorialSystemTest, TutorialsAreMadeInTheInterfacesLanguageOnly)
{
    // The language is set before the level loads, because the choice of tutorials is made while
    // they are built.
    restest::LanguageScope language("ru");
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<tutorial03 x=\"10\" y=\"20\" locale=\"ru\" angle=\"5\"/>",
                                     "<tutorial03 x=\"10\" y=\"20\" locale=\"en\"/>", "<tutorial04 x=\"10\" y=\"20\"/>",
                                     "<tutorialText x=\"1\" y=\"1\" text=\"Привет\" width=\"100\" locale=\"ru\"/>",
                                     "<tutorialText x=\"1\" y=\"1\" text=\"Hello\" width=\"100\" locale=\"en\"/>"}));
    ASSERT_EQ(1, sceneSystem<TutorialSystem>(scene).backTutorialImages()->count());
    TutorialImage* image = sceneSystem<TutorialSystem>(scene).backTutorialImages()->objectAtIndex(0);
    // Pictures are counted from 0, so the number in the element's name less one is drawn: 3 - 1 =
    // 2.
    EXPECT_EQ(2, image->quadToDraw) << "tutorial03 shows picture 3";
    // Map units are half the scene's, so x 10 becomes 20. The angle is not scaled: 5 stays 5.
    EXPECT_FLOAT_EQ(20.0f, image->x);
    EXPECT_FLOAT_EQ(5.0f, image->rotation);
    ASSERT_EQ(1, sceneSystem<TutorialSystem>(scene).tutorialTexts()->count());
    EXPECT_EQ("Привет", sceneSystem<TutorialSystem>(scene).tutorialTexts()->objectAtIndex(0)->getString()->asUtf8());
}

// One picture for each special from 0 to 5, and a text for special 1. No step runs, so the checks
// read what loading alone has set up and started.
TEST_F(TutorialSystemTest, TutorialsFadeInByTheirSpecial)
{
    restest::LanguageScope language("en");
    auto tutorial = [](int special) {
        return "<tutorial01 x=\"10\" y=\"20\" locale=\"en\" special=\"" + std::to_string(special) + "\"/>";
    };
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, tutorial(0), tutorial(1), tutorial(2), tutorial(3), tutorial(4),
                                     tutorial(5), "<tutorialText x=\"1\" y=\"1\" text=\"a\" locale=\"en\" special=\"1\"/>"}));
    // At load, on trigger 1, on trigger 2 below the ropes; the pointers above, and between them
    // the holder of the superpower tutorial's finger.
    ASSERT_EQ(3, sceneSystem<TutorialSystem>(scene).backTutorialImages()->count());
    // Lists are read by index below, so the order in which loading fills them matters here as much
    // as their counts.
    ASSERT_EQ(3, sceneSystem<TutorialSystem>(scene).tutorialImages()->count());
    TutorialImage* atLoad = sceneSystem<TutorialSystem>(scene).backTutorialImages()->objectAtIndex(0);
    EXPECT_TRUE(atLoad->isTimelineAtIndexPlaying(0));
    EXPECT_FALSE(sceneSystem<TutorialSystem>(scene).backTutorialImages()->objectAtIndex(1)->isTimelineAtIndexPlaying(0)) << "waits for its trigger";
    EXPECT_EQ(1, sceneSystem<TutorialSystem>(scene).backTutorialImages()->objectAtIndex(1)->special);
    // The fade has been started but not stepped, so the picture is still fully clear.
    EXPECT_FLOAT_EQ(0.0f, atLoad->color.a);
    // The terms are the lead-in, the fade in, the time shown and the fade out: 0.5 + 1 + 5.2 + 0.5
    // = 7.2 seconds. Trigger 2 leaves out the first and gets 6.7, and the text, shown for 5.0,
    // gets 7.0.
    EXPECT_FLOAT_EQ(0.5f + 1 + 5.2f + 0.5f, atLoad->getTimeline(0)->getLength()) << "a level past the first";
    EXPECT_FLOAT_EQ(0 + 1 + 5.2f + 0.5f, sceneSystem<TutorialSystem>(scene).backTutorialImages()->objectAtIndex(2)->getTimeline(0)->getLength())
        << "trigger 2 has no lead-in";
    // The list also holds the finger's holder, so its elements come back as a more general type.
    // The cast is good only while a picture stands first.
    TutorialImage* swipe = static_cast<TutorialImage*>(sceneSystem<TutorialSystem>(scene).tutorialImages()->objectAtIndex(0));
    // The map gives no angle, so this tilt comes from the special itself.
    EXPECT_FLOAT_EQ(10.0f, swipe->rotation);
    // The pointers run timeline 1, where the other tutorials fade on timeline 0.
    EXPECT_TRUE(swipe->isTimelineAtIndexPlaying(1));
    EXPECT_EQ(1, swipe->getTimeline(1)->loopsCount);
    EXPECT_TRUE(sceneSystem<TutorialSystem>(scene).tutorialImages()->objectAtIndex(2)->isTimelineAtIndexPlaying(1));
    EXPECT_FALSE(sceneSystem<TutorialSystem>(scene).tutorialTexts()->objectAtIndex(0)->isTimelineAtIndexPlaying(0));
    EXPECT_FLOAT_EQ(0.5f + 1 + 5.0f + 0.5f, sceneSystem<TutorialSystem>(scene).tutorialTexts()->objectAtIndex(0)->getTimeline(0)->getLength());
}

// The same scene loads the same map twice, and only the first load gets the long wait. A new scene
// for the second load would not show what a restart does.
TEST_F(TutorialSystemTest, TheFirstLevelShownWaitsLongerForItsTutorialsThanItsRestarts)
{
    restest::LanguageScope language("en");
    playLevel(0, 0);
    GameScene* scene = newScene();
    const std::string map = mapOf({MAP_SIZE, CREATURE, "<tutorial01 x=\"10\" y=\"20\" locale=\"en\"/>"});
    ASSERT_TRUE(load(scene, map));
    // 4.5 + 1.7 + 1 + 10 + 0.5 = 17.7 seconds, against 12 for the restart below. The whole
    // difference of 5.7 is in the lead-in, which drops from 6.2 to 0.5.
    EXPECT_FLOAT_EQ(4.5f + 1.7f + 1 + 10 + 0.5f, sceneSystem<TutorialSystem>(scene).backTutorialImages()->objectAtIndex(0)->getTimeline(0)->getLength());
    ASSERT_TRUE(load(scene, map));
    EXPECT_FLOAT_EQ(0.5f + 1 + 10 + 0.5f, sceneSystem<TutorialSystem>(scene).backTutorialImages()->objectAtIndex(0)->getTimeline(0)->getLength())
        << "a restart: the short lead-in";
}

// Loads levels whose tutorials wait for a trigger, then sets it off. Each test checks the other
// special too, so that a trigger showing everything would fail.
class TutorialTriggers : public scenetest::GadgetStepTest {
protected:
    // Whether the texts' and back pictures' fades of special `special` run.
    static void expectShown(GameScene* scene, int special, bool shown)
    {
        // The pointers' list is not looked at. A special that no text or back picture has passes
        // without a check, so the map must hold some of it, as the one from waiting does.
        TutorialSystem& t = sceneSystem<TutorialSystem>(scene);
        for (int i = 0; i < t.tutorialTexts()->count(); i++)
            if (t.tutorialTexts()->objectAtIndex(i)->special == special) {
                EXPECT_EQ(shown, t.tutorialTexts()->objectAtIndex(i)->isTimelineAtIndexPlaying(0)) << "text " << special;
            }
        for (int i = 0; i < t.backTutorialImages()->count(); i++)
            if (t.backTutorialImages()->objectAtIndex(i)->special == special) {
                EXPECT_EQ(shown, t.backTutorialImages()->objectAtIndex(i)->isTimelineAtIndexPlaying(0))
                    << "picture " << special;
            }
    }
    // A picture and a text for each of the two specials, with design choosing the one trigger the
    // level has. There is no candy in it; a test that needs one adds its own.
    static std::vector<std::string> waiting(const std::string& design)
    {
        return {MAP_SIZE, CREATURE, "<gameDesign special=\"" + design + "\"/>",
                "<tutorial01 x=\"10\" y=\"20\" locale=\"en\" special=\"1\"/>",
                "<tutorial02 x=\"10\" y=\"20\" locale=\"en\" special=\"2\"/>",
                "<tutorialText x=\"1\" y=\"1\" text=\"a\" locale=\"en\" special=\"1\"/>",
                "<tutorialText x=\"1\" y=\"1\" text=\"b\" locale=\"en\" special=\"2\"/>"};
    }
};

// Trigger 1: a candy in a bubble right of x 400 and above y 250 of the scene.
TEST_F(TutorialTriggers, ACandyRisingInABubbleShowsTheTutorialsOfTriggerOne)
{
    restest::LanguageScope language("en");
    struct Case {
        const char* what;
        std::string bubbleX; // the candy starts in it, at map y 100 (scene 200)
        bool inBubble;
        bool shown;
    };
    // Scene x is twice the map's: 250 gives 500, past the limit, while 200 gives exactly 400 and
    // must not count. The last case repeats the first one's place without the bubble, so the
    // bubble alone makes the difference.
    const Case cases[] = {
        {"up and to the right", "250", true, true},
        {"at x 400 itself", "200", true, false},
        {"without its bubble", "250", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> objects = waiting("1");
        objects.push_back("<candy candyNumber=\"first\" x=\"" + c.bubbleX + "\" y=\"100\"/>");
        if (c.inBubble)
            objects.push_back("<bubble x=\"" + c.bubbleX + "\" y=\"100\"/>");
        GameScene* scene = level(objects);
        // The candy has to be in its bubble before the step; otherwise a case expecting nothing to
        // show could pass for the wrong reason.
        ASSERT_EQ(c.inBubble, levelCore(scene).candies->objectAtIndex(0)->bubble != nullptr);
        scene->update(1.0f / 60);
        expectShown(scene, 1, c.shown);
        expectShown(scene, 2, false);
        // Firing sets the level's special back to 0, which is what keeps it from firing again. A
        // trigger that has not fired leaves it at 1.
        EXPECT_EQ(c.shown ? 0 : 1, levelCore(scene).designSpecial) << "a trigger fires once";
    }
}

// Trigger 2: the first press of a pause switch.
TEST_F(TutorialTriggers, PausingShowsTheTutorialsOfTriggerTwo)
{
    restest::LanguageScope language("en");
    std::vector<std::string> objects = waiting("2");
    objects.push_back("<pauseSwitcher x=\"60\" y=\"420\"/>");
    GameScene* scene = level(objects);
    // A step with the world running comes first, to show that time alone does not set this trigger
    // off.
    scene->update(1.0f / 60);
    expectShown(scene, 2, false);
    // Toggles the pause directly instead of by a finger, since the trigger hangs on the pause and
    // not on the touch. The fades must start in this very call, as no step follows.
    sceneSystem<SwitchSystem>(scene).togglePause(sceneSystem<SwitchSystem>(scene).pauseSwitchers()->objectAtIndex(0));
    expectShown(scene, 2, true);
    expectShown(scene, 1, false);
    EXPECT_EQ(0, levelCore(scene).designSpecial);
}

} // namespace
