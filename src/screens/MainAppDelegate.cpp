#include "screens/MainAppDelegate.h"

#include <cstdio>

#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "progress/MainPreferences.h"
#include "progress/PushHandler.h"
#include "screens/MainApplication.h"
#include "screens/MainRootController.h"

namespace {

MainRootController* gameRoot()
{
    return dynamic_cast<MainRootController*>(Application::sharedRootController());
}

} // namespace

Application* MainAppDelegate::createApplication()
{
    MainApplication* application = MainApplication::alloc();
    application->init();
    return application;
}

std::string MainAppDelegate::hexToken(const std::vector<uint8_t>& token)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(token.size() * 2);
    for (uint8_t byte : token) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

void MainAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token)
{
    if (MainPreferences* preferences = dynamic_cast<MainPreferences*>(Application::sharedPreferences()))
        preferences->setNotificationsToken(YString::createFromStdString(hexToken(token)));
    PushHandler::sendPushRegistrationData();
    if (MainRootController* root = gameRoot())
        root->logPushRegistrationEvent(true);
}

void MainAppDelegate::didFailToRegisterForRemoteNotifications()
{
    if (MainRootController* root = gameRoot())
        root->logPushRegistrationEvent(false);
}

void MainAppDelegate::didReceiveRemoteNotification(YDictionary* userInfo)
{
    PushHandler::processPushPayload(userInfo);
}

void MainAppDelegate::didReceiveLocalNotification(YDictionary* userInfo)
{
    int id = -1;
    YDictionary::KeyValuePair* first = userInfo ? userInfo->firstPair() : nullptr;
    if (first) {
        YValuable* key = dynamic_cast<YValuable*>(first->key);
        YNumber* number = key ? key->YIntValue() : nullptr;
        id = number ? number->intValue() : 0;
    }
    if (MainRootController* root = gameRoot())
        root->processLocalNotification(id);
}

void MainAppDelegate::notificationOpened(const std::string& message, YDictionary* additionalData)
{
    std::fprintf(stderr, "push: a notification was opened%s\n",
                 additionalData && additionalData->count() > 0 ? " (with additional data)" : "");
    if (MainRootController* root = gameRoot())
        root->processNotification(message);
}
