// The more-games list's viewport deciding who owns a drag: the list (up and down), the pages around
// it (sideways), or nobody yet (short or diagonal).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "screens/MoreGamesScrollableContainer.h"

namespace {

using Log = std::vector<std::string>;

// Rounds instead of truncating, so a float such as 124.9999 is logged as 125 and the expected
// strings can use whole numbers.
std::string num(float v)
{
    return std::to_string(static_cast<int>(std::lround(v)));
}

// Logs "down x y", "up x y", "move x y" and answers `takes`; its zone is the whole plane.
BaseElement* probe(Log* log, bool takes)
{
    BaseElement* e = BaseElement::create();
    e->setSize(Vector{50, 50});
    // Multitouch, so that the cancelling touch-up (index -1) reaches it too.
    e->touchMode = YTOUCH_TOUCHABLE | YTOUCH_SELF | YTOUCH_EVERYWHERE | YTOUCH_MULTITOUCH;
    // The index is cast to Y_BASE_EVENT, so the order must match the enum's values 0, 1 and 2, or
    // touches would be logged under the wrong name.
    const char* names[] = {"down", "up", "move"};
    for (int ev = 0; ev < 3; ev++) {
        const std::string name = names[ev];
        // `name` is copied because it dies with each loop pass. `log` is kept as a pointer, so the
        // vector must outlive the element's last touch.
        e->registerEvent(static_cast<Y_BASE_EVENT>(ev), [log, name, takes](float x, float y, int) {
            log->push_back(name + " " + num(x) + " " + num(y));
            return takes;
        });
    }
    return e;
}

// Touches go straight to `list`. What reaches the entry inside it shows in `entryLog`, and what
// the list passes on to its `outer` element shows in `pagesLog`, so the two logs tell who owned
// the drag.
class MoreGamesScrollTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Retained here and released in TearDown, after the list that points to it through
        // `outer`.
        pages = probe(&pagesLog, true);
        pages->retain();
        list = MoreGamesScrollableContainer::alloc();
        // A 200 × 300 list over content twice as tall, at (0, 0).
        list->initWithWidthHeightContainerWidthHeight(200, 300, 200, 600);
        list->outer = pages;
        entry = probe(&entryLog, true);
        list->addChild(entry);
        calculateTopLeft(list);
    }
    void TearDown() override
    {
        list->release();
        pages->release();
    }
    // Down, then held long enough for the entry under the finger to be pressed.
    void press(float x, float y)
    {
        ASSERT_TRUE(list->processTouchDown(x, y, 0));
        // Twelve frames of 1/60 s make 0.2 s, since the list passes the touch to its entry after a
        // delay and not at once.
        for (int i = 0; i < 12; i++)
            list->update(1.0f / 60);
        ASSERT_EQ(Log{"down " + num(x) + " " + num(y)}, entryLog);
        // Emptied so that the tests see only what the entry hears after the press.
        entryLog.clear();
    }

    Log pagesLog;
    Log entryLog;
    BaseElement* pages = nullptr;
    MoreGamesScrollableContainer* list = nullptr;
    BaseElement* entry = nullptr;
};

// One axis must move more than 20 and clearly outweigh the other. 30 by 20 stays undecided because
// 30 is under 2 × 20, while -10 by -40 scrolls.
TEST_F(MoreGamesScrollTest, TheFirstClearDirectionDecidesTheGesture)
{
    using S = MoreGamesScrollableContainer;
    struct Case {
        float dx, dy;
        int state;
    };
    const Case cases[] = {
        {30, 30, S::GESTURE_DECIDING},  // diagonal
        {30, 20, S::GESTURE_DECIDING},  // wider, but not twice as wide
        {20, 0, S::GESTURE_DECIDING},   // sideways, not past 20
        {21, 0, S::GESTURE_HANDED_OVER},
        {-25, 5, S::GESTURE_HANDED_OVER},
        {0, -20, S::GESTURE_DECIDING},
        {5, 25, S::GESTURE_SCROLLING},
        {-10, -40, S::GESTURE_SCROLLING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(num(c.dx) + "," + num(c.dy));
        pagesLog.clear();
        EXPECT_TRUE(list->processTouchDown(100, 100, 0));
        EXPECT_EQ(S::GESTURE_DECIDING, list->gestureState);
        EXPECT_TRUE(list->processTouchMove(100 + c.dx, 100 + c.dy, 0)) << "the deciding move is handled here";
        EXPECT_EQ(c.state, list->gestureState);
        // The pages get their touch-down where the deciding move ended, not where the finger
        // landed: a move of 21 sideways from 100 gives "down 121 100".
        EXPECT_EQ(c.state == S::GESTURE_HANDED_OVER ? Log{"down " + num(100 + c.dx) + " " + num(100 + c.dy)} : Log{},
                  pagesLog);
        list->processTouchUp(100 + c.dx, 100 + c.dy, 0);
        EXPECT_EQ(S::GESTURE_IDLE, list->gestureState);
        // The cases share one list, so an offset left by a scrolling case must not reach the next.
        list->setScroll(Vector{0, 0});
    }
}

TEST_F(MoreGamesScrollTest, ASidewaysDragHandsTheTouchToThePagesAndCancelsThePressedEntry)
{
    press(100, 100);
    list->processTouchMove(125, 102, 0);
    EXPECT_EQ(Log{"up -1 -1"}, entryLog) << "the entry lets go without firing";
    EXPECT_EQ(Log{"down 125 102"}, pagesLog);
    entryLog.clear();

    // After the handover the list answers false to moves, downs and the up, leaving them to the
    // caller.
    EXPECT_FALSE(list->processTouchMove(160, 102, 0)) << "the pages' now";
    EXPECT_FALSE(list->processTouchDown(160, 102, 0));
    EXPECT_FLOAT_EQ(0, list->getScroll().y) << "the list did not move";
    // Though refused, this up still ends the gesture, otherwise the list would stay handed over
    // and refuse the next touch.
    EXPECT_FALSE(list->processTouchUp(160, 102, 0));
    EXPECT_TRUE(entryLog.empty());
    EXPECT_EQ(MoreGamesScrollableContainer::GESTURE_IDLE, list->gestureState);
    EXPECT_TRUE(list->processTouchDown(100, 100, 0)) << "the next touch is the list's again";
}

TEST_F(MoreGamesScrollTest, AnUpwardDragScrollsTheList)
{
    list->processTouchDown(100, 200, 0);
    // Thirty up is enough to decide for scrolling, but this move does not scroll. Only the way
    // from 170 to 100 counts, hence 70 below and not 100.
    list->processTouchMove(100, 170, 0);
    ASSERT_EQ(MoreGamesScrollableContainer::GESTURE_SCROLLING, list->gestureState);
    for (int y = 160; y >= 100; y -= 10) {
        list->update(1.0f / 60);
        EXPECT_TRUE(list->processTouchMove(100, static_cast<float>(y), 0));
    }
    EXPECT_NEAR(70, list->getScroll().y, 1) << "followed the finger from where the list took it";
    EXPECT_TRUE(pagesLog.empty());
    list->processTouchUp(100, 100, 0);
    EXPECT_EQ(MoreGamesScrollableContainer::GESTURE_IDLE, list->gestureState);
}

TEST_F(MoreGamesScrollTest, OnlyItsOwnFirstFingerIsTaken)
{
    // The list is 200 wide, so x = 250 misses it and no gesture starts.
    EXPECT_FALSE(list->processTouchDown(250, 100, 0)) << "beside the list";
    EXPECT_EQ(MoreGamesScrollableContainer::GESTURE_IDLE, list->gestureState);
    EXPECT_FALSE(list->processTouchUp(100, 100, 0)) << "no gesture to end";

    // Index 1 is refused until the multitouch flag is set on the list itself.
    EXPECT_FALSE(list->processTouchDown(100, 100, 1)) << "a second finger";
    list->touchMode |= YTOUCH_MULTITOUCH;
    EXPECT_TRUE(list->processTouchDown(100, 100, 1));
    list->processTouchUp(100, 100, 1);
    list->touchMode &= ~static_cast<uint32_t>(YTOUCH_MULTITOUCH);

    // A move with no touch down before it starts the gesture.
    EXPECT_EQ(MoreGamesScrollableContainer::GESTURE_IDLE, list->gestureState);
    // The gesture starts at this very point, so the distance is zero and the direction is still
    // open.
    EXPECT_TRUE(list->processTouchMove(100, 100, 0));
    EXPECT_EQ(MoreGamesScrollableContainer::GESTURE_DECIDING, list->gestureState);
}

} // namespace
