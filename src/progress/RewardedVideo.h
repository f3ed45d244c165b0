#pragma once
// Rewarded video: `RewardedVideoManager` is the game's side, the one the screens talk to and that
// holds their listeners; `RewardedVideoImpl` is its platform side, owning the platform's adapter
// over its video client. The desktop has no video network, so until the promotion code (or a
// test) gives the impl an adapter nothing is ever available. Listeners hear the answers on the
// main thread.
#include <memory>
#include <string>

#include "framework/Delegable.h"

class VideoAdDelegate {
public:
    virtual ~VideoAdDelegate() = default;
    virtual void onVideoStarted() {}
    virtual void onVideoFailed() {}
    virtual void onVideoFinished(bool watched) {}
};

// The platform adapter the impl owns: loads and plays videos and reports to its ad delegate.
class RewardedVideoBackend {
public:
    virtual ~RewardedVideoBackend() = default;
    // Where started, failed and finished go; not owned.
    virtual void initWithAdDelegate(VideoAdDelegate* delegate) = 0;
    virtual bool isAvailable() = 0;
    virtual void loadAd() = 0;
    // Reports onVideoFailed when nothing could be shown.
    virtual void showAd() = 0;
};

class RewardedVideoImpl {
public:
    // `delegate` (not owned) hears what the adapter reports.
    explicit RewardedVideoImpl(VideoAdDelegate* delegate) : delegate(delegate) {}
    virtual ~RewardedVideoImpl();

    // Takes the adapter and points it at the delegate; null puts back none (never available).
    void setAdapter(std::unique_ptr<RewardedVideoBackend> adapter);
    RewardedVideoBackend* getAdapter() const { return adapter.get(); }

    bool isAvailable() const;
    void loadAd();
    // With no adapter the delegate hears onVideoFailed at once.
    void showAd();

private:
    VideoAdDelegate* delegate;
    std::unique_ptr<RewardedVideoBackend> adapter;
};

class RewardedVideoManager : public Delegable<VideoAdDelegate>, private VideoAdDelegate {
public:
    static RewardedVideoManager* instance();

    RewardedVideoManager();
    ~RewardedVideoManager() override;

    RewardedVideoImpl* getImpl() const { return impl.get(); }

    bool isAvailable() const;
    void loadAd();
    // Listeners get onVideoFailed when no video can be shown.
    void showAd();

private:
    // The adapter's answers, through the impl, told to every listener in list order.
    void onVideoStarted() override;
    void onVideoFailed() override;
    void onVideoFinished(bool watched) override;

    std::unique_ptr<RewardedVideoImpl> impl;
};
