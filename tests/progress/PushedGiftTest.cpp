// The pushed superpower gift's intake: the list of pushed values taken in as the pending gift with
// its digest, and the remote configuration's gift element that fills the list once per stamp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "framework/native/ApplicationFunctionality.h"
#include "progress/FreeSuperpowersChecker.h"
#include "progress/PushedGiftServerConfig.h"
#include "support/SaveDataFixture.h"

using testsupport::S;

namespace {

// The list of pushed values is reached through a static call and so outlives a single test. It is
// emptied before and after each one, so that no test takes in what another left behind.
class PushedGiftTest : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        pushed()->removeAllObjects();
    }
    void TearDown() override
    {
        pushed()->removeAllObjects();
        SaveDataTest::TearDown();
    }
    static YArray<YString>* pushed() { return YNative::ApplicationFunctionality::getPushedMetadata(); }
    // The position gives each value its meaning: the stamp comes first, then the amount, then the
    // header. Pushing replaces the whole list.
    void push(const std::vector<const char*>& values)
    {
        pushed()->removeAllObjects();
        for (const char* v : values)
            pushed()->addObject(S(v));
    }
    std::string text(const char* key)
    {
        YString* s = preferences->getStringForKey(S(key));
        return s ? s->asUtf8() : "<none>";
    }
    int amount() { return preferences->getIntForKey(S("PREFS_FREE_SP_PENDING_AMOUNT")); }
    // Computes the digest of the present values again and compares it with the stored one. Without
    // a stored digest the result is false, not a match of two empty values.
    bool digestFresh()
    {
        YString* stored = preferences->getStringForKey(S("PREFS_FREE_SP_HASH"));
        return stored && stored->isEqualToString(preferences->getGiftHash());
    }
    // The configuration's document handed over as the manager would.
    void configure(const std::string& xml)
    {
        XMLDocument* document = XMLDocument::create();
        document->parseData(YData::dataWithBytes(xml.data(), static_cast<int>(xml.size())));
        ASSERT_NE(nullptr, document->root) << xml.substr(0, 200);
        PushedGiftServerConfig::instance()->onXmlLoadedFromServer(document->root);
    }
    // The order matters: the pending stamp is copied before the gift is reset, and the digest is
    // stored last so that it fits the state after the reset.
    void claim()
    {
        // What the popup's claim does to the save data.
        preferences->setStringForKey(preferences->getStringForKey(S("PREFS_FREE_SP_PENDING_TIME")),
                                     S("PREFS_FREE_SP_LAST_CONSUMED_TIME"), false);
        preferences->resetGiftState();
        preferences->storeGiftHash(preferences->getGiftHash());
    }
};

TEST_F(PushedGiftTest, TheIntakeNeedsAnAmountAndTakesEachListInOnce)
{
    preferences->setStringForKey(S("old body"), S("PREFS_FREE_SP_PENDING_BODY"), true);
    // No values, a stamp alone and an empty amount: none of them makes a gift or stores a digest,
    // yet the list is emptied each time, so an unusable push is not tried again.
    for (const auto& values : std::vector<std::vector<const char*>>{{}, {"S1"}, {"S1", ""}}) {
        push(values);
        FreeSuperpowersChecker::sharedInstance()->firePeriodicalUpdate();
        EXPECT_EQ(0, amount()) << values.size() << " values";
        EXPECT_EQ("<none>", text("PREFS_FREE_SP_HASH"));
        EXPECT_EQ(0, pushed()->count()) << "the list is read once";
    }

    push({"S1", "5", "Header"});
    FreeSuperpowersChecker::sharedInstance()->firePeriodicalUpdate();
    EXPECT_EQ(5, amount());
    EXPECT_EQ("Header", text("PREFS_FREE_SP_PENDING_HEADER"));
    EXPECT_EQ("old body", text("PREFS_FREE_SP_PENDING_BODY")) << "no body given: the stored one stays";
    EXPECT_EQ("S1", text("PREFS_FREE_SP_PENDING_TIME"));
    EXPECT_TRUE(digestFresh());
    EXPECT_TRUE(FreeSuperpowersChecker::isGiftHashValid());
    EXPECT_EQ(0, pushed()->count());
    EXPECT_EQ(5, stored().integerForKey("PREFS_FREE_SP_PENDING_AMOUNT")) << "the digest's save takes the gift to the disk";

    // A tampered gift no longer matches its digest.
    preferences->setIntForKey(50, S("PREFS_FREE_SP_PENDING_AMOUNT"), false);
    EXPECT_FALSE(FreeSuperpowersChecker::isGiftHashValid());
}

TEST_F(PushedGiftTest, TheConfigurationsGiftIsTakenInOncePerStamp)
{
    const std::string gift = "<config seq=\"1\"><pushed_gift stamp=\"2026-12-01\" amount=\"3\" header=\"Hello\" "
                             "body=\"Three for you\"/></config>";
    configure(gift);
    EXPECT_EQ(3, amount());
    EXPECT_EQ("Hello", text("PREFS_FREE_SP_PENDING_HEADER"));
    EXPECT_EQ("Three for you", text("PREFS_FREE_SP_PENDING_BODY"));
    EXPECT_EQ("2026-12-01", text("PREFS_FREE_SP_PENDING_TIME"));
    EXPECT_TRUE(digestFresh());
    EXPECT_EQ(0, pushed()->count());

    // The same document while the gift waits, and after it was claimed: nothing more.
    preferences->setStringForKey(S("changed"), S("PREFS_FREE_SP_PENDING_HEADER"), false);
    configure(gift);
    EXPECT_EQ("changed", text("PREFS_FREE_SP_PENDING_HEADER"));
    // After the claim the stamp is no longer held by a waiting gift but by the last consumed time,
    // and that alone must keep the same document from giving 3 again.
    claim();
    configure(gift);
    EXPECT_EQ(0, amount());
    EXPECT_EQ("2026-12-01", text("PREFS_FREE_SP_LAST_CONSUMED_TIME"));

    // A new stamp is a new gift.
    configure("<config><pushed_gift stamp=\"2026-12-02\" amount=\"2\"/></config>");
    // This element has neither header nor body: a stamp that differs from the consumed one and an
    // amount are enough.
    EXPECT_EQ(2, amount());
}

TEST_F(PushedGiftTest, OddGiftElementsGiveNoGiftAndNoCrash)
{
    struct Case {
        std::string xml;
        int amount;
    };
    // Ten thousand elements with different stamps, each worth 1. The expected amount is 1, so they
    // are not added up.
    std::string many = "<config>";
    for (int i = 0; i < 10000; ++i)
        many += "<pushed_gift stamp=\"m" + std::to_string(i) + "\" amount=\"1\"/>";
    many += "</config>";
    // The element lies 200 levels down. Only direct children of the root are looked at, so its
    // amount of 4 is not found.
    std::string deep = "<config>";
    for (int i = 0; i < 200; ++i)
        deep += "<n>";
    deep += "<pushed_gift stamp=\"d\" amount=\"4\"/>";
    for (int i = 0; i < 200; ++i)
        deep += "</n>";
    deep += "</config>";
    const Case cases[] = {
        {"<config><a><pushed_gift stamp=\"n\" amount=\"4\"/></a></config>", 0}, // nested deeper: not read
        {"<config><pushed_gift amount=\"4\"/></config>", 0},                  // no stamp
        {"<config><pushed_gift stamp=\"x\" amount=\"x\"/></config>", 0},
        {"<config><pushed_gift stamp=\"y\" amount=\"-5\"/></config>", -5},
        {"<config><pushed_gift stamp=\"z\"/></config>", 0},
        {"<config><pushed_gift stamp=\"h\" amount=\"1\" header=\"" + std::string(200000, 'h') + "\"/></config>", 1},
        {many, 1},
        {deep, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml.substr(0, 80));
        // Every case starts without a waiting gift and with the consumed stamp blanked, so a
        // result cannot come from the case before it.
        preferences->resetGiftState();
        preferences->setStringForKey(S(""), S("PREFS_FREE_SP_LAST_CONSUMED_TIME"), false);
        configure(c.xml);
        EXPECT_EQ(c.amount, amount());
        EXPECT_EQ(0, pushed()->count());
    }
}

} // namespace
