#pragma once
// The rules for the addresses of the maker's services, which come from the configuration: what
// counts as a usable address at all, and where the player's own data (the device's id digest, the
// push token, the progress) may go. One place decides both for every service.
#include <string>

namespace platform {
namespace net {

struct WebAddress {
    std::string scheme; // "http" or "https", lower case
    std::string host;   // lower case; an IPv6 address without its brackets
    int port = 0;       // 0 when the address names none
};

// An http or https address without blanks or control characters, with a host and, when it names
// one, a port of 1 to 65535.
bool parseWebAddress(const std::string& url, WebAddress& address);

// https anywhere, or plain http to this machine: exactly 127.0.0.1, ::1 or localhost.
bool mayCarryPersonalData(const std::string& url);

// Whether the configured address of `service` may be used; with `personal`, whether it may carry
// the player's data too. A refusal is said once per service on stderr (without the address, which
// may hold a key); an empty address is simply no service.
bool serviceAddressUsable(const std::string& service, const std::string& url, bool personal);

} // namespace net
} // namespace platform
