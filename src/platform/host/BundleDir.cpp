#include "platform/host/BundleDir.h"

#include <cstdlib>

#include "platform/storage/Paths.h"

namespace platform {
namespace {

std::string& chosen()
{
    static std::string dir;
    return dir;
}

} // namespace

void setBundleDir(const std::string& dir)
{
    chosen() = storage::withoutTrailingSlash(dir);
}

std::string bundleDir()
{
    if (!chosen().empty())
        return chosen();
    const char* env = std::getenv("WUMPET_DATA");
    if (env && *env)
        return storage::withoutTrailingSlash(env);
    return "data";
}

} // namespace platform
