#include "screens/MoreGamesElement.h"

MoreGamesElement* MoreGamesElement::initWithParams(View*, const std::vector<int>& ids, ScrollableContainer*,
                                                   int listType)
{
    init();
    bannerIds = ids;
    type = listType;
    return this;
}

std::string MoreGamesElement::getBannerIdsString() const
{
    std::string out;
    for (int id : bannerIds) {
        if (!out.empty())
            out += ",";
        out += std::to_string(id);
    }
    return out;
}
