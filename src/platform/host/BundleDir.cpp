#include "platform/host/BundleDir.h"

#include <cstdlib>

namespace platform {
namespace {

std::string& chosen()
{
    static std::string dir;
    return dir;
}

std::string withoutTrailingSlash(std::string dir)
{
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

} // namespace

void setBundleDir(const std::string& dir)
{
    chosen() = withoutTrailingSlash(dir);
}

std::string bundleDir()
{
    if (!chosen().empty())
        return chosen();
    const char* env = std::getenv("WUMPET_DATA");
    if (env && *env)
        return withoutTrailingSlash(env);
    return "data";
}

} // namespace platform
