#pragma once
// Rewarded video with no ad network: the house's own film, played by the movie manager over the
// game. `HouseVideoClient` is the small client the rewarded-video layer drives (ready query,
// fetch, display, and four answers); `RewardedVideoAdapter` puts it behind the game's
// `RewardedVideoManager` and judges a showing as watched after 15 s of the program's clock.
// Main thread only.
#include <cstddef>
#include <functional>
#include <string>

#include "framework/media/MovieMgr.h"
#include "progress/Loader.h"
#include "progress/RewardedVideo.h"

class HouseVideoClientDelegate {
public:
    virtual ~HouseVideoClientDelegate() = default;
    virtual void videoFetched(const std::string& source) = 0;
    virtual void videoFetchFailed(const std::string& reason) = 0;
    virtual void videoOnScreen() = 0;
    virtual void videoClosed() = 0;
};

class HouseVideoClient : public MovieMgrDelegate, public LoaderDelegate {
public:
    static constexpr double kFilmMinSeconds = 15.0;
    static constexpr size_t kFilmMaxBytes = 64u << 20;
    static constexpr float kTimeoutSeconds = 120.0f;

    HouseVideoClient();
    ~HouseVideoClient() override;
    void setDelegate(HouseVideoClientDelegate* d) { delegate = d; }
    bool isReady() const { return !film.empty(); }
    // With no address, the bundle's intro film (row 333), answered at once. Else the film kept in
    // the caches folder for that address, or a download of it (answered at a later frame).
    void fetch();
    // The downloaded film's place: "rewardedvideo.mp4" in the caches folder.
    static std::string cachedFilmPath();
    // Why a downloaded film is refused ("notmp4", "short", "unreadable"), or "" when it will do.
    static std::string judgeFilm(const std::string& bytes, const std::string& path);
    // REWARDED_VIDEO_URL unless a test sets its own.
    std::string address;
    bool addressSet = false;
    void loaderFinished(YData* data, YString* url, bool ok) override;
    // False when nothing is fetched or the player refused the film.
    bool display();

    // The film's path in the bundle, or "" when there is none; tests put their own.
    std::function<std::string()> bundleFilm;
    // Starts the film over the game; false when it cannot. Tests put their own.
    std::function<bool(const std::string& path, MovieMgrDelegate* listener)> play;

    void moviePlaybackFinished(YString* name) override;

private:
    class FilmLoader;
    HouseVideoClientDelegate* delegate = nullptr; // not owned
    std::string film;
    bool filmIsFile = false;
    bool showing = false;
    FilmLoader* loader = nullptr; // retained while a download runs
};

class RewardedVideoAdapter : public RewardedVideoBackend, public HouseVideoClientDelegate {
public:
    static constexpr double kWatchedSeconds = 15.0;

    RewardedVideoAdapter();
    bool isAvailable() override { return client.isReady(); }
    // A second call while one is under way does nothing.
    void loadAd() override;
    bool showAd() override;

    void videoFetched(const std::string& source) override;
    void videoFetchFailed(const std::string& reason) override;
    void videoOnScreen() override;
    void videoClosed() override;

    HouseVideoClient client;
    // Seconds of the program's clock; tests put their own.
    std::function<double()> clock;
    bool loading = false;
    int fetches = 0;

private:
    bool onScreen = false;
    double shownAt = 0;
};

// The program's adapter, installed behind RewardedVideoManager.
void installRewardedVideo();
