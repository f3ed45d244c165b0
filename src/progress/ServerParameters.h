#pragma once
// The game parameters that the house banner feed carries. Until a feed has been read, every field
// keeps its default. One value for the process, read on the main thread.
#include <string>

struct ServerParameters {
    bool hideSocialNetworks = false;
    bool hideCoppaPopup = false;
    bool hideCoppaPopupIsExplicit = false; // the feed gave hide-coppa-popup at all
    int nativeAdFrequency = 1;
    int bannerFrequency = 1;
    std::string vastLink;

    bool getHideCoppaPopupIsExplicit() const { return hideCoppaPopupIsExplicit; }
    bool getHideCoppaPopup() const { return hideCoppaPopup; }

    // The parameters of the running game, filled by the banner feed.
    static ServerParameters& current();
};
