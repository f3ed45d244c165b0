#include "promo/EpisodePlayerProxy.h"

#include "promo/EpisodeListManager.h"

class EpisodePlayerProxy::Page {};

EpisodePlayerProxy* EpisodePlayerProxy::shared()
{
    static EpisodePlayerProxy* proxy = new EpisodePlayerProxy();
    return proxy;
}

EpisodePlayerProxy::EpisodePlayerProxy() = default;

EpisodePlayerProxy::~EpisodePlayerProxy()
{
    hideThumbnail();
}

void EpisodePlayerProxy::showThumbnail(Episode* episode, const Rectangle& rectangle)
{
    (void)episode;
    (void)rectangle;
}

void EpisodePlayerProxy::hideThumbnail() {}

bool EpisodePlayerProxy::isShown() const
{
    return page != nullptr;
}

BaseElement* EpisodePlayerProxy::getView()
{
    return nullptr;
}

void EpisodePlayerProxy::setDelegate(EpisodePlayerDelegate* d)
{
    YNative::Threads::MutexLock hold(mutex);
    delegate = d;
}

EpisodePlayerDelegate* EpisodePlayerProxy::getDelegate()
{
    YNative::Threads::MutexLock hold(mutex);
    return delegate;
}

bool EpisodePlayerProxy::tap(float x, float y)
{
    (void)x;
    (void)y;
    return false;
}

std::string EpisodePlayerProxy::filmPath(const std::string& address)
{
    (void)address;
    return std::string();
}
