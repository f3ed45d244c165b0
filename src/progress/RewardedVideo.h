#pragma once
// RewardedVideoManager: the process's rewarded-video source. The desktop has no video network, so
// by default nothing is ever available; the promotion code (or a test) installs a backend that
// loads and shows real videos. Listeners hear the answers on the main thread.
#include <string>
#include <utility>
#include <vector>

class VideoAdDelegate {
public:
    virtual ~VideoAdDelegate() = default;
    virtual void onVideoStarted() {}
    virtual void onVideoFailed() {}
    virtual void onVideoFinished(bool watched) {}
};

// What actually loads and plays videos.
class RewardedVideoBackend {
public:
    virtual ~RewardedVideoBackend() = default;
    virtual bool isAvailable() = 0;
    virtual void loadAd() = 0;
    // True when the video started; its end is reported through the manager's finished().
    virtual bool showAd() = 0;
};

class RewardedVideoManager {
public:
    static RewardedVideoManager* instance();

    // Not owned; null puts back the default (never available).
    void setBackend(RewardedVideoBackend* backend) { this->backend = backend; }

    bool isAvailable();
    void loadAd();
    // Listeners get onVideoFailed when no video can be shown.
    void showAd();

    // A listener is held once, under a name; not retained.
    void addDelegate(VideoAdDelegate* delegate, const std::string& name);
    void removeDelegate(VideoAdDelegate* delegate);
    bool hasDelegate(VideoAdDelegate* delegate) const;

    // The backend's answers, told to every listener.
    void started();
    void failed();
    void finished(bool watched);

private:
    template <class F> void tell(F f);
    RewardedVideoBackend* backend = nullptr;
    std::vector<std::pair<std::string, VideoAdDelegate*>> delegates;
};
