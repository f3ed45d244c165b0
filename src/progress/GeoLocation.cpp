#include "progress/GeoLocation.h"

#include <cctype>

#include "framework/YData.h"
#include "framework/YString.h"
#include "progress/MainPreferences.h"

GeoLocation* GeoLocation::create()
{
    GeoLocation* request = alloc();
    request->init();
    request->autorelease();
    return request;
}

void GeoLocation::acceptAnswer(YData* data, bool ok)
{
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences)
        return;
    char country[3] = {0, 0, 0};
    if (ok && data && data->bytes && data->length == 2) {
        const unsigned char a = data->bytes[0];
        const unsigned char b = data->bytes[1];
        // The C locale's letters only: a byte of a wider character is no letter.
        if (std::isalpha(a) && std::isalpha(b)) {
            country[0] = static_cast<char>(std::toupper(a));
            country[1] = static_cast<char>(std::toupper(b));
        }
    }
    preferences->setStringForKey(YString::createWithAscii(country, -1), YString::createWithAscii("CACHED_GEO_LOCATION", -1),
                                 false);
}
