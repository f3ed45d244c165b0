#pragma once
// The cartoon episode list: the process-wide EpisodeListManager keeps the last accepted feed in
// the caches folder (or a built-in one-episode list), asks the episodes host for a newer one when
// told to, and answers lookups by number and by pack. Each Episode is also a thumbnail download of
// the process-wide thumbnail queue. Main thread only; answers arrive at a later frame.
//
// Everything written here (the feed, thumbnails, films) can be fetched again, so it lives in the
// caches folder and not beside the saved game.
#include <map>
#include <string>
#include <vector>

#include "progress/BatchLoader.h"
#include "promo/FeedReplies.h"
#include "progress/XMLDomLoader.h"
#include "resources/XMLDomLoaderDelegate.h"

class Image;
class XMLNode;
class YData;
class YString;
template <class T> class YArray;

// Where an episode's film comes from on the desktop.
struct EpisodeFilm {
    enum Kind {
        REFUSED, // any other address: nothing is opened or read
        BUNDLE,  // "film:333" or "film:334": a film of the game's bundle
        WEB,     // an http or https address of an MP4 film, downloaded into the caches
    };
    Kind kind = REFUSED;
    std::string path; // the bundle's file (its path once the film host is there), or the download's
};

class Episode : public BatchLoader::Chunk {
public:
    Y_OBJECT_ALLOC(Episode)

    // The lowest and highest numbers that get a button on the cartoons screen: the screen's ids
    // are 1000 + number, and its other controls sit at -1000, -999 and 9000.
    static constexpr int kLowestShownNumber = 0;
    static constexpr int kHighestShownNumber = 8999;
    // An entry the cartoons screen never shows.
    static constexpr int kHiddenNumber = 100;

    // The record of one episode element, or null when the element lacks "id", "url", "number",
    // "image_id" or a child element. Autoreleased; queued for its thumbnail from `host` (an empty
    // host fetches nothing).
    static Episode* createWithNode(XMLNode* node, const std::string& host);
    static YString* getPrefix();
    static std::string filmPrefix();

    Episode* init() override;

    bool checkValid() override;
    YString* getUrlPath() override;
    void downloadFinished(YData* data) override;
    void downloadFailed() override;

    YString* getID();
    int getImageID() const { return imageId; }
    int getNumber() const { return number; }
    // Null when the feed gave none.
    YString* getURL();
    // Sends a web address to the link opener; anything else is refused.
    bool play();
    bool isAvailable() const { return !url.empty(); }
    YString* getLocalizedString();
    // The thumbnail as an autoreleased Image; null without one, or when the file is missing or is
    // no picture the thumbnail check accepts.
    Image* getImage();
    YString* getImageName();
    YString* getImagePath();
    bool isDownloaded() const { return imageId == -1 || downloaded; }
    // Whether the screen may give it a button.
    bool hasShownNumber() const
    {
        return number >= kLowestShownNumber && number <= kHighestShownNumber && number != kHiddenNumber;
    }
    // The downloaded film of a web address: "episodefilm_" + MD5 of the address + ".mp4"; empty for
    // any other address.
    std::string getFilmName() const;
    EpisodeFilm filmSource() const;

    const std::string& idText() const { return id; }
    const std::string& urlText() const { return url; }
    std::string titleFor(const std::string& language) const;

private:
    std::string id;
    int imageId = -1;
    int number = -1;
    std::string url;
    std::map<std::string, std::string> titles;
    bool downloaded = false;
    std::string host;
};

// The feed loader that also keeps what the transfer said and the reply's raw bytes.
class EpisodeListManagerLoader : public XMLDomLoader {
public:
    Y_OBJECT_ALLOC(EpisodeListManagerLoader)

    feedreplies::TransferNote note;

protected:
    void answered(const platform::net::HttpResponse& response) override;
};

class EpisodeListManager : public XMLDomLoaderDelegate {
public:
    static constexpr float kTimeoutSeconds = 60.0f;
    static constexpr size_t kFeedMaxBytes = 1u << 20;
    static constexpr size_t kThumbnailMaxBytes = 1u << 20;

    // Created (and initialised) on first use; never destroyed.
    static EpisodeListManager* sharedELM();

    EpisodeListManager();
    ~EpisodeListManager() override;
    EpisodeListManager(const EpisodeListManager&) = delete;
    EpisodeListManager& operator=(const EpisodeListManager&) = delete;

    // The episodes host (empty: nothing is ever requested), taken from EPISODES_SERVER unless set
    // before init.
    std::string episodesHost;
    bool hostSet = false;
    float timeoutSeconds = kTimeoutSeconds;

    void init();
    void startFetching();
    // Autoreleased, in list order.
    YArray<Episode>* getEpisodes();
    const std::vector<Episode*>& episodes() const { return list; }
    Episode* getEpisode(int number) const;
    Episode* getEpisodeForPack(int pack) const;
    static bool isThereUnwatchedEpisode();
    static std::string getEpisodeListStorageDir();
    // The id prefix of a pack's episode; empty for a pack without one.
    static std::string packPrefix(int pack);
    static void thumbnailSize(int resolution, int& width, int& height);

    void xmlLoaderFinished(XMLNode* root, YString* url, bool ok) override;
    bool parseEpisodeList(XMLNode* root);

    // The feed request's address as it would be sent now.
    std::string feedUrl() const;
    std::string feedBase() const;
    const std::string& getHash() const { return hash; }
    bool isFetching() const { return loader != nullptr; }
    static std::string builtInList();

private:
    void readSaved(bool atStart);
    void cleanOldEpisodes();
    void clearList();

    EpisodeListManagerLoader* loader = nullptr; // retained while a fetch runs
    std::vector<Episode*> list;                 // retained, list order
    std::string hash = "0";
    bool initialised = false;
};

// The process-wide thumbnail download queue: one download at a time, 1 MiB each, pictures only.
namespace EpisodeThumbnails {
BatchLoader* queue();
// What the last thumbnail transfer said: empty when it may be taken, else why not.
std::string lastRefusal(YData* data);
// A fresh queue (tests: a transfer that a finished test gave up never answers).
void reset();
} // namespace EpisodeThumbnails
