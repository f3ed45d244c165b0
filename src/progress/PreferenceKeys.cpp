/*
 * Formats preference keys from a prefix and numbers; snprintf cuts a key to 95 characters, the
 * buffer's size less its NUL.
 */
#include "progress/PreferenceKeys.h"

#include <cstdio>

#include "framework/YString.h"

namespace prefkeys {

YString* levelKey(const char* prefix, int pack, int level)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s_%d_%d", prefix, pack, level);
    return ascii(text);
}

YString* packKey(const char* prefix, int pack)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s_%d", prefix, pack);
    return ascii(text);
}

} // namespace prefkeys
