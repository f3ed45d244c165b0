/*
 * Tests the static list of timer entries against a clock set by hand. fireTimers compares fire
 * times with that clock and calls record for entries that are due; record writes the target's name
 * to a log, from which the tests read the order and number of firings. The clock is static too, so
 * the fixture swaps in the fake one before a test and puts the saved one back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/YObject.h"
#include "framework/app/YTimer.h"

namespace {

// Keeps its value from one test to the next, so a test that depends on the time has to set it
// first.
uint64_t fakeNow = 0;
uint64_t fakeClock()
{
    return fakeNow;
}

// The callback is a plain function that receives only the target, so it finds the running test's
// log through this pointer.
std::vector<std::string>* heard = nullptr;

struct Named : YObject {
    Y_OBJECT_ALLOC(Named)
    std::string name;
};

void record(YObject* target)
{
    // The cast is valid only for Named targets, which the entry() helper ensures by its parameter
    // type.
    heard->push_back(static_cast<Named*>(target)->name);
}

class YTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = YTimer::clock;
        YTimer::clock = fakeClock;
        heard = &log;
    }
    void TearDown() override
    {
        while (YTimer::root)
            YTimer::removeEntry(YTimer::root);
        YTimer::clock = saved;
        heard = nullptr;
    }
    // Value-initialising the entry gives the links and flags not set here their defaults. The list
    // works with addresses, so callers store the returned entry in a variable before adding it.
    YTimer::Entry entry(Named* target, uint64_t fireTime, uint64_t interval, bool repeating)
    {
        YTimer::Entry e{};
        e.fireTime = fireTime;
        e.interval = interval;
        e.repeating = repeating;
        e.callback = record;
        e.target = target;
        return e;
    }
    Named* named(const char* name)
    {
        Named* n = Named::alloc();
        n->name = name;
        n->autorelease();
        return n;
    }

    uint64_t (*saved)() = nullptr;
    std::vector<std::string> log;
};

TEST_F(YTimerTest, AnEmptyListFiresNothingAndDoesNotReadTheClock)
{
    YTimer::clock = [] () -> uint64_t {
        ADD_FAILURE() << "expected no clock reading for an empty list";
        return 0;
    };
    YTimer::fireTimers();
    EXPECT_EQ(nullptr, YTimer::root);
}

TEST_F(YTimerTest, DueEntriesFireInListOrderAndOneShotsLeave)
{
    YTimer::Entry early = entry(named("early"), 10, 0, false);
    YTimer::Entry late = entry(named("late"), 50, 0, false);
    // Added after late, so the walk must pass over an entry that is not due and go on. At 20 this
    // one fires too: a fire time equal to the clock counts as due.
    YTimer::Entry due = entry(named("due"), 20, 0, false);
    YTimer::addEntry(&early);
    YTimer::addEntry(&late);
    YTimer::addEntry(&due);

    fakeNow = 20;
    YTimer::fireTimers();
    EXPECT_EQ((std::vector<std::string>{"early", "due"}), log);
    EXPECT_FALSE(early.linked);
    EXPECT_FALSE(due.linked);
    EXPECT_EQ(&late, YTimer::root);
    EXPECT_EQ(&late, YTimer::tail);
    EXPECT_FALSE(early.firing);
}

TEST_F(YTimerTest, ARepeatingEntryThatFellBehindFiresAtTheNextCallThenKeepsItsPeriod)
{
    YTimer::Entry tick = entry(named("tick"), 100, 10, true);
    YTimer::addEntry(&tick);
    // The firings field is the running total, not the number for that step.
    struct Step {
        uint64_t now;
        size_t firings;
        uint64_t nextFire;
    };
    // The next time is the old one plus 10, but not earlier than now. At 200 the entry due at 110
    // would move to 120, which is past, so it becomes 200; missed periods are not made up one by
    // one within a call.
    const std::vector<Step> steps = {
        {105, 1, 110}, // late, but its next time is still ahead
        {200, 2, 200}, // fell far behind: due again at once
        {200, 3, 210},
        {209, 3, 210},
        {210, 4, 220},
    };
    for (const Step& s : steps) {
        fakeNow = s.now;
        YTimer::fireTimers();
        EXPECT_EQ(s.firings, log.size()) << "at " << s.now;
        EXPECT_EQ(s.nextFire, tick.fireTime) << "at " << s.now;
        EXPECT_TRUE(tick.linked);
    }
}

TEST_F(YTimerTest, AnEntryOwnedByTheListReleasesItsTargetAfterItsLastFiring)
{
    Named* target = Named::alloc();
    target->name = "owned";
    // One count is for the list to give up and one lets the test inspect the target afterwards.
    target->retain();
    // Made with new and handed over through ownedByList, so the test does not touch it after
    // firing. Fire time 0 is due at any value of the unsigned clock.
    YTimer::Entry* owned = new YTimer::Entry(entry(target, 0, 0, false));
    owned->ownedByList = true;
    YTimer::addEntry(owned);
    YTimer::fireTimers();
    EXPECT_EQ(std::vector<std::string>{"owned"}, log);
    EXPECT_EQ(1u, target->getRetainCount());
    EXPECT_EQ(nullptr, YTimer::root);
    target->release();
}

TEST_F(YTimerTest, RemovingKeepsTheLinksOfTheOthers)
{
    YTimer::Entry e[3] = {entry(named("0"), 1, 0, false), entry(named("1"), 1, 0, false), entry(named("2"), 1, 0, false)};
    for (YTimer::Entry& x : e)
        YTimer::addEntry(&x);
    YTimer::removeEntry(&e[1]);
    // Removing an entry that is no longer linked must change nothing; the link checks below would
    // show a disturbed neighbour.
    YTimer::removeEntry(&e[1]);
    EXPECT_EQ(&e[2], e[0].next);
    EXPECT_EQ(&e[0], e[2].prev);
    YTimer::removeEntry(&e[2]);
    EXPECT_EQ(&e[0], YTimer::tail);
    YTimer::removeEntry(&e[0]);
    EXPECT_EQ(nullptr, YTimer::root);
    EXPECT_EQ(nullptr, YTimer::tail);
}

} // namespace
