// MainRootController: the one-time install-tracking request. The address comes from the
// configuration (INSTALL_TRACKING_URL); the request carries the device's identifiers, so it goes
// only where the player's data may go, and its answer is taken on the main thread.
#include "screens/MainRootController.h"

#include "framework/Device.h"
#include "framework/YString.h"
#include "platform/net/ServiceAddress.h"
#include "platform/system/Configuration.h"
#include "progress/MainPreferences.h"

std::string MainRootController::installTrackingAddress()
{
    return platform::system::configValue("INSTALL_TRACKING_URL");
}

void MainRootController::trackInstall()
{
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences || preferences->isInstallTracked())
        return;
    const std::string base = installTrackingAddress();
    if (!platform::net::serviceAddressUsable("install tracking address", base, true))
        return;
    // One request a run is enough: the answer decides for the next start.
    if (installLoader && installLoader->isLoading())
        return;
    YString* params = Device::getTrackingParams();
    const std::string address = base + "?" + (params ? params->asUtf8() : std::string());
    if (!installLoader) {
        installLoader = Loader::alloc();
        installLoader->init();
    }
    installLoader->isAsync = true;
    installLoader->delegate = this;
    installLoader->timeout = installTrackingTimeout;
    installLoader->maxBodyBytes = kInstallTrackingMaxAnswer;
    installLoader->loadUrl(YString::createFromStdString(address));
}

void MainRootController::loaderFinished(YData* data, YString* url, bool ok)
{
    if (!ok || !url)
        return;
    const std::string prefix = installTrackingAddress() + "?";
    if (prefix.size() < 2 || url->asUtf8().compare(0, prefix.size(), prefix) != 0)
        return;
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences)
        return;
    preferences->setInstallTracked();
    preferences->savePreferences();
}
