#pragma once
// Banner records and the base of every banner system: one in-house promotion from the banner feed
// (image by id, link, weight, texts by language), and the list of those of one type for one screen
// location, rebuilt from each configuration the feed manager hands over. Main thread, except the
// picture verdicts, which any thread may read and set.
#include <map>
#include <string>
#include <vector>

#include "framework/YObject.h"

class Image;
class XMLNode;
class YString;
template <class T> class YArray;

enum BannerSystemType {
    BANNER_SYSTEM_CURTAIN = 0,
    BANNER_SYSTEM_INTERSTITIAL = 1,
    BANNER_SYSTEM_MORE_GAMES = 2,
    BANNER_SYSTEM_SPONSORSHIP = 3,
};

enum BannerSystemLocation {
    BANNER_LOCATION_MAIN_MENU = 0,
    BANNER_LOCATION_PAUSE_MENU = 1,
    BANNER_LOCATION_AFTER_LOAD = 2,
    BANNER_LOCATION_BETWEEN_LEVELS = 3,
    BANNER_LOCATION_SPONSORSHIP = 4,
};

extern const char* const typeStrings[4];
extern const char* const locationStrings[5];

class BaseBanner : public YObject {
public:
    Y_OBJECT_ALLOC(BaseBanner)

    void dealloc() override;
    // Null (and released) when the element has no `url` child.
    BaseBanner* initWithNode(XMLNode* node);
    // The file is there and was found to be a banner picture when it was written (or at start):
    // no picture is decoded here.
    virtual bool checkValid();

    // The caches folder, with a "/" at the end.
    static std::string getStorageDir();
    static std::string getImagePath(int imageId);
    std::string getImagePath() const { return getImagePath(imageId); }
    // The picture as a texture, or null when the file is missing, empty or no banner picture.
    static Image* getImage(const std::string& path);
    Image* getImage() { return getImage(getImagePath()); }
    // The text in the interface language, else in "en", else null; autoreleased.
    YString* getString() const;
    // Same, for a given interface language.
    const std::string* textFor(const std::string& language) const;

    // Whether a picture file holds a banner picture: decided once when the file is written, and
    // at start for files already there. Any thread.
    static void setImageVerdict(int imageId, bool isPicture);
    static void forgetImageVerdict(int imageId);
    // Every verdict, as when the process starts.
    static void forgetImageVerdicts();
    static bool imageVerdict(int imageId);
    // Decodes the file's header and picture and keeps the verdict; returns it.
    static bool judgeImageFile(int imageId);
    // The same on a worker thread: until it has spoken, asking for the verdict waits for it (a
    // decode already under way, never the network).
    static void judgeImageFileLater(int imageId);

    int id = 0;
    int imageId = 0;
    int weight = 0;
    bool forced = false;
    YString* url = nullptr; // retained
    std::map<std::string, std::string> texts;
    bool valid = false;
};

class BaseBannerSystem : public YObject {
public:
    void dealloc() override;
    BaseBannerSystem* initWithTypeLocation(BannerSystemType type, BannerSystemLocation location);

    virtual void cacheWithXMLNode(XMLNode* root);
    virtual std::vector<std::string> getPossibleBannerNodeNames() const { return {"banner"}; }
    virtual bool hasBannersToShow() const;
    virtual void onNewSession() {}

    int count() const;
    BaseBanner* bannerAt(int index) const;

    BannerSystemType type = BANNER_SYSTEM_CURTAIN;
    BannerSystemLocation location = BANNER_LOCATION_MAIN_MENU;
    YArray<BaseBanner>* banners = nullptr; // retained

protected:
    // Whether a banner element's `type` and `location` name this system.
    virtual bool takes(XMLNode* node) const;
};

// The integer a feed attribute or text holds: 0 for anything that is not a number.
int feedInteger(YString* text);
