#pragma once
// The process-wide owner of the house banner feed: keeps the last configuration in the caches
// folder, asks the banner server for a newer one, downloads the pictures it names and hands it to
// every registered banner system. Also sends the push segmentation. Main thread only; requests run
// off it through the loaders and answer at a later frame.
//
// A round is one feed request and the picture downloads of the configuration it brought. The new
// configuration (its file, the pictures no longer named, the hash sent next time) is taken only
// when its last picture has arrived; a failed picture ends the round, and the next refresh asks
// again with the old hash.
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "progress/Loader.h"
#include "progress/ServerParameters.h"
#include "progress/XMLDomLoader.h"
#include "promo/BaseBanner.h"
#include "resources/XMLDomLoaderDelegate.h"

class InstalledAppsProvider;
class XMLNode;

class BannerSystemManager : public LoaderDelegate, public XMLDomLoaderDelegate {
public:
    // Caps of this feed's requests.
    static constexpr float kTimeoutSeconds = 60.0f;
    static constexpr size_t kFeedMaxBytes = 1u << 20;
    static constexpr size_t kImageMaxBytes = 4u << 20;
    static constexpr int kCacheVersion = 4;

    // Created (and initialised) on first use; never destroyed.
    static BannerSystemManager* sharedInstance();

    BannerSystemManager();
    ~BannerSystemManager() override;
    BannerSystemManager(const BannerSystemManager&) = delete;
    BannerSystemManager& operator=(const BannerSystemManager&) = delete;

    // The banner host (empty: the feed is dormant) and the push host, taken from the build's
    // configuration unless set before init.
    std::string bannerHost;
    std::string pushHost;
    bool hostsSet = false;
    // Each request's time-out (tests shorten it).
    float timeoutSeconds = kTimeoutSeconds;

    void init();
    void addBannerSystem(BaseBannerSystem* system);
    BaseBannerSystem* getBannerSystem(int type, int location) const;
    void fetchXml();
    void onNewSession();
    void pushSegmentationData();
    static bool updateNeeded(XMLNode* root);
    std::string getPossibleBannerResolutions() const;
    static std::string bannerResolutions(int resolution, float physicalWidth, float physicalHeight);
    // The feed request's address as it would be sent now.
    std::string feedUrl() const;

    bool getHideCoppaPopup() const { return parameters.getHideCoppaPopup(); }
    bool getHideCoppaPopupIsExplicit() const { return parameters.getHideCoppaPopupIsExplicit(); }

    void xmlLoaderFinished(XMLNode* root, YString* url, bool ok) override;
    void loaderFinished(YData* data, YString* url, bool ok) override;
    // Has no effect: it is only ever called with an empty list.
    void callSendTags(YArray<YString>* list);

    bool isFetching() const { return fetching; }
    const std::string& getLastHash() const { return lastHash; }
    const std::vector<int>& getStoredImages() const { return storedImages; }
    XMLNode* getRoot() const { return root; }

    ServerParameters parameters;
    int interstitialsPeriod = -1;
    int interstitialsPeriodFirst = -1;
    bool videoParameter = true;

private:
    // A loader that keeps what the transfer itself said (status, type, why it failed) and the
    // raw bytes of the reply for the delegate.
    class CustomLoader;
    class ImageLoader;

    void removeBannersIfNecessary();
    void readCache();
    void acceptAnswer(XMLNode* answer, const std::string& bytes);
    void applyConfiguration(XMLNode* config, bool fromCache);
    void removeUnusedImages();
    void fetchImage();
    void endRound(const std::string& failure);
    void finishRound();
    void recacheAll();
    void saveXmlHash();
    std::set<int> pendingRemoval() const;
    void storePendingRemoval(const std::set<int>& ids);
    std::string cachePath() const;

    std::map<std::string, BaseBannerSystem*> systems; // retained
    std::unique_ptr<InstalledAppsProvider> installedAppsProvider;
    bool fetching = false;
    bool initialised = false;
    CustomLoader* xmlLoader = nullptr;  // retained
    ImageLoader* imageLoader = nullptr; // retained
    XMLNode* root = nullptr;            // retained
    std::string lastHash;
    std::vector<std::string> sisterApps;
    std::deque<int> imageQueue;
    std::vector<int> storedImages;

    // The round under way: the configuration that came, its bytes, and the stored pictures it
    // keeps; taken only when the queue runs empty.
    XMLNode* pendingRoot = nullptr; // retained
    std::string pendingBytes;
    std::vector<int> roundKept;
    std::set<int> roundRemoved;
    std::vector<int> roundDownloaded;
};
