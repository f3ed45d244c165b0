// Entry of the `wumpet` program.
#include <malloc.h>

#include <memory>

#include "app/Program.h"
#include "platform/system/BundleInfo.h"
#include "promo/MainPromotion.h"
#include "screens/MainAppDelegate.h"

int main(int argc, char** argv)
{
    // Pictures are decoded on worker threads into buffers of megabytes that live until their
    // upload. Left to itself, malloc raises its mmap threshold after the first such free and
    // serves the rest from per-thread heaps that never shrink; a fixed threshold gives every
    // large buffer back when it is freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    platform::system::BundleInfo::setVersion(WUMPET_VERSION, "");
    installPromotion();
    return programMain(argc, argv, [] { return std::unique_ptr<AppDelegate>(new MainAppDelegate()); });
}
