/*
 * Fetches a small descriptor of another game, keeps its fields in the preferences and decides from
 * them whether the promotion may be shown. The fetch runs once per process: the gates in
 * dormantReason come first, then an asynchronous XML request whose answer goes through store. The
 * view's tests do not wait for that answer; they read the same preference keys, so they work with
 * whatever was stored last. A field missing from a descriptor therefore leaves its older value in
 * force.
 */
#include "promo/CrossPromotion.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "framework/ApplicationSettings.h"
#include "framework/Preferences.h"
#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YString.h"
#include "framework/native/ApplicationFunctionality.h"
#include "framework/native/DateTime.h"
#include "graphics/app/Application.h"
#include "math/WholeNumbers.h"
#include "platform/host/Trace.h"
#include "platform/net/ServiceAddress.h"
#include "platform/system/Configuration.h"
#include "progress/MainPreferences.h"
#include "progress/XMLDomLoader.h"

bool PromoView::wasShown = false;

namespace {

// Local time with daylight saving off, as the window's bounds are given.
double localStandard(int year, int month, int day)
{
    // Zeroed fields make the time midnight. The struct counts years from 1900 and months from 0,
    // so 1 February 2014 is year 114, month 1.
    struct tm f = {};
    f.tm_year = year - 1900;
    f.tm_mon = month - 1;
    f.tm_mday = day;
    f.tm_isdst = 0;
    return static_cast<double>(std::mktime(&f));
}

// Looks at direct children only and takes the first match. A null root or a missing child gives
// null, which getLocalizedString accepts.
XMLNode* directChild(XMLNode* root, const char* name)
{
    YArray<XMLNode>* children = root ? root->children() : nullptr;
    for (int i = 0; children && i < children->count(); ++i) {
        XMLNode* node = children->objectAtIndex(i);
        if (node && utf8Of(node->name) == name)
            return node;
    }
    return nullptr;
}

// A whole number of at most 64 bits; 0 for anything else.
int64_t wholeNumber(const std::string& text)
{
    if (text.empty())
        return 0;
    // The conversion reports overflow only through errno and never clears it, so an older error
    // would spoil a good number. Text such as "12abc" stops at the "a" and gives 0.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || !end || *end != '\0')
        return 0;
    return value;
}

// Seconds, to match both the window's bounds and the stored release date.
double nowSeconds()
{
    return YNative::DateTime::getAsDoubleMSec() / 1000.0;
}

} // namespace

bool PromoLoader::inWindow(double now)
{
    return now > localStandard(2014, 2, 1) && now < localStandard(2014, 10, 1);
}

// The address is tested first because checkOnce stays silent for that reason alone. The installed
// apps are listed last, only when the other gates are open.
std::string PromoLoader::dormantReason()
{
    const std::string url = platform::system::configValue("CROSS_PROMO_URL");
    // Only an http or https address is asked.
    if (url.empty() || !platform::net::serviceAddressUsable("CROSS_PROMO_URL", url, false))
        return "unconfigured";
    if (!inWindow(nowSeconds()))
        return "window";
    if (PromoView::isVrl2Installed())
        return "installed";
    return "";
}

void PromoLoader::checkOnce()
{
    static bool checked = false;
    if (checked)
        return;
    // Set before the gates are tested, so a dormant answer is final too: a window that opens later
    // in the same process starts no request.
    checked = true;
    const std::string reason = dormantReason();
    // Without an address there is nothing to say: the feature is simply not part of this build.
    if (reason == "unconfigured")
        return;
    if (!reason.empty()) {
        platform::trace::line("promo crosspromo dormant " + reason);
        return;
    }
    // Keeps itself until its answer.
    alloc()->init();
}

// Starts the request itself, so the delegate and the limits are set before load. The reference
// from alloc is given up in xmlLoaderFinished.
PromoLoader* PromoLoader::init()
{
    loader = XMLDomLoader::alloc()->init();
    loader->xmlDelegate = this;
    loader->isAsync = true;
    loader->timeout = kTimeoutSeconds;
    loader->maxBodyBytes = kDescriptorMaxBytes;
    loader->load(YString::createFromStdString(platform::system::configValue("CROSS_PROMO_URL")));
    return this;
}

void PromoLoader::dealloc()
{
    if (loader) {
        // The link is cut before the release, since a loader still held elsewhere could otherwise
        // call a destroyed object.
        loader->xmlDelegate = nullptr;
        loader->release();
    }
    loader = nullptr;
    YObject::dealloc();
}

void PromoLoader::xmlLoaderFinished(XMLNode* root, YString*, bool ok)
{
    if (!ok)
        platform::trace::line("promo crosspromo failed request");
    else if (!store(root))
        platform::trace::line("promo crosspromo failed parse");
    else
        platform::trace::line("promo crosspromo stored");
    // Gives up the reference that kept this object alive since checkOnce. It may be destroyed
    // here, so no member may be used afterwards.
    release();
}

YString* PromoLoader::getLocalizedString(XMLNode* node)
{
    if (!node)
        return nullptr;
    ApplicationSettings* settings = Application::sharedAppSettings();
    const std::string language = utf8Of(settings ? settings->getString(APP_SETTING_LOCALE) : nullptr);
    XMLNode* found = language.empty() ? nullptr
                                      : node->findChildWithTagNameRecursively(YString::createFromStdString(language), true);
    if (!found)
        found = node->findChildWithTagNameRecursively(ascii("en"), false);
    // English stands in only for a missing language node. A node that is found but empty gives
    // null, and store then keeps the earlier text.
    return found && found->text && found->text->length() > 0 ? found->text : nullptr;
}

bool PromoLoader::store(XMLNode* root)
{
    // A reply that is no XML arrives with no root: it stores nothing.
    if (!root || !prefs)
        return false;
    // Any whole number but 0 means available; "yes" is no number, so it reads as 0 and stores
    // false.
    if (XMLNode* node = directChild(root, "available"); node && node->text)
        prefs->setBooleanForKey(wholeNumber(utf8Of(node->text)) != 0, ascii("PREFS_PROMO_VRL2_IS_AVAILABLE"), false);
    if (XMLNode* node = directChild(root, "date"); node && node->text)
        prefs->setInt64ForKey(wholeNumber(utf8Of(node->text)), ascii("PREFS_PROMO_VRL2_DATE"), false);
    if (XMLNode* node = directChild(root, "url"); node && node->text && node->text->length() > 0)
        prefs->setStringForKey(node->text, ascii("PREFS_PROMO_VRL2_URL"), false);
    const char* localised[][2] = {{"title", "PREFS_PROMO_VRL2_TITLE"},
                                  {"text", "PREFS_PROMO_VRL2_TEXT"},
                                  {"text2", "PREFS_PROMO_VRL2_TEXT2"}};
    for (const auto& entry : localised)
        if (YString* text = getLocalizedString(directChild(root, entry[0])))
            prefs->setStringForKey(text, ascii(entry[1]), false);
    return true;
}

bool PromoView::isVrl2Installed()
{
    const std::string prefix = platform::system::configValue("CROSS_PROMO_APP_PREFIX");
    // An empty prefix would match every installed app.
    if (prefix.empty())
        return false;
    YArray<YString>* installed = YNative::ApplicationFunctionality::getInstalledApps(nullptr);
    for (int i = 0; installed && i < installed->count(); ++i)
        if (utf8Of(installed->objectAtIndex(i)).compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

// Title and link are the least an ad needs; the two longer texts may be missing.
bool PromoView::canShowAd()
{
    return prefs && prefs->getStringForKey(ascii("PREFS_PROMO_VRL2_TITLE")) &&
           prefs->getStringForKey(ascii("PREFS_PROMO_VRL2_URL"));
}

int PromoView::daysBeforeRelease()
{
    const int64_t release = prefs ? prefs->getInt64ForKey(ascii("PREFS_PROMO_VRL2_DATE")) : 0;
    // A served date may lie ages away: the days are held at an int's ends, so it stays ahead.
    return wholeIntOf((static_cast<double>(release) - nowSeconds()) / 86400.0);
}

// Stored counts of 0 to 2 still allow the ad and 3 ends it. The release must be less than one day
// ahead, or past.
bool PromoView::shouldShowAd()
{
    return prefs && prefs->getIntForKey(ascii("PREFS_VRL2_F2P_AD_COUNT")) <= 2 && canShowAd() && !isVrl2Installed() &&
           prefs->getBooleanForKey(ascii("PREFS_PROMO_VRL2_IS_AVAILABLE")) && daysBeforeRelease() < 1;
}

bool PromoView::shouldShow()
{
    if (wasShown)
        return false;
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences)
        return false;
    // A new player is left alone: the ad needs a fourth level won or a second play.
    if (preferences->getTotalLevelsWon() > 3 || preferences->getTimesPlayed() >= 2)
        return shouldShowAd();
    return false;
}
