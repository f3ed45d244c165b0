#pragma once
// MoreGamesElement: the more-games list of the level select's first page. Made from banner ids
// alone it holds them and says them as the comma-separated list the page's "ADS_AD_SHOWN" events
// read. Made from banner records it shows the list: one bottle per banner whose picture is there,
// with the game's picture and name, in a viewport that scrolls up and down inside the pages, and
// opens the banner's link on a tap. Main thread only.
#include <map>
#include <string>
#include <vector>

#include "graphics/element/BaseElement.h"
#include "graphics/timeline/TimelineDelegate.h"
#include "graphics/widgets/ButtonDelegate.h"
#include "math/Pcg32.h"

class Image;
class MoreGamesScrollableContainer;
class ScrollableContainer;
class VBox;
class View;
class YString;

// One promoted game as the list shows it.
struct MoreGamesBanner {
    int id = 0;
    std::string text;  // the game's name
    std::string link;  // "lk:app:<id>" for a store page, another "lk:" link, or a web address
    std::string image; // the downloaded picture's file: no picture, no entry
};

class MoreGamesElement : public BaseElement, public ButtonDelegate, public TimelineDelegate {
public:
    Y_OBJECT_ALLOC(MoreGamesElement)

    enum ListType : int {
        LIST_PROVIDER = 0, // the outside provider's banners
        LIST_FEED = 1,     // the in-house banner feed
    };
    // The provider's banners are told apart from the feed's by their button ids.
    static constexpr int PROVIDER_ID_OFFSET = 256;
    // Atlas quads of the list's art.
    enum Quad : int {
        QUAD_EDGE_A = 0,
        QUAD_EDGE_B = 1,
        QUAD_BOTTLE_CENTRE = 2,
        QUAD_TEXT_AREA = 3,
        QUAD_BOTTLE_FIRST = 4, // three styles, 4 to 6
        QUAD_FRAME_TOP = 7,
        QUAD_FRAME_CENTRE = 8,
        QUAD_FRAME_BOTTOM = 9,
        QUAD_ORNAMENT = 10,
        QUAD_BUBBLE = 11,
        QUAD_PICTURE_AREA = 15,
    };

    virtual MoreGamesElement* initWithParams(View* view, const std::vector<int>& bannerIds, ScrollableContainer* pages,
                                             int type);
    // The shown list; `pages` take the sideways drags. The view is not used.
    virtual MoreGamesElement* initWithBanners(View* view, const std::vector<MoreGamesBanner>& banners,
                                              BaseElement* pages, bool fromFeed);
    void dealloc() override;
    void onButtonPressed(int buttonId) override;
    // A bubble reached the top: it rises again along one of its five ways, picked at random.
    void timelineFinished(Timeline* timeline) override;

    // "3,7"; empty without banners.
    std::string getBannerIdsString() const;

    static constexpr int BUBBLES = 5;      // per entry
    static constexpr int RISE_VARIANTS = 5; // timelines of each bubble

    // The bottle style of the banner at `index` of the source list, skipped banners counted.
    static int bottleQuadFor(int index) { return QUAD_BOTTLE_FIRST + index % 3; }

    std::vector<int> bannerIds;
    int type = LIST_FEED;

    YString* idList = nullptr; // retained: the shown entries' ids joined by ","
    int bannerCount = 0;       // offered by the source
    MoreGamesScrollableContainer* scroll = nullptr; // a child
    VBox* box = nullptr;                            // the scrolled content
    BaseElement* pagesContainer = nullptr;          // not retained
    std::map<int, YString*> links;                  // button id → link, retained
    bool fromFeed = true;
    std::vector<MoreGamesBanner> banners; // the source, in order
    Pcg32 random{0x6d6f7265}; // the bubbles' draws

protected:
    // The banner's picture; null when its file is missing or does not decode.
    virtual Image* bannerImage(const MoreGamesBanner& banner);

private:
    void composeBanner();
    void fillBoxWithBanners(VBox* target);
    BaseElement* createBannerElement(const MoreGamesBanner& banner, int index, int buttonId);
    BaseElement* getVisualItemForBannerBottleQuad(YString* text, Image* image, int bottleQuad);
    void addBubbles(BaseElement* picture);
    // Uniform in 0..n-1.
    int r(int n) { return static_cast<int>(random.uniform(static_cast<uint32_t>(n))); }
};
