// The cartoon episode feed: the built-in list, parsing and lookups, the request against a real
// server on this machine, hostile answers, the saved list across launches, thumbnails and the
// cleaning of files of episodes that left the list.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "framework/YString.h"
#include "graphics/element/Image.h"
#include "platform/host/Trace.h"
#include "platform/net/PercentEncoding.h"
#include "promo/EpisodeListManager.h"
#include "promo/PromoFixture.h"
#include "resources/ResourceMgr.h"
#include "support/LocalHttpServer.h"

using namespace promotest;
using testsupport::LocalHttpServer;
using testsupport::nextFrame;
using Reply = LocalHttpServer::Reply;

namespace {

// Builds one list item. The arguments go into the XML as they stand, so a caller has to write
// special characters as entities. The title fills the en element, while de stays empty and stands
// for a language without a translation.
std::string episode(const std::string& id, const std::string& number, const std::string& imageId,
                    const std::string& url, const std::string& title = "Title")
{
    return "<e id=\"" + id + "\" number=\"" + number + "\" image_id=\"" + imageId + "\" url=\"" + url +
           "\"><text><en>" + title + "</en><de></de></text></e>";
}

// Wraps items into a complete reply with root attributes, hash and list. rootAttrs is pasted whole
// into the root tag, so a test can drop update with an empty string or put an error attribute
// beside it.
std::string episodes(const std::string& items, const std::string& hash = "h1", const std::string& rootAttrs = "update=\"true\"")
{
    return "<episodes " + rootAttrs + "><hash value=\"" + hash + "\"/><list>" + items + "</list></episodes>";
}

// Reads one query parameter, decoded. A missing key gives <absent>, which keeps it apart from a
// key that was sent with an empty value.
std::string valueOf(const std::string& target, const std::string& key)
{
    // The marker is searched together with its leading ? or &, so that id does not match the end
    // of a longer key such as image_id. In a target ending in ?id=4 the match is at the question
    // mark and the value starts four characters later.
    const std::string marker = key + "=";
    size_t at = target.find("?" + marker);
    if (at == std::string::npos)
        at = target.find("&" + marker);
    if (at == std::string::npos)
        return "<absent>";
    const size_t start = at + 1 + marker.size();
    const size_t end = target.find('&', start);
    std::string decoded;
    platform::net::percentDecode(target.substr(start, end == std::string::npos ? std::string::npos : end - start),
                                 decoded);
    return decoded;
}

// Steps from separator to separator, so ?app=a&hash=b gives app and then hash, in the order sent.
// Each parameter needs its equals sign: a bare key would be joined with the text up to the next
// one.
std::vector<std::string> keysOf(const std::string& target)
{
    std::vector<std::string> keys;
    size_t start = target.find('?');
    while (start != std::string::npos) {
        const size_t eq = target.find('=', start + 1);
        keys.push_back(target.substr(start + 1, eq - start - 1));
        start = target.find('&', eq);
    }
    return keys;
}

// Turns the list into strings such as 5:EP#3_WD_b, so that one comparison checks numbers, ids and
// order together.
std::vector<std::string> numbersAndIds(EpisodeListManager& m)
{
    std::vector<std::string> out;
    for (Episode* e : m.episodes())
        out.push_back(std::to_string(e->getNumber()) + ":" + e->idText());
    return out;
}

// Runs one manager at a time against a local server. feedReply sets what the feed answers, launch
// starts a manager, fetch carries a request to its end, and takeLines and savedList show what came
// of it. Saved files outlive a manager within a test, which is how a second launch sees the list
// of the first.
class EpisodeFeed : public PromoTest {
protected:
    void SetUp() override
    {
        PromoTest::SetUp();
        // The thumbnail queue is reached through static calls and so outlasts a fixture. It is
        // reset here and again in TearDown to keep the downloads of one test out of the next.
        EpisodeThumbnails::reset();
        platform::trace::setEnabled(true);
        // The sink and takeLines share lines under linesMutex, so a line traced on another thread
        // cannot collide with the test reading them.
        platform::trace::setSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(linesMutex);
            lines.push_back(line);
        });
        png = pngBytes(84, 64, dir.file("scratch.png"));
        // Answers by the id in the query. An id with an entry in imageReplies gets that reply, and
        // any other gets the good 84 by 64 picture, so a test lists just its exceptions and does
        // so before it fetches.
        server.on("/feeder/images-binary", [this](const LocalHttpServer::Request& request) {
            const std::string id = valueOf(request.target, "id");
            auto special = imageReplies.find(id);
            if (special != imageReplies.end())
                return special->second;
            Reply reply;
            reply.body = png;
            reply.contentType = "image/png";
            return reply;
        });
    }
    void TearDown() override
    {
        // The manager goes first, while the sink and the base fixture still stand. The sink
        // captures this fixture, so it must be taken out before the fixture is destroyed.
        delete manager;
        manager = nullptr;
        platform::trace::setSink(nullptr);
        platform::trace::setEnabled(false);
        PromoTest::TearDown();
        EpisodeThumbnails::reset();
    }

    void feedReply(const std::string& body, int status = 200, const std::string& type = "text/xml")
    {
        // A later call replaces the reply set before for the same address, which lets a test
        // change the feed between two fetches.
        Reply reply;
        reply.status = status;
        reply.body = body;
        reply.contentType = type;
        server.on("/feeder/episodes", reply);
    }
    void feedReply(const Reply& reply) { server.on("/feeder/episodes", reply); }

    EpisodeListManager& launch(const std::string& host = "<server>")
    {
        // Stands for a restart of the application: the old manager is destroyed and the new one
        // has just the files in storage to start from. A reference returned by an earlier launch
        // is dangling after this line.
        delete manager;
        manager = new EpisodeListManager();
        // An empty host is a case of its own, a launch without a server, so the default needs a
        // different mark. <server> is swapped for the address of the local server, which is known
        // at run time.
        manager->episodesHost = host == "<server>" ? server.url("/") : host;
        manager->hostSet = true;
        // The timeout is copied here, so a test that changes it has to launch again before the new
        // value counts.
        manager->timeoutSeconds = timeout;
        manager->init();
        return *manager;
    }
    // Frames go by until the fetch and the thumbnail downloads are over.
    void settle()
    {
        // Stops as soon as the list request, the thumbnail queue and the undelivered answers are
        // all done, or after 100 frames. Reaching the limit is no failure here; it shows in the
        // checks that follow. All three conditions are needed, because an accepted list starts
        // thumbnail downloads after its own fetch has ended.
        for (int i = 0; i < 100 && (manager->isFetching() || EpisodeThumbnails::queue()->busy ||
                                    platform::net::answerQueue().pending());
             ++i) {
            nextFrame();
        }
    }
    void fetch()
    {
        manager->startFetching();
        settle();
    }
    std::vector<std::string> takeLines()
    {
        std::lock_guard<std::mutex> lock(linesMutex);
        std::vector<std::string> out;
        // Searching backwards from position 0 tests for a prefix. Lines of other parts are
        // dropped, and since the whole store is cleared, each call returns what was traced since
        // the one before.
        for (const std::string& line : lines)
            if (line.rfind("feed episodes", 0) == 0)
                out.push_back(line);
        lines.clear();
        return out;
    }
    std::vector<LocalHttpServer::Request> requestsTo(const std::string& path)
    {
        // Compares the bare path, so the query does not matter here; tests read the parameters
        // from target.
        std::vector<LocalHttpServer::Request> out;
        for (const LocalHttpServer::Request& r : server.requests())
            if (r.path == path)
                out.push_back(r);
        return out;
    }
    // File names are appended directly to this directory, which relies on it ending with a
    // separator.
    std::string storage() { return EpisodeListManager::getEpisodeListStorageDir(); }
    std::string savedList() { return testsupport::readFile(storage() + "episodeListManager.xml"); }

    LocalHttpServer server;
    std::map<std::string, Reply> imageReplies;
    std::string png;
    EpisodeListManager* manager = nullptr;
    // In seconds, and read by launch.
    float timeout = 60.0f;
    std::mutex linesMutex;
    std::vector<std::string> lines;
};

TEST_F(EpisodeFeed, AFirstLaunchWithoutServerHasTheBuiltInEpisodeAndAsksNothing)
{
    // The empty host leaves the feed without a server, so startFetching must neither send a
    // request nor trace a second line.
    EpisodeListManager& m = launch("");
    m.startFetching();
    settle();
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"feed episodes builtin episodes=1"}));
    EXPECT_TRUE(server.requests().empty());
    ASSERT_EQ(m.episodes().size(), 1u);
    Episode* e = m.episodes()[0];
    EXPECT_EQ(e->idText(), "EP#1_WD_Andr");
    EXPECT_EQ(e->getNumber(), 1);
    // An image id of -1 means there is no thumbnail to wait for, which is why the episode counts
    // as downloaded although nothing was fetched.
    EXPECT_EQ(e->getImageID(), -1);
    EXPECT_TRUE(e->isDownloaded());
    EXPECT_TRUE(e->isAvailable());
    EXPECT_EQ(e->urlText(), "film:334");
    EXPECT_EQ(m.getEpisodeForPack(0), e);
    EXPECT_EQ(m.getEpisode(1), e);
    // This is the hash while no list has been accepted, and it is also what the first request
    // sends to the server.
    EXPECT_EQ(m.getHash(), "-1");
    EXPECT_EQ(e->getLocalizedString()->asUtf8(), "");
}

TEST_F(EpisodeFeed, ListsAreParsedIntoNumbersAndPacks)
{
    EpisodeListManager& m = launch("");
    // Two kinds of replacement meet here. Two items with number 4 leave one entry, the later, at
    // its own place in the order. Two ids that begin with EP#3_WD but have numbers 3 and 5 both
    // stay in the list, and pack 2 answers with the later of them.
    XMLNode* root = parse(episodes(
        episode("EP#3_WD_a", "3", "", "http://v.test/3a") +      // pack 2, replaced below by prefix
        episode("EP#4_WD_a", "4", "", "http://v.test/4a") +      // number 4, replaced by the later 4
        episode("EP#3_WD_b", "5", "", "http://v.test/3b") +      // pack 2 gets this one
        episode("EP#9_WD", "9", "", "http://v.test/9") +         // pack 10
        episode("EP#4_WD_b", "4", "", "http://v.test/4b") +      // the later 4, last in order
        "<e id=\"nourl\" number=\"6\" image_id=\"\"><text/></e>" // no url: skipped
        "<e id=\"nochild\" number=\"7\" image_id=\"\" url=\"\"/>" // no child: skipped
        "<e number=\"8\" image_id=\"\" url=\"\"><text/></e>" +    // no id: skipped
        episode("junk", "x1", "y", "")                             // numbers that are no numbers
        ));
    ASSERT_TRUE(m.parseEpisodeList(root));
    // Three of the nine items are skipped and the first number 4 is replaced, which leaves five.
    // The number x1 cannot be read and becomes 0.
    EXPECT_EQ(numbersAndIds(m),
              (std::vector<std::string>{"3:EP#3_WD_a", "5:EP#3_WD_b", "9:EP#9_WD", "4:EP#4_WD_b", "0:junk"}));
    EXPECT_EQ(m.getEpisodeForPack(2)->idText(), "EP#3_WD_b");
    EXPECT_EQ(m.getEpisodeForPack(3)->idText(), "EP#4_WD_b");
    EXPECT_EQ(m.getEpisodeForPack(10)->idText(), "EP#9_WD");
    for (int pack : {8, 9, 11, -1, 12})
        EXPECT_EQ(m.getEpisodeForPack(pack), nullptr) << pack;
    // The built-in episode matched pack 0 before the parse. A parsed list takes its place
    // entirely, and nothing here has an id for that pack.
    EXPECT_EQ(m.getEpisodeForPack(0), nullptr);
    // The unreadable number is stored as 0, so the episode is found under 0, and its image id y
    // becomes 0 in the same way.
    Episode* junk = m.getEpisode(0);
    ASSERT_NE(junk, nullptr);
    EXPECT_EQ(junk->getImageID(), 0);
    EXPECT_FALSE(junk->isAvailable());
    EXPECT_EQ(m.getHash(), "h1");
    EXPECT_EQ(m.getEpisode(4)->titleFor("en"), "Title");
    EXPECT_EQ(m.getEpisode(4)->titleFor("de"), "") << "an empty element gives no title";

    // Buttons only for numbers the screen can give ids to.
    struct Shown {
        int number;
        bool shown;
    } shown[] = {{-1, false}, {0, true}, {1, true}, {100, false}, {8999, true}, {9000, false}};
    // The cases sit on the edges: -1 and 9000 lie just outside, 0 and 8999 just inside, and 100 is
    // refused although numbers on both sides of it are shown.
    for (const Shown& c : shown) {
        Episode* e = Episode::createWithNode(
            parse(episode("n", std::to_string(c.number), "", "http://v.test/")), "");
        EXPECT_EQ(e->hasShownNumber(), c.shown) << c.number;
    }
}

TEST_F(EpisodeFeed, AHostileIdNeverReachesAFileNameOrAddress)
{
    EpisodeListManager& m = launch("");
    // The entities are decoded by the parser, so the id really holds a quote, angle brackets and a
    // path that climbs a directory.
    ASSERT_TRUE(m.parseEpisodeList(parse(episodes(
        episode("EP#1_WD&quot;&lt;script&gt;/../x", "2", "17", "http://v.test/a?b=&quot;c")))));
    Episode* e = m.getEpisode(2);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->idText(), "EP#1_WD\"<script>/../x");
    EXPECT_EQ(m.getEpisodeForPack(0), e) << "compared as a prefix";
    // The thumbnail's name is built from the numeric image id, so no text of the episode id gets
    // into it.
    EXPECT_EQ(e->getImageName()->asUtf8(), "episodeimage_17");
    const std::string film = e->getFilmName();
    EXPECT_EQ(film.rfind("episodefilm_", 0), 0u);
    // The name has a fixed length whatever the address is: 12 characters of prefix, 32 in the
    // middle and 4 at the end, 48 together.
    EXPECT_EQ(film.size(), std::string("episodefilm_").size() + 32 + 4);
    // The permitted set has no slash, quote or angle bracket, so nothing in the address can lead
    // out of the storage directory.
    EXPECT_EQ(film.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_."), std::string::npos) << film;
    // A bundle film is not downloaded and therefore has no file name in the storage.
    EXPECT_EQ(Episode::createWithNode(parse(episode("x", "1", "", "film:334")), "")->getFilmName(), "");
}

// The bundle's two films under names of their own.
class FilmPaths : public ResourceMgr {
public:
    Y_OBJECT_ALLOC(FilmPaths)
    YString* getResPath(int id) override
    {
        // Other ids give null, so film:12 and film:3340 in the table below name no film of this
        // bundle.
        return id == 333 ? S("intro.mp4") : id == 334 ? S("outro.mp4") : nullptr;
    }
};

TEST_F(EpisodeFeed, FilmAddressesAreBundleFilmsOrWebFilmsAndNothingElse)
{
    services.setResourceMgr(FilmPaths::alloc());
    // The place of a web film depends on the episode's own film name, so the table holds the mark
    // <cache> and the loop works out the real path.
    struct Case {
        std::string url;
        EpisodeFilm::Kind kind;
        std::string path; // "<cache>" for the download's place
    } cases[] = {
        {"film:334", EpisodeFilm::BUNDLE, "outro.mp4"},
        {"film:333", EpisodeFilm::BUNDLE, "intro.mp4"},
        {"http://v.test/a.mp4", EpisodeFilm::WEB, "<cache>"},
        {"HTTPS://v.test/a.mp4?x=1", EpisodeFilm::WEB, "<cache>"},
        {"film:12", EpisodeFilm::REFUSED, ""},
        {"film:../x", EpisodeFilm::REFUSED, ""},
        {"film:3340", EpisodeFilm::REFUSED, ""},
        {"javascript:alert(1)", EpisodeFilm::REFUSED, ""},
        {"file:///etc/passwd", EpisodeFilm::REFUSED, ""},
        {"ftp://v.test/a.mp4", EpisodeFilm::REFUSED, ""},
        {"http://", EpisodeFilm::REFUSED, ""},
        {"http://v.test/a b", EpisodeFilm::REFUSED, ""},
    };
    for (const Case& c : cases) {
        XMLNode* node = parse("<e id=\"x\" number=\"1\" image_id=\"\" url=\"\"><t/></e>");
        // The address is set after parsing, so the table can hold it as plain text without any XML
        // escaping.
        node->setAttribute(S("url"), S(c.url));
        Episode* e = Episode::createWithNode(node, "");
        ASSERT_NE(e, nullptr);
        const EpisodeFilm film = e->filmSource();
        EXPECT_EQ(film.kind, c.kind) << c.url;
        EXPECT_EQ(film.path, c.path == "<cache>" ? storage() + e->getFilmName() : c.path) << c.url;
        // play is tried just for the kinds that must not open a link. BUNDLE is among them: its
        // source is valid, yet play still returns false.
        if (c.kind != EpisodeFilm::WEB) {
            EXPECT_FALSE(e->play()) << "only web addresses reach the link opener: " << c.url;
        }
    }
    // Without the bundle's resources the bundle films are refused too.
    services.setResourceMgr(nullptr);
    EXPECT_EQ(Episode::createWithNode(parse(episode("x", "1", "", "film:334")), "")->filmSource().kind,
              EpisodeFilm::REFUSED);
}

TEST_F(EpisodeFeed, TheThumbnailSizeFollowsTheResolution)
{
    // The index is the resolution. Resolutions 2 and 3 share one size, and 0 and 6 lie outside the
    // known range and give 0 by 0.
    const int expected[][2] = {{0, 0}, {84, 64}, {168, 128}, {168, 128}, {258, 196}, {336, 256}, {0, 0}};
    for (int resolution = 0; resolution <= 6; ++resolution) {
        // Starting at -1 shows that the function writes both values even for an unknown
        // resolution, where the result is 0.
        int w = -1, h = -1;
        EpisodeListManager::thumbnailSize(resolution, w, h);
        EXPECT_EQ(w, expected[resolution][0]) << resolution;
        EXPECT_EQ(h, expected[resolution][1]) << resolution;
    }
}

TEST_F(EpisodeFeed, RequestsSendTheListHashEncodedAndAnAcceptedListIsKept)
{
    // In the XML the hash is escaped, and parsed it reads a&b c. Sent back without encoding, its
    // ampersand would end the parameter and valueOf would read just a.
    feedReply(episodes(episode("EP#1_WD", "1", "", "http://v.test/1"), "a&amp;b c"));
    EpisodeListManager& m = launch();
    fetch();
    feedReply(episodes(episode("EP#1_WD", "1", "", "http://v.test/1") + episode("EP#2_WD", "2", "", ""), "h2"));
    fetch();
    const std::vector<LocalHttpServer::Request> sent = requestsTo("/feeder/episodes");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(keysOf(sent[0].target),
              (std::vector<std::string>{"app", "version", "platform", "ep_width", "ep_height", "ad_width", "ad_height",
                                        "hash", "protocol_version"}));
    // No list has been accepted before the first request, so the starting value goes out. The
    // second request carries the hash of the first reply.
    EXPECT_EQ(valueOf(sent[0].target, "hash"), "-1");
    EXPECT_EQ(valueOf(sent[0].target, "app"), "vrl_wd_hd");
    EXPECT_EQ(valueOf(sent[0].target, "protocol_version"), "2");
    EXPECT_EQ(valueOf(sent[1].target, "hash"), "a&b c") << sent[1].target;
    // valueOf decodes, so it would not notice a raw space. The undecoded target is checked for
    // that.
    EXPECT_EQ(sent[1].target.find(' '), std::string::npos);
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"feed episodes builtin episodes=1", "feed episodes change episodes=1",
                                                     "feed episodes change episodes=2"}));
    EXPECT_EQ(m.getHash(), "h2");
    EXPECT_NE(savedList().find("EP#2_WD"), std::string::npos);
    EXPECT_TRUE(preferences->isEpisodesWasLoaded());
    EXPECT_EQ(preferences->getCountOfCartoons(), 1) << "counted at the first accepted list only";

    // The next launch starts from the saved list.
    EpisodeListManager& next = launch();
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"feed episodes cached episodes=2"}));
    EXPECT_EQ(next.getHash(), "h2");
    EXPECT_EQ(next.episodes().size(), 2u);
}

TEST_F(EpisodeFeed, RejectedRepliesChangeNothing)
{
    feedReply(episodes(episode("EP#1_WD", "1", "3", "http://v.test/1"), "good"));
    launch();
    fetch();
    // The cases below all compare with this state, so the test ends here if the good list was not
    // accepted.
    ASSERT_EQ(manager->getHash(), "good");
    const std::string kept = savedList();
    takeLines();

    // The reply takes 1.5 seconds and the managers below wait 0.5, so the timeout comes first.
    Reply slow;
    slow.body = episodes(episode("EP#5_WD", "5", "", ""), "slow");
    slow.delayMs = 1500;
    Reply huge;
    // The padding alone is 1048586 characters, ten more than 1 MiB, and the XML around it is well
    // formed. Size is thus the one reason to refuse it.
    huge.body = episodes(episode("EP#5_WD", "5", "", "") + "<pad>" + std::string((1u << 20) + 10, 'x') + "</pad>");
    struct Case {
        std::string name;
        Reply reply;
        std::string line;
    };
    auto reply = [](const std::string& body, int status = 200, const std::string& type = "text/xml") {
        Reply r;
        r.status = status;
        r.body = body;
        r.contentType = type;
        return r;
    };
    // Number 5 is absent from the good list, so a reply accepted by mistake would show in the
    // episodes as well as in the hash.
    const std::string other = episode("EP#5_WD", "5", "", "");
    const std::vector<Case> cases = {
        {"no update", reply(episodes(other, "x", "")), "feed episodes ignored no-update"},
        {"update false", reply(episodes(other, "x", "update=\"false\"")), "feed episodes ignored no-update"},
        {"error", reply(episodes(other, "x", "update=\"true\" error=\"1\"")), "feed episodes ignored error"},
        {"404", reply(episodes(other, "x"), 404), "feed episodes ignored status=404"},
        {"500", reply("oops", 500), "feed episodes ignored status=500"},
        {"portal", reply("<html><body>Sign in</body></html>", 200, "text/html"), "feed episodes ignored type=text/html"},
        {"junk", reply("\x01\x02 not xml <<<"), "feed episodes ignored xml"},
        {"truncated", reply(episodes(other).substr(0, 40)), "feed episodes ignored xml"},
        {"too large", huge, "feed episodes ignored too-large"},
        {"slow", slow, "feed episodes ignored timeout"},
    };
    timeout = 0.5f;
    for (const Case& c : cases) {
        // Each case starts with a fresh manager that loads the saved list and takes the shorter
        // timeout. The line about the cached list is dropped, so that the comparison below sees
        // the one line of the refusal.
        launch();
        takeLines();
        feedReply(c.reply);
        fetch();
        EXPECT_EQ(takeLines(), (std::vector<std::string>{c.line})) << c.name;
        EXPECT_EQ(manager->getHash(), "good") << c.name;
        EXPECT_EQ(numbersAndIds(*manager), (std::vector<std::string>{"1:EP#1_WD"})) << c.name;
        EXPECT_EQ(savedList(), kept) << c.name;
        EXPECT_FALSE(manager->isFetching()) << c.name;
    }
    EXPECT_TRUE(testsupport::readFile(storage() + "episodeimage_3").size() > 0) << "files stay";
}

TEST_F(EpisodeFeed, AReplyForAnotherAddressIsIgnored)
{
    feedReply(episodes(episode("EP#5_WD", "5", "", ""), "late"));
    EpisodeListManager& m = launch();
    m.startFetching();
    ASSERT_TRUE(m.isFetching());
    // Hands over a list as if a loader had finished, but under a foreign address, while the
    // manager's own request is still under way. The address has to match before the content
    // counts.
    m.xmlLoaderFinished(parse(episodes(episode("EP#5_WD", "5", "", ""), "x")), S("http://elsewhere.test/feeder/episodes"),
                        true);
    settle();
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"feed episodes builtin episodes=1", "feed episodes ignored address"}));
    // Neither x from the foreign answer nor late from the server's reply becomes the hash.
    EXPECT_EQ(m.getHash(), "-1");
    EXPECT_FALSE(m.isFetching()) << "a new fetch may start";
}

TEST_F(EpisodeFeed, AHashWithoutListBringsTheSavedListBack)
{
    feedReply(episodes(episode("EP#1_WD", "1", "", "http://v.test/1") + episode("EP#2_WD", "2", "", ""), "saved"));
    launch();
    fetch();
    takeLines();
    // A missing list element and an empty one have to act alike. In both, update is true and the
    // hash is new, but there are no episodes to go with it.
    for (const std::string& body : {std::string("<episodes update=\"true\"><hash value=\"new\"/></episodes>"),
                                    std::string("<episodes update=\"true\"><hash value=\"new\"/><list/></episodes>")}) {
        feedReply(body);
        fetch();
        EXPECT_EQ(takeLines(), (std::vector<std::string>{"feed episodes restored episodes=2"})) << body;
        // The hash goes back together with the episodes. Were new kept, the next request would
        // claim a list that the manager does not have.
        EXPECT_EQ(manager->getHash(), "saved");
        EXPECT_EQ(manager->episodes().size(), 2u);
    }
}

TEST_F(EpisodeFeed, ThumbnailsLandOnceAndBadOnesAreRefused)
{
    // Ids 5 to 10 each fail for a different reason: type, content, dimensions, a file cut in half,
    // size and status.
    imageReplies["5"].body = "<html>portal</html>";
    imageReplies["5"].contentType = "text/html";
    imageReplies["6"].body = "not a picture at all";
    imageReplies["6"].contentType = "image/png";
    // This is a complete PNG, 600 by 20, and it is still refused as an image, so being readable is
    // not enough.
    imageReplies["7"].body = pngBytes(600, 20, dir.file("wide.png"));
    imageReplies["7"].contentType = "image/png";
    imageReplies["8"].body = png.substr(0, png.size() / 2);
    // This type passes the type check, so the refusal of the half picture comes from its content.
    imageReplies["8"].contentType = "application/octet-stream";
    imageReplies["9"].body = std::string((1u << 20) + 1, 'x');
    imageReplies["9"].contentType = "image/png";
    // The body is a good picture, so the status alone decides.
    imageReplies["10"].status = 404;
    imageReplies["10"].body = png;
    std::string items = episode("e4", "4", "4", "http://v.test/4") + episode("e0", "1", "", "http://v.test/0");
    for (int id = 5; id <= 10; ++id)
        items += episode("e" + std::to_string(id), std::to_string(id), std::to_string(id), "http://v.test/");
    feedReply(episodes(items));
    EpisodeListManager& m = launch();
    fetch();
    // The downloads report one after another in the order of the list. Episode e0 has no image id
    // and leaves no line, although it is one of the eight episodes.
    EXPECT_EQ(takeLines(),
              (std::vector<std::string>{"feed episodes builtin episodes=1", "feed episodes change episodes=8",
                                        "feed episodes thumbnail 4 ok", "feed episodes thumbnail 5 failed type=text/html",
                                        "feed episodes thumbnail 6 failed image", "feed episodes thumbnail 7 failed image",
                                        "feed episodes thumbnail 8 failed image",
                                        "feed episodes thumbnail 9 failed too-large",
                                        "feed episodes thumbnail 10 failed status=404"}));
    EXPECT_TRUE(m.getEpisode(4)->isDownloaded());
    EXPECT_TRUE(m.getEpisode(1)->isDownloaded()) << "no thumbnail counts as downloaded";
    for (int id = 5; id <= 10; ++id) {
        EXPECT_FALSE(m.getEpisode(id)->isDownloaded()) << id;
        // A refused download must leave no file behind, because an existing file would count as a
        // finished thumbnail and would not be asked for again.
        EXPECT_FALSE(YNative::FileManager::pathExists(storage() + "episodeimage_" + std::to_string(id))) << id;
    }
    EXPECT_EQ(testsupport::readFile(storage() + "episodeimage_4"), png);

    // The next parse asks only for what is missing.
    const size_t before = requestsTo("/feeder/images-binary").size();
    imageReplies.clear();
    fetch();
    const std::vector<LocalHttpServer::Request> thumbnails = requestsTo("/feeder/images-binary");
    // Six thumbnails are missing, those of ids 5 to 10. The file of id 4 is there, so it is not
    // requested a second time.
    ASSERT_EQ(thumbnails.size(), before + 6);
    for (size_t i = before; i < thumbnails.size(); ++i)
        EXPECT_NE(valueOf(thumbnails[i].target, "id"), "4");
}

TEST_F(EpisodeFeed, ThumbnailImagesComeOnlyFromGoodPictures)
{
    imageReplies["5"].body = "not a picture at all";
    imageReplies["5"].contentType = "image/png";
    feedReply(episodes(episode("a", "4", "4", "http://v.test/4") + episode("b", "1", "", "http://v.test/1") +
                       episode("c", "5", "5", "http://v.test/5") + episode("d", "6", "6", "http://v.test/6")));
    EpisodeListManager& m = launch();
    fetch();
    Image* image = m.getEpisode(4)->getImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 84);
    EXPECT_EQ(image->height, 64);
    EXPECT_EQ(m.getEpisode(1)->getImage(), nullptr) << "no thumbnail";
    EXPECT_EQ(m.getEpisode(5)->getImage(), nullptr) << "refused download";

    // A cached file damaged after its download is no picture.
    testsupport::writeFile(storage() + "episodeimage_6", png.substr(0, 20));
    EXPECT_EQ(m.getEpisode(6)->getImage(), nullptr);
    testsupport::writeFile(storage() + "episodeimage_6", "");
    EXPECT_EQ(m.getEpisode(6)->getImage(), nullptr);
}

TEST_F(EpisodeFeed, AnAcceptedListDeletesTheFilesOfEpisodesItDropped)
{
    feedReply(episodes(episode("a", "1", "11", "http://v.test/1") + episode("b", "2", "12", "http://v.test/2")));
    EpisodeListManager& m = launch();
    fetch();
    // The names are taken now, because episode 2 can no longer be looked up once the second list
    // has replaced this one.
    const std::string film1 = m.getEpisode(1)->getFilmName();
    const std::string film2 = m.getEpisode(2)->getFilmName();
    // Fetching the list brings thumbnails but no films, so the test puts the film files in place
    // itself.
    ASSERT_TRUE(testsupport::writeFile(storage() + film1, "film one"));
    ASSERT_TRUE(testsupport::writeFile(storage() + film2, "film two"));
    // The banner has the same number as the dropped thumbnail, so the prefix of the name is all
    // that tells them apart.
    ASSERT_TRUE(testsupport::writeFile(storage() + "bannerimage_12", "a banner"));
    ASSERT_TRUE(YNative::FileManager::pathExists(storage() + "episodeimage_12"));

    feedReply(episodes(episode("a", "1", "11", "http://v.test/1"), "h2"));
    fetch();
    EXPECT_TRUE(YNative::FileManager::pathExists(storage() + "episodeimage_11"));
    EXPECT_TRUE(YNative::FileManager::pathExists(storage() + film1));
    EXPECT_FALSE(YNative::FileManager::pathExists(storage() + "episodeimage_12"));
    EXPECT_FALSE(YNative::FileManager::pathExists(storage() + film2));
    EXPECT_TRUE(YNative::FileManager::pathExists(storage() + "bannerimage_12")) << "only the feed's own files";
}

TEST_F(EpisodeFeed, UnwatchedEpisodesAreThoseWithAFilmNotYetSeen)
{
    // The check is a static call and cannot see the fixture's manager, so the list goes into the
    // shared one.
    EpisodeListManager& m = *EpisodeListManager::sharedELM();
    ASSERT_TRUE(m.parseEpisodeList(parse(episodes(episode("a", "1", "", "http://v.test/1") +
                                                  episode("hidden", "100", "", "http://v.test/h") +
                                                  episode("nourl", "3", "", "")))));
    EXPECT_TRUE(EpisodeListManager::isThereUnwatchedEpisode());
    // The key counts from 0, so episode number 1 has the suffix 0. Once it is marked, the answer
    // turns false although two episodes remain: number 100 gets no button, and number 3 has no
    // film address.
    preferences->setBooleanForKey(true, S("PREFS_EPISODE_WATCHED_0"), false);
    EXPECT_FALSE(EpisodeListManager::isThereUnwatchedEpisode());
}

} // namespace
