// XML element descriptions: element tags, the shared attributes, track texts, sequences, empty
// timelines and links from actions to elements named in the tree, also in clones.
#include <cmath>
#include <string>

#include "FactoryFixtures.h"
#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YData.h"
#include "framework/YDictionary.h"
#include "graphics/animation/Animation.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "graphics/element/ClonedActionLinks.h"
#include "graphics/factory/PostLinkData.h"
#include "graphics/text/TextFixtures.h"

namespace {

using factorytest::actionFrames;
using factorytest::describe;
using factorytest::str;
using factorytest::text;

class ElementDescription : public factorytest::FactoryTest {
protected:
    // A failed parse is reported here with its XML, and the null root is then handed on to the
    // factory.
    XMLNode* parse(const std::string& xml)
    {
        XMLDocument* doc = XMLDocument::create();
        doc->parseData(YData::dataWithBytes(xml.data(), int(xml.size())));
        EXPECT_NE(nullptr, doc->root) << "expected the test's XML to parse: " << xml;
        return doc->root;
    }
    // Goes through the fixture's factory, so the post links of one build can be inspected until
    // the next call.
    BaseElement* build(const std::string& xml) { return factory->generateElement(parse(xml)); }
};

// The key frames of a value track as "time(transition):v1,v2".
std::string valueFrames(Timeline* tl, TrackType type)
{
    // A null timeline, a track that was not built and a track without key frames all give an empty
    // string, so callers that care about the difference check getTrack themselves.
    Track* track = tl ? tl->getTrack(type) : nullptr;
    std::string out;
    // Times are printed as stored, and each is a delay after the frame before it: two frames one
    // second apart read as 1 and 1, not 1 and 2. Types other than rotation and colour are read
    // through value.pos, which covers position and skew here.
    for (int i = 0; track && i < track->keyFramesCount; i++) {
        const KeyFrame* kf = track->getKeyFrame(i);
        char buf[96];
        if (type == TRACK_ROTATION)
            std::snprintf(buf, sizeof buf, "%g(%d):%g", kf->time, kf->transitionType, kf->value.rotation);
        else if (type == TRACK_COLOR)
            std::snprintf(buf, sizeof buf, "%g(%d):%g,%g,%g,%g", kf->time, kf->transitionType, kf->value.color.r,
                          kf->value.color.g, kf->value.color.b, kf->value.color.a);
        else
            std::snprintf(buf, sizeof buf, "%g(%d):%g,%g", kf->time, kf->transitionType, kf->value.pos.x,
                          kf->value.pos.y);
        out += (out.empty() ? "" : " ") + std::string(buf);
    }
    return out;
}

// An action is written as name, target, two numbers and a time, joined by plus signs. The time
// counts from the previous action and 0 joins that action's key frame, so the times 0, 0, 1, 0
// make two frames of two actions. The targets cover a nested element, the element itself and a
// name that is not in the tree.
const char* const kDoorScene = R"(
<FlashAnimation name="scene">
  <Timeline ID="1">
    <Action>AC_PLT,door,0,4@0+AC_SV,self,0,0@0+AC_D,self,0,0@1+AC_SV,ghost,0,1@0</Action>
  </Timeline>
  <BaseElement name="frame" width="40" height="30">
    <Image name="door" src="5" quadToDraw="3">
      <Timeline ID="4" loop="1">
        <Pos>0,0@0+100,50(3)@1+100,80@2</Pos>
        <Rotation>90@0.5</Rotation>
        <Color>1,0.5,0.25,1@0</Color>
        <Scale relative="1">2,2@0</Scale>
      </Timeline>
    </Image>
  </BaseElement>
  <Button name="ignored"><Image name="hidden" src="5"/></Button>
</FlashAnimation>)";

TEST_F(ElementDescription, BuildsATreeAndLinksActionsByName)
{
    auto* scene = dynamic_cast<FlashAnimation*>(build(kDoorScene));
    ASSERT_NE(nullptr, scene);
    // Only frame is counted: a node with an unknown tag is dropped together with its subtree,
    // which is why hidden cannot be found either.
    EXPECT_EQ(1, scene->childrenCount()) << "a \"Button\" node adds nothing";
    EXPECT_EQ(nullptr, scene->getChildWithName(str("hidden")));
    BaseElement* frame = scene->getChildWithName(str("frame"));
    auto* door = dynamic_cast<Image*>(scene->getChildWithName(str("door")));
    ASSERT_NE(nullptr, frame);
    ASSERT_NE(nullptr, door);
    // The door is a grandchild of the scene, so an action can be linked to an element at a deeper
    // level.
    EXPECT_EQ(door, frame->getChild(0));
    EXPECT_EQ(3, door->quadToDraw);

    const auto frames = actionFrames(scene->getTimeline(1));
    ASSERT_EQ(2u, frames.size()) << describe(frames);
    EXPECT_EQ("0: AC_PLT 0 4, AC_SV 0 0 | 1: AC_D 0 0, AC_SV 0 1", describe(frames));
    EXPECT_EQ(door, frames[0].targets[0]) << "linked to the descendant named door";
    EXPECT_EQ(scene, frames[0].targets[1]) << "\"self\" is the element itself";
    EXPECT_EQ(scene, frames[1].targets[0]);
    EXPECT_EQ(nullptr, frames[1].targets[1]) << "a name that is not in the tree leaves no target";
    // The two entries match the two actions that name something other than self, so the unresolved
    // ghost is listed as well.
    EXPECT_EQ(2, factory->postLinks->count()) << "the links stay until the next build";

    Timeline* moves = door->getTimeline(4);
    ASSERT_NE(nullptr, moves);
    EXPECT_EQ(LOOP_REPLAY, moves->timelineLoopType);
    // The description gives no maxKeyFrames, so this is the default capacity.
    EXPECT_EQ(20, moves->maxKeyFrames);
    // The (3) is written on the second position only; the frame before it keeps 0 and the frame
    // after it inherits 3.
    EXPECT_EQ("0(0):0,0 1(3):100,50 2(3):100,80", valueFrames(moves, TRACK_POSITION));
    EXPECT_EQ("0.5(0):90", valueFrames(moves, TRACK_ROTATION));
    EXPECT_EQ("0(0):1,0.5,0.25,1", valueFrames(moves, TRACK_COLOR));
    ASSERT_NE(nullptr, moves->getTrack(TRACK_SCALE));
    // The relative flag belongs to one track and must not spread to the others of the timeline.
    EXPECT_TRUE(moves->getTrack(TRACK_SCALE)->relative);
    EXPECT_FALSE(moves->getTrack(TRACK_POSITION)->relative);

    // Playing scene 1 makes the scene start the door's timeline 4 through the linked action.
    scene->playTimeline(1);
    // Both actions of the first frame have time 0 and take effect inside playTimeline, with no
    // update in between: the scene hides itself and the door starts timeline 4.
    EXPECT_FALSE(scene->visible);
    EXPECT_TRUE(door->isTimelineAtIndexPlaying(4));

    // A new build empties the list first.
    build("<BaseElement/>");
    EXPECT_EQ(0, factory->postLinks->count());
}

TEST_F(ElementDescription, ClonesAimLinkedActionsAtTheCopies)
{
    BaseElement* scene = build(kDoorScene);
    BaseElement* copy = scene->clone(); // cloning relinks on its own
    BaseElement* copiedDoor = copy->getChildWithName(str("door"));
    ASSERT_NE(nullptr, copiedDoor);
    // Without this check the target comparisons below would also pass for a clone that shared the
    // door with its source.
    ASSERT_NE(scene->getChildWithName(str("door")), copiedDoor);

    auto frames = actionFrames(copy->getTimeline(1));
    ASSERT_EQ(2u, frames.size());
    // The match runs by position in the tree or by name, but what counts is that no action of the
    // copy still reaches into the source, where it would start the prototype's timeline.
    EXPECT_EQ(copiedDoor, frames[0].targets[0]) << "expected the copy of door, not the original nor the owner";
    EXPECT_EQ(copy, frames[0].targets[1]);
    EXPECT_EQ(copy, frames[1].targets[0]);
    EXPECT_EQ(nullptr, frames[1].targets[1]) << "an action without a target stays without one";
    // The copy's own timelines address the copied door.
    EXPECT_EQ(copiedDoor, copiedDoor->getTimeline(4)->element);

    // Clone has already linked the actions, so callers may relink again without harm.
    relinkClonedActions(scene, copy); // a second pass changes nothing
    frames = actionFrames(copy->getTimeline(1));
    EXPECT_EQ(copiedDoor, frames[0].targets[0]);

    // The original is untouched, and a tree that is not a copy is left alone.
    EXPECT_EQ(scene->getChildWithName(str("door")), actionFrames(scene->getTimeline(1))[0].targets[0]);
    // Has the scene's name but neither its children nor its timelines, so an equal name alone must
    // not be taken as proof of a copy.
    BaseElement* stranger = build("<BaseElement name=\"scene\"/>");
    relinkClonedActions(scene, stranger);
    EXPECT_EQ(0, stranger->getTimelinesCount());

    // Playing the copy moves the copied door, not the prototype's.
    static_cast<FlashAnimation*>(copy)->playTimeline(1);
    // Only one of the two doors may run: a shared target would show up as both playing or as the
    // wrong one.
    EXPECT_TRUE(copiedDoor->isTimelineAtIndexPlaying(4));
    EXPECT_FALSE(scene->getChildWithName(str("door"))->isTimelineAtIndexPlaying(4));
}

TEST_F(ElementDescription, CommonAttributes)
{
    // Each row holds an attribute text and a check without captures, so it fits a plain function
    // pointer. The fractions used, such as 1.5 and 0.25, are exact in binary, which makes
    // comparing with == reliable.
    const struct {
        const char* attributes;
        bool (*check)(BaseElement*);
        const char* what;
    } cases[] = {
        {R"(name="n")", [](BaseElement* e) { return text(e->name) == "n"; }, "name"},
        {R"(x="1.5" y="-2")", [](BaseElement* e) { return e->x == 1.5f && e->y == -2; }, "position"},
        {R"(scaleX="2" scaleY="3")", [](BaseElement* e) { return e->scaleX == 2 && e->scaleY == 3; }, "scales"},
        {R"(Scale="4")", [](BaseElement* e) { return e->scaleX == 4 && e->scaleY == 4; }, "both scales"},
        {R"(scale="4")", [](BaseElement* e) { return e->scaleX == 1 && e->scaleY == 1; }, "lower-case scale ignored"},
        {R"(Rotation="45")", [](BaseElement* e) { return e->rotation == 45; }, "rotation"},
        {R"(rotationCenterX="3" rotationCenterY="4")",
         [](BaseElement* e) { return e->rotationCenterX == 3 && e->rotationCenterY == 4; }, "rotation centre"},
        {R"(translateX="5" translateY="6")", [](BaseElement* e) { return e->translateX == 5 && e->translateY == 6; },
         "translation"},
        {R"(Color="0.5,0.25,1,0.75")",
         [](BaseElement* e) { return e->color.r == 0.5f && e->color.g == 0.25f && e->color.b == 1 && e->color.a == 0.75f; },
         "colour"},
        {R"(Color="0.5")", [](BaseElement* e) { return e->color.r == 0.5f && e->color.g == 0 && e->color.a == 0; },
         "colour with missing components"},
        {R"(visible="0" updateable="0")", [](BaseElement* e) { return !e->visible && !e->updateable; }, "flags off"},
        {R"(touchable="0")", [](BaseElement* e) { return !e->getTouchModeValue(YTOUCH_TOUCHABLE) && e->getTouchModeValue(YTOUCH_CHILDREN_ZONE); },
         "touchable bit only"},
        {R"(passTransformationsToChildren="0" passColorToChildren="0" passTouchEventsToAllChildren="1")",
         [](BaseElement* e) {
             // Two flags are switched off and one on in the same element, so a parser that mixed
             // them up would fail.
             return !e->passTransformationsToChildren && !e->passColorToChildren && e->passTouchEventsToAllChildren;
         },
         "pass flags"},
        {R"(width="12.7" height="3")", [](BaseElement* e) { return e->width == 12 && e->height == 3; },
         "sizes are integers"},
        {R"(anchorX="7" anchorY="8")", [](BaseElement* e) { return e->anchorX == 7 && e->anchorY == 8; }, "anchor point"},
        {R"(anchor="CENTER" parentAnchor="BOTTOM RIGHT")",
         [](BaseElement* e) { return e->anchor == CENTER && e->parentAnchor == (BOTTOM | RIGHT); }, "alignments"},
    };
    for (const auto& c : cases) {
        // A fresh element for each row, so no attribute can leak into the next check.
        BaseElement* e = build(std::string("<BaseElement ") + c.attributes + "/>");
        ASSERT_NE(nullptr, e) << c.what;
        EXPECT_TRUE(c.check(e)) << c.what << " from " << c.attributes;
    }

    // Attributes apply in the dictionary's key order: a later "scaleY" wins over "Scale".
    XMLNode* node = XMLNode::alloc()->init();
    node->name = str("BaseElement")->copy();
    // Set in the opposite order to the one in which they apply, so insertion order cannot explain
    // the result.
    node->setAttribute(str("scaleY"), str("3"));
    node->setAttribute(str("Scale"), str("2"));
    YArray<YObject>* keys = node->attributes()->allKeys();
    // The outcome depends on this order. Scale first sets both axes to 2 and scaleY then raises
    // one to 3; the other way round, Scale would overwrite the 3 and leave 2 and 2.
    ASSERT_EQ("Scale", text(static_cast<YString*>(keys->objectAtIndex(0))));
    BaseElement* e = factory->generateElement(node);
    EXPECT_EQ(2, e->scaleX);
    EXPECT_EQ(3, e->scaleY);
    node->release();
}

TEST_F(ElementDescription, TrackTexts)
{
    // In the second row the (4) starts with the second frame, so the first stays at 0 and the
    // third inherits 4. In the row with stray brackets an unclosed bracket gives no transition,
    // and (3@2 holds no values either, so that frame is 0,0 at time 2.
    const struct {
        const char* track;
        const char* body;
        TrackType type;
        const char* expected;
    } cases[] = {
        {"Pos", "1,1(2)@1+2,2@1", TRACK_POSITION, "1(2):1,1 1(2):2,2"},   // the transition carries on
        {"Pos", "1,1@1+2,2(4)@1+3,3@1", TRACK_POSITION, "1(0):1,1 1(4):2,2 1(4):3,3"},
        {"Pos", "5@1+7,8", TRACK_POSITION, "1(0):5,0 0(0):7,8"}, // missing values and time are 0
        {"Skew", "10,20(6)@0.5", TRACK_SKEW, "0.5(6):10,20"},
        {"Color", "1,0,1@2", TRACK_COLOR, "2(0):1,0,1,0"},
        {"Pos", "1,1(@1+(3@2+2,2(@1", TRACK_POSITION, "1(0):1,1 2(0):0,0 1(0):2,2"}, // stray brackets
        {"Pos", "++nan,1e40@inf+", TRACK_POSITION, ""},
    };
    for (const auto& c : cases) {
        BaseElement* e = build(std::string("<BaseElement><Timeline><") + c.track + ">" + c.body + "</" + c.track +
                               "></Timeline></BaseElement>");
        // A Timeline without an ID lands in slot 0 of a new element.
        Timeline* tl = e->getTimeline(0);
        ASSERT_NE(nullptr, tl) << c.body;
        // An empty expectation means that just the build and the timeline are checked, because the
        // values of such a row are not fixed by the test.
        if (*c.expected) {
            EXPECT_EQ(c.expected, valueFrames(tl, c.type)) << c.body;
        }
    }

    // Action key frames group as element files do; a lone action at 0.3 keeps its time.
    BaseElement* e = build("<BaseElement><Timeline><Action>AC_SV,self,0,1@0.3</Action></Timeline></BaseElement>");
    EXPECT_EQ("0.3: AC_SV 0 1", describe(actionFrames(e->getTimeline(0))));
    e = build("<BaseElement><Timeline><Action>AC_SV,self,0,1@0</Action></Timeline></BaseElement>");
    EXPECT_EQ("0: AC_SV 0 1", describe(actionFrames(e->getTimeline(0))));

    // "relative" on a track that built nothing, and a Timeline without tracks.
    e = build("<BaseElement><Timeline maxKeyFrames=\"2000000000\"><Skew relative=\"1\"/></Timeline></BaseElement>");
    ASSERT_NE(nullptr, e->getTimeline(0));
    EXPECT_EQ(nullptr, e->getTimeline(0)->getTrack(TRACK_SKEW));
}

TEST_F(ElementDescription, Sequences)
{
    // With loop 2 the first picture comes at time 0; otherwise it waits one delay. With loop 1 the
    // last picture is repeated, so pictures 0, 1, 2 at 0.1 each make four frames and 0.4 in all. A
    // time after @ replaces the delay for that entry, @p keeps the delay and adds an action in
    // front, and an empty entry between commas is skipped.
    const struct {
        const char* xml;
        const char* expected;
    } cases[] = {
        {R"(<Sequence delay="0.1" loop="2">0,1,2</Sequence>)", "0: AC_SDQ 0 0 | 0.1: AC_SDQ 1 0 | 0.1: AC_SDQ 2 0"},
        {R"(<Sequence delay="0.1" loop="1">0,1,2</Sequence>)",
         "0.1: AC_SDQ 0 0 | 0.1: AC_SDQ 1 0 | 0.1: AC_SDQ 2 0 | 0.1: AC_SDQ 2 0"},
        {R"(<Sequence delay="0.1">4@p,4@2</Sequence>)", "0.1: AC_PAT 0 0, AC_SDQ 4 0 | 2: AC_SDQ 4 0"},
        {R"(<Sequence delay="0.1" loop="1"></Sequence>)", ""},
        {R"(<Sequence delay="0.1">3,,5@</Sequence>)", "0.1: AC_SDQ 3 0 | 0: AC_SDQ 5 0"}, // an empty time is 0
    };
    for (const auto& c : cases) {
        BaseElement* e = build(std::string("<Animation src=\"5\">") + c.xml + "</Animation>");
        ASSERT_NE(nullptr, dynamic_cast<Animation*>(e)) << c.xml;
        // Even the sequence without entries yields a timeline, only one without action frames.
        ASSERT_NE(nullptr, e->getTimeline(0)) << c.xml;
        const auto frames = actionFrames(e->getTimeline(0));
        EXPECT_EQ(c.expected, describe(frames)) << c.xml;
        for (const auto& f : frames) {
            // A sequence names no target, so each of its actions has to be aimed at the animation
            // that owns it.
            for (BaseElement* target : f.targets)
                EXPECT_EQ(e, target) << c.xml;
        }
    }

    auto* flip = static_cast<Animation*>(build(R"(<Animation src="5"><Sequence ID="2" delay="0.1">6,7</Sequence></Animation>)"));
    flip->playTimeline(2);
    // The first picture shows as soon as the timeline starts, although its key frame is due only
    // after 0.1.
    EXPECT_EQ(6, flip->quadToDraw);
    flip->update(0.1f); // reaches the first frame, whose picture is already shown
    flip->update(0.1f);
    // Two delays of 0.1 have passed, so the second key frame is reached.
    EXPECT_EQ(7, flip->quadToDraw);
}

TEST_F(ElementDescription, EmptyTimelinesHideTheElement)
{
    // Ids are separated by semicolons. 1, 3 and abc, read as 0, are accepted; -1 and 9999999 are
    // not.
    BaseElement* e = build(R"(<BaseElement><EmptyTimelines>1;3;-1;9999999;abc</EmptyTimelines><EmptyTimelines/></BaseElement>)");
    EXPECT_EQ(nullptr, e->getTimeline(2));
    ASSERT_NE(nullptr, e->getTimeline(1));
    ASSERT_NE(nullptr, e->getTimeline(3));
    EXPECT_NE(nullptr, e->getTimeline(0)) << "\"abc\" reads as id 0";
    // The count covers slots 0 to 3, including the empty one at 2, so it is 4 with three timelines
    // present.
    EXPECT_EQ(4, e->getTimelinesCount()) << "ids beyond the limit are refused";
    e->playTimeline(3);
    EXPECT_FALSE(e->visible);
}

TEST_F(ElementDescription, UnknownTagsAndRefusedIndices)
{
    EXPECT_EQ(nullptr, build("<Button><Image src=\"5\"/></Button>")) << "the root's tag is not an element tag";

    // The ids -1, 100000 and 256 are refused and 2 is accepted. The images fail in different ways,
    // by texture or by quad index, and one valid image stands beside them to show that a bad
    // sibling does not stop the build.
    BaseElement* e = build(R"(
<BaseElement>
  <Timeline ID="-1"><Pos>1,1@0</Pos></Timeline>
  <Sequence ID="100000">1,2</Sequence>
  <Timeline ID="256"><Action>AC_SV,door,0,0@0</Action></Timeline>
  <Timeline ID="2"><Action>AC_SV,missing,0,0@0.5</Action></Timeline>
  <Image name="noTexture" src="99" width="7"><BaseElement name="inside"/></Image>
  <Image name="negative" src="-3"/>
  <Image name="notATexture" src="7"/>
  <Image name="quadBeyond" src="5" quadToDraw="8"/>
  <Animation name="animQuadBeyond" src="5" quadToDraw="-1"/>
  <Image name="fine" src="5" quadToDraw="7"/>
</BaseElement>)");
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(3, e->getTimelinesCount()) << "only timeline 2 is added";
    // A refused id must be turned away before the list grows, or a single large number in a file
    // would reserve that many slots.
    EXPECT_LE(e->getTimelines()->capacity(), 64);
    // The frame and its action are kept although the name is not found; only the target is null.
    // The at calls throw if either list is shorter than expected.
    EXPECT_EQ(nullptr, actionFrames(e->getTimeline(2)).at(0).targets.at(0));

    for (const char* name : {"noTexture", "negative", "notATexture", "quadBeyond", "animQuadBeyond"}) {
        auto* image = dynamic_cast<Image*>(e->getChildWithName(str(name)));
        ASSERT_NE(nullptr, image) << name;
        // The element stays in the tree without a texture, so names, children and actions that
        // refer to it still work.
        EXPECT_EQ(nullptr, image->texture) << name << ": expected an empty image";
    }
    // The shared attributes are applied even when the picture could not be loaded.
    EXPECT_EQ(7, e->getChildWithName(str("noTexture"))->width);
    EXPECT_NE(nullptr, e->getChildWithName(str("inside"))) << "the empty image keeps its children";
    EXPECT_NE(nullptr, dynamic_cast<Animation*>(e->getChildWithName(str("animQuadBeyond"))));
    auto* fine = dynamic_cast<Image*>(e->getChildWithName(str("fine")));
    ASSERT_NE(nullptr, fine);
    EXPECT_EQ(atlas, fine->texture);
    // Index 7 is accepted while 8 was refused for the same texture, which pins down the upper edge
    // of the range.
    EXPECT_EQ(7, fine->quadToDraw);
}

TEST_F(ElementDescription, TextNodesNeedTheirFontAndStringTable)
{
    // The font has to be registered before the build, because the text node looks it up while it
    // is being created.
    scope.resources->put(8, texttest::makeFont(U"AB"));
    BaseElement* e = build(R"(
<BaseElement>
  <Text name="shown" font="8" align="CENTER" x="4"/>
  <Text name="noFont" font="99"/>
  <Text name="noTable" font="8" string="655360"/>
</BaseElement>)");
    ASSERT_NE(nullptr, e);
    auto* shown = dynamic_cast<Text*>(e->getChildWithName(str("shown")));
    ASSERT_NE(nullptr, shown) << "expected a Text element";
    EXPECT_EQ(4, shown->x) << "the shared attributes apply to texts too";
    // Unlike an image without its texture, a text that lacks its font or table is left out
    // altogether, so one child remains of three.
    EXPECT_EQ(1, e->childrenCount()) << "texts whose font or string table is not loaded are skipped";
}

TEST_F(ElementDescription, OddTextsBuildWithoutHarm)
{
    // These texts combine empty fields, lone separators, numbers too large for an int or a float,
    // nan, inf and negative times. No resulting values are expected, only that an element comes
    // back and can be run.
    const char* const texts[] = {
        R"(<BaseElement><Timeline loop="300" maxKeyFrames="-5"><Pos>@@@</Pos><Action>,,,@+@</Action></Timeline></BaseElement>)",
        R"(<BaseElement><Sequence loop="2" delay="nan">99999999999,-4@p@p,@</Sequence></BaseElement>)",
        R"(<BaseElement Color=",,,,,," width="99999999999" anchor="" parentAnchor="CUSTOM"/>)",
        R"(<BaseElement><Timeline><Action>AC_PLT,,1e40,-1e40@-3+AC_JTF,self,nan,inf@0</Action></Timeline></BaseElement>)",
    };
    for (const char* xml : texts) {
        BaseElement* e = build(xml);
        ASSERT_NE(nullptr, e) << xml;
        // The third text has no timeline at all, so playing an index that is not there has to be
        // tolerated too.
        e->playTimeline(0);
        // Moves time on by half a second, so that key frames with odd times are also processed and
        // not merely stored.
        e->update(0.5f);
    }
}

} // namespace
