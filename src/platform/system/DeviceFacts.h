#pragma once
// What the desktop can tell about itself: the machine and system from uname, the language and
// region from the locale environment, the time-zone offset, whether a network is up, link-layer
// addresses, and fresh random UUIDs.
#include <ctime>
#include <string>

namespace platform {
namespace system {

std::string machineName();   // uname's machine, such as "x86_64"
std::string systemRelease(); // uname's release, such as "6.1.0-18-amd64"

// The first preferred language as the locale environment gives it (LANGUAGE's first entry, then
// LC_ALL, LC_MESSAGES, LANG), such as "ru_RU.UTF-8"; "en" for the C and POSIX locales or none.
std::string preferredLanguage();
// Upper-case country of the locale environment (LC_ALL, LC_MESSAGES, LANG): "US" for en_US.UTF-8;
// "" when it names none.
std::string regionCode();

// Offset of local time from UTC at `when` as sign, hours and minutes, such as "+0300".
std::string timeZoneOffset(std::time_t when);

// 1 when a network interface other than the loopback is up with an address, else 0.
int networkStatus();

// The Ethernet address of the named interface as "AA:BB:CC:DD:EE:FF"; "" when it has none.
std::string linkLayerAddress(const std::string& interfaceName);

// A random (version 4) UUID in upper-case text form, 36 characters.
std::string newUuid();

} // namespace system
} // namespace platform
