#include "progress/PushHandler.h"

#include <string>

#include "framework/Device.h"
#include "framework/YBuildConfig.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "framework/native/ApplicationFunctionality.h"
#include "framework/native/Network.h"
#include "framework/MD5Strings.h"
#include "platform/net/PercentEncoding.h"
#include "platform/net/ServiceAddress.h"
#include "progress/MainPreferences.h"

namespace {

const char* const REGISTRATION_CONTENT_TYPE = "application/x-www-form-urlencoded; charset=UTF-8";

// Every value percent-encoded, so that "+0300" reaches the server as itself and not as " 0300".
std::string formPair(const char* key, const std::string& value)
{
    return std::string(key) + "=" + platform::net::percentEncode(value, platform::net::isUnreservedUrlCharacter);
}

} // namespace

YString* PushHandler::registrationForm()
{
    MainPreferences* preferences = dynamic_cast<MainPreferences*>(prefs);
    if (!preferences)
        return nullptr;
    std::string form = formPair("device_token", utf8Of(preferences->getNotificationsToken()));
    if (preferences->isCoppaRestricted())
        return YString::createFromStdString(form + "&unregister=1");
    // The interface language is setting 8, which the locale choice keeps in PREFS_LOCALE as well.
    form += "&" + formPair("application", YBuildConfig::APP_SHORT_ID);
    form += "&" + formPair("version", utf8Of(YNative::ApplicationFunctionality::getVersion(false)));
    form += "&" + formPair("language", utf8Of(preferences->getStringForKey(PREFS_LOCALE)));
    form += "&" + formPair("timezone", utf8Of(Device::getTimeZone()));
    form += "&" + formPair("mac", utf8Of(getMD5Str(Device::getUDID())));
    form += "&protocol=2";
    // The progress summary, so the server can segment its notifications.
    form += "&sp_count=" + std::to_string(preferences->getSPCount());
    form += "&last_box=" + std::to_string(preferences->getLastOpenedPack());
    form += "&perfect=" + std::to_string(preferences->get3StarPackCount());
    form += "&stars_needed=" + std::to_string(preferences->starsNeededToUnlock());
    form += "&completed=" + std::to_string(preferences->isGameCompleted() ? 1 : 0);
    return YString::createFromStdString(form);
}

void PushHandler::sendPushRegistrationData()
{
    // The form carries the device's id digest and token: https only, or plain http to this machine.
    const std::string server = YBuildConfig::PUSH_SERVER ? YBuildConfig::PUSH_SERVER : "";
    if (!platform::net::serviceAddressUsable("PUSH_SERVER", server, true))
        return;
    YString* form = registrationForm();
    if (!form)
        return;
    std::string url = server;
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    url += "/register";
    YNative::Network::nativeSendPost(YString::createFromStdString(url),
                                     YString::createWithAscii(REGISTRATION_CONTENT_TYPE, -1), form->dataUsingUtf8(), true);
}
