/*
 * Builds the pages of the box selection that are not ordinary packs, and maps page numbers to
 * backgrounds and colours. The sponsor banner and the game lists belong to page 0, the hunt and
 * coming-soon pages to the end. Each builder hangs its elements under the element it is given, so
 * the page's tree holds them. Two pages need calls after they are built: moreGamesPageShown logs
 * the banners on show and may bring in the provider list, and updateComingSoonBubble has to be
 * called repeatedly, with a latch that the caller keeps between calls. Saved progress comes from
 * MainPreferences, and its absence is handled wherever it is read.
 */
#include "screens/SpecialPages.h"

#include <algorithm>

#include "framework/ApplicationSettings.h"
#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "framework/native/ApplicationFunctionality.h"
#include "game/elements/Wumpet.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/app/Application.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/particles/ParticleRandom.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/timeline/Track.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/ScrollableContainer.h"
#include "math/MoveVariable.h"
#include "platform/system/Configuration.h"
#include "play/Factory.h"
#include "play/PlayHelpers.h"
#include "progress/EventLogger.h"
#include "progress/MainPreferences.h"
#include "resources/Catalogue.h"
#include "resources/ElementScenes.h"
#include "screens/MoreGamesElement.h"

namespace levelselect {

// Keys of saved flags, which this code only reads. Changing a text makes flags already saved under
// it unreachable.
const char* const PREFS_SHOULD_SCROLL_TO_SNOWFLAKE_AD = "PREFS_SHOULD_SCROLL_TO_SNOWFLAKE_AD";
const char* const PREFS_SCROLLED_TO_SNOWFLAKE_AD = "PREFS_SCROLLED_TO_SNOWFLAKE_AD";

namespace {

constexpr int RES_MENU_MAIN = 7;
constexpr int RES_PACK_SELECTION = 11;
constexpr int RES_PACK_BGRS = 13;
constexpr int RES_SNOWFLAKE_HUNT = 14;
constexpr int RES_HALLOWEEN_HUNT = 15;
constexpr int RES_PACK_ICONS = 16;
constexpr int RES_OBJECT_PATH = 26;

// Packs a resource id and a quad index into one number, the id in the upper bits: q(13, 14) is 13
// * 65536 + 14 = 851982. The index must stay below 65536 or it would spill into the id.
constexpr int q(int resource, int index)
{
    return (resource << 16) | index;
}

YString* utf8(const std::string& text)
{
    return YString::createWithUtf8(text.c_str(), -1);
}

Text* blackText(int font, YString* s)
{
    Text* text = Text::createWithFontStringAlignandWidth(font, s, HCENTER, -1);
    text->color = RGBAColor{0, 0, 0, 1};
    return text;
}

} // namespace

// The page disappears as soon as the hat is bought or the total reaches SNOWFLAKES_COUNT,
// whichever comes first. Without preferences it is not shown.
bool shouldShowSnowflakePage()
{
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences)
        return false;
    return !preferences->isThemeHatBought() && preferences->getTotalCollectedSnowflakes() < SNOWFLAKES_COUNT;
}

// Needs the page to exist and the "should scroll" flag to be set. Then every fifth activation
// scrolls regardless of earlier ones, and the others only until the "scrolled" flag is set: with
// that flag set, 10 scrolls and 7 does not.
bool shouldScrollToSnowflakePage(int activationCount)
{
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences || !shouldShowSnowflakePage())
        return false;
    if (!preferences->getBooleanForKey(ascii(PREFS_SHOULD_SCROLL_TO_SNOWFLAKE_AD)))
        return false;
    if (activationCount % 5 == 0)
        return true;
    return !preferences->getBooleanForKey(ascii(PREFS_SCROLLED_TO_SNOWFLAKE_AD));
}

// With the hunt, pages run from 0 to 14, the hunt at 13 and coming soon at 14. Without it they run
// to 13 and coming soon moves up to 13. The hunt page is then -1, which no clamped page can equal,
// so the comparisons below need no extra test.
BoxPages BoxPages::make(bool withHuntPage)
{
    if (withHuntPage)
        return BoxPages{15, 2, 13, 14};
    return BoxPages{14, 1, -1, 13};
}

// With 15 pages, 20 becomes 14 and -3 becomes 0. The lower bound is applied last, so the result is
// not negative even for a page count of 0.
int BoxPages::clampPage(int page) const
{
    return std::max(0, std::min(page, pageCount - 1));
}

// The quads keep their places while the page numbers move: without the hunt, page 13 is coming
// soon and must take quad 14, not 13. That is why the special pages are tested before the page
// number is used as the index.
int BoxPages::backgroundQuad(int page) const
{
    page = clampPage(page);
    if (page == huntPage)
        return q(RES_PACK_BGRS, 13);
    if (page == comingSoonPage)
        return q(RES_PACK_BGRS, 14);
    return q(RES_PACK_BGRS, page);
}

// The same mapping as backgroundQuad, as a bare index; a change to one has to be made in the other
// for background and colour to match.
int BoxPages::colorIndex(int page) const
{
    page = clampPage(page);
    if (page == huntPage)
        return 13;
    if (page == comingSoonPage)
        return 14;
    return page;
}

// --- page 0 ---

std::string sponsorTextFor(const SponsorshipPage& sponsorship, const std::string& language)
{
    // Falls back to the English text, and to an empty one if that is missing too.
    auto it = sponsorship.texts.find(language);
    if (it == sponsorship.texts.end())
        it = sponsorship.texts.find("en");
    return it == sponsorship.texts.end() ? std::string() : it->second;
}

// Adds a holder with the sponsor's banner and, below it, a button that opens the sponsor's link.
// The holder gets the size of quad 0 of the pack icons, so the button's place does not depend on
// the banner's own size.
void createSponsorshipBanner(BaseElement* element, const SponsorshipPage& sponsorship)
{
    if (!element)
        return;
    const Vector size = getQuadSize(q(RES_PACK_ICONS, 0));
    BaseElement* holder = BaseElement::create();
    holder->setAnchors(HCENTER | TOP);

    BaseElement* banner = nullptr;
    if (sponsorship.banner) {
        Image* image = Image::create(sponsorship.banner);
        image->scaleToHeight(size.y);
        banner = image;
    } else {
        // Without an image a bare element stands in, so the code below can treat both cases alike.
        banner = BaseElement::create();
        banner->setSize(Vector{200, 200});
    }
    banner->setAnchors(CENTER);

    ApplicationSettings* settings = Application::sharedAppSettings();
    YString* locale = settings ? settings->getString(APP_SETTING_LOCALE) : nullptr;
    const std::string text = sponsorTextFor(sponsorship, locale ? locale->asUtf8() : std::string("en"));
    Button* button = Factory::createIconAndTextButton(RES_ID_MENU_BUTTON_BIG, q(RES_ID_MENU_BUTTON_BIG, 0),
                                                      q(RES_ID_MENU_BUTTON_BIG, 1), -1, utf8(text), RES_ID_BIG_FONT, 0,
                                                      nullptr, false, 1.0f, -1, -1.0f);
    button->anchor = HCENTER | TOP;
    button->parentAnchor = HCENTER | BOTTOM;
    // A copy for the press handler, which runs long after the sponsorship reference may have
    // ended.
    const std::string link = sponsorship.link;
    // Pressing is logged and clicks even when the link is empty; only the opening is skipped.
    button->addPressHandler([link](Button*) {
        // The opener takes web and store links only; an empty link opens nothing.
        if (!link.empty())
            YNative::ApplicationFunctionality::openURL(utf8(link));
        if (EventLogger* log = EventLogger::shared())
            log->logEventWithParams(ascii("BOXSEL_SPONSORBANNER_PRESSED"), YDictionary::dictionary(), 7);
        play::playClick();
    });
    holder->addChild(banner);
    // It hangs from the holder's bottom edge, under the banner.
    holder->addChild(button);
    holder->setSize(size);
    holder->y += 150;
    element->addChild(holder);
}

// The plain set-up without any list, which the three-argument init calls first.
MoreGamesSwitcher* MoreGamesSwitcher::init()
{
    BaseElement::init();
    return this;
}

// Assigning empty sources lets go of the banner lists and of the providerShown callback with
// whatever it captured.
void MoreGamesSwitcher::dealloc()
{
    sources = MoreGamesSources();
    BaseElement::dealloc();
}

// Creates a list and adds it as a child, so the switcher's tree keeps it. A feed with full entries
// is built from those; every other case goes by the banner ids of its type.
MoreGamesElement* MoreGamesSwitcher::makeList(View* view, ScrollableContainer* pages, int type)
{
    if (type == MoreGamesElement::LIST_FEED && !sources.feedEntries.empty()) {
        MoreGamesElement* list =
            MoreGamesElement::allocAndAutorelease()->initWithBanners(view, sources.feedEntries, pages, true);
        addChild(list);
        return list;
    }
    MoreGamesElement* list = MoreGamesElement::allocAndAutorelease()->initWithParams(
        view, type == MoreGamesElement::LIST_PROVIDER ? sources.providerBanners : sources.feedBanners, pages, type);
    addChild(list);
    return list;
}

// Decides which list starts enabled. With both present, timesPlayed 1 shows the feed and any other
// value the provider's. A list that is alone is enabled whatever the count.
MoreGamesSwitcher* MoreGamesSwitcher::init(View* view, const MoreGamesSources& given, ScrollableContainer* pages)
{
    init();
    setAnchors(CENTER);
    // Copied before the first makeList, which reads the member. switchBanners needs the copy too,
    // as it can build the provider list much later.
    sources = given;
    timesPlayed = given.timesPlayed;
    if (sources.hasProviderBanners()) {
        providerList = makeList(view, pages, MoreGamesElement::LIST_PROVIDER);
        providerList->setEnabled(timesPlayed != 1);
    }
    if (!sources.feedBanners.empty()) {
        feedList = makeList(view, pages, MoreGamesElement::LIST_FEED);
        feedList->setEnabled(timesPlayed == 1 || !providerList);
    }
    // Undoes the disabling above for timesPlayed 1 when there is no feed list to show instead.
    if (providerList && !feedList)
        providerList->setEnabled(true);
    return this;
}

// The provider's list wins if both were enabled. Null means there is nothing to show, which
// callers must check.
MoreGamesElement* MoreGamesSwitcher::getActiveElement()
{
    if (providerList && providerList->isEnabled())
        return providerList;
    if (feedList && feedList->isEnabled())
        return feedList;
    return nullptr;
}

// Brings in the provider list if it was not there at init and has banners now, from the second
// play on, and turns the feed off in its favour. The providerShown callback runs on each call that
// finds the provider list enabled, not just on the one that builds it.
void MoreGamesSwitcher::switchBanners(View* view, ScrollableContainer* pages)
{
    if (timesPlayed >= 2 && !providerList && sources.hasProviderBanners()) {
        providerList = makeList(view, pages, MoreGamesElement::LIST_PROVIDER);
        providerList->setEnabled(true);
        if (feedList)
            feedList->setEnabled(false);
    }
    if (providerList && providerList->isEnabled() && sources.providerShown)
        sources.providerShown();
}

void moreGamesPageShown(MoreGamesSwitcher* switcher, View* view, ScrollableContainer* pages,
                        const std::function<std::string(int)>& gameName)
{
    if (!switcher)
        return;
    // Taken before switchBanners, so the banners logged are those of the list enabled so far. A
    // provider list that this very call brings in is first logged the next time the page is shown.
    MoreGamesElement* active = switcher->getActiveElement();
    EventLogger* log = EventLogger::shared();
    if (active && log) {
        for (int id : active->bannerIds) {
            YDictionary* params = YDictionary::dictionary();
            params->setObjectforKey(YNumber::numberWithInt(id), ascii("banner_id"));
            params->setObjectforKey(ascii("moregames"), ascii("ad_type"));
            params->setObjectforKey(YNumber::numberWithBool(false), ascii("forced"));
            params->setObjectforKey(ascii("boxsel"), ascii("location"));
            params->setObjectforKey(utf8(gameName ? gameName(id) : std::string()), ascii("game_name"));
            log->logEventWithParams(ascii("ADS_AD_SHOWN"), params, 7);
        }
    }
    // Done even when there is no logger or no active list, since this is where a late provider
    // list comes in.
    switcher->switchBanners(view, pages);
}

// Mirrors the conditions under which the switcher's init builds a list. Feed entries alone do not
// count, because init asks for feedBanners before it builds the feed.
bool hasMoreGamesContent(const MoreGamesSources& sources)
{
    return !sources.feedBanners.empty() || sources.hasProviderBanners();
}

// Returns null when there is nothing to list, and then also closes off page 0 for scrolling, so it
// would not come up empty. Otherwise the caller keeps the switcher for moreGamesPageShown.
MoreGamesSwitcher* createMoreGames(BaseElement* element, View* view, ScrollableContainer* pages,
                                   const MoreGamesSources& sources)
{
    if (!hasMoreGamesContent(sources)) {
        limitPagesToPacks(pages);
        return nullptr;
    }
    MoreGamesSwitcher* switcher = MoreGamesSwitcher::allocAndAutorelease()->init(view, sources, pages);
    if (element)
        element->addChild(switcher);
    return switcher;
}

// Limits scrolling to the range from point 1 to the last point, leaving out point 0. Fewer than
// two points leave no such range, and nothing is changed.
void limitPagesToPacks(ScrollableContainer* pages)
{
    if (!pages || pages->getTotalScrollPoints() < 2)
        return;
    // Content positions: the last page lies furthest left.
    const Vector first = pages->getScrollPoint(1);
    const Vector last = pages->getScrollPoint(pages->getTotalScrollPoints() - 1);
    // Sorting each axis gives a proper minimum and maximum although the positions fall from page
    // to page: with point 1 at x -300 and the last at -600, the bounds are -600 and -300, and
    // point 0 at 0 lies outside.
    pages->useScrollBounds = true;
    pages->scrollBoundsMin = Vector{std::min(first.x, last.x), std::min(first.y, last.y)};
    pages->scrollBoundsMax = Vector{std::max(first.x, last.x), std::max(first.y, last.y)};
}

// --- the hunt page ---

void createSnowflakeHunt(BaseElement* element)
{
    if (!element)
        return;
    // The two resources share one quad numbering, so the layout below serves both: 0 is half the
    // panel, 1 the icon, and 3, 4 and 5 the places of the counter, the text and the title. New art
    // has to keep these indexes.
    const bool halloween = Wumpet::isHalloween();
    const int R = halloween ? RES_HALLOWEEN_HUNT : RES_SNOWFLAKE_HUNT;
    BaseElement* holder = BaseElement::create();
    holder->setAnchors(CENTER);
    element->addChild(holder);

    Image* lower = Image::createWithQuad(q(R, 0));
    lower->setAnchors(HCENTER | BOTTOM);
    holder->addChild(lower);
    // The same quad again, mirrored on both axes, makes the upper half of the panel.
    Image* upper = Image::createWithQuad(q(R, 0));
    upper->setScale(Vector{-1, -1});
    upper->setAnchors(HCENTER | TOP);
    holder->addChild(upper);

    Text* title = Text::createWithFontStringAlignandWidth(RES_ID_BIG_FONT, Wumpet::getHuntTitle(), HCENTER, -1);
    title->scaleToFitRect(getQuadSize(q(R, 5)));
    // Offsets are measured from quad 0 at the bottom centre, exactly where the lower half sits.
    // Moving that image without changing these calls would pull the contents off the panel.
    setElementPositionWithRelativeQuadOffsetEx(title, q(R, 0), HCENTER | BOTTOM, q(R, 5), CENTER, true);
    holder->addChild(title);

    Text* text = blackText(RES_ID_SMALL_FONT, Wumpet::getHuntText());
    const Vector area = getQuadSize(q(R, 4));
    // A little smaller than the quad, which leaves a margin around the text.
    text->scaleToFitRect(Vector{area.x * 0.95f, area.y * 0.9f});
    setElementPositionWithRelativeQuadOffsetEx(text, q(R, 0), HCENTER | BOTTOM, q(R, 4), CENTER, true);
    text->y -= 10;
    holder->addChild(text);

    Image* icon = Image::createWithQuad(q(R, 1));
    setElementPositionWithRelativeQuadOffsetEx(icon, q(R, 0), HCENTER | BOTTOM, q(R, 1), CENTER, true);
    holder->addChild(icon);

    MainPreferences* preferences = MainPreferences::shared();
    // Without preferences the counter reads 0 of SNOWFLAKES_COUNT.
    const int taken = preferences ? preferences->getTotalCollectedSnowflakes() : 0;
    Text* counter = Text::createWithFontStringAlignandWidth(
        RES_ID_SMALL_FONT, YString::createFromStdString(std::to_string(taken) + "/" + std::to_string(SNOWFLAKES_COUNT)),
        HCENTER, -1);
    counter->setName(ascii("snowflakeCounter"));
    counter->color = halloween ? RGBAColor{87 / 255.0f, 56 / 255.0f, 35 / 255.0f, 1}
                               : RGBAColor{94 / 255.0f, 137 / 255.0f, 185 / 255.0f, 1};
    setElementPositionWithRelativeQuadOffsetEx(counter, q(R, 0), HCENTER | BOTTOM, q(R, 3), CENTER, true);
    holder->addChild(counter);
}

// --- the coming-soon page ---

std::string socialPageAddress(int buttonId)
{
    // An empty result stands for both an unknown button and an address that is not configured.
    // createComingSoon uses it to leave out the button, openSocialPage to refuse.
    if (buttonId == BUTTON_SOCIAL_1)
        return platform::system::configValue("SOCIAL_PAGE_1_URL");
    if (buttonId == BUTTON_SOCIAL_2)
        return platform::system::configValue("SOCIAL_PAGE_2_URL");
    return std::string();
}

bool openSocialPage(int buttonId)
{
    const std::string address = socialPageAddress(buttonId);
    if (address.empty())
        return false;
    return YNative::ApplicationFunctionality::openURL(utf8(address));
}

namespace {

void addLinkButton(BaseElement* element, int icon, int centre, int id, ButtonDelegate* delegate)
{
    Button* button =
        Factory::createBackButtonWithIcon(0, q(RES_MENU_MAIN, icon), q(RES_MENU_MAIN, 13), 0, centre, id, delegate);
    if (button)
        element->addChild(button);
}

// The order matters: createObjectTimeline moves its path to wherever the image is at that moment,
// so the quad offset and the screen attachment have to be applied first.
Image* decoration(int quad, unsigned attachment)
{
    Image* image = Image::createWithQuad(quad);
    setElementPositionWithQuadOffset(image, quad);
    ScreenSizeMgr::attach(image, attachment);
    createObjectTimeline(image);
    return image;
}

} // namespace

// Returns pointers into the tree it has just added to element, so they are good only while that
// tree lives. A null element gives the default page; updateComingSoonBubble accepts the null
// bubble in it.
ComingSoonPage createComingSoon(BaseElement* element, ButtonDelegate* delegate)
{
    ComingSoonPage page;
    if (!element)
        return page;
    page.objects = BaseElement::create();
    page.objects->setSize(ScreenSizeMgr::FULL_SCREEN);
    page.objects->setAnchors(CENTER);
    element->addChild(page.objects);
    page.objects->addChild(decoration(q(RES_PACK_SELECTION, 43), ATTACH_LEFT | ATTACH_TOP));
    page.objects->addChild(decoration(q(RES_PACK_SELECTION, 44), ATTACH_RIGHT | ATTACH_TOP));
    page.objects->addChild(decoration(q(RES_PACK_SELECTION, 45), ATTACH_RIGHT));

    addLinkButton(element, 16, q(RES_PACK_SELECTION, 15), BUTTON_CARTOONS, delegate);
    // The cartoons button is there for everyone, while a COPPA restriction in the preferences
    // keeps out both social buttons.
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences || !preferences->isCoppaRestricted()) {
        // A network without a configured address gets no button.
        if (!socialPageAddress(BUTTON_SOCIAL_1).empty())
            addLinkButton(element, 15, q(RES_PACK_SELECTION, 17), BUTTON_SOCIAL_1, delegate);
        if (!socialPageAddress(BUTTON_SOCIAL_2).empty())
            addLinkButton(element, 18, q(RES_PACK_SELECTION, 16), BUTTON_SOCIAL_2, delegate);
    }

    Text* text = blackText(RES_ID_SMALL_FONT, play::tableString(35));
    setElementPositionWithQuadCenter(text, q(RES_PACK_SELECTION, 21));
    text->multilineScaleToFitRect(getQuadSize(q(RES_PACK_SELECTION, 21)));
    element->addChild(text);

    // A layer as large as the element, anchored to its top left, gives the bubble the origin that
    // its quad offset is measured from. Added last, it lies over the buttons and the text.
    BaseElement* bubbleLayer = BaseElement::create();
    bubbleLayer->parentAnchor = LEFT | TOP;
    bubbleLayer->setSize(element->getSize());
    element->addChild(bubbleLayer);
    page.bubble = Image::createWithQuad(q(RES_PACK_SELECTION, 41));
    setElementPositionWithQuadOffset(page.bubble, q(RES_PACK_SELECTION, 41));
    // Starts invisible. updateComingSoonBubble reads this alpha to tell whether the bubble is up.
    page.bubble->color = RGBAColor{1, 1, 1, 0};
    Text* bubbleText = blackText(RES_ID_SMALL_FONT, play::tableString(136));
    bubbleText->anchor = CENTER;
    bubbleText->parentAnchor = LEFT | TOP;
    setElementPositionWithRelativeQuadOffsetEx(bubbleText, q(RES_PACK_SELECTION, 41), LEFT | TOP,
                                               q(RES_PACK_SELECTION, 42), CENTER);
    bubbleText->scaleToFitRect(getQuadSize(q(RES_PACK_SELECTION, 42)));
    page.bubble->addChild(bubbleText);
    bubbleLayer->addChild(page.bubble);

    // Timeline 0 fades the bubble in while it grows from 0.7 to 1.15, then lets it settle at 1.
    // The third colour frame only holds the alpha, so both tracks end together. The final alpha
    // must be exactly 1, because updateComingSoonBubble compares with that before hiding.
    Timeline* show = Timeline::createWithMaxKeyFramesOnTrack(3);
    show->addKeyFrame(makeColorKeyFrame(0, TRANSITION_IMMEDIATE, RGBAColor{1, 1, 1, 0}));
    show->addKeyFrame(makeColorKeyFrame(0.4f, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 1}));
    show->addKeyFrame(makeColorKeyFrame(0.2f, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 1}));
    show->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_IMMEDIATE, Vector{0.7f, 0.7f}));
    show->addKeyFrame(makeScaleKeyFrame(0.4f, TRANSITION_LINEAR, Vector{1.15f, 1.15f}));
    show->addKeyFrame(makeScaleKeyFrame(0.2f, TRANSITION_LINEAR, Vector{1, 1}));
    page.bubble->addTimelinewithID(show, 0);
    // Timeline 1 changes only the alpha. The scale needs no reset, as timeline 0 sets 0.7 at once
    // when it plays again.
    Timeline* hide = Timeline::createWithMaxKeyFramesOnTrack(2);
    hide->addKeyFrame(makeColorKeyFrame(0, TRANSITION_IMMEDIATE, RGBAColor{1, 1, 1, 1}));
    hide->addKeyFrame(makeColorKeyFrame(0.1f, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0}));
    page.bubble->addTimelinewithID(hide, 1);
    return page;
}

// Gives the element an endless copy of the path stored in a flash animation, moved to start where
// the element stands. If the animation, its "obj" part or the timeline is missing, the element
// just stays still.
void createObjectTimeline(BaseElement* element)
{
    if (!element)
        return;
    FlashAnimation* anim = FlashAnimation::createWithRes(RES_OBJECT_PATH);
    if (!anim)
        return;
    anim->setToInitialStateOfTimeline(FX_PACK_SELECTION_OBJ_ANI_SCENE1);
    BaseElement* part = anim->getChildWithName(ascii("obj"));
    Timeline* path = part ? part->getTimeline(0) : nullptr;
    if (!path)
        return;
    Track* track = path->getTrack(TRACK_POSITION);
    if (track && track->keyFramesCount > 0) {
        KeyFrame* first = track->getKeyFrame(0);
        // The distance from the path's first key to the element, taken before the loop rewrites
        // that key. For an element at (120, 80) and a first key at (20, 30) it is (100, 50), and a
        // later key at (25, 28) becomes (125, 78). The path keeps its shape.
        const Vector shift{element->x - first->value.pos.x, element->y - first->value.pos.y};
        for (int i = track->keyFramesCount - 1; i >= 0; --i) {
            KeyFrame* kf = track->getKeyFrame(i);
            kf->value.pos.x += shift.x;
            kf->value.pos.y += shift.y;
        }
    }
    // The shifted path belongs to the animation's part, so the element gets a clone bound to
    // itself.
    Timeline* own = path->clone(element);
    own->setTimelineLoopType(LOOP_REPLAY);
    element->addTimelinewithID(own, 0);
    element->playTimeline(0);
    // A start somewhere in the loop, so that the decorations do not all move in step. The draw is
    // 0 to 50 and the integer division leaves whole seconds: 37 gives 3, and 5 comes up only for
    // 50.
    const int draw = static_cast<int>(ParticleRandom::decoration().next() % 51u);
    // Advances the timeline started above, so it has to come after playTimeline.
    element->update(static_cast<float>(draw / 10));
}

// Shows the bubble once the pages rest on coming soon and hides it when they move again. The latch
// remembers that it was already shown during this rest; it belongs to the caller and must keep its
// value between calls.
void updateComingSoonBubble(Image* bubble, float& latch, bool resting, bool onComingSoonPage)
{
    if (!bubble)
        return;
    // While a timeline runs nothing new is started. Scrolling away during the fade-in therefore
    // hides the bubble only after it has fully appeared, on a later call.
    const bool running = bubble->getCurrentTimelinesCount() > 0;
    if (resting) {
        if (onComingSoonPage && !running) {
            // The bubble plays only on the call in which the latch crosses 1. Later calls find it
            // there already and do not replay it.
            const bool wasBelow = latch < 1;
            moveVariableToTarget(&latch, 1, 1, 1);
            if (wasBelow && latch >= 1)
                bubble->playTimeline(0);
        }
    } else if (bubble->color.a == 1 && !running) {
        // Resetting the latch here arms the bubble for the next rest. Once it has faded its alpha
        // is no longer 1, so this branch does not repeat while the scrolling goes on.
        latch = 0;
        bubble->playTimeline(1);
    }
}

} // namespace levelselect
