#pragma once
// MoreGamesElement: the more-games list of the level select's first page. For now a plain element
// that holds the banner ids it was given and says them as the comma-separated list the page's
// "ADS_AD_SHOWN" events read; the list itself comes with the promotion screens. Main thread only.
#include <string>
#include <vector>

#include "graphics/element/BaseElement.h"

class ScrollableContainer;
class View;

class MoreGamesElement : public BaseElement {
public:
    Y_OBJECT_ALLOC(MoreGamesElement)

    enum ListType : int {
        LIST_PROVIDER = 0, // the outside provider's banners
        LIST_FEED = 1,     // the in-house banner feed
    };

    virtual MoreGamesElement* initWithParams(View* view, const std::vector<int>& bannerIds, ScrollableContainer* pages,
                                             int type);

    // "3,7"; empty without banners.
    std::string getBannerIdsString() const;

    std::vector<int> bannerIds;
    int type = LIST_FEED;
};
