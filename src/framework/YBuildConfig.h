#pragma once
// Constants of the build: feature switches, store and service identifiers, the product's
// identifiers and the supported interface languages. Other classes read the members directly.
//
// Service keys and tokens, and the addresses of services that only a configured build talks to,
// are not written into the program: they are read at start from the configuration
// (platform/system/Configuration.h). An empty value switches that service off. They are never
// printed.

class YBuildConfig {
public:
    static const bool billing;
    static const bool ads;
    static const bool chartboost;
    static const int moreGamesNetwork;

    static const int SELF_APP;
    static const char* const ORIGINAL_APP;
    static const char* const market_link; // one "%@" for the item id
    static const char* const market;

    static const char* ANALYTICS_TOKEN;           // ANALYTICS_TOKEN in the configuration
    static const char* ANALYTICS_KEY;             // ANALYTICS_KEY
    static const char* ANALYTICS_URL;             // ANALYTICS_URL: where the clients' events are posted
    static const char* PUSH_APP_ID;               // PUSH_APP_ID
    static const char* REWARDED_VIDEO_PARTNER_ID; // REWARDED_VIDEO_PARTNER_ID
    static const char* REWARDED_VIDEO_SITE_ID;    // REWARDED_VIDEO_SITE_ID
    static const char* PUSH_SERVER;               // PUSH_SERVER: base address of the push server
    static const char* CONFIG_SERVER;             // CONFIG_SERVER: base address of the remote configuration
    static const char* BANNER_SERVER;             // BANNER_SERVER: base address of the banner feed
    static const char* EPISODES_SERVER;           // EPISODES_SERVER: base address of the cartoon episode feed
    // RATE_LINK: the web page where the player rates the game, "%1" standing for the store id.
    static const char* RATE_LINK;

    static const char* const ACHIEVEMENT_PREFIX;
    static const char* const ACHIEVEMENTS_APP_ID;
    static const char* const APP_NAME;
    static const char* const APP_ID;
    static const char* const APP_SHORT_ID;

    static const int SUPPORTED_LANGS_COUNT = 10;
    static const char* const SUPPORTED_LANGS[SUPPORTED_LANGS_COUNT];

    // The maker's other applications probed by the installed-applications check, and this
    // product's own editions.
    static const int PRODUCT_CODES_COUNT = 0;
    static const char* const* const PRODUCT_CODES;
    static const int EDITION_CODES_COUNT = 2;
    static const char* const EDITION_CODES[EDITION_CODES_COUNT];

    // Reads the configured members again (the profile or the environment changed).
    static void loadServiceSettings();
};
