#pragma once
// What the menu side remembers for one program run across its screens, which come and go: the
// root keeps it; a screen made without a root keeps its own.
#include <string>

struct MenuSideSession {
    // The menu: "achievements", "leaderboards" or "challenge" (--show), opened at its next
    // activation, once; the house interstitial is tried on the first title view only.
    std::string showOnActivation;
    bool menuInterstitialShown = false;
    // The level select: the advertised pack's promo plays once, after this many seconds on the
    // boxes; activations of any level select.
    bool advertisedPackShown = false;
    float advertisedPackBannerDelay = 5.0f;
    int levelSelectActivations = 0;
};
