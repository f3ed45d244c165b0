#pragma once
// Settings of the build that are not written into the program: service keys and tokens, server
// addresses. They come from the environment (WUMPET_<NAME>) or, failing that, from the file
// "wumpet.conf" in the configuration folder, one "NAME=value" a line ("#" starts a comment line).
// Values may be secrets: nothing here ever prints one.
#include <string>

namespace platform {
namespace system {

// The value of `name`, or `fallback` when neither the environment nor the file gives one.
std::string configValue(const std::string& name, const std::string& fallback = std::string());
// Where the file is looked for.
std::string configFilePath();

} // namespace system
} // namespace platform
