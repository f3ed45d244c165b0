#pragma once
// The special pages of the level select's box view, beside the twelve pack pages: page 0 (a
// sponsored pack's banner with its link, or the more-games list), the snowflake hunt page while
// the seasonal hunt runs for the player, and the coming-soon page at the end with its floating
// decorations, text, link buttons and bubble. Free functions (and the page-0 switcher) that the
// level select calls while it builds view 0; each page's element is made by the caller and handed
// in. Main thread only.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "graphics/element/BaseElement.h"
#include "screens/MoreGamesElement.h"

class ButtonDelegate;
class Image;
class MoreGamesElement;
class PromoServices;
class ScrollableContainer;
class Texture2D;
class View;
class YString;

namespace levelselect {

constexpr int SNOWFLAKES_COUNT = 40;
constexpr int PACK_PAGES = 12;
// Buttons of the coming-soon page.
constexpr int BUTTON_SOCIAL_1 = 34;
constexpr int BUTTON_SOCIAL_2 = 35;
constexpr int BUTTON_CARTOONS = 36;

// The preference keys of the automatic scroll to the hunt page.
extern const char* const PREFS_SHOULD_SCROLL_TO_SNOWFLAKE_AD;
extern const char* const PREFS_SCROLLED_TO_SNOWFLAKE_AD;

// The hunt page exists while the hat is not owned and fewer than 40 snowflakes are taken.
bool shouldShowSnowflakePage();
// activationCount counts the level select's activations from 1.
bool shouldScrollToSnowflakePage(int activationCount);

// Which page is which, fixed when the box view is built.
struct BoxPages {
    int pageCount;       // 15 with the hunt page, else 14
    int pagesAfterPacks; // 2 with the hunt page, else 1
    int huntPage;        // 13, or -1 without it
    int comingSoonPage;  // 14 with the hunt page, else 13

    static BoxPages make(bool withHuntPage);
    // A page index held within 0 to pageCount - 1: the frame step reads one past the last page
    // while the row rests there or bounces beyond it.
    int clampPage(int page) const;
    // Quad of the page's background: 13:13 the hunt page, 13:14 the coming-soon page, else
    // 13:page (page clamped first).
    int backgroundQuad(int page) const;
    // Index into the 15 page colours: 13 the hunt page, 14 the coming-soon page, else the page
    // (clamped first).
    int colorIndex(int page) const;
};

// --- page 0 ---

// A sponsorship's box-select content; an empty link or no banner is what a missing accessor left.
struct SponsorshipPage {
    Texture2D* banner = nullptr;               // "box_select_banner.png"; null: a 200 x 200 blank
    std::map<std::string, std::string> texts;  // by language
    std::string link;
};
// The text for the interface language, else the "en" one, else empty.
std::string sponsorTextFor(const SponsorshipPage& sponsorship, const std::string& language);
// Fills page 0's element with the banner and its button; pressing it opens the link (http, https
// and store links only), logs "BOXSEL_SPONSORBANNER_PRESSED" and clicks.
void createSponsorshipBanner(BaseElement* element, const SponsorshipPage& sponsorship);

// What the two more-games lists could show. The provider's answers are asked again when the page
// comes back into view.
struct MoreGamesSources {
    std::function<bool()> providerHasBanners;
    std::function<void()> providerShown;
    std::vector<int> providerBanners;
    std::vector<int> feedBanners; // the in-house feed's banners to show
    std::vector<MoreGamesBanner> feedEntries; // their text, link and picture, when known
    int timesPlayed = 1;          // the launch count
    bool hasProviderBanners() const { return providerHasBanners && providerHasBanners(); }
};

// Page 0's lists from the promotion systems; none while there are no systems (null). Feed entries
// without a picture are not listed, and with none listed the feed gives nothing.
MoreGamesSources pageZeroSources(PromoServices* promo);

// Page 0's switch between the in-house list (shown on the first launch) and the provider's (from
// the second launch on, when it has banners). At most one list is enabled.
class MoreGamesSwitcher : public BaseElement {
public:
    Y_OBJECT_ALLOC(MoreGamesSwitcher)

    MoreGamesSwitcher* init() override;
    virtual MoreGamesSwitcher* init(View* view, const MoreGamesSources& sources, ScrollableContainer* pages);
    void dealloc() override;
    // The enabled list, or null.
    MoreGamesElement* getActiveElement();
    // When the page comes into view: from the second launch a provider list appears once the
    // provider has banners, and an enabled provider list is reported as shown.
    void switchBanners(View* view, ScrollableContainer* pages);

    MoreGamesElement* providerList = nullptr; // weak: a child
    MoreGamesElement* feedList = nullptr;     // weak: a child
    MoreGamesSources sources;
    int timesPlayed = 1;

private:
    MoreGamesElement* makeList(View* view, ScrollableContainer* pages, int type);
};

// The row has come to page 0: "ADS_AD_SHOWN" for each banner of the active list, in its order,
// then the switch. gameName gives a banner's text ("" when unknown). Nothing without a switcher.
void moreGamesPageShown(MoreGamesSwitcher* switcher, View* view, ScrollableContainer* pages,
                        const std::function<std::string(int)>& gameName);

// Whether page 0 has a list to show at all.
bool hasMoreGamesContent(const MoreGamesSources& sources);
// Fills page 0's element with the switcher and returns it; without content returns null and keeps
// the row from reaching page 0.
MoreGamesSwitcher* createMoreGames(BaseElement* element, View* view, ScrollableContainer* pages,
                                   const MoreGamesSources& sources);
// The row moves only between scroll point 1 and the last one (when it has at least two).
void limitPagesToPacks(ScrollableContainer* pages);

// --- the hunt and coming-soon pages ---

// Frame, title, text, icon and the "taken/40" counter; the Halloween art and colour in that period.
void createSnowflakeHunt(BaseElement* element);

// What the coming-soon page hands back to the frame step.
struct ComingSoonPage {
    BaseElement* objects = nullptr; // the floating decorations
    Image* bubble = nullptr;        // starts transparent; timeline 0 shows it, 1 hides it
};
// The address of social button 34 or 35 ("SOCIAL_PAGE_1_URL", "SOCIAL_PAGE_2_URL" of the
// configuration); empty when not set.
std::string socialPageAddress(int buttonId);
// Opens it through the application's link opener; false when unset or refused.
bool openSocialPage(int buttonId);
// Decorations, the cartoons button, the social buttons whose address is set (none for a player
// under the age limit), the text and the bubble.
ComingSoonPage createComingSoon(BaseElement* element, ButtonDelegate* delegate);
// The decoration floats along the path of the element file, starting where it stands, at a random
// whole second of the loop.
void createObjectTimeline(BaseElement* element);

// Frame step for the bubble: resting on the coming-soon page pops it up once per stay (latch), a
// move hides it.
void updateComingSoonBubble(Image* bubble, float& latch, bool resting, bool onComingSoonPage);

} // namespace levelselect
