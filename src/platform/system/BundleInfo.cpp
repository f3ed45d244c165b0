/*
 * Keeps the two version strings in function-local statics that start from the build's values and
 * are replaced together by setVersion.
 */
#include "platform/system/BundleInfo.h"

namespace platform {
namespace system {
namespace BundleInfo {

namespace {

#ifdef WUMPET_VERSION
const char* const BUILT_VERSION = WUMPET_VERSION;
#else
const char* const BUILT_VERSION = "0.1.0";
#endif

// Built on the first call, so code running during static initialisation also finds a ready string.
std::string& shortSlot()
{
    static std::string value = BUILT_VERSION;
    return value;
}

std::string& buildSlot()
{
    static std::string value;
    return value;
}

} // namespace

std::string shortVersion()
{
    return shortSlot();
}

std::string buildVersion()
{
    return buildSlot();
}

void setVersion(const std::string& shortVersion, const std::string& buildVersion)
{
    shortSlot() = shortVersion;
    buildSlot() = buildVersion;
}

} // namespace BundleInfo
} // namespace system
} // namespace platform
