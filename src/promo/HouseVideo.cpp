#include "promo/HouseVideo.h"

#include "framework/YString.h"
#include "framework/native/DateTime.h"
#include "platform/host/Trace.h"
#include "resources/ResourceMgr.h"

namespace {

constexpr int kIntroFilm = 333;

std::string introFilm()
{
    ResourceMgr* resources = dynamic_cast<ResourceMgr*>(resourceMgr);
    YString* path = resources ? resources->getResPath(kIntroFilm) : nullptr;
    return path ? path->asUtf8() : std::string();
}

bool playOverGame(const std::string& path, MovieMgrDelegate* listener)
{
    if (!movieMgr)
        return false;
    movieMgr->delegate = listener;
    movieMgr->playURL(YString::createFromStdString(path));
    return true;
}

} // namespace

void HouseVideoClient::fetch()
{
    const std::string path = bundleFilm ? bundleFilm() : introFilm();
    if (path.empty()) {
        film.clear();
        if (delegate)
            delegate->videoFetchFailed("nofilm");
        return;
    }
    film = path;
    if (delegate)
        delegate->videoFetched("bundle");
}

bool HouseVideoClient::display()
{
    if (film.empty() || showing)
        return false;
    showing = true;
    // Web addresses never reach the movie manager: only a film of the bundle is played.
    if (film.compare(0, 4, "http") == 0 || !(play ? play(film, this) : playOverGame(film, this))) {
        showing = false;
        return false;
    }
    // A film that cannot be played has ended inside the call.
    if (showing && delegate)
        delegate->videoOnScreen();
    return true;
}

void HouseVideoClient::moviePlaybackFinished(YString*)
{
    if (!showing)
        return;
    showing = false;
    if (delegate)
        delegate->videoClosed();
}

RewardedVideoAdapter::RewardedVideoAdapter()
{
    client.setDelegate(this);
    clock = [] { return YNative::DateTime::getAsDoubleMSec() / 1000.0; };
}

void RewardedVideoAdapter::loadAd()
{
    if (loading)
        return;
    loading = true;
    ++fetches;
    client.fetch();
}

bool RewardedVideoAdapter::showAd()
{
    return client.display();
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
    RewardedVideoManager::instance()->started();
}

void RewardedVideoAdapter::videoClosed()
{
    const bool watched = onScreen && clock() - shownAt >= kWatchedSeconds - 1e-6;
    onScreen = false;
    platform::trace::line(std::string("video finished watched=") + (watched ? "true" : "false"));
    RewardedVideoManager::instance()->finished(watched);
}

void installRewardedVideo()
{
    static RewardedVideoAdapter adapter;
    RewardedVideoManager::instance()->setBackend(&adapter);
}
