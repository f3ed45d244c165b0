#pragma once
// The application's own version, which the phone reads from its bundle. The program sets it at
// start from the version of the build; until then it is that of the library build.
#include <string>

namespace platform {
namespace system {
namespace BundleInfo {

std::string shortVersion();
// "" when the build has no build number.
std::string buildVersion();
void setVersion(const std::string& shortVersion, const std::string& buildVersion);

} // namespace BundleInfo
} // namespace system
} // namespace platform
