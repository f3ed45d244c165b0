#pragma once
// The episode page: one cartoon episode's film played inside the game, in the game's own film
// player, laid over the cartoons screen's thumbnail holder. A film of a web address is first
// downloaded into the caches folder (kept for the next time); a film of the bundle opens at once.
// What happens to the film reaches the EpisodePlayerDelegate (the cartoons screen).
//
// One page at a time. Main thread only; every delegate call is made on the main thread with the
// proxy's mutex held (so a delegate neither sets nor reads the delegate from inside one), and
// skipped while no delegate is set.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "framework/native/Threads.h"
#include "math/ValueTypes.h"

class BaseElement;
class Episode;

class EpisodePlayerDelegate {
public:
    virtual ~EpisodePlayerDelegate() = default;
    // The film is ready: its first picture shows, paused.
    virtual void onThumbnailLoaded() = 0;
    // The film could not be had or played; the page hides itself right after.
    virtual void onThumbnailFailed() = 0;
    // Sent right after onThumbnailLoaded: a ready film counts as watched.
    virtual void onVideoWatched(int episode) = 0;
    virtual void onVideoStarted(int episode) = 0;
    virtual void onVideoEnded(int episode) = 0;
};

class EpisodePlayerProxy {
public:
    static constexpr size_t kFilmMaxBytes = 256u << 20;
    static constexpr long kConnectTimeoutMs = 10000;
    // A download slower than this many bytes a second for that long is given up.
    static constexpr long kLowSpeedBytesPerSecond = 1024;
    static constexpr long kLowSpeedSeconds = 30;

    // The download's caps; tests set smaller ones.
    size_t filmMaxBytes = kFilmMaxBytes;
    long lowSpeedSeconds = kLowSpeedSeconds;

    // Created on first use, with no delegate; never destroyed.
    static EpisodePlayerProxy* shared();

    EpisodePlayerProxy();
    ~EpisodePlayerProxy();
    EpisodePlayerProxy(const EpisodePlayerProxy&) = delete;
    EpisodePlayerProxy& operator=(const EpisodePlayerProxy&) = delete;

    // Shows the episode's film over `rectangle` (logical units of the window, as the game draws
    // in, not turned). The delegate's episode value is the episode's number minus 1. An address
    // that is no film of the bundle nor a web address fails at once, inside this call.
    void showThumbnail(Episode* episode, const Rectangle& rectangle);
    // Stops the film, cancels its download; nothing when no page is shown.
    void hideThumbnail();
    bool isShown() const;

    // The page's view while shown, null otherwise: black with "Loading video..." until the film is
    // ready, and taps in it play or pause the film. It places itself in window units, so the
    // screen adds it as the last child of its full-window view; hiding takes it out again.
    BaseElement* getView();

    // Both take the mutex.
    void setDelegate(EpisodePlayerDelegate* delegate);
    EpisodePlayerDelegate* getDelegate();
    YNative::Threads::YMutex& getMutex() { return mutex; }

    // A tap at (x, y) in window units: plays or pauses a ready film when it falls in the page.
    bool tap(float x, float y);

    // "episodefilm_" + MD5 of the address + ".mp4" in the caches folder.
    static std::string filmPath(const std::string& address);

private:
    class Page;
    // Calls the delegate with the mutex held; nothing without one.
    void tell(const std::function<void(EpisodePlayerDelegate*)>& call);
    // Reports the failure of the shown page and hides it; a page hidden already is only cleaned.
    void fail(std::shared_ptr<Page> failed, const std::string& reason);

    YNative::Threads::YMutex mutex;
    EpisodePlayerDelegate* delegate = nullptr; // not owned; guarded by mutex
    std::shared_ptr<Page> page;
};
