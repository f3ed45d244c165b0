// .pb element files: messages built with the generated classes and serialised in the test, and
// bytes written by hand where the encoding itself is the point.
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <typeinfo>

#include "FactoryFixtures.h"
#include "framework/YData.h"
#include "graphics/ElementSerialization.pb.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "graphics/particles/ParticleRandom.h"

namespace {

namespace pb = ElementSerialization;
using factorytest::actionFrames;
using factorytest::describe;
using factorytest::str;
using factorytest::text;

// --- hand-written protobuf bytes ---

std::string varint(uint64_t v)
{
    // Seven bits go out at a time, lowest first, and the top bit marks that more follow: 300
    // becomes 0xAC 0x02. The loop tests at its end so that 0 still gives one byte.
    std::string out;
    do {
        uint8_t b = v & 0x7f;
        v >>= 7;
        out += char(v ? b | 0x80 : b);
    } while (v);
    return out;
}

// The field number sits above the three bits of the wire type, so field 10 with wire type 2 is 82,
// or 0x52. The result is itself a varint, and field numbers from 16 up take two bytes.
std::string tag(int field, int wireType)
{
    return varint(uint64_t(field) << 3 | uint64_t(wireType));
}

std::string intField(int field, int64_t value)
{
    return tag(field, 0) + varint(uint64_t(value)); // negative values take ten bytes
}

// Strings and nested messages share this form, so a result of these helpers can be the payload of
// the next one out. The length counts bytes: name "first" in field 2 is 0x12, 0x05 and the five
// letters.
std::string bytesField(int field, const std::string& payload)
{
    return tag(field, 2) + varint(payload.size()) + payload;
}

class ElementFile : public factorytest::FactoryTest {
protected:
    BaseElement* build(const std::string& bytes)
    {
        // The length is passed along because the data holds zero bytes and cannot be measured as a
        // C string.
        return factory->generateElement(YData::dataWithBytes(bytes.data(), int(bytes.size())));
    }
    // The partial form serialises without checking that required fields are set, so a test may
    // fill in just what it is about.
    BaseElement* build(const pb::BaseElement& message) { return build(message.SerializePartialAsString()); }
};

// The parent message owns the child. The pointer is for setting further fields and stays good
// while the parent grows, but not beyond the parent's life.
pb::BaseElement* addChild(pb::BaseElement& parent, pb::BaseElement_Type type, const char* name)
{
    pb::BaseElement* child = parent.add_children();
    child->set_type(type);
    child->set_name(name);
    return child;
}

// What the four values mean depends on the type of the track: a position or skew track reads the
// first two as x and y, a colour track reads the fourth as alpha.
pb::Timeline_KeyFrame* addKeyFrame(pb::Timeline_Track* track, float time, float v1 = 0, float v2 = 0, float v3 = 0,
                                   float v4 = 0)
{
    pb::Timeline_KeyFrame* kf = track->add_key_frames();
    kf->set_time(time);
    kf->set_value1(v1);
    kf->set_value2(v2);
    kf->set_value3(v3);
    kf->set_value4(v4);
    return kf;
}

// The first value arrives as the action's param and the second as its subParam, which is the order
// describe() prints them in.
pb::Timeline_KeyFrame* addAction(pb::Timeline_Track* track, float time, pb::Timeline_KeyFrame_ActionType type,
                                 float v1 = 0, float v2 = 0)
{
    pb::Timeline_KeyFrame* kf = addKeyFrame(track, time, v1, v2);
    kf->set_action_type(type);
    return kf;
}

TEST_F(ElementFile, BuildsATreeWithTimelinesAndActions)
{
    pb::BaseElement root;
    root.set_type(pb::BaseElement_Type_FLASH_ANIMATION);
    root.set_name("scene");
    root.set_width(640);
    root.set_height(960);

    pb::BaseElement* door = addChild(root, pb::BaseElement_Type_IMAGE, "door");
    // Resource 5 is the fixture's atlas of eight quads, so quad 3 is a valid index. The anchor 18
    // is compared with CENTER below.
    door->set_resource_id(5);
    door->set_quad(3);
    door->set_anchor(18);
    door->set_parent_anchor(-1);
    pb::Timeline* opening = door->add_timelines();
    opening->set_id(0);
    opening->set_frame_step(0.05f);
    pb::Timeline_Track* pos = opening->add_tracks();
    pos->set_type(pb::Timeline_Track_Type_POS);
    addKeyFrame(pos, 0, 10, 20);
    addKeyFrame(pos, 1, 110, 20)->set_transition_type(pb::Timeline_KeyFrame_TransitionType_TRANSITION_EASE_OUT);
    pb::Timeline_Track* color = opening->add_tracks();
    color->set_type(pb::Timeline_Track_Type_COLOR);
    addKeyFrame(color, 0, 1, 0.5f, 0.25f, 0.75f);
    pb::Timeline_Track* skew = opening->add_tracks();
    skew->set_type(pb::Timeline_Track_Type_SKEW);
    addKeyFrame(skew, 0, 3, 4);
    pb::Timeline_Track* scale = opening->add_tracks();
    scale->set_type(pb::Timeline_Track_Type_SCALE);
    addKeyFrame(scale, 0, 2, 3);
    // The ids 0 and 2 leave a gap on purpose: slot 1 is checked to be null further down.
    pb::Timeline* closing = door->add_timelines();
    closing->set_id(2);
    pb::Timeline_Track* actions = closing->add_tracks();
    actions->set_type(pb::Timeline_Track_Type_ACTION);
    addAction(actions, 0, pb::Timeline_KeyFrame_ActionType_SET_DRAWQUAD, 6);
    addAction(actions, 0.5f, pb::Timeline_KeyFrame_ActionType_SET_ROTATION_CENTER, 10, 20);
    // Times of action key frames count from the one before. A 0 here therefore means the same
    // instant as the 0.5 above, and not the start of the timeline.
    addAction(actions, 0, pb::Timeline_KeyFrame_ActionType_SET_VISIBLE, 0, 0);

    pb::BaseElement* box = addChild(root, pb::BaseElement_Type_BASE_ELEMENT, "box");
    // The picture hangs one level below the box, so finding it by name from the scene shows that
    // the search goes into grandchildren. It does not count among the scene's two children.
    addChild(*box, pb::BaseElement_Type_IMAGE, "picture")->set_resource_id(6);

    BaseElement* built = build(root);
    auto* scene = dynamic_cast<FlashAnimation*>(built);
    ASSERT_NE(nullptr, scene) << "expected a FlashAnimation root";
    EXPECT_EQ("scene", text(scene->name));
    EXPECT_EQ(640, scene->width);
    EXPECT_EQ(2, scene->childrenCount());

    auto* image = dynamic_cast<Image*>(scene->getChildWithName(str("door")));
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(atlas, image->texture);
    EXPECT_EQ(3, image->quadToDraw);
    EXPECT_EQ(CENTER, image->anchor);
    EXPECT_EQ(-1, image->parentAnchor);

    Timeline* first = image->getTimeline(0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(image, first->element);
    EXPECT_FLOAT_EQ(0.05f, first->frameStep);
    Track* position = first->getTrack(TRACK_POSITION);
    ASSERT_NE(nullptr, position);
    ASSERT_EQ(2, position->keyFramesCount);
    EXPECT_EQ(110, position->getKeyFrame(1)->value.pos.x);
    EXPECT_EQ(TRANSITION_EASE_OUT, position->getKeyFrame(1)->transitionType);
    Track* tint = first->getTrack(TRACK_COLOR);
    ASSERT_NE(nullptr, tint) << "the file's colour track is the engine's colour track";
    EXPECT_EQ(0.75f, tint->getKeyFrame(0)->value.color.a);
    ASSERT_NE(nullptr, first->getTrack(TRACK_SKEW));
    EXPECT_EQ(4, first->getTrack(TRACK_SKEW)->getKeyFrame(0)->value.pos.y);
    ASSERT_NE(nullptr, first->getTrack(TRACK_SCALE));
    // The file has no rotation track, and the timeline answers null for it instead of an empty
    // track.
    EXPECT_EQ(nullptr, first->getTrack(TRACK_ROTATION));

    EXPECT_EQ(nullptr, image->getTimeline(1));
    // Three key frames of the file come out as two: the first stands alone at 0, and the other two
    // share the frame at 0.5.
    const auto frames = actionFrames(image->getTimeline(2));
    EXPECT_EQ("0: AC_SDQ 6 0 | 0.5: AC_SRC 10 20, AC_SV 0 0", describe(frames));
    for (const auto& f : frames) {
        for (BaseElement* target : f.targets)
            EXPECT_EQ(image, target) << "actions of an element file address the element itself";
    }

    // The root was put into the first key frames of its scene 0 and stands still.
    EXPECT_EQ(10, image->x);
    EXPECT_EQ(20, image->y);
    EXPECT_FALSE(image->isTimelineAtIndexPlaying(0));

    // Playing scene 2 sends the actions to the image.
    scene->playTimeline(2);
    // No update has run since the start, so actions at time 0 take effect inside playTimeline: the
    // quad goes from 3 to 6 at once.
    EXPECT_EQ(6, image->quadToDraw);
    // This step reaches 0.5 exactly, which has to be enough to run both actions of the second
    // frame.
    scene->update(0.5f);
    EXPECT_EQ(10, image->rotationCenterX);
    EXPECT_FALSE(image->visible);

    auto* picture = dynamic_cast<Image*>(scene->getChildWithName(str("picture")));
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(-1, picture->quadToDraw) << "a texture without an atlas shows its whole picture";
    // The message sets no width, so the 30 comes from the 30 by 20 texture at id 6.
    EXPECT_EQ(30, picture->width);
}

// Fields of an element as the bytes below use them: 1 type, 2 name, 5 anchor, 6 parent anchor, 9
// child, 10 timeline. Inside a timeline, field 1 is the id.
TEST_F(ElementFile, EncodingDetails)
{
    // The low byte of the anchors, as a signed byte; -1 arrives as a ten-byte varint.
    std::string bytes = intField(1, 0) + intField(5, 18) + intField(6, -1);
    // One byte of tag, then the 64 set bits of -1 in groups of seven: nine full groups and one bit
    // left over.
    ASSERT_EQ(1 + 10, int(intField(6, -1).size()));
    BaseElement* e = build(bytes);
    EXPECT_EQ(18, e->anchor);
    EXPECT_EQ(-1, e->parentAnchor);
    // 0x1ff keeps its low byte 0xff, which is -1 when read as signed.
    EXPECT_EQ(-1, build(intField(5, 0x1ff))->anchor);

    // A singular field given twice keeps the last; children keep their order around a timeline.
    bytes = bytesField(2, "first") + bytesField(9, bytesField(2, "a")) + bytesField(10, intField(1, 1)) +
            bytesField(9, bytesField(2, "b")) + bytesField(2, "second");
    e = build(bytes);
    EXPECT_EQ("second", text(e->name));
    ASSERT_EQ(2, e->childrenCount());
    EXPECT_EQ("a", text(e->getChild(0)->name));
    EXPECT_EQ("b", text(e->getChild(1)->name));
    EXPECT_NE(nullptr, e->getTimeline(1));

    // An empty file is a plain element with nothing in it.
    e = build(std::string());
    // typeid asks for the exact class. A dynamic_cast to BaseElement would also accept an Image or
    // a FlashAnimation.
    EXPECT_EQ(typeid(BaseElement), typeid(*e));
    EXPECT_EQ(0, e->childrenCount());
    EXPECT_EQ(0, e->getTimelinesCount());
    // Missing data gives an element as well, not null, and this call through the result depends on
    // that.
    EXPECT_EQ(0, factory->generateElement(static_cast<YData*>(nullptr))->childrenCount());
}

TEST_F(ElementFile, UnknownFieldsAndEnumValues)
{
    // Field 11 in every wire type, in the element, the timeline, the track and the key frame.
    const std::string unknown = intField(11, 7) + tag(11, 1) + std::string(8, '\x01') + bytesField(11, "xyz") +
                                tag(11, 5) + std::string(4, '\x02');
    // The length 4 is needed because the literal starts with zero bytes, and without it the string
    // would be empty. The bytes are 0x3f800000 in little-endian order, the float 1. Fields 6 and 7
    // are the action kind and the transition.
    const std::string keyFrame = tag(1, 5) + std::string("\x00\x00\x80\x3f", 4) /* time 1 */ + intField(6, 9) +
                                 intField(7, 9) + unknown;
    // Messages are wrapped from the inside out, since each length has to cover the unknown fields
    // of the message within.
    const std::string track = intField(1, 7) + bytesField(2, keyFrame) + unknown;
    const std::string timeline = intField(1, 0) + bytesField(5, track) + unknown;
    const std::string element = intField(1, 3) + bytesField(2, "odd") + intField(3, 5) + bytesField(10, timeline) + unknown;
    BaseElement* e = build(element);

    EXPECT_EQ(typeid(BaseElement), typeid(*e)) << "kind 3 reads as a plain element";
    EXPECT_EQ("odd", text(e->name));
    Timeline* tl = e->getTimeline(0);
    ASSERT_NE(nullptr, tl);
    Track* track0 = tl->getTrack(TRACK_POSITION);
    ASSERT_NE(nullptr, track0) << "track kind 7 reads as a position track";
    ASSERT_EQ(1, track0->keyFramesCount);
    EXPECT_EQ(1, track0->getKeyFrame(0)->time);
    EXPECT_EQ(TRANSITION_LINEAR, track0->getKeyFrame(0)->transitionType) << "transition 9 reads as 0";

    // An action kind of 9 reads as "AC_SV"; a key frame without a time has time 0.
    const std::string actionFrame = intField(6, 9) + tag(2, 5) + std::string("\x00\x00\x80\x3f", 4);
    const std::string actionTrack = intField(1, 4) + bytesField(2, actionFrame);
    e = build(intField(1, 0) + bytesField(10, intField(1, 0) + bytesField(5, actionTrack)));
    EXPECT_EQ("0: AC_SV 1 0", describe(actionFrames(e->getTimeline(0))));
}

TEST_F(ElementFile, DamagedDataBuildsWhatWasRead)
{
    pb::BaseElement root;
    root.set_type(pb::BaseElement_Type_BASE_ELEMENT);
    for (const char* name : {"one", "two", "three"})
        addChild(root, pb::BaseElement_Type_BASE_ELEMENT, name)->set_width(4);
    const std::string whole = root.SerializeAsString();

    // Cut inside the third child: the first two are there.
    BaseElement* e = build(whole.substr(0, whole.size() - 3));
    // At least two, not exactly two: whether the cut child is kept with what it had is left open.
    ASSERT_GE(e->childrenCount(), 2);
    EXPECT_EQ("one", text(e->getChild(0)->name));
    EXPECT_EQ("two", text(e->getChild(1)->name));

    // Every tail follows an intact tree, so the damage is met after three good children. The bytes
    // 0x08 0xff are the tag of field 1 and a varint that promises another byte. The length
    // 0xffffffffff needs 40 bits, so it does not fit a 32-bit int and must not be cut down to one
    // before it is compared with what is left.
    const struct {
        const char* what;
        std::string tail;
    } damages[] = {
        {"a truncated varint", std::string("\x08\xff", 2)},
        {"a length beyond the end", tag(9, 2) + varint(1u << 30)},
        {"a huge length", tag(2, 2) + varint(0xffffffffffULL)},
        {"a name longer than the data", tag(2, 2) + varint(1u << 30) + "abc"},
        {"an end-group tag without a group", tag(12, 4)},
        {"wire type 7", tag(12, 7) + "x"},
        {"a truncated fixed32", tag(7, 5) + "ab"},
    };
    for (const auto& d : damages) {
        e = build(whole + d.tail);
        // A tail may add something of its own, as the one with tag 9 opens a fourth child, so
        // three is the lower bound.
        ASSERT_GE(e->childrenCount(), 3) << d.what << " after three children";
        EXPECT_EQ("three", text(e->getChild(2)->name)) << d.what << " after three children";
    }
}

TEST_F(ElementFile, IndicesAreCheckedBeforeUse)
{
    pb::BaseElement root;
    root.set_type(pb::BaseElement_Type_BASE_ELEMENT);
    // The list needs one common type to be deduced, hence the casts. The valid id comes last, to
    // show that a refused timeline does not stop the ones after it.
    for (int64_t id : {int64_t(-1), int64_t(256), int64_t(INT32_MAX), int64_t(INT32_MIN), int64_t(4)})
        root.add_timelines()->set_id(int32_t(id));
    // 0x10003 has 3 in its low 16 bits, which is a valid quad. It is refused only if the check
    // comes before the value is narrowed.
    const struct {
        int resource;
        int quad; // -2: no quad field
        const char* why;
    } images[] = {
        {99, -2, "a resource that is not loaded"},
        {-5, -2, "a negative resource id"},
        {7, -2, "a resource that is not a texture"},
        {5, 8, "a quad one past the atlas"},
        {5, -1, "a negative quad"},
        {5, 0x10003, "a quad beyond the 16 bits of an index"},
        {6, 2, "a quad of a texture without an atlas"},
    };
    for (const auto& img : images) {
        pb::BaseElement* child = addChild(root, pb::BaseElement_Type_IMAGE, img.why);
        child->set_resource_id(img.resource);
        // -2 stands for a field left out because -1 is itself one of the tested values.
        if (img.quad != -2)
            child->set_quad(img.quad);
        // The width, the inner child and the timeline give each image something to keep when its
        // picture is refused.
        child->set_width(33);
        addChild(*child, pb::BaseElement_Type_BASE_ELEMENT, "inner");
        child->add_timelines()->set_id(1);
    }

    BaseElement* e = build(root);
    // The count is of slots, not of timelines: id 4 makes slots 0 to 4, and four of them are
    // empty.
    EXPECT_EQ(5, e->getTimelinesCount()) << "only the timeline of id 4 is added";
    EXPECT_NE(nullptr, e->getTimeline(4));
    // A slot made for id 256 would alone need room for 257 entries, well over this bound.
    EXPECT_LE(e->getTimelines()->capacity(), 64) << "expected no slots made for refused ids";

    // This has to hold before the loop, which uses the child's index to look up its row in the
    // table.
    ASSERT_EQ(int(std::size(images)), e->childrenCount());
    for (int i = 0; i < e->childrenCount(); i++) {
        auto* image = dynamic_cast<Image*>(e->getChild(i));
        ASSERT_NE(nullptr, image) << images[i].why;
        EXPECT_EQ(nullptr, image->texture) << images[i].why << ": expected an empty image";
        EXPECT_EQ(33, image->width) << images[i].why << ": the node's own fields stay";
        EXPECT_EQ(1, image->childrenCount()) << images[i].why;
        EXPECT_NE(nullptr, image->getTimeline(1)) << images[i].why;
        image->draw(); // draws nothing, breaks nothing
    }
}

TEST_F(ElementFile, ActionKeyFramesAreGroupedByInstant)
{
    using AT = pb::Timeline_KeyFrame_ActionType;
    const AT V = pb::Timeline_KeyFrame_ActionType_SET_VISIBLE, D = pb::Timeline_KeyFrame_ActionType_DELAY;
    struct Frame {
        float time;
        AT type;
        float param;
    };
    // A key frame with a time above 0 opens a new group, and one at 0 or below joins the open
    // group. In the first row 0 opens, 0.5 opens, 0 joins and 1 opens. The last prints as 1 and
    // not 1.5, since a group keeps its distance from the one before. Several action tracks of a
    // timeline end up in one, in file order.
    const struct {
        std::vector<std::vector<Frame>> tracks; // action tracks of one timeline
        const char* expected;
    } cases[] = {
        {{{{0, V, 1}, {0.5f, V, 2}, {0, V, 3}, {1, V, 4}}}, "0: AC_SV 1 0 | 0.5: AC_SV 2 0, AC_SV 3 0 | 1: AC_SV 4 0"},
        // A group is timed by the key frame that opened it.
        {{{{0.3f, V, 1}}}, "0.3: AC_SV 1 0"},
        {{{{0.3f, V, 1}, {0.2f, D, 2}}}, "0.3: AC_SV 1 0 | 0.2: AC_D 2 0"},
        // The group open at the end of a track is kept, also at time 0.
        {{{{0, V, 1}}}, "0: AC_SV 1 0"},
        {{{{0, V, 1}, {0, D, 2}}, {{0.5f, V, 3}}}, "0: AC_SV 1 0, AC_D 2 0 | 0.5: AC_SV 3 0"},
        // A negative time joins the instant before.
        {{{{0.2f, V, 1}, {-1, V, 2}}}, "0.2: AC_SV 1 0, AC_SV 2 0"},
    };
    for (const auto& c : cases) {
        pb::BaseElement root;
        root.set_type(pb::BaseElement_Type_BASE_ELEMENT);
        // No id is set, and the timeline is then found in slot 0.
        pb::Timeline* tl = root.add_timelines();
        for (const auto& frames : c.tracks) {
            pb::Timeline_Track* track = tl->add_tracks();
            track->set_type(pb::Timeline_Track_Type_ACTION);
            for (const Frame& f : frames)
                addAction(track, f.time, f.type, f.param);
        }
        EXPECT_EQ(c.expected, describe(actionFrames(build(root)->getTimeline(0))));
    }

    // An "AC_SRC" action takes both values and addresses the element.
    pb::BaseElement root;
    pb::Timeline_Track* track = root.add_timelines()->add_tracks();
    track->set_type(pb::Timeline_Track_Type_ACTION);
    addAction(track, 0, pb::Timeline_KeyFrame_ActionType_SET_ROTATION_CENTER, 10, 20);
    BaseElement* e = build(root);
    const auto frames = actionFrames(e->getTimeline(0));
    // The count is asserted first because the next lines index the first frame.
    ASSERT_EQ(1u, frames.size());
    EXPECT_EQ("AC_SRC 10 20", frames[0].actions.at(0));
    EXPECT_EQ(e, frames[0].targets.at(0));
}

TEST_F(ElementFile, EmptyTimelineEntriesLeaveTheirSlotEmpty)
{
    pb::BaseElement root;
    root.add_timelines()->set_id(3);
    pb::Timeline* empty = root.add_timelines();
    empty->set_id(3);
    empty->set_empty(true);
    // A timeline after the empty entry shows that reading goes on, and its lower id that slots can
    // be filled in any order.
    root.add_timelines()->set_id(1);
    BaseElement* e = build(root);
    // Clearing slot 3 does not shrink the list: it still has slots 0 to 3.
    EXPECT_EQ(4, e->getTimelinesCount());
    EXPECT_EQ(nullptr, e->getTimeline(3)) << "the empty entry clears slot 3";
    EXPECT_NE(nullptr, e->getTimeline(1));
}

TEST_F(ElementFile, MangledFilesNeverBreakTheBuild)
{
    // A file with every kind of node, damaged at random bytes: whatever it reads, it builds.
    pb::BaseElement root;
    root.set_type(pb::BaseElement_Type_FLASH_ANIMATION);
    pb::BaseElement* image = addChild(root, pb::BaseElement_Type_IMAGE, "image");
    image->set_resource_id(5);
    image->set_quad(2);
    pb::Timeline* tl = image->add_timelines();
    tl->set_id(1);
    pb::Timeline_Track* pos = tl->add_tracks();
    pos->set_type(pb::Timeline_Track_Type_POS);
    addKeyFrame(pos, 0.5f, 1, 2);
    pb::Timeline_Track* actions = tl->add_tracks();
    actions->set_type(pb::Timeline_Track_Type_ACTION);
    addAction(actions, 0, pb::Timeline_KeyFrame_ActionType_SET_DRAWQUAD, 4);
    addAction(actions, 0.25f, pb::Timeline_KeyFrame_ActionType_SET_ANCHOR, 1, 2);
    addChild(*image, pb::BaseElement_Type_FLASH_ANIMATION, "inner")->add_timelines()->set_id(0);
    const std::string whole = root.SerializeAsString();

    // The fixed seed gives the same damage on every run, so a failing round can be repeated.
    ParticleRandom random(2024);
    testing::internal::CaptureStderr(); // one line per damaged file
    for (int round = 0; round < 3000; round++) {
        std::string bytes = whole;
        // One to four bytes are overwritten. A byte may be hit twice or get the value it had,
        // which makes a round milder but not wrong.
        const int changes = 1 + int(random.uniform(4));
        for (int i = 0; i < changes; i++)
            bytes[random.uniform(uint32_t(bytes.size()))] = char(random.next());
        // About one file in four is also cut short, possibly to nothing.
        if (random.uniform(4) == 0)
            bytes.resize(random.uniform(uint32_t(bytes.size())));
        BaseElement* e = build(bytes);
        ASSERT_NE(nullptr, e);
        // The damage may have changed the type of the root, so only a root that is still a
        // FlashAnimation is played. The step of 0.3 goes past the image's second action at 0.25,
        // so actions with damaged values are run and not merely built.
        if (auto* fa = dynamic_cast<FlashAnimation*>(e)) {
            fa->playTimeline(1);
            fa->update(0.3f);
        }
    }
    // Ends the capture begun before the loop and drops the text. Captures cannot be nested, so the
    // two calls must stay paired.
    testing::internal::GetCapturedStderr();
}

} // namespace
