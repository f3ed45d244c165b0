/*
 * Answers each question afresh from the C library, the kernel or the environment, with no state
 * kept between calls. Language and region share one locale lookup, and both network queries walk
 * the getifaddrs list and free it before returning. Where a source fails, the caller gets a plain
 * default such as an empty string, 0 or "+0000", not an error.
 */
#include "platform/system/DeviceFacts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <random>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/utsname.h>

namespace platform {
namespace system {

namespace {

std::string envValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string localeFromEnvironment()
{
    // The order is the precedence; a variable set to an empty text counts as unset and the next
    // one is tried.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string value = envValue(name);
        if (!value.empty())
            return value;
    }
    return std::string();
}

bool isPlainLocale(const std::string& locale)
{
    // The "C." prefix covers forms such as "C.UTF-8".
    return locale.empty() || locale == "C" || locale == "POSIX" || locale.compare(0, 2, "C.") == 0;
}

} // namespace

std::string machineName()
{
    struct utsname u;
    return uname(&u) == 0 ? std::string(u.machine) : std::string();
}

std::string systemRelease()
{
    struct utsname u;
    return uname(&u) == 0 ? std::string(u.release) : std::string();
}

std::string preferredLanguage()
{
    std::string locale = localeFromEnvironment();
    // LANGUAGE lists preferences but counts only when a real locale is chosen, as gettext does.
    std::string list = envValue("LANGUAGE");
    if (!list.empty() && !isPlainLocale(locale)) {
        // "de:en" gives "de"; a list that starts with a colon gives an empty first entry, and the
        // locale is used instead.
        std::string first = list.substr(0, list.find(':'));
        if (!first.empty())
            return first;
    }
    return isPlainLocale(locale) ? "en" : locale;
}

std::string regionCode()
{
    std::string locale = localeFromEnvironment();
    // "pt_br.UTF-8" is read from after the underscore up to the dot, giving "BR"; an "@" modifier
    // ends the region as well.
    std::string::size_type underscore = locale.find('_');
    if (underscore == std::string::npos)
        return std::string();
    std::string region;
    for (std::string::size_type i = underscore + 1; i < locale.size(); ++i) {
        char c = locale[i];
        if (c == '.' || c == '@')
            break;
        region += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return region;
}

std::string timeZoneOffset(std::time_t when)
{
    struct tm local;
    if (!localtime_r(&when, &local))
        return "+0000";
    long offset = local.tm_gmtoff;
    char sign = offset < 0 ? '-' : '+';
    // The sign is split off first so that the divisions work on a positive number: -12600 seconds
    // becomes 3 hours and 30 minutes, written "-0330".
    if (offset < 0)
        offset = -offset;
    char text[32];
    std::snprintf(text, sizeof text, "%c%02ld%02ld", sign, (offset / 3600) % 100, (offset / 60) % 60);
    return text;
}

int networkStatus()
{
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return 0;
    int status = 0;
    for (struct ifaddrs* i = list; i; i = i->ifa_next) {
        // The address can be null for an interface, so it is tested before its family is read
        // below.
        if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING))
            continue;
        int family = i->ifa_addr->sa_family;
        // Packet-level entries are passed over: an interface that is up but has no IP address does
        // not count.
        if (family == AF_INET || family == AF_INET6) {
            status = 1;
            break;
        }
    }
    // The loop is left by break, not return, so that the list is freed on that path too.
    freeifaddrs(list);
    return status;
}

std::string linkLayerAddress(const std::string& interfaceName)
{
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return std::string();
    std::string text;
    for (struct ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_PACKET || !i->ifa_name || interfaceName != i->ifa_name)
            continue;
        const struct sockaddr_ll* link = reinterpret_cast<const struct sockaddr_ll*>(i->ifa_addr);
        // Only six-byte Ethernet addresses fit the format below.
        if (link->sll_hatype != ARPHRD_ETHER || link->sll_halen != 6)
            continue;
        // Six pairs of digits, five colons and the closing zero make 18.
        char buffer[18];
        const unsigned char* a = link->sll_addr;
        std::snprintf(buffer, sizeof buffer, "%02X:%02X:%02X:%02X:%02X:%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
        text = buffer;
        break;
    }
    freeifaddrs(list);
    return text;
}

std::string newUuid()
{
    unsigned char b[16];
    size_t got = 0;
    while (got < sizeof b) {
        // getrandom may deliver fewer bytes than asked for, so the loop goes on from where it
        // stopped.
        ssize_t n = getrandom(b + got, sizeof b - got, 0);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    // After a failure all 16 bytes are drawn again from random_device, including those already
    // filled.
    if (got < sizeof b) {
        std::random_device device;
        for (unsigned char& byte : b)
            byte = static_cast<unsigned char>(device());
    }
    // The high half of byte 6 becomes 4, the version: 0xAB turns into 0x4B.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
    // The top two bits of byte 8 become 10, the variant: 0xFF turns into 0xBF, so its first digit
    // is 8, 9, A or B.
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

} // namespace system
} // namespace platform
