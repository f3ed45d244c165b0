/*
 * Answers the game's requests to its platform on a desktop: alerts, links, the version text, the
 * list of installed applications and paths in the caches folder. Alerts, from plain popups to
 * those that report to an AlertPresenterDelegate, meet in one helper that fills a platform Alert.
 * Installed applications are recognised by named pasteboards. Sharing has no counterpart here, so
 * canShare returns false and the share functions do nothing.
 */
#include "framework/native/ApplicationFunctionality.h"

#include <string>

#include "framework/YArray.h"
#include "framework/YBuildConfig.h"
#include "framework/YString.h"
#include "platform/Digits.h"
#include "platform/host/TerminationSignal.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Pasteboards.h"
#include "platform/system/Alerts.h"
#include "platform/system/BundleInfo.h"
#include "platform/system/LinkOpener.h"

namespace {

// Takes the buttons and the callback by value and moves them on, so the alert owns what it needs
// after the caller has returned. A null onAnswer means that nobody waits for the answer.
void showAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
               bool textInput, std::function<void(int, const std::string&)> onAnswer)
{
    platform::system::Alert alert;
    alert.title = title;
    alert.message = message;
    alert.buttons = std::move(buttons);
    alert.textInput = textInput;
    alert.onAnswer = std::move(onAnswer);
    platform::system::Alerts::show(std::move(alert));
}

} // namespace

namespace YNative {
namespace ApplicationFunctionality {

namespace {

YString* fromText(const std::string& text)
{
    return YString::createWithUtf8(text.data(), static_cast<int>(text.size()));
}

// "*" never occurs inside a longer UTF-8 sequence, so dropping its bytes drops exactly the stars.
std::string withoutStars(YString* s)
{
    std::string text = utf8Of(s);
    std::string kept;
    for (char c : text) {
        if (c != '*')
            kept += c;
    }
    return kept;
}

// Whether the desktop can open links of an application's own scheme: it has no such applications.
bool canOpenSchemeOf(const std::string&)
{
    return false;
}

} // namespace

void showPopup(YString* title, YString* message, bool stripStars)
{
    showAlert(stripStars ? withoutStars(title) : utf8Of(title), stripStars ? withoutStars(message) : utf8Of(message),
              {"OK"}, false, nullptr);
}

void exit(int status)
{
    platform::requestExit(status);
}

bool openURL(YString* url)
{
    if (!url)
        return false;
    std::string link = url->asUtf8();
    const std::string storePrefix = "lk:app:";
    // A link shorter than the prefix simply compares unequal, so no length check is needed.
    // "lk:app:123" opens the store page for "123", while "lk:app:12a" returns false.
    if (link.compare(0, storePrefix.size(), storePrefix) == 0) {
        std::string id = link.substr(storePrefix.size());
        // openStore makes the same check but returns nothing; testing here lets the caller learn
        // that the link was refused.
        if (!platform::allDigits(id))
            return false;
        openStore(fromText(id));
        return true;
    }
    // The social networks' applications are never installed here, so their links stay web links.
    return platform::system::openWebAddress(link);
}

void openStore(YString* itemId)
{
    std::string id = utf8Of(itemId);
    if (!platform::allDigits(id))
        return;
    // A desktop has no store sheet: the game says which application the page would show.
    showAlert("App Store", "Application " + id, {"OK"}, false, nullptr);
}

bool canShare()
{
    return false;
}

void share(YString* subject, YString* title, YString* text, YString* url, Vector origin, Vector size) {}

void shareWithExcludedActivities(YString* subject, YString* title, YString* text, YString* url, Vector origin,
                                 Vector size, YArray<YString>* excluded)
{
}

// Version "1.2" with build "34" gives "1.2 (34)". An empty build is left out even when asked for,
// which avoids a bare pair of brackets.
YString* getVersion(bool withBuild)
{
    std::string version = platform::system::BundleInfo::shortVersion();
    std::string build = platform::system::BundleInfo::buildVersion();
    if (withBuild && !build.empty())
        version += " (" + build + ")";
    return fromText(version);
}

YArray<YString>* getPushedMetadata()
{
    // Created empty on the first call and shared from then on: each caller gets the same array, so
    // whatever one adds the next will see.
    static YArray<YString>* metadata = YArray<YString>::alloc()->initWithCapacity(10);
    return metadata;
}

// Collects the wanted codes found on this machine, then the edition codes. A null or empty list
// stands for the built-in product codes. The edition codes are looked up whatever list was given,
// so the result can hold entries the caller did not ask for.
YArray<YString>* getInstalledApps(YArray<YString>* codes)
{
    YArray<YString>* wanted = codes;
    if (!wanted || wanted->count() == 0) {
        wanted = YArray<YString>::create();
        for (int i = 0; i < YBuildConfig::PRODUCT_CODES_COUNT; ++i)
            wanted->addObject(YString::createWithAscii(YBuildConfig::PRODUCT_CODES[i], -1));
    }
    YArray<YString>* installed = YArray<YString>::create();
    // Both are filled by find and reused from one call to the next, so they may be read only
    // straight after a find that returned true.
    bool hasText = false;
    std::string text;
    for (int i = 0; i < wanted->count(); ++i) {
        YString* code = wanted->objectAtIndex(i);
        if (!code)
            continue;
        std::string c = code->asUtf8();
        // A pasteboard that carries text adds it after a colon: code "ab" with text "5" is listed
        // as "ab:5", and without text as plain "ab". getInstalledAppsOL depends on that colon to
        // split the entry again.
        if (platform::storage::Pasteboards::find("com.korvo." + c, hasText, text)) {
            installed->addObject(hasText ? fromText(c + ":" + text) : code);
            continue;
        }
        std::string scheme;
        for (char ch : c) {
            if (ch != '_')
                scheme += ch;
        }
        if (canOpenSchemeOf(scheme + "://"))
            installed->addObject(code);
    }
    for (int i = 0; i < YBuildConfig::EDITION_CODES_COUNT; ++i) {
        // An edition code is the whole pasteboard name, with no prefix added, and the text found
        // there is not listed.
        if (platform::storage::Pasteboards::find(YBuildConfig::EDITION_CODES[i], hasText, text))
            installed->addObject(YString::createWithAscii(YBuildConfig::EDITION_CODES[i], -1));
    }
    return installed;
}

// Rewrites the entries of getInstalledApps as key and value: "ab:5" becomes "ab=5", and "ab"
// without text becomes "ab=", so the equals sign is present either way.
YArray<YString>* getInstalledAppsOL(YArray<YString>* codes)
{
    YArray<YString>* installed = getInstalledApps(codes);
    YArray<YString>* pairs = YArray<YString>::create();
    YString* colon = YString::createWithAscii(":", -1);
    for (int i = 0; i < installed->count(); ++i) {
        YString* entry = installed->objectAtIndex(i);
        if (!entry)
            continue;
        YArray<YString>* parts = entry->componentsSeparatedByString(colon);
        if (parts->count() >= 2)
            pairs->addObject(YString::format("%1=%2", parts->objectAtIndex(0), parts->objectAtIndex(1)));
        else if (parts->count() == 1)
            pairs->addObject(YString::format("%1=", parts->objectAtIndex(0)));
    }
    return pairs;
}

void sendInstalledAppsOL(YString* text) {}

YString* _getInternalRoot()
{
    // Asked each time: a profile chosen after the first call has a caches folder of its own.
    std::string dir = platform::storage::cacheDir();
    // Made before the path is handed out, so that a caller can create a file there straight away.
    platform::storage::makeDirs(dir);
    // The closing slash is part of the result because getInternalPath appends the name directly:
    // "/cache/" and "a.dat" give "/cache/a.dat".
    return YString::createWithUtf8((dir + "/").c_str(), -1);
}

YString* getInternalPath(YString* name)
{
    return *_getInternalRoot() + name;
}

} // namespace ApplicationFunctionality
} // namespace YNative

YArray<YString>* DefaultInstalledAppsProvider::getInstalledApps(YArray<YString>* codes)
{
    // The qualified name is needed: a plain getInstalledApps would find this method itself and
    // recurse without end.
    return YNative::ApplicationFunctionality::getInstalledApps(codes);
}

namespace {

// Ties an alert to its delegate. The callback keeps a bare pointer, so the delegate must stay
// alive until the alert has been answered; a null one is allowed and drops the answer. An alert
// with text input reports the text and not the button, the others report whether button 1 was
// pressed.
void presentWithDelegate(YString* title, YString* description, std::vector<std::string> buttons, bool textInput,
                         AlertPresenterDelegate* delegate)
{
    showAlert(title ? title->asUtf8() : std::string(), description ? description->asUtf8() : std::string(),
              std::move(buttons), textInput, [delegate, textInput](int button, const std::string& text) {
                  if (!delegate)
                      return;
                  if (textInput)
                      delegate->textEntered(YString::createWithUtf8(text.data(), static_cast<int>(text.size())));
                  else
                      delegate->buttonPressed(button == 1);
              });
}

} // namespace

void AlertPresenter::showPopupWithTitle(YString* title, YString* description, AlertPresenterDelegate* delegate)
{
    presentWithDelegate(title, description, {"OK"}, false, delegate);
}

void AlertPresenter::showOKCancelWithTitle(YString* title, YString* description, YString* ok, YString* cancel,
                                           AlertPresenterDelegate* delegate)
{
    // The order matters: cancel comes first and OK second because presentWithDelegate takes button
    // 1 as the confirmation. Swapping them would turn each answer round. A null label becomes an
    // empty string, so the positions hold.
    presentWithDelegate(title, description,
                        {cancel ? cancel->asUtf8() : std::string(), ok ? ok->asUtf8() : std::string()}, false,
                        delegate);
}

void AlertPresenter::showTextInputWithTitle(YString* title, YString* description, AlertPresenterDelegate* delegate)
{
    presentWithDelegate(title, description, {"OK"}, true, delegate);
}
