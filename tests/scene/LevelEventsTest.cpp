// The moments systems answer and the lists and tests they offer: all run in the order they were
// added, which the scene's step relies on to keep its order of work; a question stops at its
// first yes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameObject.h"
#include "game/Weight.h"
#include "scene/LevelEvents.h"

namespace {

TEST(LevelEvents, AnswersRunInTheOrderAddedWithTheMomentsArguments)
{
    // A moment with no answers may be called freely, so whoever announces it need not ask whether
    // a system listens.
    LevelEvent<int> gone;
    std::string heard;
    gone(4); // no answer yet: nothing happens
    // Each answer adds its own letter and the argument, so the one string shows who ran, in what
    // order and with what.
    gone.listen([&](int slot) { heard += "a" + std::to_string(slot); });
    gone.listen([&](int slot) { heard += "b" + std::to_string(slot); });
    gone(2);
    gone(0);
    // Both answers finish for slot 2 before the call for slot 0 begins. The 0 also shows that a
    // zero argument is passed on like any other.
    EXPECT_EQ("a2b2a0b0", heard);
}

TEST(LevelEvents, AQuestionIsTrueAtItsFirstYesAndAsksNoFurther)
{
    LevelQuestion<int> question;
    EXPECT_FALSE(question(1)) << "no one to answer";
    std::string asked;
    // Each answer notes its letter before it decides, so the string lists who was asked and not
    // just who said yes: 1 stops at "a", 2 goes on to "ab", and 3 gets no yes and runs through
    // "abc".
    question.listen([&](int v) {
        asked += "a";
        return v == 1;
    });
    question.listen([&](int v) {
        asked += "b";
        return v == 2;
    });
    question.listen([&](int) {
        asked += "c";
        return false;
    });
    EXPECT_TRUE(question(1));
    EXPECT_EQ("a", asked);
    asked.clear();
    EXPECT_TRUE(question(2));
    EXPECT_EQ("ab", asked);
    asked.clear();
    EXPECT_FALSE(question(3));
    EXPECT_EQ("abc", asked);
}

// Two kinds' lists and a walk of its own, offered in that order; the first list is made after it
// was offered, as a level's load does.
TEST(LevelEvents, ElementListsWalkEveryOfferedListInOrderSkippingHolesAndMissingLists)
{
    GameObject* made[4];
    for (GameObject*& e : made)
        e = static_cast<GameObject*>(GameObject::alloc()->init());
    // Both start null, and it is the address of the pointer that is offered. The walk looks
    // through it each time, so a list made later is found, and these variables must live as long
    // as the walks.
    YArray<GameObject>* first = nullptr;
    YArray<GameObject>* missing = nullptr;
    ElementLists<GameObject> lists;
    lists.offer(&first);
    lists.offer(&missing);
    std::vector<GameObject*> walked;
    auto visit = [&](GameObject* e) { walked.push_back(e); };
    lists.each(visit);
    EXPECT_TRUE(walked.empty()) << "no list made yet";

    first = static_cast<YArray<GameObject>*>(YArray<GameObject>::alloc()->init());
    first->addObject(made[0]);
    first->addObject(made[1]);
    // The slot is emptied but stays in place: made[1] keeps index 1 and made[2] goes in after it,
    // so the walk has a null to step over at the very start.
    first->unsetObjectAtIndex(0); // a hole
    first->addObject(made[2]);
    // A walk of its own gets back the owner it was offered with, calls the visitor for each
    // element it has, here just the owner itself, and returns true when the visitor asks to stop.
    // Passing that on is what lets a Stop end the whole walk.
    lists.offer(made[3], [](const void* owner, ElementLists<GameObject>::Visit v, void* ctx) {
        return v(const_cast<GameObject*>(static_cast<const GameObject*>(owner)), ctx) ==
               ElementLists<GameObject>::Next::Stop;
    });
    lists.each(visit);
    EXPECT_EQ((std::vector<GameObject*>{made[1], made[2], made[3]}), walked);

    // The test holds a reference to the list and to each object from their alloc, and gives back
    // each one.
    first->release();
    for (GameObject* e : made)
        e->release();
}

// Two kinds of weights; each list is made after it was offered, as a level's load does.
struct Heavy : Weight {
    Y_OBJECT_ALLOC(Heavy)
};
struct Light : Weight {
    Y_OBJECT_ALLOC(Light)
};

struct WeightWalk : ::testing::Test {
    void SetUp() override
    {
        // made[0] to made[2] are Heavy and made[3] and made[4] are Light. The casts below go by
        // these indexes alone, so a change to one range needs the same change in the other.
        for (int i = 0; i < 3; i++)
            made[i] = static_cast<Weight*>(Heavy::alloc()->init());
        for (int i = 3; i < 5; i++)
            made[i] = static_cast<Weight*>(Light::alloc()->init());
        // Offered while all three pointers are still null. The order of these calls, not that of
        // making the lists, sets the order of the walk.
        lists.offer(&heavies);
        lists.offer(&missing);
        lists.offer(&lights);
        heavies = static_cast<YArray<Heavy>*>(YArray<Heavy>::alloc()->init());
        lights = static_cast<YArray<Light>*>(YArray<Light>::alloc()->init());
        for (int i = 0; i < 3; i++)
            heavies->addObject(static_cast<Heavy*>(made[i]));
        heavies->unsetObjectAtIndex(1); // a hole
        // Adding after the hole puts made[1] at the end instead of back in its slot, so the
        // heavies read made[0], hole, made[2], made[1].
        heavies->addObject(static_cast<Heavy*>(made[1]));
        for (int i = 3; i < 5; i++)
            lights->addObject(static_cast<Light*>(made[i]));
    }
    void TearDown() override
    {
        heavies->release();
        lights->release();
        for (Weight* w : made)
            w->release();
    }

    Weight* made[5];
    YArray<Heavy>* heavies = nullptr;
    // Never made: it stands between the two real lists, so a walk that gave up at a null list
    // would miss the lights.
    YArray<Heavy>* missing = nullptr;
    YArray<Light>* lights = nullptr;
    WeightLists lists;
};

TEST_F(WeightWalk, VisitsTheKindsInTheOrderOfferedSkippingHolesAndMissingLists)
{
    std::vector<Weight*> walked;
    lists.each([&](Weight* w) { walked.push_back(w); });
    EXPECT_EQ((std::vector<Weight*>{made[0], made[2], made[1], made[3], made[4]}), walked);
}

TEST_F(WeightWalk, AVisitEndsItsKindOrTheWholeWalk)
{
    std::vector<Weight*> walked;
    lists.each([&](Weight* w) {
        walked.push_back(w);
        // NextKind at made[0] skips the rest of the heavies, and at made[3] it skips made[4]; the
        // walk itself goes on from list to list.
        return w == made[0] || w == made[3] ? WeightLists::Next::NextKind : WeightLists::Next::Go;
    });
    EXPECT_EQ((std::vector<Weight*>{made[0], made[3]}), walked) << "one of each kind";

    walked.clear();
    lists.each([&](Weight* w) {
        walked.push_back(w);
        // Stop at made[2] leaves out made[1] behind it and the lights as well, where NextKind
        // would have gone on to made[3].
        return w == made[2] ? WeightLists::Next::Stop : WeightLists::Next::Go;
    });
    EXPECT_EQ((std::vector<Weight*>{made[0], made[2]}), walked);

    walked.clear();
    // The order asked is made[0], made[2], made[1], made[3]: the yes comes at the fourth, and
    // made[4] is left alone.
    EXPECT_TRUE(lists.any([&](Weight* w) {
        walked.push_back(w);
        return w == made[3];
    }));
    EXPECT_EQ(4u, walked.size()) << "asks no further than the first yes";
    EXPECT_FALSE(lists.any([](Weight*) { return false; }));
}

// A test asks its owners' methods in the order offered, with the question's arguments.
struct Wall {
    // A wall notes its x before it answers, so a "no" leaves a trace too. The note goes through a
    // pointer because at() is const.
    float x;
    std::string* asked;
    bool at(Vector p) const
    {
        *asked += std::to_string(static_cast<int>(x));
        return p.x == x;
    }
};

TEST(LevelEvents, ATestIsTrueAtTheFirstOwnerThatSaysSo)
{
    std::string asked;
    Wall a{1, &asked}, b{2, &asked};
    LevelTest<Vector> solid;
    EXPECT_FALSE(solid(Vector{1, 0})) << "no one to answer";
    // The method is fixed in the type and only the owner is passed, by address, so both walls must
    // outlive the test that asks them.
    solid.offer<&Wall::at>(&a);
    solid.offer<&Wall::at>(&b);
    EXPECT_TRUE(solid(Vector{1, 0}));
    EXPECT_EQ("1", asked);
    asked.clear();
    EXPECT_TRUE(solid(Vector{2, 0}));
    EXPECT_EQ("12", asked);
    asked.clear();
    EXPECT_FALSE(solid(Vector{3, 0}));
    EXPECT_EQ("12", asked);
}

struct Recorder {
    int id;
    std::vector<std::string>* heard;
    void hear(int slot, std::string& note)
    {
        note += std::to_string(id);
        heard->push_back(std::to_string(id) + ":" + std::to_string(slot));
    }
    // Const, unlike hear, and it leaves its mark in the note alone: both kinds of method can sign
    // up for the same moment.
    void look(int slot, std::string& note) const { note += "?"; }
};

TEST(LevelEvents, ACallReachesEveryOwnerInOrderWithTheSameArguments)
{
    std::vector<std::string> heard;
    Recorder a{1, &heard}, b{2, &heard};
    LevelCall<int, std::string&> moment;
    std::string note;
    moment(5, note);
    EXPECT_TRUE(heard.empty()) << "no one signed up";
    // b signs up before a, and a twice with different methods, so the result can only follow the
    // order of signing up. The note grows as "2", "2?", "2?1".
    moment.listen<&Recorder::hear>(&b);
    moment.listen<&Recorder::look>(&a);
    moment.listen<&Recorder::hear>(&a);
    moment(3, note);
    EXPECT_EQ((std::vector<std::string>{"2:3", "1:3"}), heard);
    EXPECT_EQ("2?1", note) << "a reference argument is shared by every call";
}

// A value is read from its owner at each ask, not copied when offered; a sum adds what every
// answer says now.
struct Keeper {
    int kept;
    int value() const { return kept; }
};

TEST(LevelEvents, AValueReadsItsOwnerNowAndASumAddsEveryAnswer)
{
    // The fallback -1 differs from the keeper's first value, 0, so a kept 0 is seen to count as an
    // answer and not as a missing owner.
    LevelValue<int> covered{-1};
    EXPECT_EQ(-1, covered()) << "no owner yet: the value it was made with";
    Keeper keeper{0};
    covered.offer<&Keeper::value>(&keeper);
    EXPECT_EQ(0, covered());
    keeper.kept = 1;
    EXPECT_EQ(1, covered());

    LevelSum<float> bonus;
    EXPECT_EQ(0.0f, bonus()) << "no answer: nothing";
    float stars = 2000;
    // The capture is by reference, so the change to 3000 after signing up shows in the sum: 3000 +
    // 0.5, which a float holds exactly.
    bonus.listen([&] { return stars; });
    bonus.listen([] { return 0.5f; });
    stars = 3000;
    EXPECT_EQ(3000.5f, bonus());
}

} // namespace
