/*
 * Splits a configured address into scheme, host and port, and decides from those parts whether it
 * may be used. The personal-data rule and the check per service both go through the same parser,
 * so they agree on what the host is. The one lasting state is the set of services already
 * complained about, shared by all threads behind a mutex.
 */
#include "platform/net/ServiceAddress.h"

#include <cctype>
#include <cstdio>
#include <mutex>
#include <set>

#include "platform/Digits.h"

namespace platform {
namespace net {

namespace {

std::string lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// `address` is reset at the start, and scheme and host are filled in only once every check has
// passed, so use it only after true.
bool parseWebAddress(const std::string& url, WebAddress& address)
{
    address = WebAddress();
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f)
            return false;
    }
    const size_t colon = url.find("://");
    if (colon == std::string::npos)
        return false;
    const std::string scheme = lowered(url.substr(0, colon));
    if (scheme != "http" && scheme != "https")
        return false;
    const size_t start = colon + 3;
    const size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Whatever stands before an "@" is a user name, never the host.
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority = authority.substr(at + 1);
    std::string host;
    std::string port;
    // "[::1]:8080" gives the host "::1" and the port "8080"; only a colon may follow the bracket.
    // Without brackets the first colon ends the host, so a bare "::1" has an empty host and is
    // refused.
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return false;
        host = authority.substr(1, close - 1);
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':')
                return false;
            port = rest.substr(1);
        }
    } else {
        const size_t portColon = authority.find(':');
        host = authority.substr(0, portColon);
        if (portColon != std::string::npos)
            port = authority.substr(portColon + 1);
    }
    if (host.empty())
        return false;
    if (!port.empty()) {
        // At most five digits reach stoi, so the value fits an int before the range is checked. A
        // colon with no port after it passes and leaves port 0.
        if (!allDigits(port) || port.size() > 5)
            return false;
        address.port = std::stoi(port);
        if (address.port < 1 || address.port > 65535)
            return false;
    }
    address.scheme = scheme;
    address.host = lowered(host);
    return true;
}

bool mayCarryPersonalData(const std::string& url)
{
    WebAddress address;
    if (!parseWebAddress(url, address))
        return false;
    if (address.scheme == "https")
        return true;
    // Whole-name comparison, so "localhost.example.com" does not pass. The parser has already
    // lowered the case and removed the brackets.
    return address.host == "127.0.0.1" || address.host == "::1" || address.host == "localhost";
}

bool serviceAddressUsable(const std::string& service, const std::string& url, bool personal)
{
    if (url.empty())
        return false;
    WebAddress address;
    const char* why = nullptr;
    if (!parseWebAddress(url, address))
        why = "is not an http or https address with a host";
    else if (personal && !mayCarryPersonalData(url))
        why = "would carry the player's data without https (plain http is only for this machine)";
    if (!why)
        return true;
    static std::mutex mutex;
    static std::set<std::string> said;
    std::lock_guard<std::mutex> lock(mutex);
    // insert tells whether the service is new to the set, so a later refusal stays silent even
    // when its address or reason differs.
    if (said.insert(service).second)
        std::fprintf(stderr, "wumpet: the configured %s %s: nothing is sent to it\n", service.c_str(), why);
    return false;
}

} // namespace net
} // namespace platform
