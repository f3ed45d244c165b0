// The daily gift's model: the seeded draws behind a pick, the gift lists' reading, and a grant
// that stores the gift period's ticket in the same save as the stock.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YData.h"
#include "math/Pcg32.h"
#include "progress/DailyReward.h"
#include "progress/DailyRewardServerConfig.h"
#include "progress/EventLogger.h"
#include "support/SaveDataFixture.h"

using testsupport::S;

namespace {

// Used with the gift lists alone by rewardOf() and with a whole server config by
// DailyGiftGrant::period().
XMLNode* parsed(const std::string& text)
{
    XMLDocument* document = XMLDocument::create();
    document->parseData(YData::dataWithBytes(text.data(), static_cast<int>(text.size())));
    return document->root;
}

// Puts the element that createWithXml() reads around the lists, so that a test spells out only
// small_gift and big_gift.
DailyReward* rewardOf(const std::string& lists)
{
    return DailyReward::createWithXml(parsed("<vrl_wendrift_daily_gift>" + lists + "</vrl_wendrift_daily_gift>"),
                                      true);
}

// Seeds from a seeded stream, so that the draws are the same on every run.
class SeededDraws : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = DailyReward::seedSource;
        // The source is static and the lambda refers to this fixture, so TearDown has to put the
        // saved one back before the fixture is gone.
        DailyReward::seedSource = [this] { return seeds.next(); };
    }
    void TearDown() override { DailyReward::seedSource = saved; }

    // One stream for a whole test: each draw takes the next seed, so picks differ from each other
    // but not from run to run.
    Pcg32 seeds{20261213};
    std::function<uint32_t()> saved;
};

TEST_F(SeededDraws, TheBigGiftFallsToAboutOnePickInFour)
{
    // Each list has a single gift of its own kind, so the kind of a drawn gift tells which list it
    // came from: hint for small, superpower for big.
    DailyReward* reward = rewardOf("<small_gift><gift type=\"hint\" amount=\"1\"/></small_gift>"
                                   "<big_gift><gift type=\"superpower\" amount=\"2\"/></big_gift>");
    ASSERT_TRUE(reward->isValid());
    const int picks = 4000;
    int big = 0;
    std::map<std::vector<int>, int> orders;
    for (int i = 0; i < picks; ++i) {
        const std::vector<int> sequence = DailyReward::getDailySequence();
        int bigs = 0;
        for (int entry : sequence)
            bigs += entry == GIFT_BIG;
        ASSERT_EQ(1, bigs) << "one big gift among the four";
        // Counts how often each order came up. The entries other than the big one are alike, so an
        // order is known by the big gift's place and four keys are expected at the end.
        ++orders[sequence];
        // A pick opens its box with the sequence's first entry.
        const gift g = sequence[0] == GIFT_BIG ? DailyReward::rollBigGift(reward->data)
                                               : DailyReward::rollSmallGift(reward->data);
        ASSERT_TRUE(g == gift(GIFT_KIND_HINT, 1) || g == gift(GIFT_KIND_SUPERPOWER, 2));
        // Counts what was really drawn, not what the sequence promised.
        big += g.first == GIFT_KIND_SUPERPOWER;
    }
    const double share = static_cast<double>(big) / picks;
    std::printf("big gifts: %d of %d picks (%.4f)\n", big, picks, share);
    RecordProperty("bigShare", std::to_string(share));
    // For 4000 picks at one in four the standard deviation of the share is about 0.007, so the
    // tolerance is more than four of them wide.
    EXPECT_NEAR(0.25, share, 0.03);
    // Every place of the big gift comes up.
    EXPECT_EQ(4u, orders.size());
}

TEST_F(SeededDraws, ARandomElementIsAnyOfTheListOrTheFallback)
{
    const gift fallback = {7, 7};
    // An empty list has no element to give. {7, 7} is in no list used here, so it can only be the
    // fallback.
    EXPECT_EQ(fallback, DailyReward::getRandomElement({}, fallback));
    EXPECT_EQ(NO_GIFT, DailyReward::rollBigGift(DailyRewardData{}));
    // Two gifts share their first number: elements are told apart as whole pairs.
    const std::vector<gift> list = {{0, 1}, {0, 2}, {1, 3}};
    std::map<gift, int> seen;
    for (int i = 0; i < 3000; ++i)
        ++seen[DailyReward::getRandomElement(list, fallback)];
    // Three keys mean that each gift was drawn and that the fallback, which would be a fourth, was
    // not.
    ASSERT_EQ(3u, seen.size());
    // 3000 draws over three gifts give 1000 each; the allowed 100 is nearly four standard
    // deviations of about 26.
    for (const auto& entry : seen)
        EXPECT_NEAR(1000, entry.second, 100);

    // A seed that is a multiple of the modulus still draws (from 1).
    DailyReward::seedSource = [] { return 2147483647u; };
    EXPECT_EQ(4u, DailyReward::getDailySequence().size());
}

TEST(DailyGiftLists, OnlyGiftsOfAtLeastOneOfAKnownKindAreRead)
{
    // Wrong in turn: an amount of zero, a negative one, none at all, one that is no number, and an
    // unknown kind. Each is skipped by itself, so the good hint at the end is still read.
    DailyReward* reward = rewardOf("<small_gift><gift type=\"hint\" amount=\"0\"/><gift type=\"hint\" amount=\"-3\"/>"
                                   "<gift type=\"superpower\"/><gift type=\"superpower\" amount=\"many\"/>"
                                   "<gift type=\"coins\" amount=\"5\"/><gift type=\"hint\" amount=\"4\"/></small_gift>"
                                   "<big_gift><gift type=\"superpower\" amount=\"-5\"/></big_gift>");
    EXPECT_EQ((std::vector<gift>{{GIFT_KIND_HINT, 4}}), reward->data.smallGifts);
    EXPECT_TRUE(reward->data.bigGifts.empty());
    // The small list has a gift, so it is the empty big list alone that makes the reward invalid.
    EXPECT_FALSE(reward->isValid()) << "no screen with one list empty";
}

// Feeds server configs straight into the daily gift's model and watches the save data and the
// events a grant leaves.
class DailyGiftGrant : public testsupport::SaveDataTest {
protected:
    struct Events : EventLogger {
        void logEventWithParams(YString* name, YDictionary* params, int mask) override
        {
            lines.push_back(traceLine(name, params));
        }
        std::vector<std::string> lines;
    };
    void SetUp() override
    {
        SaveDataTest::SetUp();
        // Unlike EventCapture, Events does not register itself. It must be taken out again in
        // TearDown, before the member is destroyed.
        EventLogger::setShared(&events);
    }
    void TearDown() override
    {
        EventLogger::setShared(nullptr);
        SaveDataTest::TearDown();
    }
    // One answer of the server: the current period's ticket, the number of periods passed and both
    // gift lists, with 2 superpowers as the small gift and 5 hints as the big one.
    void period(const char* ticket, int passed)
    {
        daily.onXmlLoadedFromServer(
            parsed(std::string("<config><gift_period time_ticket=\"") + ticket + "\" periods_passed=\"" +
                   std::to_string(passed) +
                   "\"/><vrl_wendrift_daily_gift><small_gift><gift type=\"superpower\" amount=\"2\"/></small_gift>"
                   "<big_gift><gift type=\"hint\" amount=\"5\"/></big_gift></vrl_wendrift_daily_gift></config>"));
    }
    std::string storedTicket()
    {
        std::string ticket;
        return stored().stringForKey("DAILY_SPIN_TICKET", ticket) ? ticket : "<none>";
    }

    DailyRewardServerConfig daily;
    Events events;
};

TEST_F(DailyGiftGrant, TheFirstGrantSavesTheTicketWithTheStock)
{
    period("t1", 3);
    period("t2", 1);
    ASSERT_TRUE(daily.getReward()->shouldShowPopup());
    const int before = preferences->getSPCount();
    // Hearing of t2 makes the gift due but does not store its ticket. A stored period is not due
    // again, so storing it now would lose the gift if the game ended before the grant.
    EXPECT_NE("t2", storedTicket());

    ASSERT_TRUE(daily.grantGift({GIFT_KIND_SUPERPOWER, 2}));
    // What a kill right now leaves on the disk.
    EXPECT_EQ("t2", storedTicket());
    // Reads the save back from the disk: the 2 superpowers must be there along with the ticket.
    relaunch();
    EXPECT_EQ(before + 2, preferences->getSPCount());
    ASSERT_EQ(1u, events.lines.size());
    // Looks for parts of the line, so further parameters of the event do not break the test.
    EXPECT_NE(std::string::npos, events.lines[0].find("DAILYGIFT_GIFT_TAKEN")) << events.lines[0];
    EXPECT_NE(std::string::npos, events.lines[0].find("what=sp")) << events.lines[0];
    EXPECT_NE(std::string::npos, events.lines[0].find("value=2")) << events.lines[0];

    // The same period named again is not due.
    period("t2", 1);
    EXPECT_FALSE(daily.getReward()->shouldShowPopup());
}

TEST_F(DailyGiftGrant, NothingOrAnUnknownKindGrantsNothing)
{
    period("t1", 3);
    period("t2", 1);
    const int sp = preferences->getSPCount();
    const int hints = preferences->getHintsCount();
    // No gift, an unknown kind 5, an amount of zero, and a negative amount that would take hints
    // away if it were simply added.
    const gift none[] = {NO_GIFT, {5, 3}, {GIFT_KIND_SUPERPOWER, 0}, {GIFT_KIND_HINT, -4}};
    for (const gift& g : none)
        EXPECT_FALSE(daily.grantGift(g)) << g.first << " " << g.second;
    EXPECT_EQ(sp, preferences->getSPCount());
    EXPECT_EQ(hints, preferences->getHintsCount());
    // A refused grant must not use up the period.
    EXPECT_NE("t2", storedTicket());
    EXPECT_TRUE(events.lines.empty());
}

} // namespace
