/*
 * Keeps the list of cartoon episodes, first from a saved or built-in XML text and then from the
 * feed, together with their cached thumbnails. Every source goes through parseEpisodeList, which
 * replaces the list and the hash that the next request sends. init must come before startFetching,
 * because it settles the host and loads the first list. An answer arrives in xmlLoaderFinished and
 * is saved to disk only once it has parsed. Each episode queues its own thumbnail when created,
 * and one shared loader serves them all, so its note must be read inside the episode's callback.
 */
#include "promo/EpisodeListManager.h"

#include <algorithm>
#include <iostream>

#include "framework/ApplicationSettings.h"
#include "framework/Device.h"
#include "framework/MD5Strings.h"
#include "framework/Preferences.h"
#include "framework/ResourceLookup.h"
#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YBuildConfig.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "framework/media/MoviePlayer.h"
#include "framework/native/ApplicationFunctionality.h"
#include "framework/native/FileManager.h"
#include "framework/native/ImageChecker.h"
#include "graphics/app/Application.h"
#include "graphics/element/Image.h"
#include "graphics/texture/FileTexture2D.h"
#include "graphics/texture/Texture2D.h"
#include "platform/host/Trace.h"
#include "promo/FeedReplies.h"
#include "platform/net/HttpClient.h"
#include "platform/net/PercentEncoding.h"
#include "platform/net/ServiceAddress.h"
#include "progress/MainPreferences.h"
#include "resources/ResourceMgr.h"
#include "promo/BaseBanner.h"
#include "promo/FeedXml.h"

using feedreplies::isLoopback;
using feedreplies::TransferNote;

namespace {

const char* const kListFile = "episodeListManager.xml";

YString* S(const std::string& text)
{
    return YString::createFromStdString(text);
}

// A text shorter than the head compares as different, so it needs no length test.
bool startsWith(const std::string& text, const std::string& head)
{
    return text.compare(0, head.size(), head) == 0;
}

bool isWebAddress(const std::string& url)
{
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return startsWith(lower, "http://") || startsWith(lower, "https://");
}

// The thumbnail queue's loader: keeps what the last transfer said for the episode's callback.
class ThumbnailLoader : public Loader {
public:
    Y_OBJECT_ALLOC(ThumbnailLoader)
    TransferNote note;

protected:
    void answered(const platform::net::HttpResponse& response) override { note = TransferNote(response, false); }
};

// Both pointers belong to one queue and are set and cleared together; the loader must not be
// released through its own pointer.
BatchLoader* thumbnailQueue = nullptr;
ThumbnailLoader* thumbnailLoader = nullptr; // held by the queue

void makeThumbnailQueue()
{
    thumbnailQueue = BatchLoader::alloc();
    thumbnailQueue->init();
    // Whatever loader the queue holds after init is released first, then replaced by one with this
    // feed's time and size limits. The new loader's alloc reference passes to the queue.
    releaseAndClear(thumbnailQueue->loader);
    thumbnailLoader = ThumbnailLoader::alloc();
    thumbnailLoader->init();
    thumbnailLoader->isAsync = true;
    thumbnailLoader->timeout = EpisodeListManager::kTimeoutSeconds;
    thumbnailLoader->maxBodyBytes = EpisodeListManager::kThumbnailMaxBytes;
    thumbnailQueue->loader = thumbnailLoader;
}

std::string thumbnailTransferFailure()
{
    if (!thumbnailLoader)
        return "network";
    std::string failure = thumbnailLoader->note.failure(true);
    // The callback itself means failure, so a note that names no reason is still reported as
    // "network".
    return failure.empty() ? "network" : failure;
}

void thumbnailLine(int imageId, const std::string& outcome)
{
    platform::trace::line("feed episodes thumbnail " + std::to_string(imageId) + " " + outcome);
}

} // namespace

namespace EpisodeThumbnails {

// Built on first use, so a call after reset gets a fresh queue and loader.
BatchLoader* queue()
{
    if (!thumbnailQueue)
        makeThumbnailQueue();
    return thumbnailQueue;
}

// Gives the first reason to refuse a download, or an empty text to accept it. The transfer's own
// failure comes first, as the data means nothing after one.
std::string lastRefusal(YData* data)
{
    if (!thumbnailLoader)
        return "network";
    std::string failure = thumbnailLoader->note.failure(true);
    if (!failure.empty())
        return failure;
    // Comes before the size test, whose cast would turn a negative length into a huge one.
    if (!data || data->length <= 0)
        return "empty";
    if (static_cast<size_t>(data->length) > EpisodeListManager::kThumbnailMaxBytes)
        return "too-large";
    // Looks at the bytes in memory, before anything reaches the cache.
    if (!YNative::ImageChecker::isImage(data, YNative::ImageChecker::IMAGE_USE_THUMBNAIL))
        return "image";
    return std::string();
}

void reset()
{
    // A download still in flight holds the old queue until it answers.
    if (thumbnailQueue)
        thumbnailQueue->release();
    thumbnailQueue = nullptr;
    thumbnailLoader = nullptr;
}

} // namespace EpisodeThumbnails

// ---- Episode ----

Episode* Episode::init()
{
    return this;
}

// Builds an episode from one record and queues its thumbnail. A missing attribute or a record
// without children gives null, while an empty attribute is accepted. The result is autoreleased,
// so a caller that keeps it must retain it.
Episode* Episode::createWithNode(XMLNode* node, const std::string& host)
{
    if (!node)
        return nullptr;
    YString* idAttr = node->stringAttr(S("id"));
    YString* urlAttr = node->stringAttr(S("url"));
    YString* numberAttr = node->stringAttr(S("number"));
    YString* imageAttr = node->stringAttr(S("image_id"));
    YArray<XMLNode>* children = node->children();
    if (!idAttr || !urlAttr || !numberAttr || !imageAttr || !children || children->count() == 0)
        return nullptr;
    Episode* episode = alloc();
    episode->init();
    episode->autorelease();
    episode->id = idAttr->asUtf8();
    // An empty image_id, as in the built-in list, becomes -1, which the rest of the class reads as
    // "no thumbnail".
    episode->imageId = imageAttr->length() > 0 ? feedInteger(imageAttr) : -1;
    episode->number = numberAttr->length() > 0 ? feedInteger(numberAttr) : -1;
    episode->url = urlAttr->asUtf8();
    episode->host = host;
    if (XMLNode* text = feedChild(node, "text")) {
        YArray<XMLNode>* languages = text->children();
        for (int i = 0; languages && i < languages->count(); ++i) {
            XMLNode* language = languages->objectAtIndex(i);
            // The tag name is the language key. Empty titles are left out, so getLocalizedString
            // falls back for them as for missing ones.
            if (language && language->name && language->text && language->text->length() > 0)
                episode->titles[language->name->asUtf8()] = language->text->asUtf8();
        }
    }
    // Queued last, because checkValid and getUrlPath need the image id and the host.
    EpisodeThumbnails::queue()->add(episode);
    return episode;
}

// Must stay the beginning of what getImageName returns: cleanOldEpisodes finds files by this
// prefix and compares them with those names.
YString* Episode::getPrefix()
{
    return S("episodeimage_");
}

std::string Episode::filmPrefix()
{
    return "episodefilm_";
}

YString* Episode::getID()
{
    return S(id);
}

// Null when the record had an empty address, unlike getID, which passes an empty text on.
YString* Episode::getURL()
{
    return url.empty() ? nullptr : S(url);
}

YString* Episode::getImageName()
{
    return S("episodeimage_" + std::to_string(imageId));
}

// The one path by which a thumbnail is written, checked and read back.
YString* Episode::getImagePath()
{
    return S(EpisodeListManager::getEpisodeListStorageDir() + "episodeimage_" + std::to_string(imageId));
}

// Reads the cached thumbnail afresh at each call. Null means no thumbnail, an unreadable or empty
// file, bytes that are no image, or a texture that could not be made.
Image* Episode::getImage()
{
    if (imageId == -1)
        return nullptr;
    YString* path = getImagePath();
    std::vector<unsigned char> bytes;
    if (!YNative::FileManager::readWholeFile(path->asUtf8(), bytes) || bytes.empty())
        return nullptr;
    // The cache may have been damaged since the download was checked.
    YData* data = YData::dataWithBytes(bytes.data(), static_cast<int>(bytes.size()));
    if (!YNative::ImageChecker::isImage(data, YNative::ImageChecker::IMAGE_USE_THUMBNAIL))
        return nullptr;
    Texture2D::setDefaultAlphaPixelFormat(static_cast<Texture2DPixelFormat>(0));
    FileTexture2D* texture = FileTexture2D::alloc();
    Texture2D* made = texture->initWithBytesAndPath(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<int>(bytes.size()), path, false);
    // Set again before the result is tested, so both outcomes leave the same default behind.
    Texture2D::setDefaultAlphaPixelFormat(static_cast<Texture2DPixelFormat>(0));
    if (!made)
        return nullptr;
    Image* image = Image::create(made);
    made->release();
    return image;
}

// The name comes from a digest of the address, so the same address finds the same file and a
// changed one gets a new name. A film that is not on the web has no name here.
std::string Episode::getFilmName() const
{
    if (!isWebAddress(url))
        return std::string();
    return filmPrefix() + utf8Of(getMD5Str(S(url))) + ".mp4";
}

// Says where the film would be, without fetching it: a web film's path is given even when no file
// is there yet. The kind keeps its default when neither case fits.
EpisodeFilm Episode::filmSource() const
{
    EpisodeFilm film;
    if (url == "film:333" || url == "film:334") {
        ResourceMgr* resources = dynamic_cast<ResourceMgr*>(resourceMgr);
        // The number in the address is the resource number: "film:334" asks for resource 334.
        YString* path = resources ? resources->getResPath(url == "film:333" ? 333 : 334) : nullptr;
        if (path && path->length() > 0) {
            film.kind = EpisodeFilm::BUNDLE;
            film.path = path->asUtf8();
            // The catalogue names the file inside the bundle; the film player wants its path.
            const std::string found = MovieHost::shared() ? MovieHost::shared()->pathForResource(film.path) : "";
            // When the player finds nothing, the catalogue's name stays as the path.
            if (!found.empty())
                film.path = found;
        }
        return film;
    }
    platform::net::WebAddress address;
    // The right scheme is not enough: an address that cannot be parsed is no web film.
    if (isWebAddress(url) && platform::net::parseWebAddress(url, address)) {
        film.kind = EpisodeFilm::WEB;
        film.path = EpisodeListManager::getEpisodeListStorageDir() + getFilmName();
    }
    return film;
}

YString* Episode::getUrlPath()
{
    // File names and addresses come from the integer only.
    return S(host + "/feeder/images-binary?id=" + std::to_string(imageId));
}

// True means there is nothing to download. It also refreshes the downloaded flag from the file on
// disk. With an empty host the answer is true even when the file is missing, and the flag then
// stays false.
bool Episode::checkValid()
{
    // Nothing to fetch: no thumbnail, or no host to fetch it from.
    if (imageId == -1)
        return true;
    downloaded = YNative::ImageChecker::isImage(getImagePath(), YNative::ImageChecker::IMAGE_USE_THUMBNAIL);
    return downloaded || host.empty();
}

void Episode::downloadFinished(YData* data)
{
    const std::string refusal = EpisodeThumbnails::lastRefusal(data);
    // A refused download returns before the write, so it cannot replace a thumbnail already in the
    // cache.
    if (!refusal.empty()) {
        downloaded = false;
        thumbnailLine(imageId, "failed " + refusal);
        return;
    }
    // The flag follows the write: good bytes that could not be saved do not count as downloaded.
    downloaded = YNative::FileManager::write(data, getImagePath(), false);
    thumbnailLine(imageId, downloaded ? "ok" : "failed write");
}

void Episode::downloadFailed()
{
    downloaded = false;
    thumbnailLine(imageId, "failed " + thumbnailTransferFailure());
}

// Hands only web addresses to the system; a "film:" address returns false and opens nothing.
bool Episode::play()
{
    if (!isWebAddress(url))
        return false;
    return YNative::ApplicationFunctionality::openURL(S(url));
}

// An exact lookup with no other language tried; an empty result tells the caller that the title is
// missing.
std::string Episode::titleFor(const std::string& language) const
{
    auto found = titles.find(language);
    return found == titles.end() ? std::string() : found->second;
}

// Tries the interface language, then the first supported language, and ends with an empty text.
YString* Episode::getLocalizedString()
{
    std::string language;
    if (ApplicationSettings* settings = Application::sharedAppSettings())
        language = utf8Of(settings->getString(APP_SETTING_LOCALE));
    auto found = titles.find(language);
    if (found == titles.end())
        found = titles.find(YBuildConfig::SUPPORTED_LANGS[0]);
    return S(found == titles.end() ? std::string() : found->second);
}

// ---- EpisodeListManagerLoader ----

void EpisodeListManagerLoader::answered(const platform::net::HttpResponse& response)
{
    // xmlLoaderFinished takes both the failure reason and the body to be saved from this note.
    note = feedreplies::TransferNote(response, true);
}

// ---- EpisodeListManager ----

EpisodeListManager* EpisodeListManager::sharedELM()
{
    // Made and initialised on first use and never deleted. Nothing called from init may ask for
    // the shared manager, since its construction would not be finished.
    static EpisodeListManager* manager = [] {
        EpisodeListManager* made = new EpisodeListManager();
        made->init();
        return made;
    }();
    return manager;
}

EpisodeListManager::EpisodeListManager() = default;

EpisodeListManager::~EpisodeListManager()
{
    if (loader) {
        // Cut before the release, so that a late answer cannot reach a destroyed manager.
        loader->xmlDelegate = nullptr;
        releaseAndClear(loader);
    }
    clearList();
}

void EpisodeListManager::clearList()
{
    // Gives back the reference that parseEpisodeList took for each entry.
    for (Episode* episode : list)
        episode->release();
    list.clear();
}

std::string EpisodeListManager::getEpisodeListStorageDir()
{
    // The caches root ends with "/" already.
    return utf8Of(YNative::ApplicationFunctionality::_getInternalRoot());
}

// Must pass parseEpisodeList by itself, as it is the last resort: it has a hash value and one
// complete record. Its image_id is empty, so nothing is downloaded for it, and its titles are
// empty too.
std::string EpisodeListManager::builtInList()
{
    return "<episodes update=\"true\"><hash value=\"-1\"/><list>"
           "<episode id=\"EP#1_WD_Andr\" hash=\"-1\" number=\"1\" image_id=\"\" url=\"film:334\">"
           "<text><de/><zh/><it/><ko/><fr/><en/><ru/><br/><es/><nl/><ja/></text>"
           "</episode></list></episodes>";
}

void EpisodeListManager::init()
{
    if (initialised)
        return;
    initialised = true;
    // A host set beforehand is kept, but it goes through the same checks below.
    if (!hostSet)
        episodesHost = YBuildConfig::EPISODES_SERVER ? YBuildConfig::EPISODES_SERVER : "";
    // Anything but an http or https base address leaves the feed dormant.
    if (!episodesHost.empty() && !platform::net::serviceAddressUsable("EPISODES_SERVER", episodesHost, false))
        episodesHost.clear();
    while (!episodesHost.empty() && episodesHost.back() == '/')
        episodesHost.pop_back();
    // Stands only until a list with its own hash is parsed.
    hash = "0";
    readSaved(true);
}

// Loads the list from disk. At start it falls back to the built-in list; later it serves to undo a
// feed answer that failed to parse.
void EpisodeListManager::readSaved(bool atStart)
{
    std::vector<unsigned char> bytes;
    const bool saved = YNative::FileManager::readWholeFile(getEpisodeListStorageDir() + kListFile, bytes) &&
                       !bytes.empty();
    if (!saved && !atStart)
        return; // nothing to go back to: the state of the failed parse stays
    std::string text = saved ? std::string(bytes.begin(), bytes.end()) : builtInList();
    XMLDocument* document = XMLDocument::create();
    document->parseData(YData::dataWithBytes(text.data(), static_cast<int>(text.size())));
    // Text that is no XML leaves no root, which counts as a failed parse.
    bool parsed = document->root && parseEpisodeList(document->root);
    if (!parsed && saved && atStart) {
        // A saved file that is no list any more: start as a first launch would.
        text = builtInList();
        document = XMLDocument::create();
        document->parseData(YData::dataWithBytes(text.data(), static_cast<int>(text.size())));
        parseEpisodeList(document->root);
        platform::trace::line("feed episodes builtin episodes=" + std::to_string(list.size()));
        return;
    }
    const std::string count = std::to_string(list.size());
    if (!atStart)
        platform::trace::line("feed episodes restored episodes=" + count);
    else if (saved)
        platform::trace::line("feed episodes cached episodes=" + count);
    else
        platform::trace::line("feed episodes builtin episodes=" + count);
}

// Resolutions 2 and 3 share one size. An unknown one gives 0 by 0, which feedUrl sends as it is.
void EpisodeListManager::thumbnailSize(int resolution, int& width, int& height)
{
    switch (resolution) {
    case 1: width = 84; height = 64; break;
    case 2:
    case 3: width = 168; height = 128; break;
    case 4: width = 258; height = 196; break;
    case 5: width = 336; height = 256; break;
    default: width = 0; height = 0; break;
    }
}

// Also the mark by which xmlLoaderFinished recognises its own answer, so the request must keep
// beginning with it.
std::string EpisodeListManager::feedBase() const
{
    return episodesHost + "/feeder/episodes";
}

// Texts are encoded before they join the query; the sizes are plain digits and need no encoding.
// The hash tells the server which list is already held.
std::string EpisodeListManager::feedUrl() const
{
    int width = 0;
    int height = 0;
    thumbnailSize(resourceMgr ? resourceMgr->currentResolution : 0, width, height);
    std::string url = feedBase();
    url += "?app=" + queryEncode(YBuildConfig::APP_SHORT_ID ? YBuildConfig::APP_SHORT_ID : "");
    url += "&version=" + queryEncode(utf8Of(YNative::ApplicationFunctionality::getVersion(false)));
    url += "&platform=" + queryEncode(utf8Of(Device::getName()));
    url += "&ep_width=" + std::to_string(width) + "&ep_height=" + std::to_string(height);
    url += "&ad_width=1&ad_height=1";
    url += "&hash=" + queryEncode(hash);
    url += "&protocol_version=2";
    return url;
}

void EpisodeListManager::startFetching()
{
    // The loader pointer doubles as the sign of a request under way, so a second call does nothing
    // until the first is answered.
    if (episodesHost.empty() || loader)
        return;
    // A server on this same machine can answer without a network, so it is asked even when
    // offline.
    if (!Device::connectedToNetwork() && !isLoopback(episodesHost)) {
        platform::trace::line("feed episodes ignored offline");
        return;
    }
    loader = EpisodeListManagerLoader::alloc();
    loader->init();
    loader->isAsync = true;
    loader->timeout = timeoutSeconds;
    loader->maxBodyBytes = kFeedMaxBytes;
    // Set before load, as are the limits, so that the answer finds its receiver.
    loader->xmlDelegate = this;
    loader->load(S(feedUrl()));
}

// Finds the first reason to ignore the answer, in the order address, transfer, XML, then the
// feed's own attributes. Only an answer with no such reason touches the list.
void EpisodeListManager::xmlLoaderFinished(XMLNode* root, YString* url, bool ok)
{
    EpisodeListManagerLoader* finished = loader;
    // Cleared at once, so that whatever the outcome a new request can start.
    loader = nullptr;
    std::string failure;
    std::string body;
    if (!startsWith(utf8Of(url), feedBase()))
        failure = "address";
    if (!finished) {
        if (failure.empty())
            failure = "network";
    } else {
        finished->xmlDelegate = nullptr;
        body = finished->note.body;
        if (failure.empty())
            failure = finished->note.failure(false);
        // This call comes from the loader itself: it goes once the call is over.
        finished->autorelease();
    }
    if (failure.empty() && (!ok || !root))
        failure = "xml";
    if (failure.empty()) {
        YString* update = root->stringAttr(S("update"));
        // A missing update attribute counts like "false": the list in hand stays.
        if (!update || update->asUtf8() == "false")
            failure = "no-update";
        else if (root->hasAttr(S("error")))
            failure = "error";
    }
    if (!failure.empty()) {
        platform::trace::line("feed episodes ignored " + failure);
        return;
    }
    // A failed parse may already have changed the hash, so the saved list is read again to bring
    // hash and episodes back in step.
    if (!parseEpisodeList(root)) {
        readSaved(false);
        return;
    }
    // The body is kept just as received, and only after it parsed, so the next start reads the
    // same list. If the write fails, the new list still serves for this run.
    YData* bytes = YData::dataWithBytes(body.data(), static_cast<int>(body.size()));
    if (!YNative::FileManager::write(bytes, S(getEpisodeListStorageDir() + kListFile), false))
        std::cerr << "episode feed: the list could not be kept" << std::endl;
    if (MainPreferences* preferences = dynamic_cast<MainPreferences*>(prefs)) {
        // The count of cartoons is taken from the first list fetched with success; later answers
        // leave it alone here.
        if (!preferences->isEpisodesWasLoaded()) {
            preferences->setCountOfCartoons(static_cast<int>(list.size()));
            preferences->setEpisodesWasLoadedTrue();
        }
    }
    platform::trace::line("feed episodes change episodes=" + std::to_string(list.size()));
}

bool EpisodeListManager::parseEpisodeList(XMLNode* root)
{
    XMLNode* hashNode = feedChild(root, "hash");
    YString* value = hashNode ? hashNode->stringAttr(S("value")) : nullptr;
    if (!value)
        return false;
    // Taken before the list is examined, so a false return further down leaves the new hash beside
    // the old episodes. Callers must allow for that.
    hash = value->asUtf8();
    XMLNode* listNode = feedChild(root, "list");
    YArray<XMLNode>* items = listNode ? listNode->children() : nullptr;
    if (!items || items->count() == 0)
        return false;
    // Built aside, so the current list stays whole until every record has been read. Unusable
    // records are skipped without failing the rest.
    std::vector<Episode*> fresh;
    for (int i = 0; i < items->count(); ++i) {
        Episode* episode = Episode::createWithNode(items->objectAtIndex(i), episodesHost);
        if (!episode)
            continue;
        // A later record with the same number replaces the earlier one, at the end of the order.
        auto same = std::find_if(fresh.begin(), fresh.end(),
                                 [&](Episode* e) { return e->getNumber() == episode->getNumber(); });
        // Numbers 1, 2, 1 end as 2, 1, the last being the later record.
        if (same != fresh.end()) {
            (*same)->release();
            fresh.erase(same);
        }
        // The new episode is only autoreleased; this is the list's own reference, given back in
        // clearList.
        episode->retain();
        fresh.push_back(episode);
    }
    clearList();
    list = fresh;
    // Has to follow the exchange, since the files to keep are worked out from the new list.
    cleanOldEpisodes();
    return true;
}

// Removes cached thumbnails and films that no listed episode names. Only files with one of the two
// prefixes are looked at, so the saved list in the same folder is left alone.
void EpisodeListManager::cleanOldEpisodes()
{
    const std::string dir = getEpisodeListStorageDir();
    std::vector<std::string> kept;
    for (Episode* episode : list) {
        kept.push_back(utf8Of(episode->getImageName()));
        const std::string film = episode->getFilmName();
        if (!film.empty())
            kept.push_back(film);
    }
    for (const std::string& prefix : {utf8Of(Episode::getPrefix()), Episode::filmPrefix()})
        for (const std::string& name : YNative::FileManager::listDirectory(dir, prefix, ""))
            if (std::find(kept.begin(), kept.end(), name) == kept.end())
                YNative::FileManager::removePath(dir + name);
}

// A new array at each call: adding to it or removing from it does not change the manager's list.
YArray<Episode>* EpisodeListManager::getEpisodes()
{
    YArray<Episode>* result = YArray<Episode>::create();
    for (Episode* episode : list)
        result->addObject(episode);
    return result;
}

// Parsing leaves one episode per number, so the first match is the only one.
Episode* EpisodeListManager::getEpisode(int number) const
{
    for (Episode* episode : list)
        if (episode->getNumber() == number)
            return episode;
    return nullptr;
}

// Packs 0 to 7 map to episodes 1 to 8, and pack 10 to episode 9. Pack 0 gives "EP#1_WD", which the
// built-in episode's id begins with. Other packs have no episode and give an empty text.
std::string EpisodeListManager::packPrefix(int pack)
{
    if (pack >= 0 && pack <= 7)
        return "EP#" + std::to_string(pack + 1) + "_WD";
    if (pack == 10)
        return "EP#9_WD";
    return std::string();
}

Episode* EpisodeListManager::getEpisodeForPack(int pack) const
{
    const std::string prefix = packPrefix(pack);
    // An empty prefix would match every episode.
    if (prefix.empty())
        return nullptr;
    Episode* found = nullptr;
    for (Episode* episode : list)
        if (startsWith(episode->idText(), prefix))
            found = episode;
    return found;
}

bool EpisodeListManager::isThereUnwatchedEpisode()
{
    for (Episode* episode : sharedELM()->list) {
        if (episode->getNumber() == Episode::kHiddenNumber || !episode->isAvailable())
            continue;
        // The stored key counts from 0: episode 1 is watched under PREFS_EPISODE_WATCHED_0.
        // Without preferences, the first available episode counts as unwatched.
        if (!prefs || !prefs->getBooleanForKey(S("PREFS_EPISODE_WATCHED_" + std::to_string(episode->getNumber() - 1))))
            return true;
    }
    return false;
}
