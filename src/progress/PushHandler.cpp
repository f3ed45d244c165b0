#include "progress/PushHandler.h"

#include <string>

#include "framework/Device.h"
#include "framework/YBuildConfig.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "framework/native/ApplicationFunctionality.h"
#include "framework/native/Network.h"
#include "framework/MD5Strings.h"
#include "progress/MainPreferences.h"

namespace {

std::string textOf(YString* s)
{
    return s ? s->asUtf8() : std::string();
}

} // namespace

YString* PushHandler::registrationForm()
{
    MainPreferences* preferences = dynamic_cast<MainPreferences*>(prefs);
    if (!preferences)
        return nullptr;
    std::string form = "device_token=" + textOf(preferences->getNotificationsToken());
    if (preferences->isCoppaRestricted())
        return YString::createFromStdString(form + "&unregister=1");
    // The interface language is setting 8, which the locale choice keeps in PREFS_LOCALE as well.
    form += "&application=" + std::string(YBuildConfig::APP_SHORT_ID);
    form += "&version=" + textOf(YNative::ApplicationFunctionality::getVersion(false));
    form += "&language=" + textOf(preferences->getStringForKey(PREFS_LOCALE));
    form += "&timezone=" + textOf(Device::getTimeZone());
    form += "&mac=" + textOf(getMD5Str(Device::getUDID()));
    form += "&protocol=2";
    // The progress pairs (sp_count, last_box, perfect, stars_needed, completed) follow here once
    // the save data keeps packs and stock.
    return YString::createFromStdString(form);
}

void PushHandler::sendPushRegistrationData()
{
    YString* form = YBuildConfig::PUSH_SERVER[0] ? registrationForm() : nullptr;
    if (!form)
        return;
    std::string url = std::string(YBuildConfig::PUSH_SERVER) + "/register";
    YNative::Network::sendPostRequest(YString::createFromStdString(url), form->dataUsingUtf8(), true);
}
