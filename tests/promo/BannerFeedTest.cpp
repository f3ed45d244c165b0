// The banner feed against a real server on this machine: the request's address, a new
// configuration and its pictures, failed rounds, hostile answers, the cache across launches and
// the push segmentation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "framework/YString.h"
#include "platform/host/Trace.h"
#include "platform/net/HttpClient.h"
#include "platform/net/PercentEncoding.h"
#include "promo/BannerSystemManager.h"
#include "promo/CurtainBannerSystem.h"
#include "promo/PromoFixture.h"
#include "support/LocalHttpServer.h"

using namespace promotest;
using testsupport::LocalHttpServer;
using testsupport::nextFrame;
using Reply = LocalHttpServer::Reply;

namespace {

// Builds a canned server answer. Status and content type can be set apart from the body, so a test
// can send a valid body under a wrong type or the reverse.
Reply xml(const std::string& body, int status = 200, const std::string& type = "text/xml")
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    reply.contentType = type;
    return reply;
}

// The query's values by key, decoded, and the keys in the order sent.
struct Query {
    // A vector beside the maps, because a map would sort the keys and merge repeated ones, and the
    // tests check the order sent.
    std::vector<std::string> keys;
    std::map<std::string, std::string> values;
    // The values as they travelled, still percent-encoded, so that a test can tell an encoded
    // character from a bare one.
    std::map<std::string, std::string> raw;
};

// Splits at the first question mark, then at each ampersand, then at the first equals sign.
// "/feeder/images?id=3" gives the key "id" with the value "3". A target without a query still
// yields one empty key with an empty value.
Query queryOf(const std::string& target)
{
    Query q;
    const size_t mark = target.find('?');
    std::string rest = mark == std::string::npos ? "" : target.substr(mark + 1);
    size_t start = 0;
    // The comparison includes the end, so a trailing ampersand adds a last, empty key instead of
    // being dropped.
    while (start <= rest.size()) {
        size_t amp = rest.find('&', start);
        const std::string pair = rest.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        const size_t eq = pair.find('=');
        // Without an equals sign eq is npos, and substr then takes the whole pair as the key.
        const std::string key = pair.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : pair.substr(eq + 1);
        std::string decoded;
        platform::net::percentDecode(value, decoded);
        q.keys.push_back(key);
        q.values[key] = decoded;
        q.raw[key] = value;
        if (amp == std::string::npos)
            break;
        start = amp + 1;
    }
    return q;
}

// Stands in for the network: it keeps each request and answers with a default response, so tests
// can use outside host names without a connection.
class RecordingClient : public platform::net::HttpClient {
public:
    platform::net::HttpResponse send(const platform::net::HttpRequest& request) override
    {
        // Requests can be sent from loader threads, so the list is filled under a lock. The tests
        // read it without the lock, and therefore only after the requests have been waited for or
        // the queue shut down.
        std::lock_guard<std::mutex> lock(mutex);
        sent.push_back(request);
        return platform::net::HttpResponse();
    }
    std::mutex mutex;
    std::vector<platform::net::HttpRequest> sent;
};

// Runs the manager against a local server. A test sets the answers with feedReply and
// imageReplies, starts a manager with launch, lets the round finish with settle, and then reads
// what happened from takeLines, the server's request list and the cache file.
class BannerFeed : public PromoTest {
protected:
    void SetUp() override
    {
        PromoTest::SetUp();
        platform::trace::setEnabled(true);
        // The trace lines are the tests' view of how a round ended. The sink locks because a line
        // may be written off the test's own thread.
        platform::trace::setSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(linesMutex);
            lines.push_back(line);
        });
        png = pngBytes(64, 40, dir.file("scratch.png"));
        // A picture listed in imageReplies gets that answer, and any other id gets the same valid
        // PNG. A test can thus spoil a single picture and repair it later by clearing the map.
        server.on("/feeder/images", [this](const LocalHttpServer::Request& request) {
            const std::string id = queryOf(request.target).values["id"];
            auto special = imageReplies.find(id);
            if (special != imageReplies.end())
                return special->second;
            Reply reply;
            reply.body = png;
            reply.contentType = "image/png";
            return reply;
        });
        feedReply(feed(""));
    }
    void TearDown() override
    {
        delete manager;
        manager = nullptr;
        // The sink captures this fixture, so it has to be gone before the fixture is. The manager
        // is deleted first, while tracing is still in place.
        platform::trace::setSink(nullptr);
        platform::trace::setEnabled(false);
        PromoTest::TearDown();
    }

    void feedReply(const std::string& body) { server.on("/feeder/csp", xml(body)); }
    void feedReply(const Reply& reply) { server.on("/feeder/csp", reply); }

    // A launch: a new manager over the same profile, with the curtain system of the main menu.
    BannerSystemManager* launch(const std::string& host = "")
    {
        // The previous manager goes before the new one is made, so two never work on the same
        // profile. The menu pointer is replaced too, and one saved from an earlier launch must not
        // be used.
        delete manager;
        manager = new BannerSystemManager();
        // An empty host means the local server here, so a test that wants a truly empty host has
        // to build its manager by hand.
        manager->bannerHost = host.empty() ? server.url("/") : host;
        manager->hostsSet = true;
        // Read at launch only: a test that needs a short timeout sets the field before calling
        // launch.
        manager->timeoutSeconds = timeout;
        menu = CurtainBannerSystem::alloc()->initWithLocation(BANNER_LOCATION_MAIN_MENU);
        menu->autorelease();
        // The system is added before init because init fills the registered systems from the
        // cache. The tests count its banners right after launch, before any answer has come.
        manager->addBannerSystem(menu);
        manager->init();
        return manager;
    }
    // Frames go by until the round ends.
    void settle()
    {
        // Waits for the fetch and for answers still queued for delivery. The limit of 50 frames
        // lets a round that never ends show up as a failed expectation instead of a hang.
        for (int i = 0; i < 50 && (manager->isFetching() || platform::net::answerQueue().pending()); ++i) {
            nextFrame();
        }
    }
    // Returns the feed lines gathered since the last call and clears everything, other trace lines
    // included. Each expectation therefore covers one round, provided the round before it was
    // taken as well.
    std::vector<std::string> takeLines()
    {
        std::lock_guard<std::mutex> lock(linesMutex);
        std::vector<std::string> out;
        for (const std::string& line : lines)
            if (line.rfind("feed ", 0) == 0)
                out.push_back(line);
        lines.clear();
        return out;
    }
    // Ids in order of arrival since the test began. Unlike takeLines this does not reset, so later
    // expectations repeat the ids of earlier rounds.
    std::vector<std::string> imageRequests()
    {
        std::vector<std::string> ids;
        for (const LocalHttpServer::Request& r : server.requests())
            if (r.path == "/feeder/images")
                ids.push_back(queryOf(r.target).values["id"]);
        return ids;
    }
    std::vector<LocalHttpServer::Request> feedRequests()
    {
        std::vector<LocalHttpServer::Request> out;
        for (const LocalHttpServer::Request& r : server.requests())
            if (r.path == "/feeder/csp")
                out.push_back(r);
        return out;
    }
    // Compared as whole text, so any rewrite of the cache with other content shows.
    std::string cacheFile() { return testsupport::readFile(BaseBanner::getStorageDir() + "banner_config.xml"); }

    LocalHttpServer server;
    // Keyed by the id text from the query, for example "2" for "/feeder/images?id=2".
    std::map<std::string, Reply> imageReplies;
    std::string png;
    BannerSystemManager* manager = nullptr;
    CurtainBannerSystem* menu = nullptr;
    float timeout = 60.0f;
    std::mutex linesMutex;
    std::vector<std::string> lines;
};

TEST_F(BannerFeed, TheRequestCarriesItsKeysInOrderEachValueEncoded)
{
    const char* saved = std::getenv("TZ");
    // Copied because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string before = saved ? saved : "";
    // POSIX writes the offset west of Greenwich as positive, so "IST-5:30" lies five and a half
    // hours east and is sent as +0530.
    setenv("TZ", "IST-5:30", 1);
    tzset();
    preferences->setIntForKey(9, S("PREFS_USER_AGE"), false);
    launch();
    settle();
    // The zone is put back before the first assertion, since a failing ASSERT leaves the test at
    // once and would pass the changed zone on to later tests. If the variable was unset it is
    // removed again, because an empty TZ is not the same as none.
    if (saved)
        setenv("TZ", before.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    const std::vector<LocalHttpServer::Request> requests = feedRequests();
    ASSERT_EQ(requests.size(), 1u);
    const Query q = queryOf(requests[0].target);
    EXPECT_EQ(q.keys, (std::vector<std::string>{"app", "platform", "d", "fv", "locale", "lang", "store", "osversion",
                                                "version", "tz", "net", "model", "hash", "age", "sister_apps"}));
    EXPECT_EQ(q.values.at("tz"), "+0530");
    // A bare plus sign in a query is commonly read as a blank, so it has to travel as %2B.
    EXPECT_EQ(q.raw.at("tz"), "%2B0530");
    EXPECT_EQ(q.values.at("fv"), "3");
    // With no configuration taken yet, the request sends the hash as 0.
    EXPECT_EQ(q.values.at("hash"), "0");
    EXPECT_EQ(q.values.at("age"), "9");
    EXPECT_EQ(q.values.at("sister_apps"), "");
    EXPECT_EQ(q.raw.at("d").find(','), std::string::npos) << "the list's commas are encoded";
    EXPECT_EQ(q.raw.at("model"), platform::net::percentEncode(q.values.at("model"),
                                                              platform::net::isUnreservedUrlCharacter));
    // The model of the machine running the test may hold nothing that needs encoding, so a fixed
    // name with a comma covers that case.
    EXPECT_EQ(platform::net::percentEncode("Tab4,1", platform::net::isUnreservedUrlCharacter), "Tab4%2C1");
}

TEST_F(BannerFeed, TheAgeGoesOnlyOverHttpsOrToThisMachine)
{
    preferences->setIntForKey(9, S("PREFS_USER_AGE"), false);
    struct Case {
        std::string host;
        bool age;
    } cases[] = {{"https://feed.example.test", true}, {"http://127.0.0.1:9", true}, {"http://localhost:9", true},
                 {"http://127.0.0.2:9", false}, {"http://feed.example.test", false}};
    RecordingClient client;
    platform::net::setHttpClient(&client);
    // Keeps every manager alive past its turn in the loop, as init has started a fetch whose
    // answer may still be on its way.
    std::vector<std::unique_ptr<BannerSystemManager>> managers;
    for (const Case& c : cases) {
        managers.emplace_back(new BannerSystemManager());
        BannerSystemManager& m = *managers.back();
        m.bannerHost = c.host;
        m.hostsSet = true;
        m.init();
        const std::string url = m.feedUrl();
        // The pattern spans both keys, so it also fixes the place of the age: directly before
        // sister_apps.
        EXPECT_EQ(url.find("&age=9&sister_apps=") != std::string::npos, c.age) << url;
        // "&sister_apps=" is 13 characters long, so finding it at size minus 13 proves that the
        // key comes last and has an empty value.
        EXPECT_EQ(url.rfind("&sister_apps="), url.size() - 13) << url;
        EXPECT_EQ(url.rfind(c.host + "/feeder/csp?app=", 0), 0u) << url;
    }
    nextFrame();
    // The queue is shut down while the managers its answers belong to still exist. The client is a
    // local object and is unregistered before it goes out of scope.
    platform::net::answerQueue().shutdown();
    managers.clear();
    platform::net::setHttpClient(nullptr);
    // The https request went through the loaders with its caps.
    bool seen = false;
    for (const platform::net::HttpRequest& r : client.sent)
        if (r.url.rfind("https://feed.example.test/feeder/csp?", 0) == 0) {
            seen = true;
            EXPECT_NE(r.url.find("&age=9&"), std::string::npos);
            // The manager's timeout was left untouched here, so this is its default of 60 seconds.
            // The body cap two lines down is 1 MiB, 1048576 bytes.
            EXPECT_EQ(r.timeoutMs, 60000);
            EXPECT_EQ(r.connectTimeoutMs, 10000);
            EXPECT_EQ(r.maxBodyBytes, 1u << 20);
        }
    // On a machine without a network the manager may send nothing, and that must not fail the
    // test.
    EXPECT_TRUE(seen || !Device::connectedToNetwork());
}

TEST_F(BannerFeed, ANewConfigurationIsTakenWhenItsLastPictureHasCome)
{
    // The arguments of banner are id, weight and image id: banner 1 uses image 3 and banner 2 uses
    // image 5.
    feedReply(feed(banner(1, 1, 3) + banner(2, 1, 5) + "<hide-coppa-popup value=\"true\"/>", "h1"));
    launch();
    settle();
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"feed banners change banners=2 images=2"}));
    EXPECT_EQ(imageRequests(), (std::vector<std::string>{"3", "5"}));
    EXPECT_EQ(menu->count(), 2);
    EXPECT_EQ(manager->getLastHash(), "h1");
    EXPECT_TRUE(ServerParameters::current().hideCoppaPopupIsExplicit);
    EXPECT_TRUE(manager->getHideCoppaPopup());

    // 5 stays, 7 is new, 3 goes at the next launch.
    feedReply(feed(banner(2, 1, 5) + banner(3, 1, 7), "h2"));
    manager->fetchXml();
    settle();
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"feed banners change banners=2 images=2"}));
    // Only 7 is fetched in the second round. The images=2 in the line above counts the pictures
    // the configuration names, not those downloaded.
    EXPECT_EQ(imageRequests(), (std::vector<std::string>{"3", "5", "7"}));
    EXPECT_EQ(queryOf(feedRequests().back().target).values["hash"], "h1");
    // Picture 3 is no longer named by the configuration, yet its file stays for the rest of this
    // launch. Its id waits in the preferences for the next start.
    EXPECT_EQ(preferences->getStringForKey(S("PREFS_PENDING_REMOVING_IMAGES"))->asUtf8(), "3");
    EXPECT_TRUE(YNative::FileManager::pathExists(BaseBanner::getImagePath(3)));

    feedReply(feed("", "h2", "nochange"));
    launch();
    // Checked before settle: the removal belongs to starting up and does not wait for the server's
    // answer.
    EXPECT_FALSE(YNative::FileManager::pathExists(BaseBanner::getImagePath(3)));
    EXPECT_EQ(preferences->getStringForKey(S("PREFS_PENDING_REMOVING_IMAGES"))->asUtf8(), "");
    EXPECT_EQ(menu->count(), 2);
    EXPECT_TRUE(menu->hasBannersToShow());
    settle();
    // The cached configuration is reported at launch, the server's nochange once the round has
    // ended.
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"feed banners cached banners=2", "feed banners unchanged"}));
    EXPECT_EQ(queryOf(feedRequests().back().target).values["hash"], "h2");
}

TEST_F(BannerFeed, AFailedPictureEndsTheRoundAndTheNextAsksAgain)
{
    feedReply(feed(banner(1, 1, 1) + banner(2, 1, 2) + banner(3, 1, 3), "h1"));
    // The second of three pictures fails, so the round has one picture stored before the failure
    // and one not yet asked for.
    imageReplies["2"] = xml("oops", 500, "text/plain");
    launch();
    settle();
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"feed banners image 2 failed status=500"}));
    EXPECT_FALSE(manager->isFetching());
    EXPECT_EQ(menu->count(), 0);
    // Nothing of the unfinished round is kept as configuration: no banners, no cache file and no
    // hash, so the next request asks for everything again.
    EXPECT_EQ(cacheFile(), "");
    EXPECT_EQ(manager->getLastHash(), "");

    imageReplies.clear();
    manager->fetchXml();
    settle();
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"feed banners change banners=3 images=3"}));
    EXPECT_EQ(queryOf(feedRequests().back().target).values["hash"], "0");
    // Pictures are fetched one at a time. The first round asked for 1 and stopped at 2. The second
    // starts at 2, because picture 1 is already stored.
    EXPECT_EQ(imageRequests(), (std::vector<std::string>{"1", "2", "2", "3"}));
    EXPECT_EQ(menu->count(), 3);
    EXPECT_NE(cacheFile(), "");
}

TEST_F(BannerFeed, BadPicturesAreRefusedOrSkipped)
{
    feedReply(feed(banner(1, 1, 1) + banner(2, 1, 2), "h1"));
    // The type says PNG but the bytes do not. The download passes, the configuration is taken, and
    // only the check of the stored file makes banner 1 invalid.
    imageReplies["1"] = xml("<html>login</html>", 200, "image/png"); // no picture inside
    launch();
    settle();
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"feed banners change banners=2 images=2"}));
    EXPECT_FALSE(menu->bannerAt(0)->checkValid());
    EXPECT_TRUE(menu->bannerAt(1)->checkValid());
    // Two banners are listed but only one can be shown, which is not enough to change between.
    EXPECT_FALSE(menu->canChangeBanner());

    struct Case {
        Reply reply;
        std::string line;
    } cases[] = {
        {xml("<html/>", 200, "text/html"), "feed banners image 3 failed type=text/html"},
        {xml(std::string((4u << 20) + 10, 'x'), 200, "image/png"), "feed banners image 3 failed too-large"},
    };
    int hash = 2;
    for (const Case& c : cases) {
        imageReplies["3"] = c.reply;
        // Each case offers a new hash, h2 and then h3. After both failures the manager must still
        // report h1 and its two banners.
        feedReply(feed(banner(1, 1, 1) + banner(3, 1, 3), "h" + std::to_string(hash++)));
        manager->fetchXml();
        settle();
        EXPECT_EQ(takeLines(), (std::vector<std::string>{c.line}));
        EXPECT_EQ(manager->getLastHash(), "h1");
        EXPECT_EQ(menu->count(), 2);
    }
}

TEST_F(BannerFeed, HostileFeedsAreRefusedAndTheConfigurationStays)
{
    feedReply(feed(banner(1, 1, 1), "h1"));
    // Set before launch, which copies it into the manager. The slow answer below waits 2.5 seconds
    // and so overruns it.
    timeout = 1.0f;
    launch();
    settle();
    ASSERT_EQ(takeLines(), (std::vector<std::string>{"feed banners change banners=1 images=1"}));
    // The cache as the good round left it; every failure below has to leave it unchanged.
    const std::string kept = cacheFile();

    // Well-formed but nested 400 elements deep, which is refused with the same reason as broken
    // XML.
    std::string deep = "<config><response>change</response>";
    for (int i = 0; i < 400; ++i)
        deep += "<a>";
    for (int i = 0; i < 400; ++i)
        deep += "</a>";
    deep += "</config>";
    Reply slow = xml(feed("", "h9"));
    slow.delayMs = 2500;
    Reply redirect = xml("", 302);
    // The redirect leads to an address that is not http, and the round ends as a network failure.
    redirect.location = "ftp://127.0.0.1/feed.xml";
    struct Case {
        Reply reply;
        std::string reason;
    } cases[] = {
        {xml("this is <not xml"), "xml"},
        {xml(feed(banner(2, 1, 2), "h9").substr(0, 60)), "xml"},
        {xml("<html><body>Sign in to the Wi-Fi</body></html>", 200, "text/html"), "type=text/html"},
        {xml("missing", 404, "text/plain"), "status=404"},
        {xml("<error/>", 500), "status=500"},
        {slow, "timeout"},
        {xml(feed(std::string((1u << 20) + 10, ' '), "h9")), "too-large"},
        {redirect, "network"},
        {xml(deep), "xml"},
    };
    // All cases run on one manager without a restart, so each also proves that the failure before
    // it left the manager able to fetch again.
    for (const Case& c : cases) {
        feedReply(c.reply);
        manager->fetchXml();
        settle();
        EXPECT_EQ(takeLines(), (std::vector<std::string>{"feed banners failed " + c.reason})) << c.reply.body.substr(0, 40);
        EXPECT_EQ(cacheFile(), kept);
        EXPECT_EQ(manager->getLastHash(), "h1");
        EXPECT_EQ(menu->count(), 1);
        EXPECT_FALSE(manager->isFetching());
    }
}

TEST_F(BannerFeed, AnAnswerThatIsNoChangeChangesNothing)
{
    launch();
    settle();
    // Drops the line of the first round, so that the loop sees only its own.
    takeLines();
    // A plain nochange, an empty response and no response element at all are treated alike. The h5
    // they carry is not taken over.
    for (const std::string& body : {feed("", "h5", "nochange"), feed("", "h5", ""),
                                    std::string("<config><hash>h5</hash></config>")}) {
        feedReply(body);
        const size_t before = feedRequests().size();
        manager->fetchXml();
        settle();
        EXPECT_EQ(takeLines(), (std::vector<std::string>{"feed banners unchanged"}));
        EXPECT_EQ(feedRequests().size(), before + 1) << "a later fetch goes out";
        EXPECT_EQ(manager->getLastHash(), "h1") << "the empty feed of SetUp said change with h1";
    }
}

TEST_F(BannerFeed, AnOldCacheVersionIsClearedFirst)
{
    const std::string dir = BaseBanner::getStorageDir();
    const std::vector<std::string> names = {"banners_1", "storedConfig_x", "storedBanners_", "bannerimage_4",
                                            "config_v3_a", "banner_config.xml", "keep_me"};
    // Only the presence of these files is tested, so the same 40 bytes serve for all of them.
    for (const std::string& name : names) {
        YData* data = YData::dataWithBytes(feed(banner(1, 1, 4)).data(), 40);
        YNative::FileManager::write(data, S(dir + name), false);
    }
    // A stored version of 3 makes the start clear the old files, and afterwards the preference
    // reads 4.
    preferences->setIntForKey(3, S("PREFS_BANNERSYSTEM_VERSION"), false);
    launch("http://127.0.0.1:1");
    for (const std::string& name : names)
        EXPECT_EQ(YNative::FileManager::pathExists(dir + name), name == "keep_me") << name;
    EXPECT_EQ(preferences->getIntForKey(S("PREFS_BANNERSYSTEM_VERSION")), 4);
    // The old banner_config.xml was removed before it could be read, so the menu starts without
    // banners.
    EXPECT_EQ(menu->count(), 0);
}

TEST_F(BannerFeed, WithNoServerTheCacheStillServesAndNothingIsSent)
{
    // Marks the storage as current, since otherwise init would clear the files written below.
    preferences->setIntForKey(4, S("PREFS_BANNERSYSTEM_VERSION"), false);
    const std::string config = feed(banner(7, 1, 7), "h3");
    YNative::FileManager::write(YData::dataWithBytes(config.data(), static_cast<int>(config.size())),
                                S(BaseBanner::getStorageDir() + "banner_config.xml"), false);
    const std::string bytes = png;
    YNative::FileManager::write(YData::dataWithBytes(bytes.data(), static_cast<int>(bytes.size())),
                                S(BaseBanner::getImagePath(7)), false);
    // The managers are built by hand because launch would replace the empty host with the local
    // server. None of the three hosts can be fetched from.
    for (const char* host : {"", "ftp://127.0.0.1/", "not an address"}) {
        delete manager;
        manager = new BannerSystemManager();
        manager->bannerHost = host;
        manager->hostsSet = true;
        menu = CurtainBannerSystem::alloc()->initWithLocation(BANNER_LOCATION_MAIN_MENU);
        menu->autorelease();
        manager->addBannerSystem(menu);
        manager->init();
        // Neither the start nor this explicit call begins a round.
        manager->fetchXml();
        EXPECT_FALSE(manager->isFetching());
        EXPECT_EQ(menu->count(), 1);
        EXPECT_TRUE(menu->hasBannersToShow()) << "judged at start";
        EXPECT_EQ(manager->getBannerSystem(0, 0), menu);
        EXPECT_EQ(manager->getBannerSystem(0, 1), nullptr);
    }
    // One line for each of the three managers and no failure line: a fetch that cannot start is
    // not reported as failed.
    EXPECT_EQ(takeLines(), (std::vector<std::string>(3, "feed banners cached banners=1")));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(BannerFeed, PushSegmentationCarriesPersonalDataOnlyWhereItMay)
{
    preferences->setIntForKey(9, S("PREFS_USER_AGE"), false);
    RecordingClient client;
    platform::net::setHttpClient(&client);
    for (const char* host : {"http://127.0.0.1:9/", "http://127.0.0.2:9", "https://push.example.test"}) {
        BannerSystemManager m;
        m.pushHost = host;
        m.hostsSet = true;
        m.pushSegmentationData();
    }
    // The requests outlive the managers, which are destroyed at the end of each turn. They have to
    // finish before the list is read and the local client goes away.
    platform::net::waitForDetachedRequests(5000);
    platform::net::setHttpClient(nullptr);
    std::vector<std::string> urls;
    for (const platform::net::HttpRequest& r : client.sent)
        urls.push_back(r.url.substr(0, r.url.find('?')));
    // Detached requests may finish in any order, so the addresses are sorted before they are
    // compared.
    std::sort(urls.begin(), urls.end());
    EXPECT_EQ(urls, (std::vector<std::string>{"http://127.0.0.1:9/registration", "https://push.example.test/registration"}));
    for (const platform::net::HttpRequest& r : client.sent) {
        const Query q = queryOf(r.url);
        EXPECT_EQ(q.keys, (std::vector<std::string>{"application", "platform", "mac", "age", "have_bought", "version"}));
        EXPECT_EQ(q.values.at("age"), "9");
        EXPECT_FALSE(q.values.at("mac").empty());
    }
}

} // namespace
