// The HTTP and XML loaders against a real server on this machine: answers and their status, the
// cache of good answers, redirects, cancelling by release, the XML documents and the batch queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "platform/net/AnswerQueue.h"
#include "platform/storage/Paths.h"
#include "progress/BatchLoader.h"
#include "progress/HttpClient.h"
#include "progress/Loader.h"
#include "progress/LoaderEx.h"
#include "progress/XMLDomLoader.h"
#include "resources/XMLDomLoaderDelegate.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

using testsupport::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

namespace {

// Short form for building the loaders' text arguments from standard strings; the tests below never
// release the result themselves.
YString* S(const std::string& text)
{
    return YString::createFromStdString(text);
}

// A null pointer becomes the text "<null>", so a test can tell no body at all from an empty one,
// which gives "". The length comes from the data and not from a terminator, so a zero byte inside
// a body does not cut it short.
std::string textOf(YData* data)
{
    return data ? std::string(reinterpret_cast<const char*>(data->bytes), static_cast<size_t>(data->length)) : "<null>";
}

using testsupport::answer;

using testsupport::nextFrame;

// One call of a loader's callback, copied into plain strings so that a test can compare it later
// without depending on how long the data and address objects live.
struct Heard {
    std::string body; // "<null>" for no data
    std::string url;
    bool ok;
};

// Appends on every call, so the size of the list also shows whether a loader answered twice or not
// at all.
class RecordingDelegate : public LoaderDelegate {
public:
    void loaderFinished(YData* data, YString* url, bool ok) override
    {
        heard.push_back({textOf(data), url ? url->asUtf8() : "", ok});
    }
    std::vector<Heard> heard;
};

class LoaderTest : public ::testing::Test {
protected:
    // The profile directory is set before a test makes its loaders, because the cache path is
    // derived from the storage paths when it is asked for.
    void SetUp() override { platform::storage::setProfileDir(dir.path()); }
    void TearDown() override
    {
        // The queue is shut down here and not left to the destructors: the delegate and the server
        // are still alive at this point, so nothing can be handed to a destroyed member.
        platform::net::answerQueue().shutdown();
        platform::storage::setProfileDir("");
    }

    // The delegate is set as a plain pointer, so whatever is passed in must live until the frame
    // that delivers the answer.
    Loader* asyncLoader(LoaderDelegate* to)
    {
        Loader* loader = Loader::create();
        loader->isAsync = true;
        loader->delegate = to;
        return loader;
    }

    testsupport::TempDir dir;
    LocalHttpServer server;
    RecordingDelegate delegate;
};

TEST_F(LoaderTest, OnlyStatus200IsOkAndOtherBodiesStillArrive)
{
    server.on("/missing", answer(404, "not here"));
    server.on("/doc", answer(200, "<a/>"));
    struct Case {
        const char* path;
        bool async;
        const char* body;
        bool ok;
    } cases[] = {
        {"/missing", true, "not here", false},
        {"/missing", false, "not here", false}, // the synchronous path reads the status too
        {"/doc", true, "<a/>", true},
        {"/doc", false, "<a/>", true},
    };
    for (const Case& c : cases) {
        // A new recorder for each case keeps the count of one answer exact. It goes out of scope
        // at the end of the round, which is why the asynchronous cases run their frame before
        // that.
        RecordingDelegate heard;
        Loader* loader = asyncLoader(&heard);
        loader->isAsync = c.async;
        loader->loadUrl(S(server.url(c.path)));
        // The asynchronous cases must have heard nothing when loadUrl returns and get their answer
        // from nextFrame. The synchronous ones skip this block, so their answer has to be there
        // already.
        if (c.async) {
            EXPECT_TRUE(heard.heard.empty()) << c.path << ": an asynchronous answer came inside the call";
            nextFrame();
        }
        ASSERT_EQ(1u, heard.heard.size()) << c.path;
        EXPECT_EQ(c.body, heard.heard[0].body) << c.path;
        EXPECT_EQ(server.url(c.path), heard.heard[0].url) << c.path;
        EXPECT_EQ(c.ok, heard.heard[0].ok) << c.path;
    }
}

// For "/moved" the body heard is "last" from the target and not the "first" sent along with the
// 302. A redirect to a file or ftp address is not followed, and the failure comes without data:
// even the redirect's own body "first" is not passed on.
TEST_F(LoaderTest, RedirectsEndInTheLastBodyOrInAFailure)
{
    server.on("/final", answer(200, "last"));
    Reply toFinal = answer(302, "first");
    toFinal.location = server.url("/final");
    server.on("/moved", toFinal);
    Reply toFile = answer(302, "first");
    toFile.location = "file:///etc/passwd";
    server.on("/to-file", toFile);
    Reply toFtp = answer(302, "first");
    toFtp.location = "ftp://127.0.0.1/";
    server.on("/to-ftp", toFtp);

    struct Case {
        const char* path;
        const char* body;
        bool ok;
    } cases[] = {{"/moved", "last", true}, {"/to-file", "<null>", false}, {"/to-ftp", "<null>", false}};
    for (const Case& c : cases) {
        RecordingDelegate heard;
        asyncLoader(&heard)->loadUrl(S(server.url(c.path)));
        nextFrame();
        ASSERT_EQ(1u, heard.heard.size()) << c.path;
        EXPECT_EQ(c.body, heard.heard[0].body) << c.path;
        EXPECT_EQ(c.ok, heard.heard[0].ok) << c.path;
    }
}

// The cache keeps good answers only: an error page never comes back later as a success.
TEST_F(LoaderTest, TheCacheKeepsOnlyGoodAnswersAndStandsInForFailures)
{
    const std::string address = server.url("/feed");
    const std::string cacheFile = Loader::cachePath(address);
    // A find result of 0 means the path begins with the cache folder, so this checks the prefix
    // and not just that the folder occurs somewhere.
    EXPECT_EQ(0u, cacheFile.find(platform::storage::cacheDir() + "/http/")) << cacheFile;
    EXPECT_EQ(Loader::cachePath(address), cacheFile) << "the name must not change between runs";
    // The query counts towards the name, so two addresses that differ only after the question mark
    // do not share a kept answer.
    EXPECT_NE(Loader::cachePath(address + "?x"), cacheFile);

    Loader* loader = asyncLoader(&delegate);
    loader->turnOnCache();
    server.on("/feed", answer(200, "A"));
    loader->loadUrl(S(address));
    nextFrame();
    // From here on the address fails in two ways: first with a 500 and the body "B", then with no
    // server to connect to. Both times the kept "A" is delivered and reported as ok, so a receiver
    // cannot tell it from a new answer.
    server.on("/feed", answer(500, "B"));
    loader->loadUrl(S(address));
    nextFrame();
    server.stop();
    loader->loadUrl(S(address));
    nextFrame();

    ASSERT_EQ(3u, delegate.heard.size());
    for (const Heard& h : delegate.heard) {
        EXPECT_EQ("A", h.body);
        EXPECT_TRUE(h.ok);
    }
    // The file still holds "A" after the 500, so a failed body neither replaces the kept answer
    // nor deletes it.
    EXPECT_EQ("A", testsupport::readFile(cacheFile));
}

// The cache is turned on but holds nothing for this address. The 500 then arrives with its own
// body "B" and ok false, while the stopped server leaves no body to hand over, so the data is
// null. A receiver must be ready for a failure with data and for one without.
TEST_F(LoaderTest, WithoutAKeptAnswerAFailureStaysAFailure)
{
    server.on("/broken", answer(500, "B"));
    Loader* loader = asyncLoader(&delegate);
    loader->turnOnCache();
    loader->loadUrl(S(server.url("/broken")));
    nextFrame();
    server.stop();
    loader->loadUrl(S(server.url("/broken")));
    nextFrame();
    ASSERT_EQ(2u, delegate.heard.size());
    EXPECT_EQ("B", delegate.heard[0].body);
    EXPECT_FALSE(delegate.heard[0].ok);
    EXPECT_EQ("<null>", delegate.heard[1].body);
    EXPECT_FALSE(delegate.heard[1].ok);
    // An empty text here means that "B" was not written to the cache, so a later failure cannot be
    // covered by it.
    EXPECT_EQ("", testsupport::readFile(Loader::cachePath(server.url("/broken"))));
}

// Released while the server still thinks, and released with the answer already queued: either
// way nothing is heard.
TEST_F(LoaderTest, AReleasedLoaderIsNeverAnswered)
{
    Reply slow = answer(200, "late");
    slow.delayMs = 300;
    server.on("/slow", slow);
    server.on("/quick", answer(200, "quick"));
    for (const char* path : {"/slow", "/quick"}) {
        // Made with alloc and init so that the test holds a reference of its own and decides when
        // the loader goes.
        Loader* loader = Loader::alloc();
        loader->init();
        loader->isAsync = true;
        loader->delegate = &delegate;
        loader->loadUrl(S(server.url(path)));
        // Waiting without running a frame leaves the quick answer in the queue, received but not
        // delivered. The slow one is released while its reply is still up to 300 ms away.
        if (std::string(path) == "/quick")
            platform::net::answerQueue().waitForAnswers();
        loader->release();
        nextFrame();
    }
    EXPECT_TRUE(delegate.heard.empty());
    // Nothing heard is not enough: the answer of a released loader must also be gone from the
    // queue, or a later frame would still find it there.
    EXPECT_EQ(0u, platform::net::answerQueue().pending());
}

// One loader carries one request at a time. The first reply is held back for 200 ms, so the second
// loadUrl comes while it is still open. The dropped request is not reported as a failure either:
// the one call heard is for "second".
TEST_F(LoaderTest, ANewRequestGivesUpTheOneUnderWay)
{
    Reply slow = answer(200, "first");
    slow.delayMs = 200;
    server.on("/first", slow);
    server.on("/second", answer(200, "second"));
    Loader* loader = asyncLoader(&delegate);
    loader->loadUrl(S(server.url("/first")));
    loader->loadUrl(S(server.url("/second")));
    nextFrame();
    ASSERT_EQ(1u, delegate.heard.size());
    EXPECT_EQ("second", delegate.heard[0].body);
}

TEST_F(LoaderTest, ASilentServerEndsAtTheLoadersTimeOut)
{
    Reply silent;
    silent.silent = true;
    server.on("/silent", silent);
    Loader* loader = asyncLoader(&delegate);
    // The limit belongs to the loader and must be set before loadUrl starts the request. When it
    // runs out, the delegate gets one ordinary call with ok false, so callers need no separate
    // handling for a time-out.
    loader->timeout = 0.4f;
    loader->loadUrl(S(server.url("/silent")));
    nextFrame();
    ASSERT_EQ(1u, delegate.heard.size());
    EXPECT_FALSE(delegate.heard[0].ok);
}

TEST_F(LoaderTest, PostsTheBodyAsItIsAndAuthorisesWithBasic)
{
    server.on("/post", answer(200, "fine"));
    server.on("/auth", answer(200, "fine"));
    Loader* loader = asyncLoader(&delegate);
    // The text contains "&" and "=", which form encoding would change. Getting back the same
    // bytes, and no content-type header, shows that the data is sent untouched and unlabelled.
    const std::string body = "raw&body=1";
    loader->postUrlWithData(S(server.url("/post")), YData::dataWithBytes(body.data(), static_cast<int>(body.size())));
    nextFrame();
    // The credentials are joined as user, colon, password and then encoded in Base64. An empty
    // password keeps the colon, so "u:" gives "dTo=".
    loader->loadAuth(S(server.url("/auth")), S("u"), S(""));
    nextFrame();
    // A colon inside the password is not escaped. The "Ä" takes two bytes in UTF-8, so the joined
    // text has six bytes and encodes to eight characters without padding.
    loader->loadAuth(S(server.url("/auth")), S("Ä"), S("p:w"));
    nextFrame();
    // Neither a post with null parameters nor deleting a cache that was not turned on leads to a
    // request or an answer: both counts below stay at three.
    loader->postUrlWithParams(S(server.url("/post")), nullptr);
    loader->deleteCache();
    nextFrame();

    std::vector<LocalHttpServer::Request> got = server.requests();
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ("POST", got[0].method);
    EXPECT_EQ(body, got[0].body);
    EXPECT_EQ(0u, got[0].headers.count("content-type"));
    EXPECT_EQ("GET", got[1].method);
    EXPECT_EQ("Basic dTo=", got[1].headers["authorization"]);
    EXPECT_EQ("Basic w4Q6cDp3", got[2].headers["authorization"]); // "Ä:p:w" in UTF-8
    EXPECT_EQ(3u, delegate.heard.size());
}

TEST_F(LoaderTest, LoaderExHandsTheAnswerToItsFunction)
{
    server.on("/geo", answer(200, "DE"));
    LoaderEx* loader = LoaderEx::alloc();
    loader->init();
    loader->isAsync = true;
    // With this set the loader gives up the reference from alloc by itself after the callback, so
    // the test must not release it as well.
    loader->releaseWhenDone = true;
    // The loader is its own delegate here: it receives the answer as any delegate would and passes
    // it on to the callback function.
    loader->delegate = loader;
    std::vector<Heard> heard;
    // The lambda holds the list by reference, so the list must outlive the frame in which the
    // callback runs.
    loader->callback = [&](YData* data, YString* url, bool ok) { heard.push_back({textOf(data), url->asUtf8(), ok}); };
    loader->loadUrl(S(server.url("/geo")));
    nextFrame();
    ASSERT_EQ(1u, heard.size());
    EXPECT_EQ("DE", heard[0].body);
    EXPECT_TRUE(heard[0].ok);
    // Its own reference went to the pool: draining it frees the loader (the leak checker sees it).
    YAutoReleasePool::instance()->performAutorelease();
}

class RecordingXmlDelegate : public XMLDomLoaderDelegate {
public:
    void xmlLoaderFinished(XMLNode* root, YString* url, bool ok) override
    {
        // The name is copied during the call because the loader owns the document and the next
        // load may replace it.
        roots.push_back(root ? root->name->asUtf8() : "<null>");
        oks.push_back(ok);
    }
    std::vector<std::string> roots;
    std::vector<bool> oks;
};

// The flag tells whether the transfer succeeded, not whether the text could be read: "not xml"
// with status 200 arrives as a null root with ok true. A 404 gives a null root with ok false
// although "<error/>" is well formed. Receivers must therefore check the root as well as the flag.
TEST_F(LoaderTest, XmlAnswersThatDoNotParseArriveAsANullRoot)
{
    server.on("/doc", answer(200, "not xml"));
    RecordingXmlDelegate xml;
    XMLDomLoader* loader = XMLDomLoader::alloc()->init();
    loader->isAsync = true;
    loader->xmlDelegate = &xml;
    loader->load(S(server.url("/doc")));
    nextFrame();
    server.on("/doc", answer(200, "<config seq=\"1\"><x/></config>"));
    loader->load(S(server.url("/doc")));
    nextFrame();
    server.on("/doc", answer(404, "<error/>"));
    loader->load(S(server.url("/doc")));
    nextFrame();
    EXPECT_EQ((std::vector<std::string>{"<null>", "config", "<null>"}), xml.roots);
    EXPECT_EQ((std::vector<bool>{true, true, false}), xml.oks);
    // A failure leaves the last good document in place.
    ASSERT_TRUE(loader->document && loader->document->root);
    EXPECT_EQ("config", loader->document->root->name->asUtf8());
    loader->release();
}

// The loader is set to asynchronous, yet the three results are compared without running a frame,
// so loadFile does not go through the answer queue. An empty file counts as a failure just like
// one that is not there, while an unreadable answer from a server still arrives with ok true.
TEST_F(LoaderTest, FilesAnswerBeforeTheCallReturns)
{
    testsupport::writeFile(dir.file("empty.xml"), "");
    testsupport::writeFile(dir.file("good.xml"), "<map/>");
    RecordingXmlDelegate xml;
    XMLDomLoader* loader = XMLDomLoader::alloc()->init();
    loader->isAsync = true;
    loader->xmlDelegate = &xml;
    loader->loadFile(S(dir.file("empty.xml")));
    loader->loadFile(S(dir.file("missing.xml")));
    loader->loadFile(S(dir.file("good.xml")));
    EXPECT_EQ((std::vector<std::string>{"<null>", "<null>", "map"}), xml.roots);
    EXPECT_EQ((std::vector<bool>{false, false, true}), xml.oks);
    loader->release();
}

// Stands for one item of a batch. The loader asks checkValid to see whether a download is needed
// at all, takes the address from getUrlPath and ends with one of the two result calls. The chunks
// write into a shared log, which makes the order between them visible.
class TestChunk : public BatchLoader::Chunk {
public:
    Y_OBJECT_ALLOC(TestChunk)
    bool checkValid() override { return valid; }
    YString* getUrlPath() override { return YString::createFromStdString(address); }
    void downloadFinished(YData* data) override { log->push_back(name + " got " + textOf(data)); }
    void downloadFailed() override { log->push_back(name + " failed"); }

    bool valid = false;
    std::string address;
    std::string name;
    // Both result calls use this pointer unchecked, so it must be set before the chunk is added,
    // and the list must outlive the batch.
    std::vector<std::string>* log = nullptr;
};

TestChunk* chunk(const std::string& name, const std::string& address, bool valid, std::vector<std::string>* log)
{
    TestChunk* c = TestChunk::alloc();
    c->name = name;
    c->address = address;
    c->valid = valid;
    c->log = log;
    // The pool takes over the reference from alloc, so the tests can pass the chunk straight to
    // add without releasing it.
    c->autorelease();
    return c;
}

TEST_F(LoaderTest, ABatchSkipsValidChunksAndDownloadsTheRestOneByOne)
{
    std::vector<std::string> log;
    BatchLoader* batch = BatchLoader::alloc()->init();
    // Chunks that are already valid are dropped inside add: the batch is idle straight afterwards,
    // the queue is empty and the server was not asked.
    for (const char* name : {"a", "b", "c"})
        batch->add(chunk(name, server.url("/never"), true, &log));
    EXPECT_FALSE(batch->busy);
    EXPECT_EQ(0, batch->queue->count());
    EXPECT_TRUE(server.requests().empty());

    Reply slow = answer(200, "one");
    // The delay keeps the first download open while the other two chunks are added, so they really
    // have to wait in the queue.
    slow.delayMs = 100;
    server.on("/one", slow);
    server.on("/two", answer(200, "two"));
    batch->add(chunk("first", server.url("/one"), false, &log));
    EXPECT_TRUE(batch->busy);
    batch->add(chunk("second", server.url("/two"), false, &log));
    batch->add(chunk("broken", server.url("/absent"), false, &log));
    EXPECT_EQ(1u, server.waitForRequests(1, 2000).size());
    // Only the first is asked for until its callback has run.
    batch->release(); // the download in flight keeps it alive
    // One frame for each of the three downloads: delivering an answer starts the next request,
    // whose own answer then needs a later frame. The server has no reply set for "/absent", and
    // its failure is logged in turn like the other results.
    for (int frame = 0; frame < 3; ++frame)
        nextFrame();
    EXPECT_EQ((std::vector<std::string>{"first got one", "second got two", "broken failed"}), log);
    std::vector<LocalHttpServer::Request> got = server.requests();
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ("/one", got[0].path);
    EXPECT_EQ("/two", got[1].path);
}

TEST_F(LoaderTest, SendGetRequestsNothingAndNeverAnswers)
{
    bool called = false;
    HttpClient* client = HttpClient::create();
    client->delegate = new HttpClientDelegate([&](int, YData*, YString*, YString*) { called = true; });
    // The address leads to the running server and the delegate is set, so a request or a callback
    // would be noticed in the two checks below.
    client->sendGet(S(server.url("/sponsor")), S("yesterday"), true);
    nextFrame();
    EXPECT_FALSE(called);
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
