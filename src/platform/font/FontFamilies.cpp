#include "platform/font/FontFamilies.h"

#include <cstring>

namespace platform {

const char* const DISPLAY_FONT_FAMILY = "DejaVu Sans Bold";

namespace {

struct Family {
    const char* name;
    const char* file;
};

const Family FAMILIES[] = {
    {"DejaVu Sans Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
};

// DejaVu has neither kana, kanji nor Hangul. Droid Sans Fallback comes first so that a Japanese
// text takes kana and kanji from one face; it has no Hangul, Nanum Gothic has. DejaVu Sans has a
// few symbols the bold face lacks.
const char* const FALLBACKS[] = {
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

} // namespace

bool fontFilesForFamily(const std::string& family, std::vector<std::string>& files)
{
    files.clear();
    const char* own = nullptr;
    for (const Family& f : FAMILIES) {
        if (family == f.name)
            own = f.file;
    }
    const bool known = own != nullptr;
    if (!known)
        own = FAMILIES[0].file;
    files.push_back(own);
    for (const char* fallback : FALLBACKS) {
        if (std::strcmp(fallback, own) != 0)
            files.push_back(fallback);
    }
    return known;
}

} // namespace platform
