#pragma once
// What the game asks of the application shell: alerts, opening links (the game's own store links
// among them), another application's store page, sharing, the version, a private folder, and
// which of the maker's other applications are installed. Main thread only.
//
// On the desktop: alerts and the store page are in-game stand-ins (platform/system/Alerts.h);
// only http and https links reach the desktop's opener; there is no share sheet.
#include "math/ValueTypes.h"

class YString;
template <class T> class YArray;

namespace YNative {
namespace ApplicationFunctionality {

// One "OK" button; with stripStars every "*" is first removed from both texts.
void showPopup(YString* title, YString* message, bool stripStars);
// Ends the program as closing its window does (the game saved, the application told it terminates)
// after the current frame; the program then exits with `status`.
void exit(int status = 0);
// "lk:app:<digits>" opens that application's store page (true); other "lk:app:" links are refused.
// Web addresses go to the desktop's opener; anything else is refused (false).
bool openURL(YString* url);
// The store page of an application, by its numeric id; ids that are not all digits are ignored.
void openStore(YString* itemId);
bool canShare();
void share(YString* subject, YString* title, YString* text, YString* url, Vector origin, Vector size);
void shareWithExcludedActivities(YString* subject, YString* title, YString* text, YString* url, Vector origin,
                                 Vector size, YArray<YString>* excluded);
// The short version; with withBuild, followed by " (<build>)" when there is a build number.
YString* getVersion(bool withBuild = false);
YArray<YString>* getPushedMetadata();
// The codes (the built-in list when null or empty) whose applications are installed; a code whose
// marking pasteboard holds a text comes as "<code>:<text>".
YArray<YString>* getInstalledApps(YArray<YString>* codes);
// getInstalledApps as "<code>=<text>" or "<code>=".
YArray<YString>* getInstalledAppsOL(YArray<YString>* codes);
void sendInstalledAppsOL(YString* text);
// The current profile's caches folder followed by "/", autoreleased; created when missing.
YString* _getInternalRoot();
YString* getInternalPath(YString* name);

} // namespace ApplicationFunctionality
} // namespace YNative

class InstalledAppsProvider {
public:
    virtual ~InstalledAppsProvider() = default;
    virtual YArray<YString>* getInstalledApps(YArray<YString>* codes) = 0;
};

class DefaultInstalledAppsProvider : public InstalledAppsProvider {
public:
    YArray<YString>* getInstalledApps(YArray<YString>* codes) override;
};

// Receives the answer of an AlertPresenter alert.
class AlertPresenterDelegate {
public:
    virtual ~AlertPresenterDelegate() = default;
    virtual void textEntered(YString* text) = 0;
    virtual void buttonPressed(bool ok) = 0;
};

// Three kinds of alert with a callback object, which must outlive the alert.
class AlertPresenter {
public:
    static void showPopupWithTitle(YString* title, YString* description, AlertPresenterDelegate* delegate);
    // buttonPressed(true) for the OK button (index 1).
    static void showOKCancelWithTitle(YString* title, YString* description, YString* ok, YString* cancel,
                                      AlertPresenterDelegate* delegate);
    static void showTextInputWithTitle(YString* title, YString* description, AlertPresenterDelegate* delegate);
};
