#include "progress/RewardedVideo.h"

#include <algorithm>

RewardedVideoManager* RewardedVideoManager::instance()
{
    static RewardedVideoManager manager;
    return &manager;
}

bool RewardedVideoManager::isAvailable()
{
    return backend && backend->isAvailable();
}

void RewardedVideoManager::loadAd()
{
    if (backend)
        backend->loadAd();
}

void RewardedVideoManager::showAd()
{
    if (!backend || !backend->isAvailable() || !backend->showAd())
        failed();
}

void RewardedVideoManager::addDelegate(VideoAdDelegate* delegate, const std::string& name)
{
    if (delegate && !hasDelegate(delegate))
        delegates.emplace_back(name, delegate);
}

void RewardedVideoManager::removeDelegate(VideoAdDelegate* delegate)
{
    delegates.erase(std::remove_if(delegates.begin(), delegates.end(),
                                   [delegate](const auto& entry) { return entry.second == delegate; }),
                    delegates.end());
}

bool RewardedVideoManager::hasDelegate(VideoAdDelegate* delegate) const
{
    return std::any_of(delegates.begin(), delegates.end(),
                       [delegate](const auto& entry) { return entry.second == delegate; });
}

// A listener may remove itself (or others) while hearing: each is asked from a copy, and only
// while it is still listening.
template <class F> void RewardedVideoManager::tell(F f)
{
    const auto listeners = delegates;
    for (const auto& entry : listeners)
        if (hasDelegate(entry.second))
            f(entry.second);
}

void RewardedVideoManager::started()
{
    tell([](VideoAdDelegate* d) { d->onVideoStarted(); });
}

void RewardedVideoManager::failed()
{
    tell([](VideoAdDelegate* d) { d->onVideoFailed(); });
}

void RewardedVideoManager::finished(bool watched)
{
    tell([watched](VideoAdDelegate* d) { d->onVideoFinished(watched); });
}
