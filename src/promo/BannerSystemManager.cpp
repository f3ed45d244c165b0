/*
 * Fetches the banner configuration from the feed, downloads the pictures it names one after
 * another, and only then puts it in force and hands its root to the registered banner systems. At
 * start init applies the cached configuration, then asks for a newer one. An answer runs from
 * xmlLoaderFinished through acceptAnswer into a loop of fetchImage and loaderFinished, which ends
 * in finishRound or, at the first failed picture, in endRound. Until then the new configuration
 * waits in pendingRoot and pendingBytes, and `fetching` keeps a second round from starting.
 * Reporting the player to the push server is a separate request whose reply is not used.
 */
#include "promo/BannerSystemManager.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "framework/Device.h"
#include "framework/Preferences.h"
#include "framework/ResourceLookup.h"
#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YBuildConfig.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "framework/native/ApplicationFunctionality.h"
#include "framework/native/FileManager.h"
#include "graphics/ScreenSizeMgr.h"
#include "platform/host/Trace.h"
#include "promo/FeedReplies.h"
#include "promo/FeedXml.h"
#include "platform/net/HttpClient.h"
#include "platform/net/PercentEncoding.h"
#include "platform/net/ServiceAddress.h"

using feedreplies::isLoopback;
using feedreplies::TransferNote;

namespace {

YString* S(const std::string& text)
{
    return YString::createFromStdString(text);
}

// Paths are appended with their own leading slash, so a base of "host//" has to become "host"
// first.
std::string withoutSlash(std::string base)
{
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

// The flag belongs to the caller, so each message has its own and is printed once per process
// however often the request is built.
void sayOnce(bool& said, const char* text)
{
    if (!said) {
        std::cerr << text << std::endl;
        said = true;
    }
}

bool ageWithheldSaid = false;
bool pushRefusedSaid = false;

} // namespace

// Keeps the outcome of the transfer beside the parsed answer: xmlLoaderFinished takes the failure
// reason from the note, and its body becomes the cache file.
class BannerSystemManager::CustomLoader : public XMLDomLoader {
public:
    Y_OBJECT_ALLOC(CustomLoader)
    TransferNote note;

protected:
    void answered(const platform::net::HttpResponse& response) override { note = TransferNote(response, true); }
};

class BannerSystemManager::ImageLoader : public Loader {
public:
    Y_OBJECT_ALLOC(ImageLoader)
    TransferNote note;
    int imageId = 0;

protected:
    void answered(const platform::net::HttpResponse& response) override { note = TransferNote(response, false); }
};

BannerSystemManager* BannerSystemManager::sharedInstance()
{
    // init runs inside the initialiser of the static, so nothing it reaches may call
    // sharedInstance: entering that initialiser again is undefined behaviour. The object is held
    // by a plain pointer, so its destructor does not run at exit.
    static BannerSystemManager* manager = [] {
        BannerSystemManager* made = new BannerSystemManager();
        made->init();
        return made;
    }();
    return manager;
}

BannerSystemManager::BannerSystemManager() = default;

// The loaders do not own their delegates. Each is detached before it is released, because one that
// is still retained elsewhere would otherwise call into a destroyed manager.
BannerSystemManager::~BannerSystemManager()
{
    for (auto& entry : systems)
        entry.second->release();
    if (xmlLoader) {
        xmlLoader->xmlDelegate = nullptr;
        releaseAndClear(xmlLoader);
    }
    if (imageLoader) {
        imageLoader->delegate = nullptr;
        releaseAndClear(imageLoader);
    }
    releaseAndClear(root);
    releaseAndClear(pendingRoot);
}

// The name begins with one of the prefixes removeBannersIfNecessary deletes, so a change of cache
// version drops the configuration along with the pictures.
std::string BannerSystemManager::cachePath() const
{
    return BaseBanner::getStorageDir() + "banner_config.xml";
}

// The order matters: outdated files are removed before the cache is read, the defaults are set
// before a configuration can override them, and the cache is read before the fetch because feedUrl
// sends the hash found in it. A second call does nothing.
void BannerSystemManager::init()
{
    if (initialised)
        return;
    initialised = true;
    // Hosts set before init take precedence over those of the build configuration.
    if (!hostsSet) {
        bannerHost = YBuildConfig::BANNER_SERVER ? YBuildConfig::BANNER_SERVER : "";
        pushHost = YBuildConfig::PUSH_SERVER ? YBuildConfig::PUSH_SERVER : "";
    }
    // Anything but an http or https base address leaves the feed dormant.
    if (!bannerHost.empty() && !platform::net::serviceAddressUsable("BANNER_SERVER", bannerHost, false))
        bannerHost.clear();
    bannerHost = withoutSlash(bannerHost);
    installedAppsProvider.reset(new DefaultInstalledAppsProvider());
    removeBannersIfNecessary();
    interstitialsPeriodFirst = -1;
    interstitialsPeriod = -1;
    videoParameter = true;
    xmlLoader = CustomLoader::alloc();
    xmlLoader->init();
    xmlLoader->isAsync = true;
    xmlLoader->timeout = timeoutSeconds;
    xmlLoader->maxBodyBytes = kFeedMaxBytes;
    xmlLoader->xmlDelegate = this;
    imageLoader = ImageLoader::alloc();
    imageLoader->init();
    imageLoader->isAsync = true;
    imageLoader->timeout = timeoutSeconds;
    imageLoader->maxBodyBytes = kImageMaxBytes;
    imageLoader->delegate = this;
    readCache();
    fetchXml();
}

// Empties the stored banner files once whenever the version in the preferences differs from
// kCacheVersion. Without preferences the version cannot be compared, and nothing is deleted.
void BannerSystemManager::removeBannersIfNecessary()
{
    YString* key = S("PREFS_BANNERSYSTEM_VERSION");
    if (!prefs || prefs->getIntForKey(key) == kCacheVersion)
        return;
    prefs->setIntForKey(kCacheVersion, key, true);
    const std::string dir = BaseBanner::getStorageDir();
    for (const char* prefix : {"banners_", "storedConfig_", "storedBanners_", "bannerimage_", "config_v3_", "banner_config"})
        for (const std::string& name : YNative::FileManager::listDirectory(dir, prefix, ""))
            YNative::FileManager::removePath(dir + name);
}

void BannerSystemManager::readCache()
{
    std::vector<unsigned char> bytes;
    if (!YNative::FileManager::readWholeFile(cachePath(), bytes) || bytes.empty())
        return;
    XMLDocument* document = XMLDocument::create();
    document->parseData(YData::dataWithBytes(bytes.data(), static_cast<int>(bytes.size())));
    // The file holds the bytes of an accepted answer, so it carries the same "change" response; a
    // document without it is not applied.
    if (!updateNeeded(document->root))
        return;
    applyConfiguration(document->root, true);
    // The pictures the previous configuration left behind go now that none is shown.
    std::set<int> pending = pendingRemoval();
    if (!pending.empty()) {
        for (int id : pending) {
            YNative::FileManager::removePath(BaseBanner::getImagePath(id));
            BaseBanner::forgetImageVerdict(id);
        }
        // Cleared because removeUnusedImages starts from this list and would otherwise carry the
        // deleted ids into the next round.
        storePendingRemoval({});
    }
    // Whether each picture is one was decided when it was written, in an earlier process: decided
    // again off this thread while the game starts.
    for (int id : storedImages)
        BaseBanner::judgeImageFileLater(id);
    recacheAll();
    saveXmlHash();
    platform::trace::line("feed banners cached banners=" + std::to_string(storedImages.size()));
}

// Makes `config` the root in force and copies its settings into the manager and the shared
// ServerParameters. It takes its own reference, so the caller keeps and must release any it holds.
// Banner systems are not told here; recacheAll has to follow.
void BannerSystemManager::applyConfiguration(XMLNode* config, bool fromCache)
{
    retainInto(root, config);
    if (XMLNode* apps = feedChild(config, "app_list")) {
        YArray<XMLNode>* items = apps->children();
        for (int i = 0; items && i < items->count(); ++i) {
            XMLNode* item = items->objectAtIndex(i);
            if (item && item->text && item->text->length() > 0)
                sisterApps.push_back(item->text->asUtf8());
        }
    }
    // ServerParameters: direct children only.
    ServerParameters& p = parameters;
    // The "value" attribute wins over the text of the element, even when both are present.
    const auto value = [](XMLNode* node) -> YString* {
        YString* attribute = node->stringAttr(YString::createWithAscii("value", -1));
        return attribute ? attribute : node->text;
    };
    XMLNode* node = feedChild(config, "hidesocialnetworks");
    // A missing element, or any text other than exactly "true", turns the option off.
    p.hideSocialNetworks = node && utf8Of(value(node)) == "true";
    node = feedChild(config, "hide-coppa-popup");
    p.hideCoppaPopup = node && utf8Of(value(node)) == "true";
    // Tells a setting the server sent, even "false", from an element that was absent.
    if (node)
        p.hideCoppaPopupIsExplicit = true;
    node = feedChild(config, "bms_game_parameter_ad_native_frequency");
    // A missing element or one without a value gives 1, not the number of the previous
    // configuration.
    p.nativeAdFrequency = node && value(node) ? feedInteger(value(node)) : 1;
    node = feedChild(config, "bms_game_parameter_banner_frequency");
    p.bannerFrequency = node && value(node) ? feedInteger(value(node)) : 1;
    node = feedChild(config, "bms_game_parameter_admarvel_vast_link");
    if (node && node->text && node->text->length() > 0) {
        std::string link = node->text->getStdString();
        const std::string marker = "[advertising_id]";
        const size_t at = link.find(marker);
        // Only the first marker is replaced; a link without one is kept as it came.
        if (at != std::string::npos)
            link.replace(at, marker.size(), utf8Of(Device::getAdvertisingId()));
        p.vastLink = link; // kept, unused: there is no ad network
    }
    ServerParameters::current() = p;
    // Unlike the frequencies above, these four keep their earlier value when the element is
    // absent.
    if ((node = feedChild(config, "bms_game_parameter_interstitials_period")))
        interstitialsPeriod = feedInteger(node->text);
    // Read second into the same field, so it wins when both elements are there: a period of 3 and
    // a frequency of 5 leave 5.
    if ((node = feedChild(config, "bms_game_parameter_interstitial_frequency")))
        interstitialsPeriod = feedInteger(node->text);
    if ((node = feedChild(config, "bms_game_parameter_interstitials_period_first")))
        interstitialsPeriodFirst = feedInteger(node->text);
    if ((node = feedChild(config, "bms_game_parameter_yume_video")))
        videoParameter = feedInteger(node->text) != 0;
    // At start nothing else says which pictures belong to the configuration, so the list is
    // rebuilt from its banners. After a download finishRound has already set it, and it must not
    // be replaced here.
    if (fromCache) {
        storedImages.clear();
        YArray<XMLNode>* children = config->children();
        for (int i = 0; children && i < children->count(); ++i) {
            XMLNode* item = children->objectAtIndex(i);
            if (item && item->name && item->name->asUtf8() == "banner")
                storedImages.push_back(feedInteger(item->stringAttr(YString::createWithAscii("image_id", -1))));
        }
    }
}

// Systems are keyed by type and location: type 2 at location 0 is "2_0", and a second system with
// that key replaces the first. One added when a configuration is already in force receives it at
// once instead of waiting for the next round.
void BannerSystemManager::addBannerSystem(BaseBannerSystem* system)
{
    if (!system)
        return;
    const std::string key = std::to_string(system->type) + "_" + std::to_string(system->location);
    // Retained before the old entry is released, so that adding the same object again cannot
    // destroy it in between.
    system->retain();
    auto found = systems.find(key);
    if (found != systems.end())
        found->second->release();
    systems[key] = system;
    if (root && updateNeeded(root))
        system->cacheWithXMLNode(root);
}

// Returns null when nothing is registered under the pair; the pointer is not retained for the
// caller.
BaseBannerSystem* BannerSystemManager::getBannerSystem(int type, int location) const
{
    auto found = systems.find(std::to_string(type) + "_" + std::to_string(location));
    return found == systems.end() ? nullptr : found->second;
}

void BannerSystemManager::onNewSession()
{
    for (auto& entry : systems)
        entry.second->onNewSession();
}

// Only the exact text "change" counts; a missing response element means there is nothing to take.
bool BannerSystemManager::updateNeeded(XMLNode* config)
{
    XMLNode* response = feedChild(config, "response");
    return response && utf8Of(response->text) == "change";
}

// Any resolution other than 1 or 2 gets the largest sizes. The interstitial depends on the shape
// of the screen instead: 640 by 1136 has a ratio of 1.775 and asks for 640x1136, while 640 by 960,
// at 1.5, asks for 768x1024. A width of zero counts as not tall, which avoids the division.
std::string BannerSystemManager::bannerResolutions(int resolution, float width, float height)
{
    const char* curtain = resolution == 1 ? "320x200" : resolution == 2 ? "640x400" : "768x400";
    const char* moreGames = resolution == 1 ? "60x60" : resolution == 2 ? "90x90" : "150x150";
    const char* sponsorship = resolution == 1 ? "320x480" : resolution == 2 ? "640x960" : "1200x1600";
    const bool tall = width > 0 && height / width >= 1.5555555555555556f;
    return std::string("curtain:") + curtain + ",interstitial:" + (tall ? "640x1136" : "768x1024") +
           ",more_games:" + moreGames + ",sponsorship:" + sponsorship;
}

std::string BannerSystemManager::getPossibleBannerResolutions() const
{
    const int resolution = resourceMgr ? resourceMgr->currentResolution : 1;
    return bannerResolutions(resolution, ScreenSizeMgr::PHYSICAL_SCREEN.x, ScreenSizeMgr::PHYSICAL_SCREEN.y);
}

// Builds the request from the device, the build and the configuration in force. Text values pass
// through queryEncode, because a stray '&' or '=' would otherwise split the query.
std::string BannerSystemManager::feedUrl() const
{
    std::string url = bannerHost + "/feeder/csp";
    url += "?app=" + queryEncode(YBuildConfig::APP_SHORT_ID ? YBuildConfig::APP_SHORT_ID : "");
    url += "&platform=" + queryEncode(utf8Of(Device::getName()));
    url += "&d=" + queryEncode(getPossibleBannerResolutions());
    url += "&fv=3";
    url += "&locale=" + queryEncode(utf8Of(Device::getLocale()));
    url += "&lang=" + queryEncode(prefs ? utf8Of(prefs->getStringForKey(PREFS_LOCALE)) : "");
    url += "&store=" + queryEncode(YBuildConfig::market ? YBuildConfig::market : "");
    url += "&osversion=" + queryEncode(utf8Of(Device::getOSVersion()));
    url += "&version=" + queryEncode(utf8Of(YNative::ApplicationFunctionality::getVersion(false)));
    url += "&tz=" + queryEncode(utf8Of(Device::getTimeZone()));
    url += "&net=" + std::to_string(Device::getNetworkType());
    url += "&model=" + queryEncode(utf8Of(Device::getModel()));
    // lastHash belongs to the last configuration applied; before there is one, "0" is sent.
    url += "&hash=" + queryEncode(lastHash.empty() ? "0" : lastHash);
    const int age = prefs ? prefs->getIntForKey(S("PREFS_USER_AGE")) : 0;
    if (age >= 1) {
        // The player's age goes over https, or plain http to this machine, only.
        if (platform::net::mayCarryPersonalData(url))
            url += "&age=" + std::to_string(age);
        else
            sayOnce(ageWithheldSaid, "banner feed: the age is not sent over plain http");
    }
    std::vector<std::string> installed;
    if (installedAppsProvider) {
        YArray<YString>* codes = YArray<YString>::create();
        for (const std::string& app : sisterApps)
            codes->addObject(S(app));
        // No sister application is ever installed on a desktop: asked with none, it names none.
        if (codes->count() > 0)
            if (YArray<YString>* apps = installedAppsProvider->getInstalledApps(codes))
                for (int i = 0; i < apps->count(); ++i)
                    installed.push_back(utf8Of(apps->objectAtIndex(i)));
    }
    // Each code is encoded by itself and the commas are added afterwards, so they stay plain
    // separators: codes a and b give "a,b".
    std::string joined;
    for (size_t i = 0; i < installed.size(); ++i)
        joined += (i ? "," : "") + queryEncode(installed[i]);
    url += "&sister_apps=" + joined;
    return url;
}

// Starts a round unless there is no host or one is already running. A loopback host is asked even
// when the device reports no network, since it needs none.
void BannerSystemManager::fetchXml()
{
    if (bannerHost.empty() || !xmlLoader)
        return;
    if (!Device::connectedToNetwork() && !isLoopback(bannerHost)) {
        platform::trace::line("feed banners failed offline");
        return;
    }
    if (fetching)
        return;
    // Set before the load, so that an answer arriving during the call can still clear it. It stays
    // set while the pictures are downloaded, not just for the XML.
    fetching = true;
    xmlLoader->load(S(feedUrl()));
}

// Each way out that ends the round has to clear `fetching`, or fetchXml would turn down later
// requests; on acceptance it stays set until finishRound or endRound.
void BannerSystemManager::xmlLoaderFinished(XMLNode* answer, YString* url, bool ok)
{
    const TransferNote note = xmlLoader->note;
    // Reset once copied, so that a later answer cannot be judged by this transfer's outcome.
    xmlLoader->note = TransferNote();
    std::string failure = note.failure(false);
    // The reason noted by the transfer comes first; "xml" is reported only when the transfer
    // itself went well but gave no usable document.
    if (failure.empty() && (!ok || !answer))
        failure = "xml";
    if (!failure.empty()) {
        fetching = false;
        platform::trace::line("feed banners failed " + failure);
        return;
    }
    if (!updateNeeded(answer)) {
        fetching = false;
        platform::trace::line("feed banners unchanged");
        return;
    }
    acceptAnswer(answer, note.body);
}

// Holds the new configuration back while its pictures are fetched. The root belongs to the
// loader's document, which the next good answer replaces, so it is retained here; the raw bytes
// are kept because finishRound writes them to the cache unchanged.
void BannerSystemManager::acceptAnswer(XMLNode* answer, const std::string& bytes)
{
    retainInto(pendingRoot, answer);
    pendingBytes = bytes;
    imageQueue.clear();
    roundDownloaded.clear();
    YArray<XMLNode>* children = answer->children();
    for (int i = 0; children && i < children->count(); ++i) {
        XMLNode* item = children->objectAtIndex(i);
        if (item && item->name && item->name->asUtf8() == "banner")
            imageQueue.push_back(feedInteger(item->stringAttr(YString::createWithAscii("image_id", -1))));
    }
    // Has to run before the first fetch, as it takes pictures already on disk out of the queue.
    removeUnusedImages();
    fetchImage();
}

// Reads the comma-separated list in the preferences: "3,8" gives the ids 3 and 8. Empty items are
// skipped, so an empty text gives an empty set.
std::set<int> BannerSystemManager::pendingRemoval() const
{
    std::set<int> ids;
    if (!prefs)
        return ids;
    std::stringstream list(utf8Of(prefs->getStringForKey(S("PREFS_PENDING_REMOVING_IMAGES"))));
    std::string item;
    while (std::getline(list, item, ','))
        if (!item.empty())
            ids.insert(feedInteger(S(item)));
    return ids;
}

void BannerSystemManager::storePendingRemoval(const std::set<int>& ids)
{
    if (!prefs)
        return;
    std::string text;
    for (int id : ids)
        text += (text.empty() ? "" : ",") + std::to_string(id);
    prefs->setStringForKey(S(text), S("PREFS_PENDING_REMOVING_IMAGES"), false);
}

// Splits the stored pictures into those the new configuration names again and those it drops. With
// 1 and 2 stored, 2 on disk, and 2 and 3 queued, roundKept becomes 2, roundRemoved 1, and only 3
// is left to download.
void BannerSystemManager::removeUnusedImages()
{
    // Worked out now, stored only when the round's configuration is taken.
    roundKept.clear();
    roundRemoved = pendingRemoval();
    for (int id : storedImages) {
        auto queued = std::find(imageQueue.begin(), imageQueue.end(), id);
        if (queued != imageQueue.end()) {
            roundKept.push_back(id);
            roundRemoved.erase(id);
            // A kept picture whose file has disappeared stays in the queue and is downloaded
            // again.
            if (YNative::FileManager::pathExists(BaseBanner::getImagePath(id)))
                imageQueue.erase(std::remove(imageQueue.begin(), imageQueue.end(), id), imageQueue.end());
        } else {
            roundRemoved.insert(id);
        }
    }
}

// Requests the picture at the front of the queue, which stays there until loaderFinished has
// stored it. With an empty queue the round finishes at once, so a configuration whose pictures are
// all on disk takes effect without a download.
void BannerSystemManager::fetchImage()
{
    if (imageQueue.empty()) {
        finishRound();
        return;
    }
    imageLoader->imageId = imageQueue.front();
    imageLoader->loadUrl(S(bannerHost + "/feeder/images?id=" + std::to_string(imageQueue.front())));
}

// Stores one picture and asks for the next. An empty body or a failed write counts as a failure
// just like a broken transfer, and one failure ends the whole round.
void BannerSystemManager::loaderFinished(YData* data, YString* url, bool ok)
{
    const TransferNote note = imageLoader->note;
    imageLoader->note = TransferNote();
    // Without a round in progress there is no id the answer could belong to, so it is dropped.
    if (imageQueue.empty() || !pendingRoot)
        return;
    const int id = imageQueue.front();
    std::string failure = note.failure(true);
    if (failure.empty() && (!ok || !data || data->length <= 0))
        failure = "network";
    if (failure.empty()) {
        const std::string path = BaseBanner::getImagePath(id);
        if (!YNative::FileManager::write(data, S(path), false)) {
            failure = "network";
        } else {
            // Decided once, off this thread, so that showing the banner never decodes it to ask;
            // a file that is no banner picture stays, and its banner is skipped when it would show.
            BaseBanner::judgeImageFileLater(id);
        }
    }
    if (!failure.empty()) {
        platform::trace::line("feed banners image " + std::to_string(id) + " failed " + failure);
        endRound(failure);
        return;
    }
    imageQueue.pop_front();
    // An id already in storedImages was fetched only because its file was gone; it is in roundKept
    // and need not be recorded twice.
    if (std::find(storedImages.begin(), storedImages.end(), id) == storedImages.end())
        roundDownloaded.push_back(id);
    fetchImage();
}

// lastHash is left alone, so the next request still names the configuration in force. Pictures
// added to storedImages here are found by the next removeUnusedImages, which keeps them if they
// are named again and marks them for removal if not.
void BannerSystemManager::endRound(const std::string&)
{
    // The configuration in force stays; what did arrive is kept, so the next round asks for the
    // rest only.
    for (int id : roundDownloaded)
        if (std::find(storedImages.begin(), storedImages.end(), id) == storedImages.end())
            storedImages.push_back(id);
    imageQueue.clear();
    roundDownloaded.clear();
    releaseAndClear(pendingRoot);
    pendingBytes.clear();
    fetching = false;
}

// Puts the waiting configuration in force once its pictures are there. The picture lists are
// settled first, then the root is replaced, and only then are the banner systems given the new
// root and the hash saved.
void BannerSystemManager::finishRound()
{
    // The reference held by pendingRoot passes to this local; it is released below, after
    // applyConfiguration has taken its own.
    XMLNode* config = pendingRoot;
    pendingRoot = nullptr;
    YData* bytes = YData::dataWithBytes(pendingBytes.data(), static_cast<int>(pendingBytes.size()));
    pendingBytes.clear();
    // A failed write is only reported: the configuration still applies to this run, but the next
    // start will not find it in the cache.
    if (!YNative::FileManager::write(bytes, S(cachePath()), false))
        std::cerr << "banner feed: the configuration could not be kept" << std::endl;
    std::vector<int> stored = roundKept;
    // Two banners may name the same picture, which then stands twice in roundDownloaded; the
    // search keeps it once.
    for (int id : roundDownloaded)
        if (std::find(stored.begin(), stored.end(), id) == stored.end())
            stored.push_back(id);
    // Pictures downloaded in an earlier failed round and named again count as kept too.
    for (int id : storedImages)
        if (std::find(stored.begin(), stored.end(), id) == stored.end() && !roundRemoved.count(id))
            stored.push_back(id);
    storedImages = stored;
    // A picture marked for removal in an earlier round may have been named again and downloaded.
    // Without this it would be deleted at the next start although it is in use.
    for (int id : storedImages)
        roundRemoved.erase(id);
    // Only the ids are stored now; the files stay until readCache deletes them at the next start,
    // as banners of the old configuration may still be using them.
    storePendingRemoval(roundRemoved);
    roundDownloaded.clear();
    applyConfiguration(config, false);
    config->release();
    recacheAll();
    // Saved only after a complete round; after a failed one the old hash is sent again.
    saveXmlHash();
    fetching = false;
    int banners = 0;
    YArray<XMLNode>* children = root->children();
    for (int i = 0; children && i < children->count(); ++i)
        if (children->objectAtIndex(i)->name && children->objectAtIndex(i)->name->asUtf8() == "banner")
            ++banners;
    // Counted from the files themselves, so the trace shows when a listed picture is not on disk.
    int onDisk = 0;
    for (int id : storedImages)
        if (YNative::FileManager::pathExists(BaseBanner::getImagePath(id)))
            ++onDisk;
    platform::trace::line("feed banners change banners=" + std::to_string(banners) +
                          " images=" + std::to_string(onDisk));
}

// Needs a root in force, so it is called only after applyConfiguration.
void BannerSystemManager::recacheAll()
{
    for (auto& entry : systems)
        entry.second->cacheWithXMLNode(root);
}

// A configuration without a hash leaves the previous one in place.
void BannerSystemManager::saveXmlHash()
{
    XMLNode* hash = feedChild(root, "hash");
    if (hash && hash->text && hash->text->length() > 0)
        lastHash = hash->text->asUtf8();
}

// A null or empty list sends nothing; otherwise the tags go out as one text, such as "a,b".
void BannerSystemManager::callSendTags(YArray<YString>* list)
{
    if (list && list->count() > 0)
        YNative::ApplicationFunctionality::sendInstalledAppsOL(YString::stringFromComponents(list, S(",")));
}

// Sends the player's data to the push server without waiting for an answer; an empty host switches
// it off.
void BannerSystemManager::pushSegmentationData()
{
    if (pushHost.empty())
        return;
    // init trims only the banner host, so the slashes of this one are removed here.
    const std::string base = withoutSlash(pushHost);
    // The device id and the age go over https, or plain http to this machine, only.
    if (!platform::net::mayCarryPersonalData(base)) {
        // The feed can leave out the age and still be asked, but here the device id is part of the
        // request, so the whole of it is withheld.
        sayOnce(pushRefusedSaid, "push segmentation: refused over plain http to another machine");
        return;
    }
    const int age = prefs ? prefs->getIntForKey(S("PREFS_USER_AGE")) : 0;
    std::string url = base + "/registration";
    url += "?application=" + queryEncode(YBuildConfig::APP_SHORT_ID ? YBuildConfig::APP_SHORT_ID : "");
    url += "&platform=" + queryEncode(utf8Of(Device::getName()));
    url += "&mac=" + queryEncode(utf8Of(Device::getUDID()));
    // An age of 0, which is also used when there are no preferences, goes out as -1.
    url += "&age=" + std::to_string(age == 0 ? -1 : age);
    url += "&have_bought=0";
    url += "&version=" + queryEncode(utf8Of(YNative::ApplicationFunctionality::getVersion(false)));
    platform::net::HttpRequest request;
    request.url = url;
    request.method = "GET";
    request.timeoutMs = static_cast<long>(kTimeoutSeconds * 1000);
    request.connectTimeoutMs = Loader::kConnectTimeoutMs;
    request.maxRedirects = Loader::kMaxRedirects;
    request.maxBodyBytes = 64u << 10; // the reply is ignored
    platform::net::sendDetached(request);
}
