/*
 * Defines the build's constants and fills the service settings from the configuration at program
 * start. The plain members are fixed at compile time; the service members begin as empty strings
 * and are replaced when the initialiser at the end calls loadServiceSettings. Each value read goes
 * through configured, which stores the text and returns a pointer into that store. Start-up code
 * in another source file may run before that initialiser and would then still read the empty
 * strings.
 */
#include "framework/YBuildConfig.h"

#include <deque>
#include <string>

#include "platform/system/Configuration.h"

namespace {

// Keeps the texts of the configured members alive for the whole run.
const char* configured(const char* name, const char* fallback = "")
{
    // A deque does not move its elements on push_back, so pointers returned earlier stay valid; a
    // vector would move short strings and leave those pointers dangling. Being local, the list is
    // built on the first call, in time for use during static initialisation.
    static std::deque<std::string> texts;
    texts.push_back(platform::system::configValue(name, fallback));
    return texts.back().c_str();
}

} // namespace

// The values stand here rather than in the header, so changing a switch recompiles this file
// alone, but other files cannot use one in a constant expression.
const bool YBuildConfig::billing = true;
const bool YBuildConfig::ads = false;
const bool YBuildConfig::chartboost = true;
const int YBuildConfig::moreGamesNetwork = 1;

const int YBuildConfig::SELF_APP = 0;
const char* const YBuildConfig::ORIGINAL_APP = "0";
const char* const YBuildConfig::market_link = "https://apps.apple.com/app/id%@";
const char* const YBuildConfig::market = "AppleAppStore";

// String literals need no code to run, so these pointers are non-null even before the
// configuration is read.
const char* YBuildConfig::ANALYTICS_TOKEN = "";
const char* YBuildConfig::ANALYTICS_KEY = "";
const char* YBuildConfig::ANALYTICS_URL = "";
const char* YBuildConfig::PUSH_APP_ID = "";
const char* YBuildConfig::REWARDED_VIDEO_PARTNER_ID = "";
const char* YBuildConfig::REWARDED_VIDEO_SITE_ID = "";
const char* YBuildConfig::PUSH_SERVER = "";
const char* YBuildConfig::CONFIG_SERVER = "";
const char* YBuildConfig::BANNER_SERVER = "";
const char* YBuildConfig::EPISODES_SERVER = "";
const char* YBuildConfig::RATE_LINK = "";

const char* const YBuildConfig::ACHIEVEMENT_PREFIX = "grp.";
const char* const YBuildConfig::ACHIEVEMENTS_APP_ID = "com.korvo.wumpet";
const char* const YBuildConfig::APP_NAME = "Wumpet";
const char* const YBuildConfig::APP_ID = "com.korvo.wumpet";
const char* const YBuildConfig::APP_SHORT_ID = "vrl_wd_hd";

// The size comes from the header. An entry too many does not compile, but one too few leaves a
// null pointer at the end, so change the count and the list together.
const char* const YBuildConfig::SUPPORTED_LANGS[YBuildConfig::SUPPORTED_LANGS_COUNT] = {
    "en", "ru", "de", "fr", "it", "es", "nl", "br", "ko", "ja",
};

// The list of the maker's applications is not part of this build.
const char* const* const YBuildConfig::PRODUCT_CODES = nullptr;
const char* const YBuildConfig::EDITION_CODES[YBuildConfig::EDITION_CODES_COUNT] = {"vrl_wd", "vrl_wd_hd"};

// A second call adds eleven new texts and keeps the old ones: a pointer copied from a member
// earlier stays readable but shows the former value.
void YBuildConfig::loadServiceSettings()
{
    ANALYTICS_TOKEN = configured("ANALYTICS_TOKEN");
    ANALYTICS_KEY = configured("ANALYTICS_KEY");
    ANALYTICS_URL = configured("ANALYTICS_URL");
    PUSH_APP_ID = configured("PUSH_APP_ID");
    REWARDED_VIDEO_PARTNER_ID = configured("REWARDED_VIDEO_PARTNER_ID");
    REWARDED_VIDEO_SITE_ID = configured("REWARDED_VIDEO_SITE_ID");
    PUSH_SERVER = configured("PUSH_SERVER");
    CONFIG_SERVER = configured("CONFIG_SERVER");
    BANNER_SERVER = configured("BANNER_SERVER");
    EPISODES_SERVER = configured("EPISODES_SERVER");
    // The one setting with a non-empty fallback. Its placeholder is "%1", unlike the "%@" of
    // market_link.
    RATE_LINK = configured("RATE_LINK", "https://apps.apple.com/app/id%1?action=write-review");
}

namespace {
// Defined after the members above, so it runs after their constant initialisation.
const bool serviceSettingsLoaded = (YBuildConfig::loadServiceSettings(), true);
} // namespace
