// The moments systems answer: answers run in the order they were added, which the scene's step
// relies on to keep its order of work; a question stops at its first yes.
#include <gtest/gtest.h>

#include <string>

#include "scene/LevelEvents.h"

namespace {

TEST(LevelEvents, AnswersRunInTheOrderAddedWithTheMomentsArguments)
{
    LevelEvent<int> gone;
    std::string heard;
    gone(4); // no answer yet: nothing happens
    gone.listen([&](int slot) { heard += "a" + std::to_string(slot); });
    gone.listen([&](int slot) { heard += "b" + std::to_string(slot); });
    gone(2);
    gone(0);
    EXPECT_EQ("a2b2a0b0", heard);
}

TEST(LevelEvents, AQuestionIsTrueAtItsFirstYesAndAsksNoFurther)
{
    LevelQuestion<int> question;
    EXPECT_FALSE(question(1)) << "no one to answer";
    std::string asked;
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

TEST(LevelEvents, PathRidersAreWalkedKindByKindInTheOrderTheyWereAdded)
{
    PathRiders riders;
    std::string walked;
    riders.addKind([&](const PathRiders::Visit& visit) {
        walked += "first:";
        visit(nullptr);
    });
    riders.addKind([&](const PathRiders::Visit& visit) {
        walked += "second:";
        visit(nullptr);
        visit(nullptr);
    });
    int visits = 0;
    riders.each([&](GameObject*) { visits++; });
    EXPECT_EQ("first:second:", walked);
    EXPECT_EQ(3, visits);
    EXPECT_FALSE(riders.driven()) << "no gadget drives the paths";
    riders.driven.listen([] { return true; });
    EXPECT_TRUE(riders.driven());
}

} // namespace
