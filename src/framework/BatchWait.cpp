/*
 * Keeps one replaceable wait function and calls it if set.
 */
#include "framework/BatchWait.h"

namespace batchwait {

namespace {
Waiter installed = nullptr;
}

void set(Waiter waiter)
{
    installed = waiter;
}

void wait()
{
    if (installed)
        installed();
}

} // namespace batchwait
