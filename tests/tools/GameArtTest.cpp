// The game's art painters: each draws something where it is put, and a wrong word in the table is
// a fault that says which word.
#include <gtest/gtest.h>

#include <cairo.h>

#include <map>
#include <string>

#include "BundleError.h"
#include "Painters.h"
#include "Picture.h"

namespace {

const std::string ART = std::string(WUMPET_SOURCE_DIR) + "/data/art";

// Paints `painter` with `params` over a w × h frame at scale 1.
bundle::Picture paint(const std::string& painter, const std::map<std::string, std::string>& params, int w = 200,
                      int h = 200)
{
    const bundle::Painter* p = bundle::findPainter(painter);
    if (!p)
        throw bundle::BundleError("no painter " + painter);
    bundle::Picture picture(w, h);
    cairo_t* cr = picture.newContext();
    bundle::PaintContext c;
    c.frameW = w;
    c.frameH = h;
    c.params = &params;
    c.artDir = ART;
    try {
        (*p)(cr, c);
    } catch (...) {
        cairo_destroy(cr);
        throw;
    }
    cairo_destroy(cr);
    picture.flush();
    return picture;
}

std::string faultOf(const std::string& painter, const std::map<std::string, std::string>& params)
{
    try {
        paint(painter, params);
    } catch (const bundle::BundleError& e) {
        return e.what();
    }
    return "";
}

TEST(GameArt, EveryThingDrawsSomethingWithItsDefaults)
{
    const char* const things[] = {
        "air", "arrow_button", "axe",      "badge",   "bar",      "bat",       "bomb",      "bouncer",  "bubble",
        "bubble_text",  "burst",    "button",  "chain",    "clock",     "creature",  "dashed_ring", "discoball",
        "explosion",    "fan",      "firefly", "flag",     "flask",     "glow",      "gradient", "hat",
        "hook",         "icon",     "jar",     "lasso",    "lock",      "logo",      "magnet_switch", "pack_card",
        "panel",        "portal",   "pump",    "rays",     "ring",      "rocket",    "scene",    "seasonal",
        "shape",        "shield",   "smoke",   "snail",    "sparkle",   "spikes",    "spiral",   "stars",
        "support",      "sweet",    "switch",  "tile",     "water",     "wumpet",
    };
    for (const char* thing : things) {
        const bundle::Picture picture = paint(thing, {});
        const bundle::Rect drawn = picture.opaqueBounds();
        EXPECT_GT(drawn.w * drawn.h, 0) << thing;
    }
}

// A thing is centred where at= puts it, w= and h= wide and high (its outline a little more).
TEST(GameArt, ThingsArePlacedAndSizedByTheCommonParameters)
{
    const bundle::Rect box =
        paint("shape", {{"kind", "rect"}, {"at", "50,60"}, {"w", "40"}, {"h", "20"}, {"ink", "2"}}).opaqueBounds();
    EXPECT_NEAR(50, box.x + box.w / 2.0, 1);
    EXPECT_NEAR(60, box.y + box.h / 2.0, 1);
    EXPECT_NEAR(42, box.w, 1);
    EXPECT_NEAR(22, box.h, 1);

    // A quarter turn stands the bar on its end; alpha=0 leaves nothing.
    const bundle::Rect turned = paint("shape", {{"kind", "rect"}, {"w", "80"}, {"h", "10"}, {"rotate", "90"}}).opaqueBounds();
    EXPECT_LT(turned.w, turned.h);
    EXPECT_EQ(0, paint("sweet", {{"alpha", "0"}}).opaqueBounds().w);
}

// The candy's halves split it: each lies on its own side, and together they cover the ball.
TEST(GameArt, TheCandysHalvesLieOnTheirSides)
{
    const bundle::Rect left = paint("sweet", {{"layer", "ball"}, {"part", "left"}}).opaqueBounds();
    const bundle::Rect right = paint("sweet", {{"layer", "ball"}, {"part", "right"}}).opaqueBounds();
    const bundle::Rect whole = paint("sweet", {{"layer", "ball"}}).opaqueBounds();
    EXPECT_LT(left.x + left.w, 100 + 10);
    EXPECT_GT(right.x, 100 - 10);
    EXPECT_EQ(whole.x, left.x);
    EXPECT_EQ(whole.x + whole.w, right.x + right.w);
}

TEST(GameArt, AWrongWordIsAFaultThatNamesIt)
{
    struct Case {
        const char* painter;
        std::map<std::string, std::string> params;
        const char* message;
    };
    const Case cases[] = {
        {"icon", {{"name", "sunflower"}}, "no symbol \"sunflower\""},
        {"scene", {{"theme", "moon"}}, "no theme \"moon\""},
        {"flag", {{"lang", "xx"}}, "flag lang=xx"},
        {"sweet", {{"colour", "plaid"}}, "candy colour=plaid"},
        {"shape", {{"colour", "plaid"}}, "colour colour=plaid"},
        {"shape", {{"kind", "blob"}}, "shape kind=blob"},
        {"button", {{"base", "star"}}, "button base=star"},
        {"creature", {{"part", "tail"}}, "no creature part \"tail\""},
        {"creature", {{"part", "mouth"}, {"state", "grin"}}, "no mouth \"grin\""},
        {"hat", {{"style", "astronaut"}}, "no costume \"astronaut\""},
        {"wumpet", {{"parts", "tail"}}, "wumpet.svg has no part \"tail\""},
        {"sweet", {{"at", "10"}}, "at=10 is not X,Y"},
        {"sweet", {{"size", "big"}}, "size=big"},
        {"flask", {{"part", "lid"}}, "flask part=lid"},
    };
    for (const Case& c : cases)
        EXPECT_NE(std::string::npos, faultOf(c.painter, c.params).find(c.message))
            << c.painter << " gave: " << faultOf(c.painter, c.params);
}

// A range of badges picks a different symbol or colour for each quad of the range.
TEST(GameArt, ARangeOfBadgesIsAllDifferent)
{
    const bundle::Painter* badge = bundle::findPainter("badge");
    ASSERT_TRUE(badge);
    const std::map<std::string, std::string> params = {{"symbols", "star,heart,bolt"}, {"colours", "gold,sky"}};
    std::vector<bundle::Picture> pictures;
    for (int k = 0; k < 6; ++k) {
        bundle::Picture picture(64, 64);
        cairo_t* cr = picture.newContext();
        bundle::PaintContext c;
        c.k = k;
        c.n = 6;
        c.frameW = c.frameH = 64;
        c.params = &params;
        (*badge)(cr, c);
        cairo_destroy(cr);
        picture.flush();
        pictures.push_back(picture);
    }
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b) {
            bool differ = false;
            for (int y = 0; y < 64 && !differ; ++y)
                for (int x = 0; x < 64 && !differ; ++x)
                    differ = pictures[a].at(x, y) != pictures[b].at(x, y);
            EXPECT_TRUE(differ) << "badges " << a << " and " << b;
        }
}

// The game pushes a rocket toward -x of its unturned picture and puts the nozzle on +x: the red nose
// must be drawn on the left and the steel nozzle on the right, or every rocket flies tail first.
TEST(GameArt, TheRocketsNoseLeadsWhereTheGamePushesIt)
{
    const bundle::Picture picture = paint("rocket", {{"at", "100,100"}, {"w", "160"}, {"h", "80"}});
    auto columnsOf = [&](uint32_t rgb) {
        long sum = 0, count = 0;
        // The middle rows only: the fins are red too.
        for (int y = 96; y <= 104; ++y)
            for (int x = 0; x < 200; ++x) {
                const uint32_t v = bundle::unpremultiply(picture.at(x, y));
                if ((v >> 24) == 0xff && (v & 0xffffff) == rgb) {
                    sum += x;
                    ++count;
                }
            }
        return count ? double(sum) / double(count) : -1.0;
    };
    const double nose = columnsOf(0xe9474d);
    const double nozzle = columnsOf(0x6f7d95);
    ASSERT_GT(nose, 0);
    ASSERT_GT(nozzle, 0);
    EXPECT_LT(nose, 100);
    EXPECT_GT(nozzle, 100 + 160 * 0.3);

    // The flame's wide base is on its left, where it meets the nozzle when drawn behind it.
    const bundle::Rect flame = paint("rocket", {{"part", "flame"}, {"at", "100,100"}, {"w", "90"}, {"h", "50"}}).opaqueBounds();
    EXPECT_NEAR(100 - 45, flame.x, 2);
}

} // namespace
