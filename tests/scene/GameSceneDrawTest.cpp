// The scene's frame at 640 × 960 with the whole level's art, each quad its own colour: every kind
// of the map format where it stands, which layer lies over which, the blend function of each
// layer and what it makes of half-transparent art, what is skipped, and what drawing leaves alone.
// The frame of every kind is kept as scene_frame.png in the test build folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/DelayedDispatcher.h"
#include "game/PathDrawer.h"
#include "game/effects/AntimagnetFlash.h"
#include "game/effects/BounceFlash.h"
#include "game/effects/SuperpowerTip.h"
#include "game/elements/Bubble.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/HiddenElement.h"
#include "game/elements/Snail.h"
#include "game/elements/Star.h"
#include "game/elements/Tutorials.h"
#include "game/elements/WaterElement.h"
#include "game/elements/Wumpet.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Fan.h"
#include "game/gadgets/Pump.h"
#include "game/gadgets/Rocket.h"
#include "game/gadgets/Sock.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/Shaders.h"
#include "graphics/element/Image.h"
#include "graphics/texture/Texture2D.h"
#include "graphics/timeline/Timeline.h"
#include "framework/ValueHelpers.h"
#include "resources/ResourceTestSupport.h"
#include "scene/BombSystem.h"
#include "scene/BubbleSystem.h"
#include "scene/Creatures.h"
#include "scene/Curtains.h"
#include "scene/FanSystem.h"
#include "scene/FingerCut.h"
#include "scene/HiddenElementSystem.h"
#include "scene/PumpSystem.h"
#include "scene/SceneFixture.h"
#include "scene/SceneAccess.h"
#include "scene/SnailSystem.h"
#include "scene/SockSystem.h"
#include "scene/StarSystem.h"
#include "scene/SuperpowerSystem.h"
#include "scene/SuperpowerSystemTestAccess.h"
#include "scene/TutorialSystem.h"
#include "scene/WaterSystem.h"
#include "scene/rockets/RocketSystem.h"

namespace {

using scenetest::mapOf;
using testsupport::Pixel;
using testsupport::pixelNear;

// What the layers below give where nothing else is drawn: the pack's background.
Pixel background()
{
    return testsupport::levelArtColour(183, 0);
}

// Clamps before rounding, as a colour buffer does, so an additive sum of 300 becomes 255. A half
// rounds up: 127.5 gives 128.
int byte(float v)
{
    return static_cast<int>(std::lround(std::min(255.0f, std::max(0.0f, v))));
}

// The colour's own alpha is dropped: this is what a pixel reads back as once the art has covered
// it fully.
Pixel opaque(RGBAColor c)
{
    return Pixel{byte(c.r * 255), byte(c.g * 255), byte(c.b * 255), 255};
}

// The creature low on the screen, out of the way.
const char* const CREATURE_AT_BOTTOM = "<target targetType=\"basic\" x=\"160\" y=\"440\"/>";

// One of every kind the map format knows, each apart, and water.
const std::vector<std::string> EVERY_KIND = {
    "<gameDesign water=\"30\"/>",
    "<target targetType=\"basic\" x=\"160\" y=\"390\"/>",
    "<candy x=\"40\" y=\"60\" candyNumber=\"first\"/>",
    "<grab x=\"40\" y=\"20\" radius=\"-1\" length=\"10\" candyNumber=\"first\"/>",
    "<candy x=\"120\" y=\"40\" candyNumber=\"second\"/>",
    "<discoball x=\"200\" y=\"40\" ballNumber=\"first\"/>",
    "<star x=\"280\" y=\"40\"/>",
    "<bubble x=\"40\" y=\"120\"/>",
    "<snail x=\"120\" y=\"120\"/>",
    "<pauseSwitcher x=\"200\" y=\"120\"/>",
    "<p_magnetSwitcher x=\"280\" y=\"120\"/>",
    "<shieldTrigger x=\"40\" y=\"180\"/>",
    "<bomb x=\"120\" y=\"180\"/>",
    "<axe x=\"200\" y=\"180\"/>",
    "<pump x=\"280\" y=\"180\"/>",
    "<clock x=\"40\" y=\"240\"/>",
    "<fan x=\"120\" y=\"240\" angle=\"0\" angleLength=\"30\" length=\"40\"/>",
    "<rocket x=\"200\" y=\"240\" angle=\"0\"/>",
    "<spike1 x=\"280\" y=\"240\" size=\"1\"/>",
    "<sock x=\"40\" y=\"300\" group=\"0\"/>",
    "<bouncer1 x=\"120\" y=\"300\" size=\"1\"/>",
    "<hiddenElement x=\"200\" y=\"300\"/>",
    // Its beam runs right, off the screen, across nothing else shown here.
    "<laser x=\"280\" y=\"300\" angle=\"90\"/>",
    "<snowflake x=\"280\" y=\"360\"/>",
    "<tutorial01 x=\"40\" y=\"360\" locale=\"en\"/>",
};

// Most tests here load a level, put its elements into the state they need, draw one frame and
// compare single pixels, or the recorded draw calls, with the art's known colours. Map positions
// count double on screen: an element at map (160, 240) is looked for around (320, 480).
class SceneDrawing : public scenetest::SceneFrameTest {
protected:
    // The candies of a level all blink as it opens; the tests that do not look at the blink stop
    // it.
    static void stopBlinks(GameScene* s)
    {
        // Walks the candy slots and passes over empty ones, since a level need not fill them from
        // the first on.
        for (int i = 0; i <= 6; i++)
            if (Candy* c = levelCore(s).candies->objectAtIndex(i))
                c->getChild(CANDY_CHILD_BLINK)->stopTimeline(0);
    }
    // A loaded scene, the blinks stopped.
    GameScene* level(const std::vector<std::string>& objects)
    {
        // The map's size goes in front of the objects, so the tests list nothing but what they are
        // about.
        std::vector<std::string> all{scenetest::MAP_SIZE};
        all.insert(all.end(), objects.begin(), objects.end());
        GameScene* s = loaded(mapOf(all));
        // A blink draws the candy a second time additively, which would brighten the pixels the
        // tests compare.
        stopBlinks(s);
        return s;
    }
    // A finger's cut trail through the points, fresh.
    static void trail(GameScene* s, const std::vector<Vector>& points)
    {
        // Joins neighbouring points, so four points make three pieces and a single point none.
        // Full alpha means that no fading has begun, and the pieces go to finger 0 as if it had
        // swiped.
        for (size_t i = 1; i < points.size(); i++) {
            FingerCut* piece = FingerCut::create();
            piece->start = points[i - 1];
            piece->end = points[i];
            piece->color = RGBAColor{1, 1, 1, 1};
            levelCore(s).fingerCuts[0]->addObject(piece);
        }
    }
    GLuint textureOf(int id)
    {
        // A missing resource and one that is not a texture both give 0, so a lookup that fails
        // finds no draws instead of crashing.
        Texture2D* t = dynamic_cast<Texture2D*>(res()->getResource(id));
        return t ? t->glName : 0;
    }
};

// ---- every kind

TEST_F(SceneDrawing, EveryKindShowsItsOwnArtWhereItStands)
{
    // The tutorial picture in the map is marked for "en", so the language has to be set before the
    // level loads.
    restest::LanguageScope language("en");
    GameScene* s = level(EVERY_KIND);
    // Faded in, as they are a moment into the level.
    sceneSystem<WaterSystem>(s).element()->color = RGBAColor{1, 1, 1, 1};
    sceneSystem<TutorialSystem>(s).backTutorialImages()->objectAtIndex(0)->color = RGBAColor{1, 1, 1, 1};
    HiddenElement* flower = sceneSystem<HiddenElementSystem>(s).list()->objectAtIndex(0);
    // The hidden element has to be revealed and stepped once before the frame, as its case looks
    // for the picture of the star it hides.
    flower->showBlueStar();
    flower->update(1, 1, false, true);
    trail(s, {{120, 870}, {250, 870}, {390, 870}, {520, 870}});
    drawFrame(s);
    // Written before the checks, so that the picture is there to look at when one of them fails.
    gl.canvas()->writeFramePNG(WUMPET_TEST_OUTPUT_DIR "/scene_frame.png");

    // The bubble's front is half transparent over its back.
    const Pixel front = testsupport::storedTexel(art(SET_IMG_OBJ_BUBBLE_ATTACHED, 0), 0.5f);
    // The back's quad is read from the bubble itself, so the expected colour follows whichever one
    // it shows.
    const Pixel back = art(SET_IMG_OBJ_BUBBLE_ATTACHED, sceneSystem<BubbleSystem>(s).list()->objectAtIndex(0)->backImage->quadToDraw);
    struct Case {
        const char* kind;
        float x, y;
        Pixel expected;
    };
    // Many points are off the element's centre on purpose, to hit one known quad: the candy at
    // (80, 120) shows its body at x 56 and its halves at 68 and 84. The bubble's front is stored
    // with its colour already multiplied by its alpha of a half, so the front adds whole and the
    // back by half.
    const Case cases[] = {
        {"background", 320, 670, background()},
        {"grab", 56, 40, art(SET_IMG_OBJ_HOOK_01, 0)},
        {"candy", 56, 120, art(SET_IMG_OBJ_CANDY_01, 0)},
        {"candy's first half", 68, 120, art(SET_IMG_OBJ_CANDY_01, 1)},
        {"candy's second half", 84, 120, art(SET_IMG_OBJ_CANDY_01, 2)},
        {"second candy", 216, 80, art(SET_IMG_OBJ_CANDY_01, 0)},
        {"disco ball", 364, 80, art(SET_IMG_OBJ_DISCOBALL, 2)},
        {"star", 536, 80, art(SET_IMG_STAR_IDLE, 0)},
        {"bubble, half transparent", 80, 240,
         Pixel{front.r + back.r / 2, front.g + back.g / 2, front.b + back.b / 2, 255}},
        {"snail", 240, 240, art(SET_IMG_OBJ_SNAIL, 8)},
        {"pause switch", 400, 240, art(SET_IMG_OBJ_PAUSE_SWITCHER, 0)},
        {"magnet switch", 560, 240, art(144, 0)},
        {"shield trigger", 56, 360, art(SET_IMG_OBJ_SHIELD_TRIGGER, 0)},
        {"bomb", 240, 360, art(SET_IMG_OBJ_BOMB, 0)},
        {"axe", 424, 384, art(SET_IMG_OBJ_AXE, 0)},
        {"pump", 560, 360, art(SET_IMG_OBJ_PUMP, 0)},
        {"clock", 56, 480, art(SET_IMG_OBJ_CLOCK, 0)},
        {"fan's air, above it", 240, 465, art(SET_IMG_OBJ_FAN, 3)},
        {"rocket", 400, 480, art(SET_IMG_OBJ_ROCKET, 10)},
        {"spike", 560, 480, art(SET_IMG_OBJ_SPIKES_01, 0)},
        {"sock's glow", 68, 600, opaque(testsupport::PORTAL_GLOW_COLOUR)},
        {"bouncer", 240, 600, art(SET_IMG_OBJ_BOUNCER_01, 0)},
        {"hidden element", 400, 600, art(SET_IMG_OBJ_BLUE_STAR, 1)},
        {"laser", 560, 612, art(SET_IMG_OBJ_DISCOBALL, 6)},
        {"snowflake", 560, 720, opaque(testsupport::SNOWFLAKE_IDLE_COLOUR)},
        {"tutorial picture", 80, 720, art(SET_IMG_TUTORIAL_SIGNS, 0)},
        {"creature's support", 280, 744, art(184, 0)},
        {"creature", 320, 780, opaque(testsupport::WUMPET_PACK_COLOURS[0])},
        {"water", 320, 930, art(SET_IMG_WATER_TILE, 3)},
        {"cut trail", 320, 870, Pixel{255, 255, 255, 255}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(pixelNear(c.expected, at(c.x, c.y), 1)) << c.kind << " at (" << c.x << ", " << c.y << ")";
}

// ---- which layer lies over which

// Anything but the background: what a rope or a chain leaves (their colours are their own).
const Pixel DRAWN{-1, -1, -1, -1};

// A fixed point of the frame, or one that follows what the level's first step moved.
struct Where {
    // Both constructors convert implicitly, so a table row can hold either a pair of numbers or a
    // function. Both end up as one callable that is asked for its point once the scene exists.
    Where(float x, float y) : at([x, y](GameScene*) { return Vector{x, y}; }) {}
    Where(std::function<Vector(GameScene*)> f) : at(std::move(f)) {}
    std::function<Vector(GameScene*)> at;
};

// Each case looks at two points: one where both layers lie, which must show the upper, and one
// where the lower lies alone. The second proves that the lower layer was drawn at all; without it
// the first would also pass if that layer were missing.
TEST_F(SceneDrawing, LayersOverlapInTheirOrder)
{
    using Expect = std::function<Pixel(GameScene*)>;
    // Wraps a fixed colour as a function of the scene, the form in which the table keeps its
    // colours.
    auto is = [](Pixel p) { return [p](GameScene*) { return p; }; };
    struct Case {
        const char* what;
        std::vector<std::string> objects;
        std::function<void(GameScene*)> setUp;
        Where over; // where both are drawn: the upper one shows
        Expect upper;
        Where under; // where the lower one shows alone
        Expect lower;
    };
    // The load's first step lets a candy fall or hang on its rope: points near it follow it.
    auto onCandy = [](float dx, float dy) {
        // The offsets are captured by value, since the function outlives this call. The candy's
        // position is read when the function runs, after the load's first step has moved it.
        return std::function<Vector(GameScene*)>([dx, dy](GameScene* s) {
            const Vector p = s->getCandyMatPoint(0)->pos;
            return Vector{p.x + dx, p.y + dy};
        });
    };
    auto nothing = [](GameScene*) {};
    // The flag decides the star's layer: with it the star lies under the fans, without it over the
    // candies. It is set by hand, so no step has to blow the star.
    auto inFanStream = [](GameScene* s) { sceneSystem<StarSystem>(s).list()->objectAtIndex(0)->inFanStream = true; };
    // Water fades in after the load; at full alpha its pixel is the tile's own colour.
    auto waterIn = [](GameScene* s) { sceneSystem<WaterSystem>(s).element()->color = RGBAColor{1, 1, 1, 1}; };
    // The trail passes through the candy's centre. Its half-width is at most 5 px, so y 480 is
    // white while y 468, 12 px higher, is clear of it and shows what lies beneath.
    auto swiped = [](GameScene* s) { trail(s, {{220, 480}, {290, 480}, {350, 480}, {420, 480}}); };
    const Expect white = is(Pixel{255, 255, 255, 255});
    const std::string candy = "<candy x=\"160\" y=\"240\" candyNumber=\"first\"/>";
    // Blows straight up from (320, 480). The cases that use it look 12 px above that point, inside
    // the cone and still on the element beneath.
    const std::string fan = "<fan x=\"160\" y=\"240\" angle=\"0\" angleLength=\"30\" length=\"40\"/>";
    // Two grabs at the same place, one holding candy 0 and one automatic, with a fan just below
    // them. One map thus serves two cases: the hook against the other grab and the hook against
    // the fan's air.
    const std::vector<std::string> grabsAndFan = {
        "<candy x=\"160\" y=\"300\" candyNumber=\"first\"/>",
        "<grab x=\"160\" y=\"100\" radius=\"-1\" length=\"200\" candyNumber=\"first\"/>",
        "<grab x=\"160\" y=\"100\" radius=\"30\"/>",
        "<fan x=\"160\" y=\"104\" angle=\"0\" angleLength=\"90\" length=\"40\"/>"};
    // The candy's centre shows this quad and its rim the body's, so the cases pick the one that
    // belongs to their point.
    const Expect candyHalf = is(art(SET_IMG_OBJ_CANDY_01, 2));
    const Expect candyBody = is(art(SET_IMG_OBJ_CANDY_01, 0));
    const Expect fanCone = is(art(SET_IMG_OBJ_FAN, 3));
    const Expect water = is(art(SET_IMG_WATER_TILE, 3));
    const Expect laser = is(art(SET_IMG_OBJ_DISCOBALL, 6));
    const Expect hook = is(art(SET_IMG_OBJ_HOOK_01, 1));
    const Expect star = is(art(SET_IMG_STAR_IDLE, 1)); // the frame a star shows at first
    const Case cases[] = {
        {"a candy over its grab",
         {candy, "<grab x=\"160\" y=\"236\" radius=\"-1\" length=\"4\" candyNumber=\"first\"/>"}, nothing,
         onCandy(0, 0), candyHalf, {320, 455}, is(art(SET_IMG_OBJ_HOOK_01, 0))},
        {"a candy over its rope",
         {candy, "<grab x=\"160\" y=\"160\" radius=\"-1\" length=\"80\" candyNumber=\"first\"/>"}, nothing,
         onCandy(0, -10), candyHalf, {320, 400}, is(DRAWN)},
        {"a candy over the rocket carrying it", {candy, "<rocket x=\"100\" y=\"100\" angle=\"0\"/>"},
         [](GameScene* s) {
             // The flight is set up by hand, on the rocket's side and on the candy's. Drawing then
             // puts the rocket at the candy: it is looked for at (380, 480), though the map has it
             // at (200, 200).
             Rocket* r = sceneSystem<RocketSystem>(s).rockets()->objectAtIndex(0);
             r->state = ROCKET_FLYING;
             levelCore(s).candies->objectAtIndex(0)->rocket = r;
         },
         {320, 480}, candyHalf, {380, 480}, is(art(SET_IMG_OBJ_ROCKET, 10))},
        {"a grab of candy 0 over other grabs", grabsAndFan, nothing, {320, 200}, hook, {296, 200},
         is(art(SET_IMG_OBJ_HOOK_AUTO, 0))},
        {"a grab of candy 0 over fans", grabsAndFan, nothing, {312, 196}, hook, {320, 175}, fanCone},
        {"a grab of candy 1 over the joining chain",
         {"<gameDesign candiesConnected=\"true\" candiesConnectedLength=\"120\"/>",
          "<candy x=\"100\" y=\"300\" candyNumber=\"first\"/>",
          "<candy x=\"220\" y=\"300\" candyNumber=\"second\"/>",
          "<grab x=\"160\" y=\"300\" radius=\"-1\" length=\"60\" candyNumber=\"second\"/>"},
         nothing, {320, 600}, hook, {260, 600}, is(DRAWN)},
        {"fans over bombs", {"<bomb x=\"160\" y=\"240\"/>", fan}, nothing, {320, 468}, fanCone, {300, 480},
         is(art(SET_IMG_OBJ_BOMB, 0))},
        {"fans over axes", {"<axe x=\"160\" y=\"240\"/>", fan}, nothing, {320, 468}, fanCone, {344, 496},
         is(art(SET_IMG_OBJ_AXE, 0))},
        {"fans over free snails", {"<snail x=\"160\" y=\"240\"/>", fan}, nothing, {320, 468}, fanCone, {300, 480},
         is(art(SET_IMG_OBJ_SNAIL, 8))},
        {"fans over stars in a fan stream", {"<star x=\"160\" y=\"240\"/>", fan}, inFanStream, {320, 468}, fanCone,
         {290, 480}, star},
        {"stars out of fan streams over candies", {candy, "<star x=\"180\" y=\"240\"/>"}, nothing, {340, 480}, star,
         {292, 480}, candyBody},
        // The beam, up from the emitter, keeps 33 px clear of the candy: it would break it.
        {"lasers over candies", {candy, "<laser x=\"160\" y=\"223\" angle=\"0\"/>"}, nothing, {320, 466}, laser,
         {288, 480}, candyBody},
        {"the water's front over candies",
         {"<gameDesign water=\"30\"/>", "<candy x=\"160\" y=\"445\" candyNumber=\"first\"/>"}, waterIn,
         {320, 905}, water, {320, 880}, candyHalf},
        {"a cut trail over candies", {candy}, swiped, {320, 480}, white, {320, 468}, candyHalf},
        {"a cut trail over lasers", {"<laser x=\"160\" y=\"240\" angle=\"0\"/>"}, swiped, {320, 480}, white,
         {320, 466}, laser},
        {"the water's front over lasers",
         {"<gameDesign water=\"30\"/>", "<laser x=\"160\" y=\"445\" angle=\"0\"/>"}, waterIn, {320, 910}, water,
         {320, 880}, laser},
    };
    auto shows = [this](const Pixel& expected, Vector p) {
        const Pixel got = at(p.x, p.y);
        // A negative red can't come from the screen, so it marks the DRAWN case: any difference
        // from the background will do, because ropes and chains have no colour of the level's art
        // to compare with.
        if (expected.r < 0)
            return got.r != background().r || got.g != background().g || got.b != background().b
                       ? testing::AssertionSuccess()
                       : testing::AssertionFailure() << "expected it drawn, got the background";
        return pixelNear(expected, got);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene* s = level(c.objects);
        // Has to come after the load and before the frame, as it changes the loaded elements.
        c.setUp(s);
        // Every case draws on the same canvas, so what the last one left must not be mistaken for
        // this one's.
        gl.clear(0, 0, 0, 1);
        drawFrame(s);
        // Asked for after drawing, on the same state that the frame showed, so a point that
        // follows the candy is where the candy was drawn.
        const Vector over = c.over.at(s), under = c.under.at(s);
        EXPECT_TRUE(shows(c.upper(s), over)) << "over, at (" << over.x << ", " << over.y << ")";
        EXPECT_TRUE(shows(c.lower(s), under)) << "under, at (" << under.x << ", " << under.y << ")";
    }
}

// ---- a fan's air

// The air shows where the step blows: every point the fan's cone holds shows the fan's picture,
// every point it does not shows what lies beneath, whichever way the fan is turned.
TEST_F(SceneDrawing, AFansAirShowsExactlyWhereItBlows)
{
    struct Case {
        const char* what;
        float angle, opening, reach;
        // Any negative value means no turn. A map angle may be negative itself, such as the -40 of
        // one case, and is kept apart in its own field.
        float turnedTo; // a rotation mid-turn; below 0: the map's angle
    };
    const Case cases[] = {
        {"up, narrow", 0, 40, 120, -1},         {"right", 90, 40, 150, -1},
        {"down, wider", 180, 90, 100, -1},      {"left and up", -40, 50, 130, -1},
        {"a half disc", 30, 180, 90, -1},       {"more than a half disc", 270, 250, 80, -1},
        {"caught mid-turn", 0, 60, 110, 127.5f},
    };
    // In screen pixels; the map text below gets half of each, since loading doubles positions.
    const float apexX = 320, apexY = 480;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char fan[160];
        std::snprintf(fan, sizeof fan, "<fan x=\"%g\" y=\"%g\" angle=\"%g\" angleLength=\"%g\" length=\"%g\"/>",
                      apexX / 2, apexY / 2, c.angle, c.opening, c.reach);
        GameScene* s = level({CREATURE_AT_BOTTOM, fan});
        Fan* f = sceneSystem<FanSystem>(s).list()->objectAtIndex(0);
        // Overrides the rotation after the load, so the picture and the blowing must both follow
        // the current value and not the map's angle.
        if (c.turnedTo >= 0)
            f->rotation = c.turnedTo;
        gl.clear(0, 0, 0, 1);
        drawFrame(s);
        const FanAir air = f->air();
        // The expected geometry below is worked out from this apex, so a shift here would make
        // every later comparison meaningless.
        ASSERT_NEAR(apexX, air.apex.x, 0.01f);
        ASSERT_NEAR(apexY, air.apex.y, 0.01f);
        const Pixel picture = art(SET_IMG_OBJ_FAN, f->quadToDraw);
        int inside = 0, outside = 0;
        // The grid goes 20 px past the reach on each side, so it has points beyond the arc too.
        // Its step of 7 px keeps the number of pixels read small.
        for (float y = apexY - c.reach - 20; y <= apexY + c.reach + 20; y += 7) {
            for (float x = apexX - c.reach - 20; x <= apexX + c.reach + 20; x += 7) {
                // The pixel's centre; points within two pixels of the cone's edge are left to the
                // rasteriser.
                const float px = x + 0.5f, py = y + 0.5f;
                const double dx = px - apexX, dy = py - apexY, r = std::sqrt(dx * dx + dy * dy);
                // The angle between the point and the cone's axis. The fan's rotation counts from
                // up and atan2 from the right, hence the - 90; adding 540, taking the rest by 360
                // and subtracting 180 wraps it. With the axis at 170 and the point at -170, -340 +
                // 540 = 200, less 180 is 20 degrees and not 340.
                double off = std::fabs(std::fmod(std::atan2(dy, dx) * 180 / M_PI - (air.rotation - 90) + 540, 360) - 180);
                // The distance to the nearer straight side, from the angle between the two. With
                // an opening of 40 and r 100, a point 22 degrees off the axis is 100 * sin 2,
                // about 3.5 px from the side, and is checked; at 21 degrees it is 1.7 px and
                // skipped. Past 90 degrees the apex is nearest, so the angle is capped and r
                // remains.
                const double sideDistance = r * std::sin(std::min(90.0, std::fabs(off - c.opening / 2)) * M_PI / 180);
                // Leaves out points near the arc, the apex and the sides. A full circle would have
                // no sides, hence the test on the opening.
                if (std::fabs(r - c.reach) < 2 || r < 2 || (c.opening < 360 && sideDistance < 2))
                    continue;
                // The fan's own hit test decides what is expected, so the picture is held to the
                // same shape that blows and not to a second formula.
                const bool held = f->intersect(px, py);
                const Pixel got = at(x, y);
                if (held) {
                    ++inside;
                    EXPECT_TRUE(pixelNear(picture, got)) << "in the air at (" << px << ", " << py << ")";
                } else {
                    ++outside;
                    EXPECT_TRUE(pixelNear(background(), got)) << "out of the air at (" << px << ", " << py << ")";
                }
            }
        }
        // If no point fell inside or none outside, the loop would pass without proving anything,
        // so both need a fair number.
        EXPECT_GT(inside, 20);
        EXPECT_GT(outside, 20);
    }
}

// ---- blending

bool sameBlend(const testsupport::GLDrawLog::Draw& d, const GLenum (&blend)[2])
{
    // Matching factors are not enough: blending must also have been switched on for the draw.
    return d.blending && d.src == blend[0] && d.dst == blend[1];
}

// Puts the factors of all draws into the failure message, as GL's numbers, since a failed count
// alone would not tell which draw was wrong.
std::string describeBlends(const std::vector<testsupport::GLDrawLog::Draw>& draws)
{
    std::string text;
    for (const auto& d : draws)
        text += "(" + std::to_string(d.src) + ", " + std::to_string(d.dst) + ") ";
    return text;
}

TEST_F(SceneDrawing, EachLayerBlendsAsItsArtIsMade)
{
    GameScene* s = level({
        "<gameDesign drawPathForElement=\"true\" candiesConnected=\"true\" candiesConnectedLength=\"10\"/>",
        CREATURE_AT_BOTTOM,
        "<candy x=\"100\" y=\"200\" candyNumber=\"first\"/>",
        "<candy x=\"220\" y=\"200\" candyNumber=\"second\"/>",
        "<grab x=\"100\" y=\"120\" radius=\"-1\" length=\"60\" candyNumber=\"first\"/>",
        "<grab x=\"220\" y=\"120\" radius=\"-1\" length=\"60\" candyNumber=\"second\" kickable=\"true\" "
        "moveLength=\"-1\"/>",
        "<grab x=\"40\" y=\"40\" radius=\"30\"/>",
        "<bomb x=\"280\" y=\"40\"/>",
        "<pump x=\"280\" y=\"300\"/>",
        "<star x=\"40\" y=\"300\" path=\"60,0\" moveSpeed=\"10\"/>",
    });
    // The level helper has stopped all blinks, so this leaves candy 0 as the one that blinks. Both
    // candies use the same texture, which is why exactly one additive draw is expected below.
    s->doCandyBlink(0);
    trail(s, {{40, 700}, {200, 700}, {400, 700}});
    // Has to exist before the frame is drawn, as it records the draws made from then on.
    testsupport::GLDrawLog log;
    drawFrame(s);

    struct Case {
        const char* what;
        int texture;
        // A reference to one of the shared factor pairs, which outlive the table; an array can't
        // be copied into the struct by initialisation.
        const GLenum (&blend)[2];
    };
    const Case cases[] = {
        {"grabs and their backs", SET_IMG_OBJ_HOOK_01, testsupport::STRAIGHT_BLEND},
        {"an auto grab", SET_IMG_OBJ_HOOK_AUTO, testsupport::STRAIGHT_BLEND},
        {"the joining chain's links", 115, testsupport::STRAIGHT_BLEND},
        {"path dots", testsupport::LEVEL_ART_POLLEN, testsupport::ADDITIVE_BLEND},
        {"bombs", SET_IMG_OBJ_BOMB, testsupport::PREMULTIPLIED_BLEND},
        {"pumps", SET_IMG_OBJ_PUMP, testsupport::PREMULTIPLIED_BLEND},
        {"stars", SET_IMG_STAR_IDLE, testsupport::PREMULTIPLIED_BLEND},
        {"the creature's support", 184, testsupport::PREMULTIPLIED_BLEND},
    };
    // The solid trail leaves the last texture bound without sampling it.
    const GLuint solid = SolidShader::instance()->program;
    // A large picture's opaque parts may go unblended (the same pixels), in a draw of their own
    // under the same factors; its see-through parts still blend.
    for (const Case& c : cases) {
        const auto draws = log.drawsWith(textureOf(c.texture));
        // With no draws found the loop below would check nothing, so a layer that was not drawn
        // has to fail here.
        ASSERT_FALSE(draws.empty()) << c.what << " drawn";
        int blended = 0;
        for (const auto& d : draws) {
            // Accepts a draw without blending as long as its factors are right; whether any
            // blending took place is checked after the loop.
            EXPECT_TRUE(d.program == solid || (d.src == c.blend[0] && d.dst == c.blend[1]))
                << c.what << ": " << describeBlends(draws);
            blended += d.program == solid || sameBlend(d, c.blend);
        }
        EXPECT_GT(blended, 0) << c.what << ": " << describeBlends(draws);
    }

    // The ropes, triangles of coloured vertices, come with the grabs: straight.
    const GLuint coloured = ColoredShader::instance()->program;
    int ropeDraws = 0;
    for (const auto& d : log.draws()) {
        // Ropes are not textured, so they are found by their shader and their kind of primitive
        // instead.
        if (d.program == coloured && d.mode == GL_TRIANGLES) {
            ropeDraws++;
            EXPECT_TRUE(sameBlend(d, testsupport::STRAIGHT_BLEND));
        }
    }
    EXPECT_GT(ropeDraws, 0);

    // The cut trail, a solid white strip: straight.
    int trailDraws = 0;
    for (const auto& d : log.draws()) {
        if (d.program == solid && d.mode == GL_TRIANGLE_STRIP) {
            trailDraws++;
            EXPECT_TRUE(sameBlend(d, testsupport::STRAIGHT_BLEND)) << "the trail";
        }
    }
    // The pieces all belong to finger 0, and one finger's trail is one strip however many pieces
    // it has.
    EXPECT_EQ(1, trailDraws);

    // A blinking candy: drawn as it is, then its blink again additively, for the blinking
    // candy only.
    const auto candy = log.drawsWith(textureOf(SET_IMG_OBJ_CANDY_01));
    int additive = 0, premultiplied = 0;
    for (const auto& d : candy) {
        additive += sameBlend(d, testsupport::ADDITIVE_BLEND);
        premultiplied += sameBlend(d, testsupport::PREMULTIPLIED_BLEND);
    }
    EXPECT_EQ(1, additive) << describeBlends(candy);
    // Every other draw with the candies' texture, of either candy, must be premultiplied, so one
    // draw with a third kind of blend is noticed here.
    EXPECT_EQ(static_cast<int>(candy.size()) - 1, premultiplied) << describeBlends(candy);
    ASSERT_FALSE(candy.empty());
    // Order matters: the blink adds light to the candy already on the screen, and the candy drawn
    // after it would cover it.
    EXPECT_FALSE(sameBlend(candy.front(), testsupport::ADDITIVE_BLEND)) << "the candy before its blink";
}

TEST_F(SceneDrawing, HalfTransparentArtAndFadedElementsBlendWithinOneStep)
{
    GameScene* s = level({
        "<gameDesign drawPathForElement=\"true\"/>",
        CREATURE_AT_BOTTOM,
        "<pump x=\"80\" y=\"100\"/>",
        "<bubble x=\"240\" y=\"100\"/>",
        "<star x=\"40\" y=\"300\" path=\"120,0\" moveSpeed=\"10\"/>",
    });
    // Every dot at full brightness, three times the dot's size.
    PathDrawer* path = levelCore(s).pathDrawers->objectAtIndex(0);
    // Current, target and other values are all set alike, so the dots have nothing left to animate
    // towards and stay as they are.
    for (PathDrawer::Dot& d : path->dots) {
        d.scale = d.scaleTarget = d.scaleOther = Vector{3, 3};
        d.alpha = d.alphaTarget = d.alphaOther = 1;
    }
    // A step of no time lets the drawer take up the new values without moving anything on.
    path->update(0);
    const PathDrawer::Dot& far = path->dots[static_cast<size_t>(path->dotCount - 1)];
    sceneSystem<PumpSystem>(s).list()->objectAtIndex(0)->color = RGBAColor{1, 1, 1, 0.5f};
    sceneSystem<Creatures>(s).basicSupport()->color = RGBAColor{1, 1, 1, 0.5f};
    drawFrame(s);

    const Pixel dst = background();
    // One formula for all the blends: c * ca + d * da, clamped. With c 200 and d 100, factors of a
    // half each give 150; with ca 0.5 and the background kept whole it is 200.
    auto mix = [](Pixel c, float ca, Pixel d, float da) {
        return Pixel{byte(c.r * ca + d.r * da), byte(c.g * ca + d.g * da), byte(c.b * ca + d.b * da), 255};
    };
    const Pixel bubbleFront = testsupport::storedTexel(art(SET_IMG_OBJ_BUBBLE_ATTACHED, 0), 0.5f);
    const Pixel bubbleBack = art(SET_IMG_OBJ_BUBBLE_ATTACHED, sceneSystem<BubbleSystem>(s).list()->objectAtIndex(0)->backImage->quadToDraw);
    // Stored with its colour already halved by its alpha; the additive blend multiplies by that
    // alpha once more, which is the 0.5 in its case below.
    const Pixel dot = testsupport::storedTexel(art(testsupport::LEVEL_ART_POLLEN, 0), 0.5f);
    struct Case {
        const char* what;
        Vector at;
        Pixel expected;
    };
    // The pump and the support both have alpha 0.5 but differ in colour: the pump's is halved
    // along with its alpha, while the support's goes in whole, so it adds all of c to half of the
    // background and comes out brighter.
    const Case cases[] = {
        {"a premultiplied texel c of alpha a: c + dst (1 - a)", {480, 200}, mix(bubbleFront, 1, bubbleBack, 0.5f)},
        {"an element faded to a half: c / 2 + dst / 2", {160, 200}, mix(art(SET_IMG_OBJ_PUMP, 0), 0.5f, dst, 0.5f)},
        {"the support, its colour not premultiplied: c + dst / 2", {280, 844}, mix(art(184, 0), 1, dst, 0.5f)},
        {"a path dot, additive: dst + a c", far.pos, mix(dot, 0.5f, dst, 1)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(pixelNear(c.expected, at(c.at.x, c.at.y), 1)) << c.what << " at (" << c.at.x << ", " << c.at.y << ")";
}

// ---- what is skipped

TEST_F(SceneDrawing, WhatASockHoldsOrCandiesDisabledHideIsNotDrawn)
{
    const std::vector<std::string> objects = {"<candy x=\"160\" y=\"240\" candyNumber=\"first\"/>",
                                              "<rocket x=\"100\" y=\"100\" angle=\"0\"/>",
                                              "<sock x=\"40\" y=\"400\" group=\"0\"/>"};
    // Each call loads a new scene, so what one part of the test changes does not reach the next.
    auto flying = [this, &objects]() {
        GameScene* s = level(objects);
        Rocket* r = sceneSystem<RocketSystem>(s).rockets()->objectAtIndex(0);
        r->state = ROCKET_FLYING;
        // The link from the candy is what makes drawing show the rocket at the candy. The rocket's
        // own place on the map, (200, 200), is not looked at.
        levelCore(s).candies->objectAtIndex(0)->rocket = r;
        return s;
    };
    const Pixel candy = art(SET_IMG_OBJ_CANDY_01, 2);
    const Pixel rocket = art(SET_IMG_OBJ_ROCKET, 10);

    GameScene* inSock = flying();
    // Pointing the candy at a sock is enough to count as being inside it, and the rocket that
    // carries the candy is hidden with it.
    levelCore(inSock).candies->objectAtIndex(0)->teleportSock = sceneSystem<SockSystem>(inSock).list()->objectAtIndex(0);
    drawFrame(inSock);
    EXPECT_TRUE(pixelNear(background(), at(320, 480))) << "neither the candy in the sock nor its rocket";
    EXPECT_TRUE(pixelNear(background(), at(380, 480)));

    GameScene* disabled = flying();
    disabled->setCandiesEnabled(false);
    gl.clear(0, 0, 0, 1);
    drawFrame(disabled);
    // The candy normally covers the rocket at this point, so the rocket's colour here also shows
    // that the candy is gone.
    EXPECT_TRUE(pixelNear(rocket, at(320, 480))) << "no candy, but the rocket that carries it";
    EXPECT_FALSE(pixelNear(candy, at(320, 480)));

    // The same scene with neither condition: without it, the checks above could pass because
    // nothing was ever drawn there.
    GameScene* shown = flying();
    gl.clear(0, 0, 0, 1);
    drawFrame(shown);
    EXPECT_TRUE(pixelNear(candy, at(320, 480))) << "and both when neither holds";
    EXPECT_TRUE(pixelNear(rocket, at(380, 480)));
}

TEST_F(SceneDrawing, AnExplodedBombShowsUntilItsDebrisComes)
{
    res()->remove(150); // no explosion over it
    GameScene* s = level({"<bomb x=\"160\" y=\"240\"/>"});
    Bomb* bomb = sceneSystem<BombSystem>(s).list()->objectAtIndex(0);
    sceneSystem<BombSystem>(s).boomBoomBomb(bomb, 1.0f / 60);
    // Copied now, because the bomb may no longer be there for the second look. The local name
    // hides the fixture's at method, hence this->at below.
    const Vector at{bomb->x, bomb->y};
    drawFrame(s);
    EXPECT_TRUE(pixelNear(art(SET_IMG_OBJ_BOMB, 0), this->at(at.x, at.y))) << "exploded, still drawn";
    // The explosion leaves the removal to a delayed call; running the dispatcher for 0.11 s is
    // enough for it to come.
    levelCore(s).dispatcher->update(0.11f);
    gl.clear(0, 0, 0, 1);
    drawFrame(s);
    EXPECT_FALSE(pixelNear(art(SET_IMG_OBJ_BOMB, 0), this->at(at.x, at.y))) << "gone with its debris";
}

TEST_F(SceneDrawing, ASockIsDrawnHigherWithoutMovingIt)
{
    GameScene* s = level({"<sock x=\"40\" y=\"300\" group=\"0\"/>"});
    Sock* sock = sceneSystem<SockSystem>(s).list()->objectAtIndex(0);
    // Values that y - 50 + 50 would not give back.
    for (float y : {600.1f, 0.3f, -7.77f, 1e-4f}) {
        // Written straight into the element, so the exact value that must survive the frame is
        // known.
        sock->y = y;
        drawFrame(s);
        // Compares the bits, so the loss of even the last one fails. In float, 1e-4 - 50 + 50
        // comes back as about 9.92e-5, because near 50 the values lie about 3.8e-6 apart; moving y
        // and moving it back would not pass.
        EXPECT_EQ(0, std::memcmp(&y, &sock->y, sizeof y)) << "y " << y << " came back as " << sock->y;
    }
}

TEST_F(SceneDrawing, HolesInTheListsAndMissingElementsAreSkipped)
{
    // A candy marked "second" goes to slot 1, so slot 0 stays empty without any help.
    GameScene* s = level({"<candy x=\"160\" y=\"240\" candyNumber=\"second\"/>"});
    // Empty entries in the lists (the candies' first slot is one already); no creature, water,
    // joining rope or effect elements.
    sceneSystem<TutorialSystem>(s).tutorialImages()->setObjectAt(nullptr, 2);
    // Writing past the list's last element leaves a hole before it as well as the null itself, so
    // the drawing loops meet empty entries in between.
    sceneSystem<RocketSystem>(s).rockets()->setObjectAt(nullptr, 3);
    sceneSystem<BombSystem>(s).list()->setObjectAt(nullptr, 1);
    levelCore(s).grabs->setObjectAt(nullptr, 1);
    sceneSystem<StarSystem>(s).list()->setObjectAt(nullptr, 1);
    sceneSystem<SnailSystem>(s).list()->setObjectAt(nullptr, 1);
    sceneSystem<BubbleSystem>(s).list()->setObjectAt(nullptr, 1);
    levelCore(s).pathDrawers->setObjectAt(nullptr, 1);
    sceneSystem<SockSystem>(s).list()->setObjectAt(nullptr, 1);
    // The effect elements are built with the scene, so they have to be released by hand to get a
    // frame without them.
    SuperpowerSystemTestAccess::releaseEffects(sceneSystem<SuperpowerSystem>(s));
    releaseAndClear(levelCore(s).curtains);
    // The map names no creature and no water. These checks make sure that the frame below really
    // runs without them.
    ASSERT_EQ(nullptr, sceneSystem<Creatures>(s).basicWumpet());
    ASSERT_EQ(nullptr, sceneSystem<WaterSystem>(s).element());
    drawFrame(s);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    // Passing over empty entries must not end a loop early: what comes after the hole is still
    // drawn.
    EXPECT_TRUE(pixelNear(art(SET_IMG_OBJ_CANDY_01, 2), at(320, 480))) << "the candy in slot 1, none in slot 0";
}

TEST_F(SceneDrawing, ArtThatDidNotLoadIsNotDrawnAndTheRestIs)
{
    // Removed before the level is loaded, so the elements are also created without their art and
    // not just drawn without it.
    for (int id : {int(SET_IMG_OBJ_ROCKET), int(SET_IMG_OBJ_BOMB), 150, 146, int(SET_FX_WUMPET_ORIGINAL)})
        res()->remove(id);
    GameScene* s = level({CREATURE_AT_BOTTOM, "<candy x=\"160\" y=\"240\" candyNumber=\"first\"/>",
                          "<rocket x=\"60\" y=\"100\" angle=\"0\"/>", "<bomb x=\"260\" y=\"100\"/>"});
    // Sets off the explosion, so that its missing picture is asked for too and not just the
    // bomb's.
    sceneSystem<BombSystem>(s).boomBoomBomb(sceneSystem<BombSystem>(s).list()->objectAtIndex(0), 1.0f / 60);
    drawFrame(s);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    EXPECT_TRUE(pixelNear(background(), at(120, 200))) << "no rocket";
    EXPECT_TRUE(pixelNear(background(), at(520, 200))) << "no bomb, no explosion";
    // The candy's art was left in place, so this shows that a missing picture costs the frame
    // nothing but itself.
    EXPECT_TRUE(pixelNear(art(SET_IMG_OBJ_CANDY_01, 2), at(320, 480))) << "the candy as ever";
}

// ---- what drawing leaves alone

TEST_F(SceneDrawing, DrawingChangesNothingTheRulesRead)
{
    restest::LanguageScope language("en");
    // Every kind, with what drawing moves: a rocket flying a candy, a kicked grab, a gun, the
    // joining chain.
    std::vector<std::string> objects = EVERY_KIND;
    // Replaces the first entry, which is the list's gameDesign line, so the map still has one such
    // line, now with the joining chain added to the water. Reordering EVERY_KIND would break this.
    objects[0] = "<gameDesign water=\"30\" candiesConnected=\"true\" candiesConnectedLength=\"85\"/>";
    objects.insert(objects.end(),
                   {"<grab x=\"160\" y=\"20\" radius=\"-1\" length=\"60\" candyNumber=\"second\" kickable=\"true\" "
                    "kicked=\"true\" moveLength=\"-1\"/>",
                    "<grab x=\"80\" y=\"20\" radius=\"-1\" length=\"60\" candyNumber=\"second\" gun=\"true\"/>"});
    auto start = [&] {
        GameScene* s = level(objects);
        // Sets the rocket flying with the candy by hand, since drawing places such a rocket at its
        // candy and is therefore most likely to leave a trace in its state.
        Rocket* r = sceneSystem<RocketSystem>(s).rockets()->objectAtIndex(0);
        r->state = ROCKET_FLYING;
        levelCore(s).candies->objectAtIndex(0)->rocket = r;
        return s;
    };

    GameScene* once = start();
    // One step first, so the digest is taken from a scene in motion and not from the state just
    // loaded.
    once->update(1.0f / 60);
    const std::string before = once->stateDigest();
    drawFrame(once);
    EXPECT_EQ(before, once->stateDigest()) << "one frame drawn";

    // One run after the other: the level's random stream is the process's.
    auto run = [&](int paintEvery) {
        GameScene* s = start();
        std::vector<std::string> digests;
        for (int frame = 0; frame < 90; frame++) {
            s->update(1.0f / 60);
            // 0 means never, and the test for it comes first, so there is no division by zero.
            // With 5, frames 0, 5, 10 and so on up to 85 are painted, 18 of the 90.
            if (paintEvery > 0 && frame % paintEvery == 0)
                drawFrame(s);
            // Taken after the painting, so a change that drawing makes shows in that very frame,
            // and one with a delayed effect in a later one.
            digests.push_back(s->stateDigest());
        }
        return digests;
    };
    const std::vector<std::string> unpainted = run(0);
    EXPECT_EQ(unpainted, run(1)) << "painted every frame";
    // Painting at intervals catches what painting every frame could hide, such as a value that
    // drawing changes on one frame and puts back on the next.
    EXPECT_EQ(unpainted, run(5)) << "painted now and then";
}

} // namespace
