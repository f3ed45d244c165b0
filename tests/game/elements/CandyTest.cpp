// The candy: its slots, the bubble overlay and the magnet glow that follow it, and the eaten
// candy's flight into a mouth, in the game's art and in a sponsor's.
#include <gtest/gtest.h>

#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/QuadPlacement.h"
#include "game/SponsorshipArt.h"
#include "game/elements/Candy.h"
#include "support/LevelCanvas.h"

namespace {

using testsupport::pixelNear;
using testsupport::quadColour;

constexpr int CANDY = SET_IMG_OBJ_CANDY_01;
constexpr int BUBBLE = SET_IMG_OBJ_BUBBLE_FLIGHT;

// For checks of state alone; the tests that read pixels use CandyDrawing, which has a canvas.
class CandyTest : public testsupport::LevelElementTest {};
class CandyDrawing : public testsupport::LevelCanvasTest {};

Candy* candyAt(float x, float y)
{
    // The resource goes in the upper 16 bits and the quad in the lower ones, so the shift alone
    // selects quad 0.
    Candy* c = Candy::createWithQuad(CANDY << 16);
    c->setPos(Vector{x, y});
    return c;
}

TEST_F(CandyTest, OnlySlotsTwoToSixAreDiscoBalls)
{
    struct Case {
        int slot;
        bool disco;
    };
    // Both edges are covered, 1 and 2 below, 6 and 7 above. The negative slots matter because -1
    // is the usual value of a candy without a slot.
    const Case cases[] = {{-1, false}, {0, false}, {1, false}, {2, true},  {3, true},
                          {4, true},   {5, true},  {6, true},  {7, false}, {INT32_MIN, false}};
    Candy* c = candyAt(0, 0);
    EXPECT_EQ(-1, c->candyIndex) << "no slot until the scene gives one";
    for (const Case& k : cases) {
        c->candyIndex = k.slot;
        EXPECT_EQ(k.disco, c->isDisco()) << "slot " << k.slot;
    }
}

TEST_F(CandyTest, DoInitClearsTheStateTheSceneKeepsOnTheCandy)
{
    Candy* c = candyAt(0, 0);
    // Everything is first moved away from its initial value, so a field that doInit forgets is
    // caught. rotatedByRope is the exception and has to survive.
    c->isDriven = c->driveReleased = c->inShieldTrigger = c->inWater = true;
    c->candyIndex = 3;
    c->rotateDelta = 5;
    c->teleportSpeed = 40;
    c->rotatedByRope = true;
    c->doInit();
    EXPECT_FALSE(c->isDriven || c->driveReleased || c->inShieldTrigger || c->inWater);
    EXPECT_EQ(-1, c->candyIndex);
    EXPECT_EQ(0, c->rotateDelta);
    EXPECT_EQ(0, c->teleportSpeed);
    EXPECT_TRUE(c->rotatedByRope) << "left to the scene, which clears it each step";
    EXPECT_EQ(nullptr, c->bubble);
    EXPECT_EQ(nullptr, c->magnetFx);
    ASSERT_NE(nullptr, c->bubbleAnimation);
    EXPECT_FALSE(c->bubbleAnimation->visible);
}

TEST_F(CandyDrawing, TheBubbleIsHiddenUntilShownAndDrawnWhereTheCandyIsInTheSameFrame)
{
    Candy* c = candyAt(320, 480);
    startFrame();
    c->draw();
    EXPECT_TRUE(pixelNear(quadColour(CANDY, 0), at(320, 480))) << "the candy alone";

    c->bubbleAnimation->visible = true;
    // Moved after the bubble is shown and with no update before the draw, so the overlay must take
    // its position from the candy while drawing. If it did so in update, it would trail one frame
    // behind.
    c->setPos(Vector{200, 300});
    gl.clear(0, 0, 0, 1);
    startFrame();
    c->draw();
    EXPECT_TRUE(pixelNear(quadColour(BUBBLE, 0), at(200, 300))) << "over the candy where it moved, without an update";
    EXPECT_TRUE(pixelNear(background(), at(320, 480))) << "nothing left where it was";
}

TEST_F(CandyDrawing, TheBubbleShowsItsThirteenFramesForAHundredthOfTwentySecondsEachAndAgain)
{
    Candy* c = candyAt(320, 480);
    c->bubbleAnimation->visible = true;
    // Half a frame in, then whole frames: each draw samples the middle of a frame.
    c->update(0.025f);
    for (int frame = 0; frame < 15; frame++) {
        gl.clear(0, 0, 0, 1);
        startFrame();
        c->draw();
        EXPECT_TRUE(pixelNear(quadColour(BUBBLE, frame % 13), at(320, 480))) << "frame " << frame;
        c->update(0.05f);
    }
}

TEST_F(CandyDrawing, ASecondMagnetGlowReplacesTheFirstAndGlowsAdditively)
{
    Candy* c = candyAt(320, 480);
    c->createMagnetFx();
    FlashAnimation* first = c->magnetFx;
    ASSERT_NE(nullptr, first);
    EXPECT_FALSE(first->visible) << "the scene shows it";
    // Held past the autorelease pool, so that only the candy's reference is left to count.
    c->retain();
    first->retain();
    c->createMagnetFx();
    EXPECT_NE(first, c->magnetFx);
    YAutoReleasePool::instance()->performAutorelease();
    EXPECT_EQ(1u, first->getRetainCount()) << "the candy let go of the first glow";
    first->release();
    // Gives back the extra reference taken above, but through the pool, so the candy stays usable
    // for the rest of the test.
    c->autorelease();

    FlashAnimation* glow = c->magnetFx;
    BaseElement* part = glow->getChildWithName(FL_CANDY_magnet_fx_glow);
    ASSERT_NE(nullptr, part);
    EXPECT_EQ(BLENDING_ADDITIVE_PREMULTIPLIED, part->blendingMode);
    EXPECT_TRUE(glow->isTimelineAtIndexPlaying(FL_CANDY_MAGNET_FX));
    // Three times the glow's length, long enough for a timeline that did not loop to have stopped.
    c->update(testsupport::MAGNET_GLOW_LENGTH * 3);
    EXPECT_TRUE(glow->isTimelineAtIndexPlaying(FL_CANDY_MAGNET_FX)) << "the glow repeats";

    glow->visible = true;
    c->setPos(Vector{100, 100});
    startFrame();
    c->draw();
    // Added onto the candy's own colour.
    const testsupport::Pixel candy = quadColour(CANDY, 0);
    const testsupport::Pixel g = pixelOf(testsupport::MAGNET_GLOW_COLOUR);
    // Additive blending sums the two colours per channel and the canvas stops at 255, so the
    // expected colour has to be capped in the same way.
    auto add = [](int a, int b) { return a + b > 255 ? 255 : a + b; };
    EXPECT_TRUE(pixelNear(testsupport::Pixel{add(candy.r, g.r), add(candy.g, g.g), add(candy.b, g.b), 255},
                          at(100, 100)));
}

TEST_F(CandyTest, WithoutItsArtTheCandyStillUpdatesAndDraws)
{
    // Removed before the candy is made, so creation, the glow, update and draw all have to cope
    // with the missing resources.
    res()->remove(CANDY);
    res()->remove(BUBBLE);
    res()->remove(SET_FL_CANDY);
    Candy* c = candyAt(50, 50);
    EXPECT_EQ(nullptr, c->texture);
    c->createMagnetFx();
    EXPECT_EQ(nullptr, c->magnetFx) << "no element file, no glow";
    c->bubbleAnimation->visible = true;
    c->update(1.0f / 60);
    c->draw();
}

// Feeds a candy to a mouth. Candy::createEatenCandy puts a separate flying candy into the pool,
// and updating the pool moves it and finally removes it.
class EatenCandy : public testsupport::LevelCanvasTest {
protected:
    EatenCandy() : pool(AnimationsPool::create()) {}

    // Gives the candy and its two layers three different rotations so that a mix-up would show.
    // The new candy is read as child 0, so a test that calls this again must empty the pool first.
    Candy* eat(Vector mouth)
    {
        Candy* c = candyAt(100, 200);
        c->rotation = 30;
        BaseElement* main = BaseElement::create();
        main->rotation = 12;
        BaseElement* top = BaseElement::create();
        top->rotation = -7;
        c->addChildwithID(main, 0);
        c->addChildwithID(top, 1);
        Candy::createEatenCandy(pool, c, mouth);
        EXPECT_EQ(1, pool->childrenCount());
        return static_cast<Candy*>(pool->getChild(0));
    }

    AnimationsPool* pool;
};

TEST_F(EatenCandy, FliesIntoTheMouthShrinkingAndFadingInATenthOfASecondThenLeavesThePool)
{
    Candy* eaten = eat(Vector{300, 400});
    ASSERT_NE(nullptr, eaten);
    EXPECT_EQ(-1, eaten->candyIndex);
    EXPECT_EQ(100, eaten->x);
    EXPECT_EQ(200, eaten->y);
    EXPECT_FLOAT_EQ(0.71f, eaten->scaleX);
    EXPECT_EQ(30, eaten->rotation);
    EXPECT_EQ(12, eaten->getChild(0)->rotation) << "each layer keeps the turn of the candy's own";
    EXPECT_EQ(-7, eaten->getChild(1)->rotation);

    // Half of the 0.1 s flight: x is midway from 100 to 300, y midway from 200 to 420, and the
    // scale is half of 0.71.
    pool->update(0.05f);
    EXPECT_FLOAT_EQ(200, eaten->x);
    EXPECT_FLOAT_EQ(310, eaten->y);
    EXPECT_NEAR(0.355f, eaten->scaleX, 1e-6);
    EXPECT_NEAR(0.5f, eaten->color.a, 1e-6);
    // Keeps the flying candy alive for the checks after the pool has dropped it; the release at
    // the end of the test pairs with this.
    eaten->retain();
    pool->update(0.05f);
    EXPECT_FLOAT_EQ(300, eaten->x);
    EXPECT_FLOAT_EQ(420, eaten->y) << "20 px below the mouth";
    EXPECT_EQ(0, eaten->scaleX);
    EXPECT_EQ(0, eaten->scaleY);
    EXPECT_EQ(0, eaten->color.a);
    // The flight ends in the step before, and this further update is needed before the pool is
    // seen empty.
    pool->update(1.0f / 60);
    EXPECT_EQ(nullptr, pool->getChild(0)) << "gone from the pool";
    eaten->release();
}

TEST_F(EatenCandy, WithoutASponsorshipItIsTheGamesCandyWithTheTopLayerDrawnLast)
{
    Candy* eaten = eat(Vector{300, 400});
    EXPECT_EQ(textureForResource(CANDY), eaten->texture);
    EXPECT_TRUE(eaten->restoreCutTransparency);
    // The flying candy is itself the body; child 0 shows quad 1 and child 1 quad 2. Children are
    // drawn in order, so the pixel at the centre has the colour of quad 2.
    for (int layer = 0; layer < 2; layer++) {
        auto* image = dynamic_cast<Image*>(eaten->getChild(layer));
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(textureForResource(CANDY), image->texture);
        EXPECT_EQ(layer + 1, image->quadToDraw);
        EXPECT_EQ(CENTER, image->anchor);
        EXPECT_EQ(CENTER, image->parentAnchor);
    }
    startFrame();
    pool->draw();
    EXPECT_TRUE(pixelNear(quadColour(CANDY, 2), at(100, 200))) << "the top layer over the main one and the body";
}

// A sponsorship whose pictures a test chooses.
class TestSponsorship : public SponsorshipArt {
public:
    bool hasGameplayImages() override { return gameplay; }
    // Finds the picture by its place in SponsorshipArt::images, so the textures array must keep
    // that order. A name not in the list gives null, and so does an empty entry, which is how a
    // test makes a picture go missing.
    Texture2D* getTexture(YString* name) override
    {
        for (int i = 0; i < 3; i++) {
            if (name->isEqualToString(SponsorshipArt::images[i]))
                return textures[i];
        }
        return nullptr;
    }

    bool hasActiveSponsorship() override { return active; }

    // Both flags start on, so a test needs to set only the condition it wants to break.
    bool active = true;
    bool gameplay = true;
    Texture2D* textures[3] = {}; // top, main, bottom
};

TEST_F(EatenCandy, ASponsorWithAllThreePicturesGivesItsCandyAndAnythingLessTheGames)
{
    TestSponsorship sponsor;
    for (int i = 0; i < 3; i++)
        sponsor.textures[i] = testsupport::makeAtlas({900 + i, 1});
    SponsorshipArt::setInstance(&sponsor);

    Candy* eaten = eat(Vector{0, 0});
    // The array runs from top to bottom but the candy is built from the bottom up: entry 2 is the
    // body, entry 1 is child 0 and entry 0 is child 1.
    EXPECT_EQ(sponsor.textures[2], eaten->texture) << "the body is the bottom picture";
    EXPECT_EQ(sponsor.textures[1], static_cast<Image*>(eaten->getChild(0))->texture);
    EXPECT_EQ(sponsor.textures[0], static_cast<Image*>(eaten->getChild(1))->texture);

    pool->removeAllChildren();
    // From here one condition fails at a time. Each case first restores what the case before it
    // broke, so the fallback to the game's candy has a single cause.
    sponsor.textures[1] = nullptr;
    EXPECT_EQ(textureForResource(CANDY), eat(Vector{0, 0})->texture) << "a missing picture";

    pool->removeAllChildren();
    sponsor.textures[1] = sponsor.textures[0];
    sponsor.gameplay = false;
    EXPECT_EQ(textureForResource(CANDY), eat(Vector{0, 0})->texture) << "no gameplay pictures";

    pool->removeAllChildren();
    sponsor.gameplay = true;
    sponsor.active = false;
    EXPECT_EQ(textureForResource(CANDY), eat(Vector{0, 0})->texture) << "installed, no sponsorship active";
    // The sponsor lives on this test's stack, so it must be uninstalled before it goes out of
    // scope, or later tests would follow a dangling pointer.
    SponsorshipArt::setInstance(nullptr);

    // With nothing installed the two accessors differ: getInstance throws, while activeOrNull
    // returns null, which suits callers for whom a sponsor is optional.
    EXPECT_THROW(SponsorshipArt::getInstance(), std::logic_error);
    EXPECT_EQ(nullptr, SponsorshipArt::activeOrNull());
}

} // namespace
