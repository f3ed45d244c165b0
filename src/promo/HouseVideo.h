#pragma once
// Rewarded video with no ad network: the house's own film, played by the movie manager over the
// game. `HouseVideoClient` is the small client the rewarded-video layer drives (ready query,
// fetch, display, and four answers); `RewardedVideoAdapter` is the platform adapter that
// `RewardedVideoImpl` owns: it reports to the manager and judges a showing as watched after 15 s
// of the program's clock. Main thread only; a downloaded film is checked on a thread of its own.
#include <cstddef>
#include <cstdint>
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
    // Bounds a wait for the check of a downloaded film (it reads every picture).
    static constexpr long kCheckSeconds = 120;

    HouseVideoClient();
    ~HouseVideoClient() override;
    HouseVideoClient(const HouseVideoClient&) = delete;
    HouseVideoClient& operator=(const HouseVideoClient&) = delete;
    void setDelegate(HouseVideoClientDelegate* d) { delegate = d; }
    bool isReady() const { return !film.empty(); }
    // With no address, the bundle's intro film (row 333), answered at once. Else the film kept in
    // the caches folder for that address, or a download of it, checked off the main thread
    // (answered at a later frame). Nothing while a download or its check is under way.
    void fetch();
    // The downloaded film's place: "rewardedvideo.mp4" in the caches folder.
    static std::string cachedFilmPath();
    // Why a downloaded film is refused ("notmp4", "short", "unreadable"), or "" when it will do.
    // Reads the whole film: any thread but the main one.
    static std::string judgeFilm(const std::string& bytes, const std::string& path);
    // Writes the body to "rewardedvideo.mp4" (a temporary file, then a rename) when judgeFilm
    // takes it; why not, or "". Any thread but the main one.
    static std::string keepFilm(const std::string& bytes);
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

    // The film's first picture is on screen: from here the showing counts.
    void moviePlaybackStarted(YString* name) override;
    void moviePlaybackFinished(YString* name) override;

private:
    class FilmLoader;
    void filmChecked(const std::string& url, const std::string& reason);
    HouseVideoClientDelegate* delegate = nullptr; // not owned
    std::string film;
    bool filmIsFile = false;
    bool showing = false;
    bool onScreen = false;
    FilmLoader* loader = nullptr; // retained while a download runs
    uint64_t check = 0;           // the answer of the downloaded film's check, while it runs
};

class RewardedVideoAdapter : public RewardedVideoBackend, public HouseVideoClientDelegate {
public:
    static constexpr double kWatchedSeconds = 15.0;

    RewardedVideoAdapter();
    void initWithAdDelegate(VideoAdDelegate* delegate) override;
    bool isAvailable() override { return client.isReady(); }
    // A second call while one is under way does nothing.
    void loadAd() override;
    // The delegate hears onVideoFailed when nothing is fetched or the film cannot be played.
    void showAd() override;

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
    VideoAdDelegate* videoAdDelegate = nullptr; // not owned
    bool onScreen = false;
    double shownAt = 0;
};

// The program's adapter, given to RewardedVideoManager's impl.
void installRewardedVideo();
