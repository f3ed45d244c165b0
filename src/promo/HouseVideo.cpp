/*
 * Gets one film ready, either an MP4 downloaded to a file or a film from the bundle, and plays it
 * over the game through the movie manager. A bundle film or a film already kept is answered inside
 * fetch(); a download goes on through loaderFinished, a check on another thread and filmChecked.
 * The field `film` ties the steps together: while it is empty nothing is ready and display()
 * refuses. Playback reports come back through the client to the adapter, which times the showing
 * and tells the ad delegate whether it was watched.
 */
#include "promo/HouseVideo.h"

#include <cctype>
#include <cstdio>
#include <memory>

#include "framework/Preferences.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "framework/native/ApplicationFunctionality.h"
#include "framework/native/DateTime.h"
#include "platform/host/Trace.h"
#include "platform/movie/FilmReader.h"
#include "platform/net/AnswerQueue.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ServiceAddress.h"
#include "platform/system/Configuration.h"
#include "resources/ResourceMgr.h"
#include "promo/FeedReplies.h"

using feedreplies::mediaType;

// Keeps what the transfer itself said, for the reason of a failure.
class HouseVideoClient::FilmLoader : public Loader {
public:
    Y_OBJECT_ALLOC(FilmLoader)
    platform::net::HttpResponse note;

protected:
    // loaderFinished receives the bytes as its own argument, so the copy kept here drops its body
    // rather than hold a second film of up to 64 MiB.
    void answered(const platform::net::HttpResponse& response) override
    {
        note = response;
        note.body.clear();
    }
};

namespace {

constexpr int kIntroFilm = 333;

// Comes back empty when the resource manager is of another type or has no path for the film;
// fetch() reports both as "nofilm".
std::string introFilm()
{
    ResourceMgr* resources = dynamic_cast<ResourceMgr*>(resourceMgr);
    YString* path = resources ? resources->getResPath(kIntroFilm) : nullptr;
    return path ? path->asUtf8() : std::string();
}

// The listener is set before playback starts, so a report made during the play call already
// reaches it. `file` separates a downloaded film, opened as a file, from a bundle film, given to
// playURL.
bool playOverGame(const std::string& path, bool file, MovieMgrDelegate* listener)
{
    if (!movieMgr)
        return false;
    movieMgr->delegate = listener;
    if (file)
        movieMgr->playFile(path);
    else
        movieMgr->playURL(YString::createFromStdString(path));
    return true;
}

} // namespace

HouseVideoClient::HouseVideoClient() = default;

// The loader, the pending answer and the movie manager each hold a plain pointer to this client,
// so each link is cut here. The check's work holds only the shared bytes and does not touch the
// client; its answer does, which is why it is cancelled.
HouseVideoClient::~HouseVideoClient()
{
    if (loader) {
        loader->delegate = nullptr;
        loader->release();
    }
    if (check)
        platform::net::answerQueue().cancel(check);
    // A film still playing reports to no one once its client is gone.
    if (movieMgr && movieMgr->delegate == this)
        movieMgr->delegate = nullptr;
}

// The name is appended without a separator, so the root has to end in one. With no root the result
// is a bare file name.
std::string HouseVideoClient::cachedFilmPath()
{
    YString* root = YNative::ApplicationFunctionality::_getInternalRoot();
    return (root ? root->asUtf8() : std::string()) + "rewardedvideo.mp4";
}

namespace {

// Holds the address that the kept film came from: filmChecked writes it and fetch() compares it
// with the address wanted now.
YString* sourceKey()
{
    return YString::createWithAscii("REWARDED_VIDEO_SOURCE", -1);
}

bool fileExists(const std::string& path)
{
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}

} // namespace

// Both arguments must be the same film: the cheap signature test uses the bytes in memory, the
// reader opens the file at `path`.
std::string HouseVideoClient::judgeFilm(const std::string& bytes, const std::string& path)
{
    // An MP4 file starts with its "ftyp" box: a playlist or a page under an .mp4 name does not.
    if (bytes.size() < 8 || bytes.compare(4, 4, "ftyp") != 0)
        return "notmp4";
    platform::movie::FilmReader reader;
    // The reader refuses pictures over 4096 px a side.
    if (!reader.open(path, false))
        return "unreadable";
    platform::movie::FilmPicture picture;
    double end = 0;
    // Each picture overwrites `end`, so the last one decides: a last picture at 14.96 s lasting
    // 0.04 s gives 15.0. A film without pictures leaves 0 and is "short".
    while (reader.next(picture, 1e12) != platform::movie::FilmReader::Read::End)
        end = picture.time + picture.duration;
    // The small margin absorbs rounding in the sum: 14.9999995 still passes, 14.99 does not.
    return end + 1e-6 >= kFilmMinSeconds ? "" : "short";
}

// The final name only receives a film that passed judgeFilm, so a refused download leaves the film
// kept earlier in place.
std::string HouseVideoClient::keepFilm(const std::string& bytes)
{
    const std::string path = cachedFilmPath();
    const std::string temporary = path + ".part";
    std::string reason;
    FILE* f = std::fopen(temporary.c_str(), "wb");
    const bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes what is still buffered, so a full disk may show only here. It also has to
    // come before judgeFilm, which opens the same file again.
    if (f && std::fclose(f) != 0)
        reason = "write";
    if (!written)
        reason = "write";
    if (reason.empty())
        reason = judgeFilm(bytes, temporary);
    if (reason.empty() && std::rename(temporary.c_str(), path.c_str()) != 0)
        reason = "write";
    // After a successful rename there is nothing left under this name; after a refusal this clears
    // away the partial file.
    std::remove(temporary.c_str());
    return reason;
}

// `loader` is set during the transfer and `check` during the check that follows; while either is
// set, a further call is dropped without an answer to the delegate.
void HouseVideoClient::fetch()
{
    if (loader || check)
        return;
    // The separate flag lets an empty address be chosen on purpose, which leads to the bundle film
    // whatever the configuration says.
    const std::string url = addressSet ? address : platform::system::configValue("REWARDED_VIDEO_URL");
    if (!url.empty()) {
        platform::net::WebAddress parsed;
        // A malformed address is a failure and does not fall back to the bundle film.
        if (!platform::net::parseWebAddress(url, parsed)) {
            film.clear();
            if (delegate)
                delegate->videoFetchFailed("address");
            return;
        }
        // Kept until the address changes.
        YString* kept = prefs ? prefs->getStringForKey(sourceKey()) : nullptr;
        // Both tests are needed: the address may have changed since the download, and the file may
        // have gone while the preference stayed.
        if (kept && kept->asUtf8() == url && fileExists(cachedFilmPath())) {
            film = cachedFilmPath();
            filmIsFile = true;
            if (delegate)
                delegate->videoFetched("download");
            return;
        }
        // Everything is set before loadUrl starts the transfer. The reference from alloc is given
        // up in loaderFinished, or in the destructor if the client goes first.
        loader = FilmLoader::alloc();
        loader->init();
        loader->isAsync = true;
        loader->timeout = kTimeoutSeconds;
        loader->maxBodyBytes = kFilmMaxBytes;
        loader->delegate = this;
        loader->loadUrl(YString::createFromStdString(url));
        return;
    }
    const std::string path = bundleFilm ? bundleFilm() : introFilm();
    if (path.empty()) {
        film.clear();
        if (delegate)
            delegate->videoFetchFailed("nofilm");
        return;
    }
    film = path;
    filmIsFile = false;
    if (delegate)
        delegate->videoFetched("bundle");
}

void HouseVideoClient::loaderFinished(YData* data, YString* url, bool ok)
{
    FilmLoader* done = loader;
    // Cleared before any report, so a delegate that calls fetch() again from its failure callback
    // is not turned away.
    loader = nullptr;
    const platform::net::HttpResponse note = done ? done->note : platform::net::HttpResponse();
    // The loader may still be inside its own method while it calls this one, so its release is put
    // off.
    if (done)
        done->autorelease();
    std::string reason;
    // Copied out of `data` because the check outlives this call; the shared pointer lets the
    // lambda be copied without copying the film.
    auto bytes = std::make_shared<const std::string>(
        data ? std::string(reinterpret_cast<const char*>(data->bytes), static_cast<size_t>(data->length)) : "");
    const std::string type = mediaType(note.contentType);
    // The first cause wins: without an answer the status means nothing, and a 404 with an HTML
    // page is reported as "status=404", not as "type". A missing type is accepted.
    if (!note.ok)
        reason = note.tooLarge ? "toolarge" : note.timedOut ? "timeout" : "network";
    else if (!ok || note.status != 200)
        reason = "status=" + std::to_string(note.status);
    else if (!type.empty() && type != "video/mp4" && type != "application/octet-stream")
        reason = "type";
    if (!reason.empty()) {
        filmChecked("", reason);
        return;
    }
    // Reading the whole film takes longer than a frame: it is checked on a thread of its own.
    const std::string address = url ? url->asUtf8() : std::string();
    // The answer queue carries an HttpResponse, so keepFilm's reason travels in its body; an empty
    // body means the film was accepted.
    auto work = [bytes] {
        platform::net::HttpResponse verdict;
        verdict.ok = true;
        verdict.body = keepFilm(*bytes);
        return verdict;
    };
    auto answer = [this, address](const platform::net::HttpResponse& verdict) {
        // Zeroed first for the same reason as `loader`: the report below may start a new fetch.
        check = 0;
        filmChecked(address, verdict.body);
    };
    // The wait is bounded at 120 * 1000 = 120000 ms. An id of 0 means no check was started, so the
    // failure is reported at once.
    check = platform::net::answerQueue().run(work, answer, kCheckSeconds * 1000L);
    if (!check)
        filmChecked(address, "nothread");
}

// Each finished download ends here, accepted or not. A failure also clears a film that was ready
// before.
void HouseVideoClient::filmChecked(const std::string& url, const std::string& reason)
{
    if (!reason.empty()) {
        film.clear();
        if (delegate)
            delegate->videoFetchFailed(reason);
        return;
    }
    // The address is saved only once its film is in place, so fetch() cannot take the kept file
    // for one whose download failed.
    if (prefs)
        prefs->setStringForKey(YString::createFromStdString(url), sourceKey(), true);
    film = cachedFilmPath();
    filmIsFile = true;
    if (delegate)
        delegate->videoFetched("download");
}

bool HouseVideoClient::display()
{
    if (film.empty() || showing)
        return false;
    // Set before the film starts, because the playback callbacks ignore reports while nothing is
    // showing. `film` stays set afterwards, so it can be shown again without another fetch.
    showing = true;
    onScreen = false;
    // Web addresses never reach the movie manager: only a film of the bundle is played.
    if (film.compare(0, 4, "http") == 0 || !(play ? play(film, this) : playOverGame(film, filmIsFile, this))) {
        showing = false;
        return false;
    }
    return true;
}

void HouseVideoClient::moviePlaybackStarted(YString*)
{
    // Passes on one start per showing; repeated starts, and those outside a showing, are dropped.
    if (!showing || onScreen)
        return;
    onScreen = true;
    if (delegate)
        delegate->videoOnScreen();
}

// A finish without a start is still passed on, so the adapter always ends its showing, as not
// watched.
void HouseVideoClient::moviePlaybackFinished(YString*)
{
    if (!showing)
        return;
    showing = false;
    onScreen = false;
    if (delegate)
        delegate->videoClosed();
}

RewardedVideoAdapter::RewardedVideoAdapter()
{
    client.setDelegate(this);
    clock = [] { return YNative::DateTime::getAsDoubleMSec() / 1000.0; };
}

void RewardedVideoAdapter::initWithAdDelegate(VideoAdDelegate* delegate)
{
    videoAdDelegate = delegate;
    onScreen = false;
}

void RewardedVideoAdapter::loadAd()
{
    if (loading)
        return;
    // Has to come before fetch(), which may answer within the call and clear the flag; set
    // afterwards, it would stay true and block later loads.
    loading = true;
    ++fetches;
    client.fetch();
}

void RewardedVideoAdapter::showAd()
{
    if (!(isAvailable() && client.display()) && videoAdDelegate)
        videoAdDelegate->onVideoFailed();
}

void RewardedVideoAdapter::videoFetched(const std::string& source)
{
    loading = false;
    platform::trace::line("video ready source=" + source);
}

void RewardedVideoAdapter::videoFetchFailed(const std::string& reason)
{
    loading = false;
    platform::trace::line("video failed " + reason);
}

void RewardedVideoAdapter::videoOnScreen()
{
    onScreen = true;
    shownAt = clock();
    platform::trace::line("video started");
    if (videoAdDelegate)
        videoAdDelegate->onVideoStarted();
}

void RewardedVideoAdapter::videoClosed()
{
    // Started at 100.0 s, a close at 115.0 counts as watched and one at 114.0 does not. Without a
    // start `shownAt` is stale, hence the onScreen test.
    const bool watched = onScreen && clock() - shownAt >= kWatchedSeconds - 1e-6;
    onScreen = false;
    platform::trace::line(std::string("video finished watched=") + (watched ? "true" : "false"));
    if (videoAdDelegate)
        videoAdDelegate->onVideoFinished(watched);
}

void installRewardedVideo()
{
    RewardedVideoManager::instance()->getImpl()->setAdapter(std::make_unique<RewardedVideoAdapter>());
}
