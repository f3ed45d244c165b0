/*
 * Exercises the element tree with no drawing: children are added, removed, moved, searched,
 * updated, shown and cloned, and parent links and slots are read back after each step. Children
 * live in indexed slots that may be empty, so a count is a count of slots and holes are part of
 * what is checked. Probe overrides update, show and dealloc, records the call and then passes it
 * to BaseElement, which lets a test compare the visiting order with an expected list of tags.
 * Lifetime matters throughout: elements from make are autoreleased, while tests that need an exact
 * moment of disposal pair alloc with release themselves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/YString.h"
#include "graphics/element/BaseElement.h"
#include "support/YStrings.h"

namespace {

// Logs its update into a list the test owns and counts its disposal.
class Probe : public BaseElement {
public:
    Y_OBJECT_ALLOC(Probe)

    static Probe* make(std::vector<std::string>* log, const char* tag)
    {
        // The log is borrowed, so the test's vector has to outlive the last update or show of the
        // probe.
        Probe* p = alloc();
        p->init();
        p->autorelease();
        p->log = log;
        p->tag = tag;
        return p;
    }
    void update(float dt) override
    {
        // The tag goes in before the callback and before the base call visits the children, so a
        // parent is listed ahead of its children.
        if (log)
            log->push_back(tag);
        if (onUpdate)
            onUpdate();
        // Runs after the callback, which may just have taken this element out of its parent, so
        // the object must still be alive here.
        BaseElement::update(dt);
    }
    void show() override
    {
        if (log)
            log->push_back(std::string("show ") + tag);
        BaseElement::show();
    }
    void dealloc() override
    {
        if (deallocs)
            ++*deallocs;
        BaseElement::dealloc();
    }

    // A null log, an empty onUpdate and a null deallocs each switch their own hook off, so a probe
    // can use just the one it needs.
    std::vector<std::string>* log = nullptr;
    const char* tag = "";
    std::function<void()> onUpdate;
    int* deallocs = nullptr;
};

using testsupport::str;

TEST(ElementTree, RemovalLeavesAHoleThatTheNextAddFills)
{
    // Slots 0 to 4 are filled; removing slot 2 leaves null there and the count at 5, so indices 3
    // and 4 stay valid for callers that kept them.
    BaseElement* root = BaseElement::create();
    BaseElement* kids[5];
    for (int i = 0; i < 5; i++) {
        kids[i] = BaseElement::create();
        EXPECT_EQ(i, root->addChild(kids[i]));
    }
    root->removeChild(kids[2]);
    EXPECT_EQ(5, root->childrenCount());
    EXPECT_EQ(nullptr, root->getChild(2));
    EXPECT_EQ(kids[3], root->getChild(3));
    EXPECT_EQ(kids[4], root->getChild(4));

    BaseElement* newcomer = BaseElement::create();
    // The hole at 2 is taken before a sixth slot is opened.
    EXPECT_EQ(2, root->addChild(newcomer));

    // Removing what is not there changes nothing.
    root->removeChild(BaseElement::create());
    // An index past the end and a negative one are both ignored.
    root->removeChildWithID(40);
    root->removeChildWithID(-1);
    EXPECT_EQ(5, root->childrenCount());
}

TEST(ElementTree, AChildThatLeavesForgetsItsParent)
{
    const struct {
        const char* how;
        std::function<void(BaseElement* root, BaseElement* child)> leave;
    } ways[] = {
        {"removeChild", [](BaseElement* r, BaseElement* c) { r->removeChild(c); }},
        {"removeChildWithID", [](BaseElement* r, BaseElement*) { r->removeChildWithID(0); }},
        {"replaced in its slot", [](BaseElement* r, BaseElement*) { r->addChildwithID(BaseElement::create(), 0); }},
        {"removeAllChildren", [](BaseElement* r, BaseElement*) { r->removeAllChildren(); }},
    };
    // Each way starts from a fresh root whose only child sits in slot 0, the slot the removal by
    // id and the replacement address.
    for (const auto& way : ways) {
        BaseElement* root = BaseElement::create();
        BaseElement* child = BaseElement::create();
        root->addChild(child);
        ASSERT_EQ(root, child->parent) << way.how;
        way.leave(root, child);
        EXPECT_EQ(nullptr, child->parent) << way.how;
    }
}

TEST(ElementTree, AChildOutlivingItsParentReadsNoFreedParent)
{
    int deallocs = 0;
    BaseElement* child = BaseElement::create();
    // The extra reference keeps the child alive when the root goes.
    child->retain();
    // Created without autorelease, so the release below drops the last reference and disposal
    // happens at once, not at some later pool drain.
    Probe* root = Probe::alloc();
    root->init();
    root->deallocs = &deallocs;
    root->addChild(child);
    root->release();
    // Stops the test if the root is still alive, since the checks after it are about a parent that
    // has been freed.
    ASSERT_EQ(1, deallocs);
    EXPECT_EQ(nullptr, child->parent);
    calculateTopLeft(child); // reads the parent when it has one
    child->release();
}

TEST(ElementTree, AChildMovedElsewhereKeepsItsNewParent)
{
    BaseElement* first = BaseElement::create();
    BaseElement* second = BaseElement::create();
    BaseElement* child = BaseElement::create();
    first->addChild(child);
    first->addChild(BaseElement::create());
    // The child is now listed by first and second, with second as its parent. Removing it from
    // first may clear the parent link only if that link still points to first.
    second->addChild(child);
    first->removeChild(child);
    EXPECT_EQ(second, child->parent);

    // Slot 0 of first was emptied by the removal, so the child goes back there and first becomes
    // its parent until the next line.
    first->addChildwithID(child, 0);
    second->addChild(child); // now in both lists, parent second
    first->removeAllChildren();
    EXPECT_EQ(second, child->parent);

    // Storing the same child again in its own slot keeps it as it was.
    second->addChildwithID(child, second->getChildren()->getObjectIndex(child));
    // Dropping the old occupant of a slot clears its parent; when old and new are the same child,
    // that must not leave it without one.
    EXPECT_EQ(second, child->parent);
}

TEST(ElementTree, ChildWithNameIsFoundDepthFirstInIndexOrder)
{
    BaseElement* root = BaseElement::create();
    BaseElement* a = BaseElement::create();
    BaseElement* aDeep = BaseElement::create();
    BaseElement* b = BaseElement::create();
    a->setName(str("a"));
    aDeep->setName(str("target"));
    b->setName(str("target"));
    a->addChild(aDeep);
    // Slot 1 stays empty, so the search has to step over a null child. It enters a before it looks
    // at b, and so finds the nested target first although b is nearer to the root.
    root->addChildwithID(a, 0);
    root->addChildwithID(b, 2);
    EXPECT_EQ(aDeep, root->getChildWithName(str("target")));
    EXPECT_EQ(a, root->getChildWithName(str("a")));
    EXPECT_EQ(nullptr, root->getChildWithName(str("none")));

    // setName keeps its own copy.
    YString* name = YString::createWithAscii("x", -1);
    b->setName(name);
    EXPECT_NE(name, b->name);
    EXPECT_TRUE(b->name->isEqualToString(name));
    b->setName(nullptr);
    EXPECT_EQ(nullptr, b->name);
}

TEST(ElementTree, UpdateVisitsChildrenInOrderAndRemovesFlaggedOnes)
{
    std::vector<std::string> log;
    BaseElement* root = BaseElement::create();
    Probe* a = Probe::make(&log, "a");
    Probe* gone = Probe::make(&log, "gone");
    Probe* frozen = Probe::make(&log, "frozen");
    Probe* d = Probe::make(&log, "d");
    root->addChild(a);
    root->addChild(gone);
    root->addChild(frozen);
    root->addChild(d);
    // A flagged child is removed without getting its own update, whereas a child with updateable
    // off is skipped but keeps its slot.
    gone->removeOnNextUpdate = true;
    frozen->updateable = false;
    // A child added during the loop at a higher index waits for the next frame.
    Probe* late = Probe::make(&log, "late");
    a->onUpdate = [&] {
        // The count is 4 in the first frame and 5 from then on, so late is added once; the hole
        // left by gone does not lower the count.
        if (root->childrenCount() == 4)
            root->addChildwithID(late, 4);
    };

    root->update(0.1f);
    EXPECT_EQ((std::vector<std::string>{"a", "d"}), log);
    EXPECT_EQ(nullptr, root->getChild(1));
    EXPECT_EQ(nullptr, gone->parent);

    log.clear();
    root->update(0.1f);
    EXPECT_EQ((std::vector<std::string>{"a", "d", "late"}), log);
}

TEST(ElementTree, AChildRemovedDuringUpdateIsNotVisited)
{
    std::vector<std::string> log;
    BaseElement* root = BaseElement::create();
    Probe* a = Probe::make(&log, "a");
    Probe* b = Probe::make(&log, "b");
    root->addChild(a);
    root->addChild(b);
    // The loop has b still ahead of it when a removes it, so it must look at the slot again
    // instead of working from a list taken earlier.
    a->onUpdate = [&] { root->removeChild(b); };
    root->update(0);
    EXPECT_EQ((std::vector<std::string>{"a"}), log);
}

TEST(ElementTree, AChildThatRemovesItselfWhileUpdating)
{
    // Only the parent holds it; it is freed after its own update has finished.
    BaseElement* root = BaseElement::create();
    Probe* leaving = Probe::alloc();
    leaving->init();
    // Gives the base update a child to visit after the callback has removed the element from the
    // root.
    leaving->addChild(BaseElement::create());
    leaving->onUpdate = [root, leaving] { root->removeChild(leaving); };
    root->addChild(leaving);
    // From here the root holds the last reference, so the removal inside the callback would free
    // the element in mid-update unless the update loop kept it alive.
    leaving->release();
    root->update(0.1f);
    EXPECT_EQ(nullptr, root->getChild(0));
}

TEST(ElementTree, ShowReachesVisibleChildrenOnly)
{
    std::vector<std::string> log;
    BaseElement* root = BaseElement::create();
    Probe* shown = Probe::make(&log, "shown");
    Probe* hidden = Probe::make(&log, "hidden");
    Probe* grandchild = Probe::make(&log, "grandchild");
    hidden->visible = false;
    shown->addChild(grandchild);
    root->addChild(shown);
    root->addChild(hidden);
    root->show();
    EXPECT_EQ((std::vector<std::string>{"show shown", "show grandchild"}), log);
    EXPECT_TRUE(root->visible);
}

TEST(ElementTree, EnabledFlagsAndFirstHandlerStays)
{
    BaseElement* e = BaseElement::create();
    EXPECT_TRUE(e->isEnabled());
    e->setEnabled(false);
    EXPECT_FALSE(e->visible);
    EXPECT_FALSE(e->updateable);
    // Disabling clears the touchable bit alone; the other touch mode bits survive.
    EXPECT_FALSE(e->getTouchModeValue(YTOUCH_TOUCHABLE));
    EXPECT_TRUE(e->getTouchModeValue(YTOUCH_CHILDREN_ZONE));
    e->setEnabled(true);
    e->updateable = false;
    // One flag switched off is enough for the element to count as disabled.
    EXPECT_FALSE(e->isEnabled());

    int which = 0;
    e->registerEvent(Y_EVENT_TOUCH_DOWN, [&](float, float, int) { which = 1; return true; });
    e->registerEvent(Y_EVENT_TOUCH_DOWN, [&](float, float, int) { which = 2; return true; });
    // The handler is called straight from the table, and the result 1 shows that the second
    // registration was ignored.
    e->eventHandlers[Y_EVENT_TOUCH_DOWN](0, 0, 0);
    EXPECT_EQ(1, which);
}

TEST(ElementTree, ScaleToWidthAndHeight)
{
    BaseElement* e = BaseElement::create();
    e->width = 200;
    e->height = 50;
    // 100 / 200 gives 0.5, and both axes take it, so the proportions are kept.
    e->scaleToWidth(100);
    EXPECT_EQ(0.5f, e->scaleX);
    EXPECT_EQ(0.5f, e->scaleY);
    e->scaleToWidth(150); // 200 × 0.5 fits: back to 1
    EXPECT_EQ(1.0f, e->scaleX);
    // 25 / 50 gives 0.5, this time worked out from the height.
    e->scaleToHeight(25);
    EXPECT_EQ(0.5f, e->scaleY);
}

TEST(ElementTree, CloneCopiesFieldsAndPacksChildren)
{
    BaseElement* e = BaseElement::create();
    e->setName(str("original"));
    e->x = 3;
    e->y = 4;
    e->width = 30;
    e->rotation = 45;
    e->color = RGBAColor{0.5f, 0.25f, 1, 0.75f};
    e->anchor = CENTER;
    e->parentAnchor = RIGHT | BOTTOM;
    e->blendingMode = BLENDING_ADDITIVE;
    e->touchMode = YTOUCH_SELF;
    e->touchIncreaseX = 9;
    e->passTouchEventsToAllChildren = true;
    BaseElement* first = BaseElement::create();
    BaseElement* third = BaseElement::create();
    third->x = 7;
    e->addChildwithID(first, 0);
    // Slots 0 and 2 are used, so the source has three slots with a hole at 1. The copy closes the
    // hole, and the clone of third moves from index 2 to 1.
    e->addChildwithID(third, 2);

    BaseElement* copy = e->clone();
    EXPECT_EQ(e->name, copy->name); // the same string, shared
    EXPECT_EQ(3, copy->x);
    EXPECT_EQ(4, copy->y);
    EXPECT_EQ(30, copy->width);
    EXPECT_EQ(45, copy->rotation);
    EXPECT_EQ(0.25f, copy->color.g);
    EXPECT_EQ(CENTER, copy->anchor);
    EXPECT_EQ(RIGHT | BOTTOM, copy->parentAnchor);
    EXPECT_EQ(BLENDING_ADDITIVE, copy->blendingMode);
    EXPECT_EQ(static_cast<uint32_t>(YTOUCH_SELF), copy->touchMode);
    EXPECT_TRUE(copy->passTouchEventsToAllChildren);
    // The touch margin was 9 in the source and is not carried over, so a clone that needs one has
    // to set it again.
    EXPECT_EQ(0, copy->touchIncreaseX);
    ASSERT_EQ(2, copy->childrenCount());
    ASSERT_NE(nullptr, copy->getChild(1));
    EXPECT_NE(third, copy->getChild(1));
    EXPECT_EQ(7, copy->getChild(1)->x);
    EXPECT_EQ(copy, copy->getChild(1)->parent);
}

} // namespace
