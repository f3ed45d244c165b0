// Entry of the `wumpet` program.
#include <memory>

#include "app/Program.h"
#include "platform/system/BundleInfo.h"
#include "platform/system/MemorySetup.h"
#include "promo/MainPromotion.h"
#include "screens/MainAppDelegate.h"

// Sets up memory, the version and the promotion before programMain, which may print that version
// and makes its delegate through the given factory.
int main(int argc, char** argv)
{
    platform::setUpProcessMemory();
    platform::system::BundleInfo::setVersion(WUMPET_VERSION, "");
    installPromotion();
    return programMain(argc, argv, [] { return std::unique_ptr<AppDelegate>(new MainAppDelegate()); });
}
