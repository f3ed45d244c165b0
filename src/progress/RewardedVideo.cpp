/*
 * Passes video requests from the manager through the impl to its adapter, and the answers back to
 * the listeners. The impl is built with the manager as its delegate, so the adapter reports
 * straight to the manager, which repeats each answer to its list. Without an adapter loadAd does
 * nothing, while showAd still answers with a failure.
 */
#include "progress/RewardedVideo.h"

RewardedVideoImpl::~RewardedVideoImpl() = default;

void RewardedVideoImpl::setAdapter(std::unique_ptr<RewardedVideoBackend> adapter)
{
    // The move destroys an earlier adapter before the new one learns its delegate.
    this->adapter = std::move(adapter);
    if (this->adapter)
        this->adapter->initWithAdDelegate(delegate);
}

bool RewardedVideoImpl::isAvailable() const
{
    return adapter && adapter->isAvailable();
}

void RewardedVideoImpl::loadAd()
{
    if (adapter)
        adapter->loadAd();
}

void RewardedVideoImpl::showAd()
{
    // Exactly one branch runs; with an adapter, reporting a failure is left to it.
    if (adapter)
        adapter->showAd();
    else if (delegate)
        delegate->onVideoFailed();
}

RewardedVideoManager* RewardedVideoManager::instance()
{
    static RewardedVideoManager manager;
    return &manager;
}

// The impl reports to the manager through its private VideoAdDelegate side.
RewardedVideoManager::RewardedVideoManager()
    : impl(std::make_unique<RewardedVideoImpl>(static_cast<VideoAdDelegate*>(this)))
{
}

RewardedVideoManager::~RewardedVideoManager() = default;

bool RewardedVideoManager::isAvailable() const
{
    return impl->isAvailable();
}

void RewardedVideoManager::loadAd()
{
    impl->loadAd();
}

void RewardedVideoManager::showAd()
{
    impl->showAd();
}

void RewardedVideoManager::onVideoStarted()
{
    forEachDelegate([](VideoAdDelegate* d) { d->onVideoStarted(); });
}

void RewardedVideoManager::onVideoFailed()
{
    forEachDelegate([](VideoAdDelegate* d) { d->onVideoFailed(); });
}

void RewardedVideoManager::onVideoFinished(bool watched)
{
    forEachDelegate([watched](VideoAdDelegate* d) { d->onVideoFinished(watched); });
}
