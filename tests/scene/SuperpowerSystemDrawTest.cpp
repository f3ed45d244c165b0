// Drawing with superpowers on and during the superpower tutorial: the dim overlay under the
// level's elements, and the tutorial's blackout over every layer below it but its hole.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/Preferences.h"
#include "framework/YString.h"
#include "game/elements/Candy.h"
#include "game/elements/HiddenElement.h"
#include "game/elements/Tutorials.h"
#include "game/elements/WaterElement.h"
#include "graphics/element/BlackoutElement.h"
#include "resources/ResourceTestSupport.h"
#include "scene/SceneFixture.h"
#include "scene/SceneAccess.h"
#include "scene/SuperpowerSystem.h"
#include "scene/SuperpowerSystemTestAccess.h"
#include "scene/SystemTestAccess.h"
#include "scene/TutorialSystem.h"
#include "scene/WaterSystem.h"

namespace {

using scenetest::mapOf;
using testsupport::Pixel;
using testsupport::pixelNear;

// Draws whole frames and compares single pixels between them, which shows blending and layer order
// where object state would not. A reference frame is drawn first; then superpowers or the tutorial
// flag is switched and the same points are read again. Time is moved only on the superpower layer,
// never on the scene, so the elements stay in place between frames. Where the exact colour does
// not matter, the sum of red, green and blue serves as brightness.
int sum(Pixel p)
{
    return p.r + p.g + p.b;
}

class SuperpowerDrawing : public scenetest::SceneFrameTest {
protected:
    SuperpowerDrawing()
    {
        // No tip over the field.
        prefs->setBooleanForKey(true, YString::createWithAscii("PREFS_SUPERPOWERS_USED", -1), false);
    }
    // Puts the map size in front of the objects, loads the level and stops the blink of each candy
    // in slots 0 to 6, as a running blink could alter a candy's pixel between two frames. Empty
    // slots are passed over.
    GameScene* level(const std::vector<std::string>& objects)
    {
        std::vector<std::string> all{scenetest::MAP_SIZE};
        all.insert(all.end(), objects.begin(), objects.end());
        GameScene* s = loaded(mapOf(all));
        for (int i = 0; i <= 6; i++)
            if (Candy* c = levelCore(s).candies->objectAtIndex(i))
                c->getChild(CANDY_CHILD_BLINK)->stopTimeline(0);
        return s;
    }
};

TEST_F(SuperpowerDrawing, TheDimOverlayBlendsStraightUnderTheElementsItsColourPremultiplied)
{
    GameScene* s = level({"<target targetType=\"basic\" x=\"160\" y=\"440\"/>",
                          "<candy x=\"40\" y=\"60\" candyNumber=\"first\"/>"});
    drawFrame(s);
    const Pixel field = at(320, 480);
    const Pixel candy = at(56, 120);
    ASSERT_TRUE(s->toggleSuperpowers());
    // 0.3 s completes the fade in, so the overlay is at its full alpha of 0.2.
    sceneSystem<SuperpowerSystem>(s).layer()->update(0.3f);
    drawFrame(s);
    // dst × 0.8 + (45, 2, 43) × 0.2 × 0.2, the frame's alpha likewise.
    const Pixel dimmed{static_cast<int>(std::lround(field.r * 0.8 + 45 * 0.04)),
                       static_cast<int>(std::lround(field.g * 0.8 + 2 * 0.04)),
                       static_cast<int>(std::lround(field.b * 0.8 + 43 * 0.04)),
                       static_cast<int>(std::lround(field.a * 0.8 + 255 * 0.04))};
    // Alpha counts twice, once in the premultiplied colour and once in the blend, so red gains
    // only 45 × 0.04 = 1.8 on top of eight tenths of the field.
    EXPECT_TRUE(pixelNear(dimmed, at(320, 480), 1));
    EXPECT_TRUE(pixelNear(candy, at(56, 120), 1)) << "the candy lies over it";

    // Half-way through its fade out.
    ASSERT_TRUE(s->toggleSuperpowers());
    sceneSystem<SuperpowerSystem>(s).layer()->update(0.15f);
    drawFrame(s);
    // With alpha near 0.1 the pixel must lie strictly between the dimmed field and the plain one.
    EXPECT_GT(sum(at(320, 480)), sum(dimmed));
    EXPECT_LT(sum(at(320, 480)), sum(field));
    // 0.15 + 0.2 = 0.35 s is past the end of the 0.3 s fade.
    sceneSystem<SuperpowerSystem>(s).layer()->update(0.2f);
    drawFrame(s);
    EXPECT_TRUE(pixelNear(field, at(320, 480), 1));
}

TEST_F(SuperpowerDrawing, TheTutorialsBlackoutCoversEveryLayerBelowItButItsHole)
{
    // The tutorial objects below carry the locale en, so the language is fixed to match.
    restest::LanguageScope language("en");
    GameScene* s = level({
        "<gameDesign water=\"30\"/>",
        "<target targetType=\"basic\" x=\"160\" y=\"390\"/>",
        "<candy x=\"40\" y=\"60\" candyNumber=\"first\"/>",
        "<grab x=\"40\" y=\"20\" radius=\"-1\" length=\"10\" candyNumber=\"first\"/>",
        "<star x=\"280\" y=\"40\"/>",
        "<bubble x=\"40\" y=\"120\"/>",
        "<bomb x=\"120\" y=\"180\"/>",
        "<pump x=\"280\" y=\"180\"/>",
        "<clock x=\"40\" y=\"240\"/>",
        "<rocket x=\"200\" y=\"240\" angle=\"0\"/>",
        "<spike1 x=\"280\" y=\"240\" size=\"1\"/>",
        "<bouncer1 x=\"120\" y=\"300\" size=\"1\"/>",
        "<hiddenElement x=\"200\" y=\"300\"/>",
        "<tutorial01 x=\"40\" y=\"360\" locale=\"en\"/>",
        "<tutorial10 x=\"60\" y=\"90\" locale=\"en\" special=\"4\"/>",
    });
    ASSERT_TRUE(sceneSystem<TutorialSystem>(s).tutorialActive());
    // Full colour and alpha make the water and the tutorial picture bright enough for the
    // brightness check below, although no update has run.
    sceneSystem<WaterSystem>(s).element()->color = RGBAColor{1, 1, 1, 1};
    sceneSystem<TutorialSystem>(s).backTutorialImages()->objectAtIndex(0)->color = RGBAColor{1, 1, 1, 1};

    // The flag is overridden to get a reference frame of the same level without the blackout.
    TutorialSystemTestAccess::setTutorialActive(sceneSystem<TutorialSystem>(s), false);
    drawFrame(s);
    struct Point {
        const char* what;
        float x, y;
        Pixel before;
    };
    // Frame pixels are twice the map's units: the bubble at 40, 120 is read at 80, 240. Some
    // points lie beside the element's centre, such as the star at 280, 40, read at 536, 80.
    std::vector<Point> points = {
        {"background", 320, 670, {}}, {"candy", 56, 120, {}},       {"star", 536, 80, {}},
        {"bubble", 80, 240, {}},      {"bomb", 240, 360, {}},       {"pump", 560, 360, {}},
        {"clock", 56, 480, {}},       {"rocket", 400, 480, {}},     {"spike", 560, 480, {}},
        {"bouncer", 240, 600, {}},    {"tutorial picture", 80, 720, {}},
        {"creature", 320, 780, {}},   {"water", 320, 930, {}},
    };
    for (Point& p : points) {
        p.before = at(p.x, p.y);
        // The sum can reach 765; a point close to black could not show the drop of a tenth
        // demanded below.
        ASSERT_GT(sum(p.before), 60) << p.what << " is light enough to show a darkening";
    }
    const Pixel hole = at(60, 30);

    TutorialSystemTestAccess::setTutorialActive(sceneSystem<TutorialSystem>(s), true);
    drawFrame(s);
    for (const Point& p : points) {
        const Pixel after = at(p.x, p.y);
        // A point with a sum of 300 must come out under 270.
        EXPECT_LT(sum(after), sum(p.before) * 9 / 10) << p.what << " darkened";
        // The sum alone would let one channel rise while the others fall, so each channel is held
        // to its old value too.
        EXPECT_LE(after.r, p.before.r) << p.what;
        EXPECT_LE(after.g, p.before.g) << p.what;
        EXPECT_LE(after.b, p.before.b) << p.what;
    }
    EXPECT_TRUE(pixelNear(hole, at(60, 30), 1)) << "the hole at the button";
}

} // namespace
