// Element-file animations: prototypes held by the resource manager, copies of them, scenes, and
// parts replaced by pictures. The prototypes are built here as the factory would build them.
#include <gtest/gtest.h>

#include "framework/YString.h"
#include "graphics/YGLBatch.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/ElementFixtures.h"
#include "graphics/element/Image.h"
#include "graphics/timeline/Action.h"
#include "support/CanvasTest.h"
#include "support/YStrings.h"

namespace {

// Resource ids. Where a picture is named, the id goes into the upper 16 bits, so the atlas is
// passed as 5 << 16.
enum { PROTOTYPE = 7, NOT_AN_ANIMATION = 8, ATLAS = 5 };

using testsupport::str;

// Moves its element from x = 0 to x = 10 over a second.
Timeline* slide()
{
    Timeline* tl = Timeline::createWithMaxKeyFramesOnTrack(2);
    tl->addKeyFrame(makePositionKeyFrame(0, 0, Vector{0, 0}));
    tl->addKeyFrame(makePositionKeyFrame(1, 0, Vector{10, 0}));
    return tl;
}

BaseElement* part(FlashAnimation* root, const char* name, std::vector<int> slots, int slotCount)
{
    BaseElement* e = BaseElement::create();
    e->setName(str(name));
    e->width = 30;
    e->height = 20;
    // Each slot gets its own timeline object. Numbers may be skipped: {0, 3} leaves slots 1 and 2
    // present but empty, which differs from having no such slot.
    for (int s : slots)
        e->addTimelinewithID(slide(), s);
    // A null timeline at the last index stretches the list to slotCount without adding anything to
    // play. A count of 0 leaves the list as the slots made it.
    if (slotCount > 0 && e->getTimelinesCount() < slotCount)
        e->addTimelinewithID(nullptr, slotCount - 1);
    root->addChild(e);
    return e;
}

// door: scenes 0 and 2; lamp: scenes 0 and 1 (two slots); sign: scenes 0 and 3, slot 2 empty.
// The root's own timeline 0 hides the root's first child when it reaches its end.
class FlashAnimationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        proto = FlashAnimation::create();
        part(proto, "door", {0, 2}, 0);
        part(proto, "lamp", {0, 1}, 0);
        part(proto, "sign", {0, 3}, 0);
        // The first key frame only starts the clock; the second comes one second later. Its target
        // is the root itself, so with subParam 0 the whole animation turns invisible at 1 s.
        Timeline* own = Timeline::createWithMaxKeyFramesOnTrack(2);
        own->addKeyFrame(makeSingleAction(proto, ACTION_DELAY, 0, 0, 0));
        own->addKeyFrame(makeSingleAction(proto, ACTION_SET_VISIBLE, 0, 0, 1));
        proto->addTimeline(own);
        scope.resources->put(PROTOTYPE, proto);
        // A resource that exists but has the wrong type, for the lookups that must refuse it.
        scope.resources->put(NOT_AN_ANIMATION, BaseElement::create());
    }

    elementtest::ResourceScope scope;
    // The very object stored under PROTOTYPE, so tests can tell whether a copy changed it.
    FlashAnimation* proto = nullptr;
};

TEST_F(FlashAnimationTest, CopiesAreIndependentOfThePrototype)
{
    FlashAnimation* copy = FlashAnimation::createWithRes(PROTOTYPE);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(proto, copy);
    // The form without a clone hands out the stored object itself, so a change made through it
    // reaches each later copy.
    EXPECT_EQ(proto, FlashAnimation::createWithResNoClone(PROTOTYPE));
    EXPECT_EQ(3, copy->childrenCount());
    EXPECT_NE(proto->getChild(0), copy->getChild(0));
    // Cloned children must point to the cloned root, not back to the prototype.
    EXPECT_EQ(copy, copy->getChild(0)->parent);
    EXPECT_FALSE(copy->batchDrawing);

    // Scene 0 runs the root's own timeline and slot 0 of the parts together. After 1 s the door
    // has slid to x = 10 and the root has hidden itself.
    copy->playTimeline(0);
    copy->update(1);
    EXPECT_FLOAT_EQ(10, copy->getChildWithName(str("door"))->x);
    EXPECT_FALSE(copy->visible) << "the copy's actions address the copy";
    EXPECT_TRUE(proto->visible);
    EXPECT_FLOAT_EQ(0, proto->getChildWithName(str("door"))->x);
}

TEST_F(FlashAnimationTest, UnknownOrForeignResourcesGiveNothing)
{
    EXPECT_EQ(nullptr, FlashAnimation::createWithRes(99));
    EXPECT_EQ(nullptr, FlashAnimation::createWithRes(NOT_AN_ANIMATION));
    EXPECT_EQ(nullptr, FlashAnimation::createWithResNoClone(NOT_AN_ANIMATION));
    EXPECT_EQ(nullptr, FlashAnimation::createWithScenes(99, 0));
    {
        testsupport::GlobalServices without;
        // With no manager at all the same id must give null rather than fail.
        without.setResourceMgr(nullptr);
        EXPECT_EQ(nullptr, FlashAnimation::createWithRes(PROTOTYPE));
    }
    // Null input still gives an animation object, unlike an unknown resource id.
    EXPECT_NE(nullptr, FlashAnimation::createFromXML(nullptr));
}

TEST_F(FlashAnimationTest, ScenesKeepOnlyThePartsThatPlayInThem)
{
    struct Case {
        std::vector<int> scenes;
        std::vector<const char*> parts;
    };
    // A part stays if it has a timeline in at least one of the listed slots. For {1, 2} that is
    // lamp through slot 1 and door through slot 2, while sign has only 0 and 3. Scenes nobody
    // plays in, and negative ones, give an animation without parts, not null.
    const Case cases[] = {
        {{2}, {"door"}},
        {{1, 2}, {"door", "lamp"}},
        {{0}, {"door", "lamp", "sign"}},
        {{9}, {}},
        {{-1}, {}},
    };
    for (const Case& c : cases) {
        FlashAnimation* fa = FlashAnimation::createWithScenes(PROTOTYPE, c.scenes);
        ASSERT_NE(nullptr, fa);
        ASSERT_EQ(int(c.parts.size()), fa->childrenCount()) << "scenes starting " << c.scenes[0];
        // The parts that are kept stay in the prototype's order.
        for (size_t i = 0; i < c.parts.size(); i++)
            EXPECT_TRUE(fa->getChild(int(i))->name->isEqualToString(str(c.parts[i])));
        EXPECT_NE(nullptr, fa->getTimeline(0)) << "the prototype's own timelines come along";
    }
    // The form with the scenes as separate arguments picks the same parts as the list {1, 2}.
    EXPECT_EQ(2, FlashAnimation::createWithScenes(PROTOTYPE, 1, 2)->childrenCount());
}

TEST_F(FlashAnimationTest, PlayingASceneHidesPartsWithAnEmptySlotForIt)
{
    FlashAnimation* fa = FlashAnimation::createWithRes(PROTOTYPE);
    BaseElement* door = fa->getChildWithName(str("door"));
    BaseElement* lamp = fa->getChildWithName(str("lamp"));
    BaseElement* sign = fa->getChildWithName(str("sign"));
    fa->playTimeline(-1);
    EXPECT_TRUE(door->visible && lamp->visible && sign->visible) << "a scene below 0 hides nothing";

    // The root has no timeline 2 of its own, yet the scene still plays in the parts. An empty slot
    // means the part is absent from the scene and gets hidden; a list that ends before the slot
    // says nothing, so the part is left alone.
    fa->playTimeline(2);
    EXPECT_TRUE(door->visible);
    EXPECT_TRUE(lamp->visible) << "two slots only: left as it was";
    EXPECT_FALSE(sign->visible) << "slot 2 exists and is empty";
    fa->update(0.5f);
    // Half of the one-second slide from 0 to 10. The lamp has nothing to play in this scene and
    // does not move.
    EXPECT_FLOAT_EQ(5, door->x);
    EXPECT_FLOAT_EQ(0, lamp->x);

    // Pausing and stopping reach the parts too, so a scene stays in step as a whole.
    fa->pauseTimeline(2);
    EXPECT_EQ(TIMELINE_PAUSED, door->getTimeline(2)->state);
    fa->stopTimeline(2);
    EXPECT_EQ(TIMELINE_STOPPED, door->getTimeline(2)->state);

    // Set on the root and the parts alike; otherwise the parts would stop while the root goes on
    // looping.
    fa->setTimelineLoopType(0, LOOP_PING_PONG);
    EXPECT_EQ(LOOP_PING_PONG, fa->getTimeline(0)->timelineLoopType);
    EXPECT_EQ(LOOP_PING_PONG, lamp->getTimeline(0)->timelineLoopType);
}

TEST_F(FlashAnimationTest, TheInitialStateOfASceneStandsStill)
{
    FlashAnimation* fa = FlashAnimation::createWithRes(PROTOTYPE);
    BaseElement* door = fa->getChildWithName(str("door"));
    fa->playTimeline(0);
    fa->update(0.5f);
    // A value no slide produces, so the 0 below must come from the first key frame of scene 2.
    door->x = 99;
    fa->setToInitialStateOfTimeline(2);
    EXPECT_FLOAT_EQ(0, door->x) << "first key frame of scene 2";
    // Time passes without effect: the state was applied but no timeline was left running.
    fa->update(0.5f);
    EXPECT_FLOAT_EQ(0, door->x);
    EXPECT_EQ(0, door->getCurrentTimelinesCount());
    EXPECT_EQ(0, fa->getChildWithName(str("lamp"))->getCurrentTimelinesCount()) << "scene 0 was stopped";
}

class CountingDelegate : public TimelineDelegate {
public:
    void timelineFinished(Timeline*) override { finished++; }
    int finished = 0;
};

TEST_F(FlashAnimationTest, TheDelegateIsSetOnTheRootsTimelinesOnly)
{
    CountingDelegate delegate;
    FlashAnimation* fa = FlashAnimation::createWithRes(PROTOTYPE);
    fa->setDelegate(&delegate);
    // The parts' timelines also last 1 s. If they had the delegate as well, one run of the scene
    // would be reported more than once instead of exactly once.
    EXPECT_EQ(&delegate, fa->getTimeline(0)->delegate);
    EXPECT_EQ(nullptr, fa->getChild(0)->getTimeline(0)->delegate);
    fa->playTimeline(0);
    fa->update(1);
    EXPECT_EQ(1, delegate.finished);
}

TEST_F(FlashAnimationTest, APartReplacedByAPictureKeepsItsPlaceAndTimelines)
{
    // Quad 1 is 4 × 4, unlike the 30 × 20 part, so the width check can tell the two sizes apart.
    std::vector<elementtest::QuadDef> quads = {{Rectangle{0, 0, 8, 8}, Vector{0, 0}}, {Rectangle{8, 0, 4, 4}, Vector{0, 0}}};
    scope.resources->put(ATLAS, elementtest::makeTexture(16, 8, quads));
    FlashAnimation* fa = FlashAnimation::createWithRes(PROTOTYPE);
    BaseElement* lamp = fa->getChildWithName(str("lamp"));
    lamp->x = 12;

    // Replaces the part with quad 1 of the atlas. The picture takes over name, position, size,
    // timelines and the place in the child list, which is also the drawing order.
    fa->setResourceForPartNamed(str("lamp"), ATLAS << 16, 1);
    Image* image = dynamic_cast<Image*>(fa->getChild(1));
    ASSERT_NE(nullptr, image) << "the part at index 1 is now a picture";
    EXPECT_TRUE(image->name->isEqualToString(str("lamp")));
    EXPECT_EQ(1, image->quadToDraw);
    EXPECT_FLOAT_EQ(12, image->x);
    EXPECT_FLOAT_EQ(30, image->width) << "the part's size";
    EXPECT_EQ(fa, image->parent);
    EXPECT_EQ(3, fa->childrenCount());
    ASSERT_NE(nullptr, image->getTimeline(1));
    // Slot 1 moves the picture from 0 to 10, so the copied timeline no longer acts on the old
    // part.
    image->playTimeline(1);
    image->update(1);
    EXPECT_FLOAT_EQ(10, image->x) << "its timelines move the picture";

    // No part is called chimney, so the call must leave the children as they are.
    BaseElement* before = fa->getChild(0);
    fa->setResourceForPartNamed(str("chimney"), ATLAS << 16, 0);
    EXPECT_EQ(before, fa->getChild(0));
    EXPECT_EQ(3, fa->childrenCount());
}

TEST_F(FlashAnimationTest, ActionsAimedAtAReplacedPartFollowThePicture)
{
    // door (with a knob) is replaced; the root and lamp aim actions into it, and door's own
    // actions aim at lamp, at the knob and at door itself.
    scope.resources->put(ATLAS, elementtest::makeTexture(16, 8, {{Rectangle{0, 0, 8, 8}, Vector{0, 0}}}));
    FlashAnimation* fa = FlashAnimation::create();
    // Made without slides, so that timeline 0 is free for the actions added below.
    BaseElement* door = part(fa, "door", {}, 0);
    BaseElement* lamp = part(fa, "lamp", {}, 0);
    BaseElement* knob = BaseElement::create();
    knob->setName(str("knob"));
    door->addChild(knob);
    // Builds a timeline with a single key frame at time 0 that carries the whole list. The first
    // pair creates the action array and the rest are appended to it, so the list must not be
    // empty.
    auto actions = [](std::vector<std::pair<BaseElement*, YString*>> list) {
        Timeline* tl = Timeline::createWithMaxKeyFramesOnTrack(2);
        KeyFrame kf = makeSingleAction(list[0].first, list[0].second, 3, 0, 0);
        for (size_t i = 1; i < list.size(); i++)
            kf.value.actions->addObject(createAction(list[i].first, list[i].second, 3, 0, 0, 0));
        tl->addKeyFrame(kf);
        return tl;
    };
    fa->addTimeline(actions({{door, ACTION_SET_VISIBLE}, {knob, ACTION_SET_ROTATION_CENTER}}));
    lamp->addTimeline(actions({{knob, ACTION_SET_UPDATEABLE}}));
    // One target outside the replaced part, one inside it and the part itself: the three cases
    // that need different treatment.
    door->addTimeline(actions({{lamp, ACTION_SET_VISIBLE}, {knob, ACTION_SET_ANCHOR}, {door, ACTION_SET_UPDATEABLE}}));
    // Keeps the old part alive after the tree lets go of it, so that its parent can be checked.
    door->retain();

    fa->setResourceForPartNamed(str("door"), ATLAS << 16, 0);
    auto* image = dynamic_cast<Image*>(fa->getChild(0));
    ASSERT_NE(nullptr, image);
    BaseElement* knobCopy = image->getChild(0);
    ASSERT_NE(nullptr, knobCopy);
    EXPECT_EQ(nullptr, door->parent) << "the replaced part forgets the tree";
    // Reads the targets of timeline 0's first action key frame in list order, which the
    // comparisons below rely on.
    auto targets = [](BaseElement* e) {
        std::vector<BaseElement*> out;
        YArray<Action>* list = e->getTimeline(0)->getTrack(TRACK_ACTION)->getKeyFrame(0)->value.actions;
        for (int i = 0; i < list->count(); i++)
            out.push_back(list->objectAtIndex(i)->target);
        return out;
    };
    EXPECT_EQ((std::vector<BaseElement*>{image, knobCopy}), targets(fa)) << "expected the picture and its knob";
    // The lamp was not replaced, but its action aimed into the part, so timelines all over the
    // tree have to be redirected and not just the picture's.
    EXPECT_EQ((std::vector<BaseElement*>{knobCopy}), targets(lamp));
    EXPECT_EQ((std::vector<BaseElement*>{lamp, knobCopy, image}), targets(image))
        << "the picture's own actions keep aiming at lamp, outside the part";
    door->release(); // the tree no longer holds it

    // Playing scene 0 also starts timeline 0 of the lamp and the picture, so the actions really
    // run on the new targets. The flags go off through subParam 0, and the rotation centre takes
    // the param 3.
    fa->playTimeline(0);
    EXPECT_FALSE(image->visible);
    EXPECT_FLOAT_EQ(3, knobCopy->rotationCenterX);
    EXPECT_FALSE(lamp->visible);
    EXPECT_FALSE(knobCopy->updateable);
    EXPECT_EQ(CUSTOM, knobCopy->anchor);
}

using FlashAnimationDrawing = testsupport::CanvasTest;

TEST_F(FlashAnimationDrawing, ABatchedTreeIsOneDrawCall)
{
    Texture2D* texture = elementtest::makeTexture(8, 8);
    FlashAnimation* fa = FlashAnimation::create();
    // The pictures share one texture, which a single draw call needs, since it can use only one
    // binding for all its quads.
    for (int i = 0; i < 3; i++) {
        Image* image = Image::create(texture);
        image->x = float(i) * 100;
        fa->addChild(image);
    }
    YGLBatch::setDefaultProjectionAndColor();
    for (bool batched : {false, true}) {
        fa->batchDrawing = batched;
        // Made anew in each round, so the 3 calls of the unbatched draw are not added to the
        // batched one.
        testsupport::GLCallCounter calls;
        fa->draw();
        EXPECT_EQ(batched ? 1 : 3, calls.drawArrays()) << (batched ? "batched" : "not batched");
    }
}

} // namespace
