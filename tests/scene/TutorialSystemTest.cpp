// The level's tutorials as loading builds them: only those of the interface's language, and the
// fades each "special" gives them.
#include <gtest/gtest.h>

#include <string>

#include "game/elements/Tutorials.h"
#include "graphics/timeline/Timeline.h"
#include "resources/ResourceTestSupport.h"
#include "scene/SceneFixture.h"

namespace {

using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::mapOf;

class TutorialSystemTest : public scenetest::SceneTest {};

TEST_F(TutorialSystemTest, TutorialsAreMadeInTheInterfacesLanguageOnly)
{
    restest::LanguageScope language("ru");
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<tutorial03 x=\"10\" y=\"20\" locale=\"ru\" angle=\"5\"/>",
                                     "<tutorial03 x=\"10\" y=\"20\" locale=\"en\"/>", "<tutorial04 x=\"10\" y=\"20\"/>",
                                     "<tutorialText x=\"1\" y=\"1\" text=\"Привет\" width=\"100\" locale=\"ru\"/>",
                                     "<tutorialText x=\"1\" y=\"1\" text=\"Hello\" width=\"100\" locale=\"en\"/>"}));
    ASSERT_EQ(1, scene->tutorialSystem().backTutorialImages()->count());
    TutorialImage* image = scene->tutorialSystem().backTutorialImages()->objectAtIndex(0);
    EXPECT_EQ(2, image->quadToDraw) << "tutorial03 shows picture 3";
    EXPECT_FLOAT_EQ(20.0f, image->x);
    EXPECT_FLOAT_EQ(5.0f, image->rotation);
    ASSERT_EQ(1, scene->tutorialSystem().tutorialTexts()->count());
    EXPECT_EQ("Привет", scene->tutorialSystem().tutorialTexts()->objectAtIndex(0)->getString()->asUtf8());
}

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
    ASSERT_EQ(3, scene->tutorialSystem().backTutorialImages()->count());
    ASSERT_EQ(3, scene->tutorialSystem().tutorialImages()->count());
    TutorialImage* atLoad = scene->tutorialSystem().backTutorialImages()->objectAtIndex(0);
    EXPECT_TRUE(atLoad->isTimelineAtIndexPlaying(0));
    EXPECT_FALSE(scene->tutorialSystem().backTutorialImages()->objectAtIndex(1)->isTimelineAtIndexPlaying(0)) << "waits for its trigger";
    EXPECT_EQ(1, scene->tutorialSystem().backTutorialImages()->objectAtIndex(1)->special);
    EXPECT_FLOAT_EQ(0.0f, atLoad->color.a);
    EXPECT_FLOAT_EQ(0.5f + 1 + 5.2f + 0.5f, atLoad->getTimeline(0)->getLength()) << "a level past the first";
    EXPECT_FLOAT_EQ(0 + 1 + 5.2f + 0.5f, scene->tutorialSystem().backTutorialImages()->objectAtIndex(2)->getTimeline(0)->getLength())
        << "trigger 2 has no lead-in";
    TutorialImage* swipe = static_cast<TutorialImage*>(scene->tutorialSystem().tutorialImages()->objectAtIndex(0));
    EXPECT_FLOAT_EQ(10.0f, swipe->rotation);
    EXPECT_TRUE(swipe->isTimelineAtIndexPlaying(1));
    EXPECT_EQ(1, swipe->getTimeline(1)->loopsCount);
    EXPECT_TRUE(scene->tutorialSystem().tutorialImages()->objectAtIndex(2)->isTimelineAtIndexPlaying(1));
    EXPECT_FALSE(scene->tutorialSystem().tutorialTexts()->objectAtIndex(0)->isTimelineAtIndexPlaying(0));
    EXPECT_FLOAT_EQ(0.5f + 1 + 5.0f + 0.5f, scene->tutorialSystem().tutorialTexts()->objectAtIndex(0)->getTimeline(0)->getLength());
}

TEST_F(TutorialSystemTest, TheFirstLevelShownWaitsLongerForItsTutorialsThanItsRestarts)
{
    restest::LanguageScope language("en");
    playLevel(0, 0);
    GameScene* scene = newScene();
    const std::string map = mapOf({MAP_SIZE, CREATURE, "<tutorial01 x=\"10\" y=\"20\" locale=\"en\"/>"});
    ASSERT_TRUE(load(scene, map));
    EXPECT_FLOAT_EQ(4.5f + 1.7f + 1 + 10 + 0.5f, scene->tutorialSystem().backTutorialImages()->objectAtIndex(0)->getTimeline(0)->getLength());
    ASSERT_TRUE(load(scene, map));
    EXPECT_FLOAT_EQ(0.5f + 1 + 10 + 0.5f, scene->tutorialSystem().backTutorialImages()->objectAtIndex(0)->getTimeline(0)->getLength())
        << "a restart: the short lead-in";
}

} // namespace
