/*
 * Turns text into percent-encoded form under the caller's choice of plain bytes, and back without
 * knowing that choice, since only a "%" marks an escape.
 */
#include "platform/net/PercentEncoding.h"

namespace platform {
namespace net {

// The result decodes back to `text` only if `plain` refuses "%" itself.
std::string percentEncode(const std::string& text, bool (*plain)(unsigned char))
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (plain(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // c is unsigned, so the shift gives 0 to 15 even for bytes from 0x80 up: 0xC3 becomes
            // "%C3".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

// `out` is emptied first, so it must not be the same string as `text`; on false it holds what was
// decoded before the bad "%".
bool percentDecode(const std::string& text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        int hi = hexDigit(text[i + 1]);
        int lo = hexDigit(text[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

bool isUnreservedUrlCharacter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

} // namespace net
} // namespace platform
