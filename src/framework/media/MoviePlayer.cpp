/*
 * Holds the process-wide MovieHost pointer in an atomic, without owning the host.
 */
#include "framework/media/MoviePlayer.h"

#include <atomic>

namespace {
std::atomic<MovieHost*> g_host{nullptr};
}

MovieHost* MovieHost::shared()
{
    return g_host.load();
}

void MovieHost::setShared(MovieHost* host)
{
    g_host.store(host);
}
