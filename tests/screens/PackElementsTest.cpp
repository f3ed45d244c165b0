// The level select's page element, whose timelines follow the scroll position, and the promo
// element of the box view: its three kinds, the delayed appearance, the press and the hiding.
#include <gtest/gtest.h>

#include <string>

#include "framework/YString.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/timeline/Timeline.h"
#include "resources/Catalogue.h"
#include "resources/ElementScenes.h"
#include "screens/PackElement.h"
#include "screens/PackPromoElement.h"
#include "support/TestElementTrees.h"
#include "support/TestResources.h"

namespace {

// Scale 0 → 1 over 0.6 s and back to 0 over the next 0.6 s: a page's entrance and exit.
Timeline* entranceAndExit()
{
    // Each key frame's time counts from the one before, so the three make a 1.2 s timeline whose
    // peak is at 0.6 s.
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(3);
    t->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_LINEAR, Vector{0, 0}));
    t->addKeyFrame(makeScaleKeyFrame(0.6f, TRANSITION_LINEAR, Vector{1, 1}));
    t->addKeyFrame(makeScaleKeyFrame(0.6f, TRANSITION_LINEAR, Vector{0, 0}));
    return t;
}

// A child that counts its updates.
class CountingChild : public BaseElement {
public:
    Y_OBJECT_ALLOC(CountingChild)
    void update(float dt) override
    {
        // Counts calls only. An element that its parent skips keeps the count at 0.
        ++updates;
        BaseElement::update(dt);
    }
    int updates = 0;
};

TEST(PackElement, TheTimelineFollowsTheTimeGivenNotTheFrameTime)
{
    PackElement* page = PackElement::create();
    page->addTimeline(entranceAndExit());
    page->playTimeline(0);
    struct Case {
        float time;
        float scale;
    };
    for (const Case& c : {Case{0.001f, 0.001f / 0.6f}, Case{0.3f, 0.5f}, Case{0.6f, 1}, Case{0.9f, 0.5f}}) {
        page->playTimeline(0);
        page->update(1.0f / 60, c.time);
        EXPECT_NEAR(c.scale, page->scaleX, 1e-4) << "at " << c.time << " s";
    }
}

TEST(PackElement, AnEndedTimelineStaysSoThatScrollingBackRewindsIt)
{
    PackElement* page = PackElement::create();
    page->addTimeline(entranceAndExit());
    page->playTimeline(0);
    // The timeline lasts 1.2 s, so 1.3 is past its end. The frame time of 0 leaves the given
    // position as the only thing that can move it.
    page->update(0, 1.3f);
    EXPECT_FALSE(page->isTimelineAtIndexPlaying(0)) << "past its end";
    EXPECT_EQ(1, page->getCurrentTimelinesCount()) << "still current, unlike a plain element's";

    // Playing it again must reuse the timeline that is still current. The count of 1 below shows
    // that it was not added a second time.
    page->playTimeline(0);
    page->update(0, 0.3f);
    EXPECT_NEAR(0.5f, page->scaleX, 1e-4) << "restarted and rewound to the scroll position";
    EXPECT_EQ(1, page->getCurrentTimelinesCount());
}

TEST(PackElement, ChildrenGetTheFramesDtAndTheMarkedOnesLeave)
{
    PackElement* page = PackElement::create();
    CountingChild* moving = CountingChild::allocAndAutorelease();
    moving->init();
    CountingChild* still = CountingChild::allocAndAutorelease();
    still->init();
    // An element that is not updateable is skipped by the page, though it stays a child.
    still->updateable = false;
    BaseElement* leaving = BaseElement::create();
    // The page has its own update with two arguments, so it must honour this mark itself, as well
    // as pass the frame time on.
    leaving->removeOnNextUpdate = true;
    page->addChild(moving);
    page->addChild(still);
    page->addChild(leaving);

    // One call is enough to tell the three children apart: the first is updated, the second passed
    // over and the third taken out.
    page->update(1.0f / 60, 0.6f);
    EXPECT_EQ(1, moving->updates);
    EXPECT_EQ(0, still->updates);
    EXPECT_EQ(nullptr, page->getChild(2)) << "the marked child was removed";
}

// Element trees standing in for the future pack (31) and the paradox pack (32).
class PackPromoTest : public ::testing::Test {
protected:
    // The part names and the scene order are what the promo element looks for, so they must match
    // the real art. The last list of each part holds indexes into `sceneLengths`. Both trees are
    // 400 × 400, the size the element is expected to take over.
    void SetUp() override
    {
        testsupport::TreeDef future;
        future.sceneLengths = {2.4f};
        future.parts = {{"button_unlock", RGBAColor{0, 1, 0, 1}, Rectangle{100, 300, 200, 80}, {0}}};
        future.size = Vector{400, 400};
        scope.resources->add(31, RES_TYPE_ELEMENT, testsupport::buildElementTree(future));

        testsupport::TreeDef paradox;
        paradox.sceneLengths = {2.4f, 2.0f, 1.2f, 1.2f};
        paradox.parts = {{"_paradox", RGBAColor{0, 0, 1, 1}, Rectangle{50, 30, 300, 300}, {0, 1, 2, 3}},
                         {"spiral_5", RGBAColor{1, 0, 1, 1}, Rectangle{100, 80, 200, 200}, {1, 3}},
                         {"candy", RGBAColor{1, 0.5f, 0, 1}, Rectangle{150, 130, 100, 100}, {0, 2}},
                         {"button_unlock", RGBAColor{0, 1, 0, 1}, Rectangle{100, 300, 200, 80}, {0, 2}}};
        paradox.size = Vector{400, 400};
        scope.resources->add(32, RES_TYPE_ELEMENT, testsupport::buildElementTree(paradox));
    }

    // Steps of 0.05 s. The small margin keeps a rounding error in the sum from adding a step: 0.2
    // s gives four updates, not five.
    static void frames(BaseElement* e, float seconds)
    {
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f)
            e->update(0.05f);
    }

    // Calls the handler directly, without a hit test or touch mode check, so the result is the
    // handler's own answer.
    static bool press(BaseElement* part) { return part->eventHandlers[Y_EVENT_TOUCH_DOWN](0, 0, 0); }

    testsupport::ResourceScope scope;
};

// The types differ in which part takes the touch and in whether a scene plays from the start. The
// advertised pack stands still until its appearance is asked for, while the shop's promos loop at
// once.
TEST_F(PackPromoTest, EachTypeTakesItsAnimationAndItsTouchTarget)
{
    struct Case {
        PackPromoElement::PromoType type;
        const char* target;
        const char* other; // a part that must not take touches
        int playingScene;  // -1: stands in its appear scene's first frame
    };
    const Case cases[] = {
        {PackPromoElement::PROMO_ADVERTISED_PACK, "candy", "button_unlock", -1},
        {PackPromoElement::PROMO_SHOP_FUTURE, "button_unlock", nullptr, FX_FUTURE_PACK_SCENE1},
        {PackPromoElement::PROMO_SHOP_PARADOX, "button_unlock", "candy", FX_PARADOX_PACK_IDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        PackPromoElement* promo = PackPromoElement::create(c.type);
        ASSERT_NE(nullptr, promo->mainAnimation);
        // The animation is the element's first child and gives it its size.
        EXPECT_EQ(promo->mainAnimation, promo->getChild(0));
        EXPECT_EQ(400, promo->width);
        EXPECT_EQ(400, promo->height);
        BaseElement* target = promo->mainAnimation->getChildWithName(YString::createWithAscii(c.target, -1));
        ASSERT_NE(nullptr, target);
        EXPECT_TRUE(target->getTouchModeValue(YTOUCH_SELF));
        // The future pack's tree has a single part, so there is no other one to check.
        if (c.other) {
            BaseElement* other = promo->mainAnimation->getChildWithName(YString::createWithAscii(c.other, -1));
            EXPECT_FALSE(other->getTouchModeValue(YTOUCH_SELF));
        }
        if (c.playingScene >= 0) {
            EXPECT_TRUE(promo->mainAnimation->isTimelineAtIndexPlaying(c.playingScene));
            // Five seconds is longer than any scene in these trees, the longest being 2.4 s, so a
            // scene still playing must have started over.
            frames(promo, 5);
            EXPECT_TRUE(promo->mainAnimation->isTimelineAtIndexPlaying(c.playingScene)) << "the idle scene loops";
        } else {
            // All four scenes of the paradox tree must be idle before the appearance.
            for (int scene = 0; scene < 4; ++scene)
                EXPECT_FALSE(promo->mainAnimation->isTimelineAtIndexPlaying(scene)) << "scene " << scene;
        }
    }
}

TEST_F(PackPromoTest, TheSpiralsGoInsideTheParadoxAdditively)
{
    PackPromoElement* advertised = PackPromoElement::create(PackPromoElement::PROMO_ADVERTISED_PACK);
    BaseElement* paradox = advertised->mainAnimation->getChildWithName(FX_PARADOX_PACK__paradox);
    ASSERT_NE(nullptr, advertised->overlayAnimation);
    // The overlay hangs under the `_paradox` part and not beside the main animation, so it follows
    // that part's movement.
    EXPECT_EQ(paradox, advertised->overlayAnimation->parent);
    EXPECT_EQ(BLENDING_ADDITIVE_PREMULTIPLIED,
              advertised->overlayAnimation->getChildWithName(FX_PARADOX_PACK_spiral_5)->blendingMode);

    PackPromoElement* shop = PackPromoElement::create(PackPromoElement::PROMO_SHOP_PARADOX);
    // Code that uses `overlayAnimation` must therefore allow for null even when a spiral is on
    // screen. Here the spiral is reached as the only child of the paradox part.
    EXPECT_EQ(nullptr, shop->overlayAnimation) << "the shop's spiral is not kept as the overlay";
    paradox = shop->mainAnimation->getChildWithName(FX_PARADOX_PACK__paradox);
    ASSERT_EQ(1, paradox->childrenCount());
    FlashAnimation* spiral = dynamic_cast<FlashAnimation*>(paradox->getChild(0));
    ASSERT_NE(nullptr, spiral);
    // The shop's spiral plays its idle scene as soon as it is created, with no call from outside.
    EXPECT_TRUE(spiral->isTimelineAtIndexPlaying(FX_PARADOX_PACK_PARADOX_IDLE));
}

TEST_F(PackPromoTest, TheDelayedAppearanceCountsFifteenSecondsForTheAdvertisedPackOnly)
{
    // For the shop types the call does nothing: no countdown starts and the timeline index keeps
    // its -1.
    for (auto type : {PackPromoElement::PROMO_SHOP_FUTURE, PackPromoElement::PROMO_SHOP_PARADOX}) {
        PackPromoElement* shop = PackPromoElement::create(type);
        shop->playDelayedAppear();
        EXPECT_FALSE(shop->isPlayingDelayedAppear()) << "type " << type;
        EXPECT_EQ(-1, shop->appearTimelineMain);
    }

    PackPromoElement* promo = PackPromoElement::create(PackPromoElement::PROMO_ADVERTISED_PACK);
    EXPECT_FALSE(promo->isPlayingDelayedAppear()) << "it waits to be asked";
    promo->playDelayedAppear();
    EXPECT_TRUE(promo->isPlayingDelayedAppear());
    // The clock runs from playDelayedAppear: 1.9 s, then 2.1, 14.9 and 15.1. Each check lies 0.1 s
    // to one side of the limits at 2 and 15 s, so the 0.05 s step cannot blur the result.
    frames(promo, 1.9f);
    EXPECT_FALSE(promo->mainAnimation->isTimelineAtIndexPlaying(FX_PARADOX_PACK_APPEAR)) << "still waiting";
    frames(promo, 0.2f);
    EXPECT_TRUE(promo->mainAnimation->isTimelineAtIndexPlaying(FX_PARADOX_PACK_APPEAR)) << "appearing after 2 s";
    // The overlay starts its own scene together with the main one, or the spiral would be missing
    // from the appearance.
    EXPECT_TRUE(promo->overlayAnimation->isTimelineAtIndexPlaying(FX_PARADOX_PACK_PARADOX_APPEAR));
    frames(promo, 12.8f);
    // The 15 s include the 2 s of waiting. They are not counted from the moment the pack appears.
    EXPECT_TRUE(promo->isPlayingDelayedAppear()) << "at 14.9 s";
    frames(promo, 0.2f);
    EXPECT_FALSE(promo->isPlayingDelayedAppear()) << "over after 15 s";

    promo->playDelayedAppear();
    EXPECT_TRUE(promo->isPlayingDelayedAppear()) << "and it can be asked again";
}

TEST_F(PackPromoTest, APressGoesToTheHandlerAndWithoutOneIsNotTaken)
{
    PackPromoElement* promo = PackPromoElement::create(PackPromoElement::PROMO_SHOP_FUTURE);
    BaseElement* button = promo->mainAnimation->getChildWithName(FX_FUTURE_PACK_button_unlock);
    EXPECT_FALSE(press(button)) << "no handler: the touch goes on";
    int presses = 0;
    bool answer = true;
    // Both locals are captured by reference, so changing `answer` later changes what the same
    // handler returns.
    promo->pressHandler = [&] {
        ++presses;
        return answer;
    };
    EXPECT_TRUE(press(button));
    answer = false;
    EXPECT_FALSE(press(button)) << "the handler's answer is the touch's";
    // Only the two presses made with a handler count. The first one had nothing to call.
    EXPECT_EQ(2, presses);
}

TEST_F(PackPromoTest, TemporaryDisabledHidesAndShowsAgain)
{
    PackPromoElement* promo = PackPromoElement::create(PackPromoElement::PROMO_ADVERTISED_PACK);
    EXPECT_FALSE(promo->isTemporaryDisabled());
    // Hiding works through `visible`, so the element keeps its animation and can be shown again
    // without being rebuilt.
    promo->setTemporaryDisabled(true);
    EXPECT_TRUE(promo->isTemporaryDisabled());
    EXPECT_FALSE(promo->visible);
    promo->setTemporaryDisabled(false);
    EXPECT_FALSE(promo->isTemporaryDisabled());
    EXPECT_TRUE(promo->visible);
}

TEST_F(PackPromoTest, WithoutItsArtTheElementIsEmptyAndHarmless)
{
    // The art has to go before the element is created, since it is looked up then.
    scope.resources->remove(32);
    PackPromoElement* promo = PackPromoElement::create(PackPromoElement::PROMO_ADVERTISED_PACK);
    EXPECT_EQ(nullptr, promo->mainAnimation);
    EXPECT_EQ(0, promo->childrenCount());
    promo->playDelayedAppear();
    // The advertised type normally counts down, but without an animation there is nothing to show
    // and no countdown starts.
    EXPECT_FALSE(promo->isPlayingDelayedAppear());
    // Updating must also cope with the null animation.
    frames(promo, 1);
}

TEST_F(PackPromoTest, AnimationsWithoutTheNamedPartsLeaveThosePiecesOut)
{
    testsupport::TreeDef bare;
    bare.sceneLengths = {2.4f, 2.0f, 1.2f, 1.2f};
    // Replaces the trees from SetUp with ones that have scenes but no parts, so each lookup by
    // name fails while the animation itself still loads.
    scope.resources->add(31, RES_TYPE_ELEMENT, testsupport::buildElementTree(bare));
    scope.resources->add(32, RES_TYPE_ELEMENT, testsupport::buildElementTree(bare));
    for (auto type : {PackPromoElement::PROMO_ADVERTISED_PACK, PackPromoElement::PROMO_SHOP_FUTURE,
                      PackPromoElement::PROMO_SHOP_PARADOX}) {
        PackPromoElement* promo = PackPromoElement::create(type);
        ASSERT_NE(nullptr, promo->mainAnimation) << "type " << type;
        // The overlay needs the `_paradox` part as its parent. Without it no overlay is made, and
        // none is put on the main animation instead.
        EXPECT_EQ(0, promo->mainAnimation->childrenCount()) << "no overlay without its holder";
        EXPECT_EQ(nullptr, promo->overlayAnimation);
        promo->playDelayedAppear();
        // The countdown depends on the type and on having a main animation, not on the parts
        // inside it.
        EXPECT_EQ(type == PackPromoElement::PROMO_ADVERTISED_PACK, promo->isPlayingDelayedAppear());
        // Three seconds go past the start of the appearance at 2 s, so that step also runs with no
        // overlay.
        frames(promo, 3);
    }
}

} // namespace
