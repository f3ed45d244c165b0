// The remote configuration against a real server: the request's query, the answers it keeps and
// those it drops, the cache and the sequence mark, and the daily gift's reading of the document.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <string>

#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "framework/native/ApplicationFunctionality.h"
#include "platform/net/AnswerQueue.h"
#include "progress/DailyReward.h"
#include "progress/DailyRewardServerConfig.h"
#include "progress/ServerConfigManager.h"
#include "progress/UriEncoding.h"
#include "support/LocalHttpServer.h"
#include "support/SaveDataFixture.h"

using testsupport::LocalHttpServer;
using testsupport::S;
using Reply = LocalHttpServer::Reply;

namespace {

// The manager is given only the server's base address and adds this path itself, so the replies
// have to be set under it.
const char* const kPath = "/config-server/xml-config";

using testsupport::nextFrame;

using testsupport::answer;

YData* bytes(const std::string& text)
{
    return YData::dataWithBytes(text.data(), static_cast<int>(text.size()));
}

std::string storedText(Preferences* p, const char* key)
{
    YString* value = p->getStringForKey(S(key));
    return value ? value->asUtf8() : "<none>";
}

class ServerConfigTest : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        manager = makeManager();
    }
    void TearDown() override
    {
        // The queue stops first, so that no late answer can reach the manager released on the next
        // line. The save data goes last because the manager's answers write to it.
        platform::net::answerQueue().shutdown();
        manager->release();
        SaveDataTest::TearDown();
    }

    // The caller owns the result and must release it. A document already in the cache is read
    // while the manager is being made, so a test that prepares the cache file has to do so before
    // this call.
    ServerConfigManager* makeManager()
    {
        ServerConfigManager* m = ServerConfigManager::alloc()->init();
        m->server = server.url("");
        m->addDelegate(&daily);
        return m;
    }

    // The part of the query that does not depend on stored values. Every parameter brings its own
    // "&", the first one too, so a complete query begins with "?&".
    std::string tail() const
    {
        YString* version = YNative::ApplicationFunctionality::getVersion(false);
        return "&app=vrl_wd_hd&platform=iphone&store=AppleAppStore&version=" + (version ? version->asUtf8() : "");
    }

    std::string cacheText() const { return testsupport::readFile(ServerConfigManager::cacheFilePath()); }

    LocalHttpServer server;
    DailyRewardServerConfig daily;
    ServerConfigManager* manager = nullptr;
};

TEST(UriEncoding, KeepsLettersDigitsAndSixMarksAndEncodesEveryOtherLowByte)
{
    struct Case {
        std::u32string value;
        const char* encoded;
    } cases[] = {
        {U"abcXYZ019", "abcXYZ019"},
        {U"'()*!~", "'()*!~"},
        {U"a b-c", "a%20b%2Dc"},
        {U"._-", "%2E%5F%2D"},
        {U"&=?/%+", "%26%3D%3F%2F%25%2B"},
        {U"\u00e9", "%E9"},
        {U"\u0141", "A"}, // the low byte of U+0141 is "A"
        {U"", ""},
    };
    for (const Case& c : cases) {
        // Built from UTF-32 because the encoder works on the low byte of each character, not on
        // UTF-8: U+00E9 gives "%E9" and not "%C3%A9". For U+0141 the low byte is 0x41, a letter,
        // so it passes as a plain "A".
        YString* value = YString::createWithUtf32(c.value.data(), static_cast<int>(c.value.size()));
        EXPECT_EQ(c.encoded, UriEncoding::encode(value)->asUtf8()) << c.encoded;
    }
    // Null encodes to an empty text, so a value that is not stored needs no check before encoding.
    EXPECT_EQ("", UriEncoding::encode(nullptr)->asUtf8());
}

TEST_F(ServerConfigTest, TheQueryCarriesTheMarkAndTheTicketBeforeTheFixedParameters)
{
    server.on(kPath, answer(200, "<config/>"));
    // Neither the mark nor the ticket is stored yet, and both parameters are left out completely
    // instead of being sent empty.
    manager->fetchDataFromServer(true);
    nextFrame();
    // Both values are read when the request is built, so storing them between two fetches is
    // enough to change the next query. The answers carry no seq of their own.
    preferences->setStringForKey(S("a b-c"), S("SERVER_CONFIG_SEQ"), false);
    preferences->setStringForKey(S("week42x7"), S("DAILY_SPIN_TICKET"), false);
    manager->fetchDataFromServer(true);
    nextFrame();
    const char32_t accented[] = U"\u00e9t\u00e9";
    // The 3 counts characters and leaves out the terminator of the array.
    preferences->setStringForKey(YString::createWithUtf32(accented, 3), S("SERVER_CONFIG_SEQ"), false);
    manager->fetchDataFromServer(true);
    nextFrame();

    std::vector<LocalHttpServer::Request> got = server.requests();
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ("GET", got[0].method);
    EXPECT_EQ(std::string(kPath) + "?" + tail(), got[0].target);
    EXPECT_EQ(std::string(kPath) + "?&seq=a%20b%2Dc&gift_time_ticket=week42x7" + tail(), got[1].target);
    EXPECT_EQ(std::string(kPath) + "?&seq=%E9t%E9&gift_time_ticket=week42x7" + tail(), got[2].target);
}

TEST_F(ServerConfigTest, AGoodAnswerIsKeptItsMarkSavedAndTheDelegatesTold)
{
    const std::string document = "<config seq=\"s-1\"><vrl_wendrift_daily_gift/></config>";
    server.on(kPath, answer(200, document));
    manager->fetchDataFromServer(true);
    EXPECT_EQ(nullptr, manager->root) << "the answer came inside the call";
    nextFrame();
    ASSERT_NE(nullptr, manager->root);
    EXPECT_EQ("config", manager->root->name->asUtf8());
    EXPECT_EQ(document, cacheText());
    EXPECT_EQ("s-1", storedText(preferences, "SERVER_CONFIG_SEQ"));
    // This reads the save file and not the preferences in memory, so a mark that was only set but
    // not yet written would fail here.
    std::string saved;
    EXPECT_TRUE(stored().stringForKey("SERVER_CONFIG_SEQ", saved) && saved == "s-1") << "the mark is saved at once";
    EXPECT_NE(nullptr, daily.getReward());
    // The manager lets go of its loader once the answer is handled, so a null pointer here means
    // no fetch is under way.
    EXPECT_EQ(nullptr, manager->loader);

    // The next start reads the kept document before any fetch.
    ServerConfigManager* again = makeManager();
    ASSERT_NE(nullptr, again->root);
    EXPECT_EQ("config", again->root->name->asUtf8());
    again->release();
}

// Failures of every kind leave the kept document, the cache file and the mark as they were.
TEST_F(ServerConfigTest, FailedAnswersChangeNothing)
{
    server.on(kPath, answer(200, "<config seq=\"good\"/>"));
    manager->fetchDataFromServer(true);
    nextFrame();
    // The pointer is kept, not the text: after a failure the very same node must still be in
    // place, so whoever holds it is not left with a freed one.
    XMLNode* before = manager->root;

    Reply toFile = answer(302, "<config seq=\"moved\"/>");
    toFile.location = "file:///etc/passwd";
    // The error pages are valid documents with a seq of their own, so handling one by mistake
    // would show in the mark. The other bodies come with status 200 but cannot be parsed, and the
    // redirect leads to a file address.
    const Reply failures[] = {answer(404, "<config seq=\"404\"/>"), answer(500, "<config seq=\"500\"/>"),
                              answer(200, "not xml"), answer(200, ""), toFile};
    for (const Reply& failure : failures) {
        server.on(kPath, failure);
        manager->fetchDataFromServer(true);
        nextFrame();
        EXPECT_EQ(before, manager->root) << failure.status << " " << failure.body;
        EXPECT_EQ("<config seq=\"good\"/>", cacheText()) << failure.status << " " << failure.body;
        EXPECT_EQ("good", storedText(preferences, "SERVER_CONFIG_SEQ")) << failure.status << " " << failure.body;
    }
    server.stop();
    manager->fetchDataFromServer(true);
    nextFrame();
    EXPECT_EQ(before, manager->root);
    EXPECT_EQ("good", storedText(preferences, "SERVER_CONFIG_SEQ"));
}

// Nothing was fetched before, so there is no kept document that could hide a wrongly accepted one:
// root, cache and mark must all still be empty.
TEST_F(ServerConfigTest, A404WithAValidDocumentWritesNoCache)
{
    server.on(kPath, answer(404, "<config seq=\"x\"/>"));
    manager->fetchDataFromServer(true);
    nextFrame();
    EXPECT_EQ(nullptr, manager->root);
    EXPECT_EQ("", cacheText());
    EXPECT_EQ("<none>", storedText(preferences, "SERVER_CONFIG_SEQ"));
}

TEST_F(ServerConfigTest, OfTwoFetchesStartedTogetherOnlyTheSecondAnswerIsHandled)
{
    // Atomic because the server may run the handler on another thread while the test reads the
    // counter.
    std::atomic<int> asked{0};
    server.on(kPath, [&](const LocalHttpServer::Request&) {
        // The first is answered last, so a stale answer would win if it were handled.
        if (++asked == 1) {
            Reply late = answer(200, "<config seq=\"first\"/>");
            late.delayMs = 300;
            return late;
        }
        return answer(200, "<config seq=\"second\"/>");
    });
    manager->fetchDataFromServer(true);
    ASSERT_EQ(1u, server.waitForRequests(1, 5000).size());
    // The server may note a request before its answer is chosen: wait until the first request is
    // the one held back, or a slow machine gives the late answer to the second.
    for (int i = 0; asked.load() < 1 && i < 500; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(1, asked.load());
    manager->fetchDataFromServer(true);
    // Two frames, so that the answer held back for 300 ms would also get its chance to be
    // delivered if the manager still listened to it.
    nextFrame();
    nextFrame();
    EXPECT_EQ("second", storedText(preferences, "SERVER_CONFIG_SEQ"));
    EXPECT_EQ("<config seq=\"second\"/>", cacheText());
}

// An empty address, a scheme other than HTTP, a space in the host and no host at all each give an
// empty request address, and the fetch then ends before anything is sent.
TEST_F(ServerConfigTest, NoUsableServerMeansNoRequest)
{
    for (const std::string& address : {std::string(), std::string("ftp://127.0.0.1/"), std::string("http://a b/"),
                                      std::string("http://")}) {
        manager->server = address;
        EXPECT_EQ("", manager->requestAddress()) << address;
        manager->fetchDataFromServer(true);
        nextFrame();
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ServerConfigTest, ADamagedCacheIsIgnoredAndReplacedByTheNextGoodAnswer)
{
    // The fixture's manager was made before the damaged file existed. The cache is read at
    // creation, so each damaged text needs a manager made after it was written.
    manager->release();
    // The length is given for the last text, because its first byte is zero and would otherwise
    // end the string at once.
    for (const std::string& damaged : {std::string("<config"), std::string(), std::string("\x00\x01", 2)}) {
        testsupport::writeFile(ServerConfigManager::cacheFilePath(), damaged);
        manager = makeManager();
        EXPECT_EQ(nullptr, manager->root);
        manager->release();
    }
    // The damaged file is still there when this manager is made. It also leaves a valid pointer
    // for TearDown to release.
    manager = makeManager();
    server.on(kPath, answer(200, "<config/>"));
    manager->fetchDataFromServer(true);
    nextFrame();
    EXPECT_EQ("<config/>", cacheText());
}

// The documents go straight into the manager's answer handler, so their size and shape are tested
// without a server. They are very long lists, deep nesting that is never closed, a mark of 100 KB,
// a huge attribute and gifts with unusable amounts.
TEST_F(ServerConfigTest, HostileDocumentsAreReadWithoutHarm)
{
    std::string gifts;
    for (int i = 0; i < 10000; ++i)
        gifts += "<gift type=\"hint\" amount=\"1\"/>";
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    const std::string longSeq(100 * 1024, 's');
    const std::string documents[] = {
        "<c><vrl_wendrift_daily_gift><small_gift>" + gifts + "</small_gift></vrl_wendrift_daily_gift></c>",
        "<c>" + deep + "</c>",
        "<c seq=\"" + longSeq + "\"/>",
        "<c x=\"" + std::string(1 << 20, 'x') + "\"/>",
        "<c><vrl_wendrift_daily_gift><big_gift><gift type=\"superpower\" amount=\"-5\"/><gift type=\"hint\" "
        "amount=\"x\"/><gift/></big_gift></vrl_wendrift_daily_gift></c>",
    };
    for (const std::string& document : documents)
        manager->loaderFinished(bytes(document), S("http://127.0.0.1/"), true);
    EXPECT_EQ("<none>", storedText(preferences, "SERVER_CONFIG_SEQ")) << "a mark past 1 KB is not kept";
    ASSERT_NE(nullptr, daily.getReward());
    // The last document lists three big gifts, with the amounts -5, "x" and none. Each is left out
    // on its own, and the reward still exists with an empty list.
    EXPECT_TRUE(daily.getReward()->data.bigGifts.empty()) << "amounts below 1 and no number are skipped";

    // Exactly 1024 characters is the longest mark still kept, so the limit itself is allowed.
    manager->loaderFinished(bytes("<c seq=\"" + std::string(1024, 'k') + "\"/>"), S("http://127.0.0.1/"), true);
    EXPECT_EQ(std::string(1024, 'k'), storedText(preferences, "SERVER_CONFIG_SEQ"));
}

// Leaves the manager out: the root goes directly to the daily gift's handler, so no cache file or
// mark plays a part in these tests.
XMLNode* parsed(const std::string& text)
{
    XMLDocument* document = XMLDocument::create();
    document->parseData(bytes(text));
    return document->root;
}

// The period is put in as a direct child of the root, before the gift node. Two small_gift
// elements stand around the big one to show that their gifts end up in one list, and "coins" is a
// type the reader does not know.
std::string giftDocument(const std::string& period)
{
    return "<config>" + period +
           "<vrl_wendrift_daily_gift><small_gift><gift type=\"hint\" amount=\"2\"/><gift type=\"coins\" "
           "amount=\"9\"/></small_gift><big_gift><gift type=\"superpower\" amount=\"3\"/></big_gift><small_gift>"
           "<gift type=\"superpower\" amount=\"1\"/></small_gift></vrl_wendrift_daily_gift></config>";
}

// The gift is due when the server names a new period after at least one has passed; showing it
// stores the period, which is saved at once.
TEST_F(ServerConfigTest, TheTicketDecidesWhetherAGiftIsDue)
{
    struct Step {
        const char* period; // the gift_period element, or null for updateTimeTicket()
        bool due;
        const char* ticket; // stored afterwards
    } steps[] = {
        {"<gift_period time_ticket=\"T1\" periods_passed=\"3\"/>", false, "T1"}, // the first is only stored
        {"<gift_period time_ticket=\"T2\" periods_passed=\"1\"/>", true, "T1"},
        {nullptr, false, "T2"},
        {"<gift_period time_ticket=\"T2\" periods_passed=\"1\"/>", false, "T2"},
        {"<gift_period time_ticket=\"T3\" periods_passed=\"0\"/>", false, "T2"},
        {"<gift_period time_ticket=\"T3\"/>", false, "T2"},
        {"<deeper><gift_period time_ticket=\"T4\" periods_passed=\"5\"/></deeper>", false, "T2"},
    };
    int index = 0;
    // The steps share one stored ticket. T2 is due after T1, but showing it does not store it: the
    // ticket stays T1 until updateTimeTicket runs, and then the same T2 is no longer due. T3 is
    // new, yet with no period passed, or none given, it is not due either.
    for (const Step& step : steps) {
        if (step.period)
            daily.onXmlLoadedFromServer(parsed(giftDocument(step.period)));
        else
            daily.updateTimeTicket();
        ASSERT_NE(nullptr, daily.getReward());
        // The null step only stores the ticket, so whether a gift is due is asked only after a
        // document was read.
        if (step.period) {
            EXPECT_EQ(step.due, daily.getReward()->shouldShowPopup()) << "step " << index;
        }
        EXPECT_EQ(step.ticket, storedText(preferences, "DAILY_SPIN_TICKET")) << "step " << index;
        ++index;
    }
    // The nested period was not read: the ticket of the last direct one stays.
    EXPECT_EQ("T3", daily.timeTicket->asUtf8());

    // updateTimeTicket saved at once.
    std::string saved;
    EXPECT_TRUE(stored().stringForKey("DAILY_SPIN_TICKET", saved) && saved == "T2") << saved;

    const DailyRewardData& lists = daily.getReward()->data;
    // In each pair the first number is the type, 0 for hint and 1 for superpower, and the second
    // is the amount.
    EXPECT_EQ((std::vector<gift>{{0, 2}, {1, 1}}), lists.smallGifts) << "the unknown type is skipped";
    EXPECT_EQ((std::vector<gift>{{1, 3}}), lists.bigGifts);
}

// Without the gift node the whole document is passed over, its period too, so T9 does not become
// the ticket. A null root is accepted and changes nothing. Comparing pointers shows that the
// reward was not even rebuilt with equal contents.
TEST_F(ServerConfigTest, ADocumentWithoutTheGiftNodeLeavesTheGiftAsItWas)
{
    daily.onXmlLoadedFromServer(parsed(giftDocument("<gift_period time_ticket=\"T1\" periods_passed=\"1\"/>")));
    DailyReward* before = daily.getReward();
    daily.onXmlLoadedFromServer(parsed("<config><gift_period time_ticket=\"T9\" periods_passed=\"4\"/></config>"));
    daily.onXmlLoadedFromServer(nullptr);
    EXPECT_EQ(before, daily.getReward());
    EXPECT_EQ("T1", daily.timeTicket->asUtf8());
}

} // namespace
