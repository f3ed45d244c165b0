/*
 * Fetches a country code and keeps it in the preferences. The request goes out on a loader that
 * releases itself, so the GeoLocation object need not outlive the call. Nothing here links the two
 * halves: the callback given to request has to pass its answer on to acceptAnswer.
 */
#include "progress/GeoLocation.h"

#include <cctype>

#include <string>

#include "framework/YBuildConfig.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "platform/net/ServiceAddress.h"
#include "progress/LoaderEx.h"
#include "progress/MainPreferences.h"

GeoLocation* GeoLocation::create()
{
    GeoLocation* request = alloc();
    request->init();
    request->autorelease();
    return request;
}

void GeoLocation::request(Callback callback, bool async)
{
    std::string address = YBuildConfig::BANNER_SERVER ? YBuildConfig::BANNER_SERVER : "";
    if (!platform::net::serviceAddressUsable("BANNER_SERVER", address, false))
        return;
    // kPath begins with a slash, so any number of slashes at the end is cut first.
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    address += kPath;
    LoaderEx* loader = LoaderEx::alloc();
    loader->init();
    loader->callback = std::move(callback);
    loader->delegate = loader;
    loader->releaseWhenDone = true;
    loader->isAsync = async;
    loader->loadUrl(YString::createFromStdString(address));
}

void GeoLocation::acceptAnswer(YData* data, bool ok)
{
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences)
        return;
    // Two letters and a terminator, empty until both bytes pass: "us" is stored as "US", while
    // "u1" or "usa" stores the empty text.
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
