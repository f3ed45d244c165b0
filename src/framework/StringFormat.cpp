// YString's two formatters: stringWithFormat over units, and the positional replacement behind
// format("%1 …", …).
#include <algorithm>
#include <cstdio>
#include <set>

#include "framework/Mutex.h"
#include "framework/YString.h"

namespace {

// Widths come from localised formats; keep a typo from asking for a huge field.
const int kMaxFieldWidth = 10000;
// Bad formats remembered so that each is reported once; past this many nothing more is said.
const std::size_t kMaxFormatsReported = 64;

bool isDigit(char32_t u)
{
    return u >= U'0' && u <= U'9';
}

// The sign, then the magnitude: with leading zeros up to `width` digits, or (left-justified)
// followed by `width` pad units.
void appendInteger(std::u32string& out, int32_t value, int width, bool leftJustified, char32_t pad)
{
    if (value < 0)
        out += U'-';
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    char32_t digits[10];
    int count = 0;
    do {
        digits[count++] = U'0' + magnitude % 10;
        magnitude /= 10;
    } while (magnitude != 0);

    if (!leftJustified && width > count)
        out.append(width - count, U'0');
    while (count > 0)
        out += digits[--count];
    if (leftJustified)
        out.append(width, pad);
}

// Once per format: a label redrawn every frame would otherwise say it every frame.
void reportUnmatched(const std::string& format, std::size_t count)
{
    static utility::mutex mutex;
    static std::set<std::string> said;
    utility::lock_guard<utility::mutex> lock(mutex);
    if (said.size() >= kMaxFormatsReported || !said.insert(format).second)
        return;
    std::fprintf(stderr, "stringWithFormat: \"%s\" has a conversion without a fitting argument (%zu given); "
                         "it stays as written\n", format.c_str(), count);
}

} // namespace

YString* YString::stringWithFormat(YString* format, const FormatArg* args, std::size_t count)
{
    const char32_t* f = format->units.c_str();
    std::u32string out;
    std::size_t next = 0;
    bool unmatched = false;
    // The next argument when it is of the wanted kind; otherwise the conversion is kept as text.
    auto take = [&](bool wantText) -> const FormatArg* {
        const FormatArg* arg = next < count ? &args[next] : nullptr;
        ++next;
        if (!arg || arg->isText != wantText || (wantText && !arg->text)) {
            unmatched = true;
            return nullptr;
        }
        return arg;
    };
    std::size_t i = 0;
    while (f[i] != 0) {
        const char32_t c = f[i];
        if (c != U'%') {
            out += c;
            ++i;
            continue;
        }
        const char32_t conversion = f[i + 1];
        if (conversion == U'f') {
            i += 2;
        } else if (conversion == U'@' || conversion == U'c' || conversion == U'd') {
            const FormatArg* arg = take(conversion == U'@');
            if (!arg)
                out.append(f + i, 2);
            else if (conversion == U'@')
                out += arg->text->units.c_str();
            else if (conversion == U'c')
                out += static_cast<char32_t>(static_cast<uint32_t>(arg->number));
            else
                appendInteger(out, static_cast<int32_t>(arg->number), 0, false, U' ');
            i += 2;
        } else if (conversion == U'-' || isDigit(conversion)) {
            std::size_t end = i + 1;
            while (f[end] == U'-' || isDigit(f[end]))
                ++end;
            if (f[end] != U'd') {
                // Not a field after all: keep the text as it is.
                out += c;
                ++i;
                continue;
            }
            const FormatArg* arg = take(false);
            if (!arg) {
                out.append(f + i, end + 1 - i);
                i = end + 1;
                continue;
            }
            std::size_t k = i + 1;
            char32_t pad = U' ';
            if (f[k] == U'0') {
                pad = U'0';
                ++k;
            }
            bool leftJustified = false;
            int width = 0;
            for (; k < end; ++k) {
                if (f[k] == U'-')
                    leftJustified = true;
                else
                    width = std::min(width * 10 + static_cast<int>(f[k] - U'0'), kMaxFieldWidth);
            }
            appendInteger(out, static_cast<int32_t>(arg->number), width, leftJustified, pad);
            i = end + 1;
        } else if (conversion == U'%') {
            out += U'%';
            i += 2;
        } else {
            // An unknown conversion, or a '%' at the very end, stays in the text.
            out += c;
            ++i;
        }
    }
    if (unmatched)
        reportUnmatched(format->asUtf8(), count);
    return createWithUtf32(out.data(), static_cast<int>(out.size()));
}

std::string YString::stringText(const YString* value)
{
    if (!value)
        return std::string();
    // Written as a zero-terminated byte string, so an embedded zero ends the text.
    return std::string(value->asUtf8().c_str());
}

std::string YString::replacePlaceholders(std::string pattern, const std::vector<std::string>& texts)
{
    const std::size_t k = texts.size();
    std::size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] != '%') {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        std::size_t n = 0;
        while (end < pattern.size() && pattern[end] >= '0' && pattern[end] <= '9') {
            // Past k the exact number no longer matters; stop it from overflowing.
            if (n <= k)
                n = n * 10 + static_cast<std::size_t>(pattern[end] - '0');
            ++end;
        }
        if (end == i + 1) {
            ++i;
        } else if (n >= 1 && n <= k) {
            pattern.replace(i, end - i, texts[n - 1]);
            i += texts[n - 1].size();
        } else {
            i = end;
        }
    }
    return pattern;
}
