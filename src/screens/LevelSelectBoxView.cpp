// View 0 of the level select: the page backgrounds, the turning tinted backdrop, the scrolling
// row with one scroll point and one pack touch area per page, the page elements hung from the
// idle animation, the bullets, the title, the arrows, the back button, the counters, the
// challenge button and the advertised-pack promo. Its frame step is LevelSelectBoxStep.cpp.
#include <algorithm>
#include <cmath>

#include "framework/Device.h"
#include "framework/YString.h"
#include "game/elements/Wumpet.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/app/View.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/Action.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/MaskedImage.h"
#include "graphics/widgets/BulletBar.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/ScrollableContainer.h"
#include "graphics/widgets/TapTrace.h"
#include "graphics/widgets/TouchElement.h"
#include "platform/host/Trace.h"
#include "play/Factory.h"
#include "play/PlayHelpers.h"
#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "progress/EventLogger.h"
#include "progress/MainPreferences.h"
#include "resources/Catalogue.h"
#include "screens/PromoServices.h"
#include "resources/ElementScenes.h"
#include "screens/PackElement.h"
#include "screens/PackLocks.h"
#include "screens/PackPromoElement.h"
#include "screens/SpecialPages.h"
#include "screens/LevelSelectController.h"

namespace {

// Builds the level select's first view once and leaves its motion to the frame step. createView
// fixes the page count first, since the background, colour and title lookups all read it, then
// fills pageRecords with a background and an element per page. The cards do not sit inside the
// scrolling row: the row carries only touch areas and scroll points, and its position drives the
// cards' timelines. Those timelines are built here but advance only when they are given an
// explicit time. Arrows, counters and the advertised promo go on top, and traceBoxes reports where
// the buttons can be tapped.
constexpr int SNOWFLAKES_FOR_HAT = 40;

// The icon quad of a pack: packs 0-5 on resource 16, 6-9 on 17, 10-11 on 18.
int iconQuad(int pack)
{
    // The index restarts at 0 on each resource, so the pack number is shifted by the packs already
    // placed: pack 7 gives quad 1 of resource 17, and pack 11 gives quad 1 of resource 18.
    if (pack < 6)
        return Factory::quad(16, pack);
    if (pack < 10)
        return Factory::quad(17, pack - 6);
    return Factory::quad(18, pack - 10);
}

// Both arrows use the same two pictures of resource 351. The quad argument only says where the
// arrow stands and, by comparison with quad 10 of resource 11, which side it is for.
Button* createArrowForView(View* view, int quad, int id, ButtonDelegate* delegate)
{
    Button* button = Factory::createButton(351, Factory::quad(351, 3), Factory::quad(351, 4), id, delegate, false, 1);
    if (quad == Factory::quad(11, 10)) {
        // The children are mirrored rather than the button, so the button's own position and touch
        // margins stay unmirrored.
        for (int i = 0; i < button->childrenCount(); ++i)
            button->getChild(i)->scaleX = -1;
        button->anchor = button->parentAnchor = LEFT | TOP;
        setElementPositionWithRelativeQuadOffsetEx(button, -1, LEFT | TOP, quad, LEFT | TOP);
        ScreenSizeMgr::attach(button, ATTACH_LEFT);
        // Order is left, right, top, bottom: the margin is 20 towards the screen edge and 10
        // towards the cards. The right arrow swaps the first two.
        button->setTouchIncreaseLeftRightTopBottom(20, 10, 20, 20);
    } else {
        button->anchor = button->parentAnchor = RIGHT | TOP;
        setElementPositionWithRelativeQuadOffsetEx(button, -1, RIGHT | TOP, quad, RIGHT | TOP);
        ScreenSizeMgr::attach(button, ATTACH_RIGHT);
        button->setTouchIncreaseLeftRightTopBottom(10, 20, 20, 20);
    }
    // 0 fades the arrow in, 1 fades it out and leaves it disabled.
    Timeline* show = Timeline::createWithMaxKeyFramesOnTrack(2);
    show->addKeyFrame(makeColorKeyFrame(0, TRANSITION_EASE_IN, RGBAColor{1, 1, 1, 0}));
    show->addKeyFrame(makeColorKeyFrame(0.5f, TRANSITION_EASE_IN, RGBAColor{1, 1, 1, 1}));
    show->addKeyFrame(makeSingleAction(button, ACTION_SET_ENABLED, 1, 1, 0));
    show->addKeyFrame(makeSingleAction(button, ACTION_SET_ENABLED, 1, 1, 0.5f));
    button->addTimelinewithID(show, 0);
    Timeline* hide = Timeline::createWithMaxKeyFramesOnTrack(2);
    hide->addKeyFrame(makeColorKeyFrame(0, TRANSITION_EASE_IN, RGBAColor{1, 1, 1, 1}));
    hide->addKeyFrame(makeColorKeyFrame(0.5f, TRANSITION_EASE_IN, RGBAColor{1, 1, 1, 0}));
    // The arrow stays enabled during the half-second fade and is disabled by the second action, at
    // its end.
    hide->addKeyFrame(makeSingleAction(button, ACTION_SET_ENABLED, 1, 1, 0));
    hide->addKeyFrame(makeSingleAction(button, ACTION_SET_ENABLED, 0, 0, 0.5f));
    button->addTimelinewithID(hide, 1);
    view->addChild(button);
    return button;
}

} // namespace

// Gathers what page 0 can show. The two callbacks keep the bare promo pointer, so promo must
// outlive the returned sources and every copy of them. A null promo gives empty sources.
levelselect::MoreGamesSources levelselect::pageZeroSources(PromoServices* promo)
{
    levelselect::MoreGamesSources sources;
    if (!promo)
        return sources;
    promo->moreGamesBanners(sources.feedEntries);
    // Entries without a picture are not listed; with none listed the page has no feed content.
    for (const MoreGamesBanner& banner : sources.feedEntries)
        if (!banner.image.empty())
            sources.feedBanners.push_back(banner.id);
    // feedEntries otherwise keeps the entries without a picture too. Three entries with one
    // picture missing give two ids and three entries; three without pictures give none of either.
    if (sources.feedBanners.empty())
        sources.feedEntries.clear();
    sources.providerHasBanners = [promo] { return promo->outsideHasBanners(); };
    sources.providerShown = [promo] { promo->outsideShown(); };
    if (MainPreferences* preferences = MainPreferences::shared())
        sources.timesPlayed = preferences->getTimesPlayed();
    return sources;
}

// Height of the lowest pack icon, cut to whole units. createPack hands it to the lock display of
// each pack, so all of them work from one common height whatever their own icon measures.
int getMinPackHeight()
{
    int height = static_cast<int>(getQuadSize(Factory::quad(16, 0)).y);
    for (int p = 0; p < MainPreferences::PACKS_COUNT; ++p)
        height = std::min(height, static_cast<int>(getQuadSize(iconQuad(p)).y));
    return height;
}

// The hunt page is offered while the hat is not bought and fewer than 40 snowflakes are collected:
// 39 still shows it, 40 does not. createView asks once and stores the answer in pageCount; later
// code compares pageCount with MAX_PAGES, so a count that changes meanwhile does not alter the
// built row.
bool LevelSelectController::shouldShowSnowflakePage()
{
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences)
        return false;
    return !preferences->isThemeHatBought() && preferences->getTotalCollectedSnowflakes() < SNOWFLAKES_FOR_HAT;
}

// The hunt page sits before the coming-soon page, and without it coming-soon moves from 14 to 13.
// The pictures do not move, so the two numbers are swapped: page 13 takes quad 13 with the hunt
// and quad 14 without it. Other pages use their own number.
int LevelSelectController::getBackgroundId(int page) const
{
    const bool hunt = pageCount == MAX_PAGES;
    const int huntPage = hunt ? 13 : 14;
    const int comingSoon = hunt ? 14 : 13;
    if (page == huntPage)
        return Factory::quad(13, 13);
    if (page == comingSoon)
        return Factory::quad(13, 14);
    return Factory::quad(13, page);
}

// Uses the same swap as getBackgroundId, so that tint and picture belong to the same page.
// pageCount must be above 0 before the call.
RGBAColor LevelSelectController::getBackgroundColor(int page) const
{
    const bool hunt = pageCount == MAX_PAGES;
    const int huntPage = hunt ? 13 : 14;
    const int comingSoon = hunt ? 14 : 13;
    if (page == huntPage)
        return bgrColors[13];
    if (page == comingSoon)
        return bgrColors[14];
    // Past the last page (the row resting on it or bouncing beyond) stands in the last page's.
    if (page < 0)
        page = 0;
    // The call goes one level deep, because pageCount - 1 lies inside the row. It goes through the
    // function again, not straight to the table, so that the last page still gets its swapped
    // entry.
    if (page >= pageCount)
        return getBackgroundColor(pageCount - 1);
    return bgrColors[page];
}

// Pack pages take consecutive strings, page 3 being string 45. Page 0 has no title and gets an
// empty string, not null.
YString* LevelSelectController::getPackText(int page) const
{
    if (page >= BOXES_AT_START && page <= PACK_PAGES_END)
        return play::tableString(42 + page);
    const bool hunt = pageCount == MAX_PAGES;
    if (hunt && page == 13)
        return Wumpet::getHuntTitle();
    if (page == (hunt ? 14 : 13))
        return play::tableString(56);
    return YString::createWithAscii("", -1);
}

void LevelSelectController::createView()
{
    View* view = View::alloc()->initFullscreen();
    addViewwithID(view, VIEW_BOXES);
    view->release();

    // Must come before the cards are made: createPack reads each pack's saved status to choose
    // between a plain card and a locked one.
    if (MainPreferences* preferences = MainPreferences::shared())
        promotePacksByStars(preferences);
    const bool hunt = shouldShowSnowflakePage();
    // One page before the packs, twelve pack pages, then one or two more: 1 + 12 + 2 = 15 with the
    // hunt, 14 without.
    pageCount = hunt ? 15 : 14;
    pagesAfterPacks = hunt ? 2 : 1;
    pageWidth = static_cast<int>(ScreenSizeMgr::FULL_SCREEN.x);
    // Page 0 is in reach, with its bullet, when the more-games lists have something to show.
    PromoServices* promo = promoServices();
    const levelselect::MoreGamesSources moreGames = levelselect::pageZeroSources(promo);
    showBoxesAtStart = levelselect::hasMoreGamesContent(moreGames);
    // Clamped before anything is built, since currentPage picks the visible background, the tint,
    // the title, the shown card and the row's first scroll position.
    currentPage = clampPage(currentPage);

    // Clears all MAX_PAGES records, not just pageCount of them, so that in the shorter row the
    // spare record holds no pointer.
    for (int i = 0; i < MAX_PAGES; ++i)
        pageRecords[i] = PageRecord{nullptr, nullptr, nullptr};
    for (int i = 0; i < pageCount; ++i) {
        Image* background = Image::createWithQuad(getBackgroundId(i));
        // The frame step fades with one value in all four channels, a colour already multiplied by
        // its alpha, so the image must not multiply it once more.
        background->premultiplyColor = false;
        if (i != currentPage)
            background->color = RGBAColor{1, 1, 1, 0};
        background->anchor = background->parentAnchor = CENTER;
        ScreenSizeMgr::attach(background, ATTACH_SCALE_SELF_TO_FULLSCREEN_X | ATTACH_SCALE_SELF_TO_FULLSCREEN_Y);
        // Multiplies the scale in place after attach, making the picture 4 per cent larger than
        // that scale.
        background->scaleX *= 1.04f;
        background->scaleY *= 1.04f;
        view->addChild(background);
        pageRecords[i].background = background;
    }

    // The backdrop turns for ever; the tinted image inside it follows the scroll (frame step).
    const Vector backdropSize = getQuadSize(Factory::quad(11, 0));
    // Three nested elements because three turns add up: the container takes the page-change turn,
    // the middle one spins without end and the image follows the scroll. changePack starts a turn
    // only when the container has no running timeline, so the endless spin must not be put on the
    // container itself.
    raysContainer = BaseElement::create();
    raysContainer->setSize(backdropSize);
    setElementPositionWithQuadCenter(raysContainer, Factory::quad(11, 0));
    view->addChild(raysContainer);
    BaseElement* turning = BaseElement::create();
    turning->setSize(backdropSize);
    turning->parentAnchor = LEFT | TOP;
    Timeline* spin = Timeline::createWithMaxKeyFramesOnTrack(2);
    spin->addKeyFrame(makeRotationKeyFrame(0, TRANSITION_LINEAR, 0));
    // Ends at 359 degrees, so the replay from 0 goes on with a step of one degree and no visible
    // jump.
    spin->addKeyFrame(makeRotationKeyFrame(10.0f, TRANSITION_LINEAR, 359));
    spin->setTimelineLoopType(LOOP_REPLAY);
    turning->addAndPlayTimeline(spin);
    raysContainer->addChild(turning);
    tintedImage = Image::createWithQuad(Factory::quad(11, 0));
    setElementPositionWithQuadCenter(tintedImage, Factory::quad(11, 0));
    tintedImage->color = getBackgroundColor(currentPage);
    tintedImage->premultiplyColor = false;
    // The picture is enlarged by the ratio of full height to design height, times about 1.43. With
    // both heights equal the scale is 1.43; the test keeps a zero height out of the division.
    if (ScreenSizeMgr::SCREEN.y > 0)
        tintedImage->setScale(ScreenSizeMgr::FULL_SCREEN.y * 1.4285714f / ScreenSizeMgr::SCREEN.y);
    Timeline* follow = Timeline::createWithMaxKeyFramesOnTrack(2);
    follow->addKeyFrame(makeRotationKeyFrame(0, TRANSITION_LINEAR, 0));
    follow->addKeyFrame(makeRotationKeyFrame(10.0f, TRANSITION_EASE_IN_OUT, 359));
    follow->setTimelineLoopType(LOOP_REPLAY);
    // Added but not started: the frame step plays it afresh and sets it to the scroll's fraction
    // of its length. A quarter of the way to the next page is 2.5 of its 10 seconds.
    tintedImage->addTimeline(follow);
    turning->addChild(tintedImage);

    // The gap between two bullets as the art has them: the distance between the left edges of
    // quads 5 and 6 less the width of quad 5. A distance of 30 and a width of 22 would give 8.
    const float spacing =
        getRelativeQuadOffset(Factory::quad(11, 5), Factory::quad(11, 6)).x - getQuadSize(Factory::quad(11, 5)).x;
    bulletBar = BulletBar::alloc()->init(Factory::quad(11, 6), Factory::quad(11, 5), spacing, pageCount);
    bulletBar->autorelease();
    if (!showBoxesAtStart)
        bulletBar->setIgnoreFirst(1);
    bulletBar->scaleToFit(ScreenSizeMgr::FULL_SCREEN.x * 0.5f);
    bulletBar->anchor = CENTER;
    setElementPositionWithQuadCenter(bulletBar, Factory::quad(11, 4));
    // Only x is kept from quad 4, which also places the title; the height comes from the bullet
    // art.
    bulletBar->y = getQuadCenter(Factory::quad(11, 6)).y;
    ScreenSizeMgr::attach(bulletBar, ATTACH_BOTTOM);
    view->addChild(bulletBar);

    // Made here but added to the view only after the cards, so that it comes later among the
    // children. It may be null, hence the test in both places.
    pageTitle = Text::createWithFontStringAlignandWidth(RES_ID_BIG_FONT, getPackText(currentPage), HCENTER, -1);
    if (pageTitle)
        setElementPositionWithQuadCenter(pageTitle, Factory::quad(11, 4));

    const float density = Device::getDensity();
    const float height = ScreenSizeMgr::FULL_SCREEN.y;
    scrollContainer = ScrollableContainer::alloc();
    scrollContainer->initWithWidthHeightContainerWidthHeight(static_cast<float>(pageWidth), height,
                                                             static_cast<float>(pageCount * pageWidth), height);
    scrollContainer->autorelease();
    // The horizontal thresholds grow with the screen density: at a density of 320 they are 12.8
    // and 41.6. The vertical value of 1e7 is beyond any finger's travel, so vertical movement
    // never reaches it.
    scrollContainer->cancelThreshold = Vector{0.04f * density, 1e7f};
    scrollContainer->flingThreshold = Vector{0.13f * density, 1e7f};
    scrollContainer->turnScrollPointsOnWithCapacity(pageCount);
    scrollContainer->delegate = this;
    scrollContainer->resetScrollOnShow = false;
    scrollContainer->anchor = scrollContainer->parentAnchor = CENTER;
    // Points are added in page order because the callbacks use a point's index as the page number.
    // Page k rests at k * pageWidth, which getScrollingData turns back into a page; an added or
    // skipped point would shift the numbers of those after it.
    scrollContainer->addScrollPointAtXY(0, 0);
    for (int k = 1; k <= PACK_PAGES_END; ++k)
        scrollContainer->addScrollPointAtXY(static_cast<float>(pageWidth * k), 0);
    for (int j = 0; j < pagesAfterPacks; ++j)
        scrollContainer->addScrollPointAtXY(static_cast<float>(pageWidth * (13 + j)), 0);
    for (int p = 0; p < MainPreferences::PACKS_COUNT; ++p) {
        const float left = static_cast<float>(pageWidth * (p + 1));
        const Vector offset = getQuadOffset(iconQuad(p));
        // The visible cards hang outside the row and do not move with it, so the row carries an
        // invisible area the size of each icon. Pack p lies on page p + 1, and its button id is
        // what traceBoxes searches for.
        TouchElement* area = TouchElement::createWithParams(getQuadSize(iconQuad(p)), BUTTON_FIRST_PACK + p, this);
        area->x = left + offset.x + ScreenSizeMgr::SCREEN_OFFSET.x;
        area->y = offset.y + ScreenSizeMgr::SCREEN_OFFSET.y;
        scrollContainer->addChild(area);
        BaseElement* page = BaseElement::create();
        page->setSize(Vector{static_cast<float>(pageWidth), height});
        page->x = left;
        scrollContainer->addChild(page);
    }
    scrollContainer->setScroll(Vector{static_cast<float>(pageWidth * currentPage), 0});
    view->addChild(scrollContainer);

    // Every pack element hangs from the idle animation's first child; without it (art missing)
    // a plain holder in the same place keeps the pages.
    BaseElement* holder = nullptr;
    if (FlashAnimation* idle = FlashAnimation::createWithRes(24)) {
        idle->setTimelineLoopType(FX_PACK_IDLE_ANI_SCENE1, LOOP_REPLAY);
        idle->playTimeline(FX_PACK_IDLE_ANI_SCENE1);
        setElementPositionWithQuadCenter(idle, Factory::quad(16, 0));
        view->addChild(idle);
        holder = idle->childrenCount() > 0 ? idle->getChild(0) : nullptr;
    }
    if (holder) {
        // Its own picture is hidden; the cards under it show with their own colour.
        holder->color = RGBAColor{1, 1, 1, 0};
        holder->passColorToChildren = false;
        // Given the same size as the plain holder below, since the cards are centred in their
        // parent and must land in the same place either way.
        holder->setSize(getQuadSize(Factory::quad(16, 0)));
    } else {
        holder = BaseElement::create();
        holder->setSize(getQuadSize(Factory::quad(16, 0)));
        setElementPositionWithQuadCenter(holder, Factory::quad(16, 0));
        view->addChild(holder);
    }
    // Special pages get an element of their own; their content is laid in by the special pages.
    // Page 0: the sponsorship, else the more-games lists; without content the row cannot reach it.
    BaseElement* pageZero = createPackElement(0);
    view->addChild(pageZero);
    levelselect::SponsorshipPage sponsorship;
    if (promo && promo->sponsorshipPage(sponsorship)) {
        levelselect::createSponsorshipBanner(pageZero, sponsorship);
        // Null tells changePack and traceBoxes that no more-games list exists: their casts then
        // give null and they skip that work.
        moreGamesSwitcher = nullptr;
    } else {
        moreGamesSwitcher = levelselect::createMoreGames(pageZero, view, scrollContainer, moreGames);
    }
    for (int p = 0; p < MainPreferences::PACKS_COUNT; ++p)
        createPack(p, p + BOXES_AT_START, holder);
    if (hunt) {
        BaseElement* huntPage = createPackElement(13);
        levelselect::createSnowflakeHunt(huntPage);
        view->addChild(huntPage);
    }
    // The last page in both layouts: 14 after the hunt page, 13 without it.
    BaseElement* comingSoon = createPackElement(pageCount - 1);
    const levelselect::ComingSoonPage soon = levelselect::createComingSoon(comingSoon, this);
    comingSoonObjects = soon.objects;
    comingSoonElement = soon.bubble;
    // The latch belongs to the bubble just made and is handed to it on each frame step, so it
    // starts over with it.
    comingSoonLatch = 0;
    view->addChild(comingSoon);

    if (pageTitle)
        view->addChild(pageTitle);
    rightArrow = createArrowForView(view, Factory::quad(11, 9), BUTTON_RIGHT, this);
    leftArrow = createArrowForView(view, Factory::quad(11, 10), BUTTON_LEFT, this);
    Factory::createBackButtonForView(view, BUTTON_BOXES_BACK, this);
    if (Text* stars = createStarsCounter())
        view->addChild(stars);
    createHudButtonsForView(view);
    updateState();
    // The row was placed with setScroll, so the handling of an arrival is run by hand for the
    // first page: the touch state of the more-games list, the reveal of a newly opened pack and
    // the event for a special page.
    scrollableContainerreachedScrollPoint(scrollContainer, currentPage);

    BaseElement* boom = BaseElement::create();
    boom->setName(YString::createWithAscii("boomContainer", -1));
    view->addChild(boom);

    advertisedPackPromo = nullptr;
    MainPreferences* preferences = MainPreferences::shared();
    // Status 1 is the one for which createPack adds no lock. The promo is made while the last pack
    // is not at 1, and also when there are no preferences to ask.
    if (!preferences || preferences->getPackStatus(MainPreferences::PACKS_COUNT - 1) != 1) {
        advertisedPackPromo = PackPromoElement::create(PackPromoElement::PROMO_ADVERTISED_PACK);
        // currentPage is read at the moment of the press, not when the view is built. The press
        // disables the promo and is logged in either case; false is returned when the row is
        // already on the last pack page, so nothing has to move.
        advertisedPackPromo->pressHandler = [this]() {
            advertisedPackPromo->setEnabled(false);
            YDictionary* params = YDictionary::create();
            params->setObjectforKey(YNumber::numberWithInt(currentPage), YString::createWithAscii("box_id", -1));
            if (EventLogger* logger = EventLogger::shared())
                logger->logEventWithParams(YString::createWithAscii("BOXSEL_SPACESHIP_PRESSED", -1), params, 7);
            if (currentPage == PACK_PAGES_END)
                return false;
            if (scrollContainer)
                scrollContainer->moveToScrollPointmoveMultiplier(PACK_PAGES_END, 0.5f);
            return true;
        };
        view->addChild(advertisedPackPromo);
    }
}

// Builds one pack's card and records it under its page. Without preferences the pack counts as
// status 0 with no stars, so it is shown locked. Status 2 also gets the lock display, which
// scrollableContainerreachedScrollPoint takes up through revealPack once the row rests on the
// page.
void LevelSelectController::createPack(int pack, int page, BaseElement* parent)
{
    MainPreferences* preferences = MainPreferences::shared();
    const int icon = iconQuad(pack);
    PackElement* element = PackElement::create();
    // The quad number carries its resource in the bits above the low 16, so the shift recovers 16,
    // 17 or 18.
    MaskedImage* masked = MaskedImage::createWithResIDQuad(icon >> 16, icon);
    if (masked) {
        masked->parentAnchor = LEFT | TOP;
        element->addChild(masked);
    }
    element->setSize(getQuadSize(icon));
    element->passColorToChildren = true;
    pageRecords[page].halfIcon = nullptr;
    const int status = preferences ? savedPackStatus(preferences, pack) : 0;
    if (pack >= 10) {
        // Packs 10 and 11 show their plain picture; their lock art is the promo box.
        if (masked)
            masked->visible = false;
        Image* plain = Image::createWithQuad(icon);
        plain->anchor = plain->parentAnchor = LEFT | TOP;
        element->addChild(plain);
    }
    if (status != 1) {
        const int stars = preferences ? preferences->getTotalCollectedStars() : 0;
        // Kept apart because the frame step gives this half-transparent picture its own alpha, the
        // card's times HALF_TRANSPARENT.a. It stays null for a pack of status 1.
        pageRecords[page].halfIcon = addPackLockDisplay(element, pack, status, stars, getMinPackHeight(), this);
    }
    if (status == 0 && pack >= 10) {
        PackPromoElement* promo = PackPromoElement::create(pack == 10 ? PackPromoElement::PROMO_SHOP_FUTURE
                                                                      : PackPromoElement::PROMO_SHOP_PARADOX);
        promo->pressHandler = [this, pack]() { return handleLockedPackPress(pack, activeView(), currentPage, this); };
        // The box covers the card, its animation centred with it.
        promo->anchor = promo->parentAnchor = CENTER;
        if (promo->mainAnimation)
            promo->mainAnimation->parentAnchor = CENTER;
        element->addChild(promo);
        (pack == 10 ? promoPack10 : promoPack11) = promo;
    }
    if (preferences && preferences->isPackPerfect(pack)) {
        Image* badge = Image::createWithQuad(Factory::quad(16, 8));
        badge->parentAnchor = LEFT | TOP;
        badge->setPos(getRelativeQuadOffset(icon, Factory::quad(16, 8)));
        element->addChild(badge);
    }
    // Must be recorded before createPackTimelines, which finds the element to pose through
    // pageRecords.
    pageRecords[page].element = element;
    parent->addChild(element);
    // The card must not advance by itself: the frame step sets its timeline to a time worked out
    // from the scroll.
    element->updateable = false;
    element->visible = page == currentPage;
    element->anchor = element->parentAnchor = CENTER;
    if (pack == 9) {
        Image* ribbon = Image::createWithQuad(Factory::quad(351, 9));
        ribbon->anchor = ribbon->parentAnchor = RIGHT | TOP;
        ribbon->x -= ribbon->width / 2;
        YString* label = play::tableString(209);
        if (Text* text = Text::createWithFontStringAlignandWidth(RES_ID_BIG_FONT, label ? label->toUppercase() : label,
                                                                 HCENTER, -1)) {
            text->anchor = CENTER;
            text->scaleToFitWidth(getQuadSize(Factory::quad(351, 11)).x * 1.15f);
            setElementPositionWithRelativeQuadOffsetEx(text, Factory::quad(351, 9), CENTER, Factory::quad(351, 11),
                                                       CENTER);
            // Caps the fitted scale at 0.53 on each axis: a short label fitted at 0.7 comes down
            // to 0.53, a long one at 0.4 stays as it is.
            text->scaleX = std::min(text->scaleX, 0.53f);
            text->scaleY = std::min(text->scaleY, 0.53f);
            ribbon->addChild(text);
        }
        element->addChild(ribbon);
    }
    // 5 is 1 + 4, turn and fade; the special pages pass 6, which is 2 + 4, scale and fade.
    createPackTimelines(page, element, 5);
}

// The element for a page that is not a pack: screen-sized, empty and centred, with its content
// added by the caller. It does not add itself to a parent, so the caller must do that as well.
BaseElement* LevelSelectController::createPackElement(int page)
{
    PackElement* element = PackElement::create();
    element->updateable = false;
    if (page != currentPage) {
        element->visible = false;
        element->setTouchMode(YTOUCH_TOUCHABLE, false);
    }
    element->setSize(ScreenSizeMgr::SCREEN);
    element->anchor = element->parentAnchor = CENTER;
    pageRecords[page].element = element;
    createPackTimelines(page, element, 6);
    return element;
}

// One timeline holds both entrance and exit, with the rest pose in the middle. Key times are steps
// from the previous key: 0 and six times 0.2 make 1.2 s. At a scroll fraction of 0.5 the leaving
// page stands at 0.9 s and the arriving one at 0.3 s, both with alpha 0.25.
void LevelSelectController::createPackTimelines(int page, BaseElement* element, int mask)
{
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(7);
    if (mask & 1) {
        // The jump from 0 to -180 degrees in the first 0.2 s is not seen, because the fade holds
        // alpha at 0 until then. At 0.6 s the card is upright.
        const float turns[] = {0, -180, -90, 0, 90, 180, 180};
        for (int i = 0; i < 7; ++i)
            t->addKeyFrame(makeRotationKeyFrame(i == 0 ? 0 : 0.2f, TRANSITION_LINEAR, turns[i]));
    }
    if (mask & 2) {
        const float sizes[] = {0, 0.25f, 0.65f, 1, 0.65f, 0.25f, 0};
        for (int i = 0; i < 7; ++i)
            t->addKeyFrame(makeScaleKeyFrame(i == 0 ? 0 : 0.2f, TRANSITION_LINEAR, Vector{sizes[i], sizes[i]}));
    }
    if (mask & 4) {
        // Adds up to the same 1.2 s as the other tracks, with full alpha at 0.6 s; changing one
        // set of times alone would move the rest pose off the middle.
        const float delays[] = {0, 0.2f, 0.4f, 0.4f, 0.2f};
        const float alphas[] = {0, 0, 1, 0, 0};
        for (int i = 0; i < 5; ++i)
            t->addKeyFrame(makeColorKeyFrame(delays[i], TRANSITION_LINEAR, RGBAColor{1, 1, 1, alphas[i]}));
    }
    element->addAndPlayTimeline(t);
    // Poses the page at 0.6 s, upright, full size and opaque, so it is right before the first
    // frame step. With updateable off, nothing else would do it.
    if (PackElement* pack = dynamic_cast<PackElement*>(pageRecords[page].element))
        pack->update(0, t->length / 2);
}

// Returns null when the text cannot be made, and createView then adds no counter.
Text* LevelSelectController::createStarsCounter()
{
    MainPreferences* preferences = MainPreferences::shared();
    const int stars = preferences ? preferences->getTotalCollectedStars() : 0;
    const std::string label = std::to_string(stars) + "/555";
    Text* counter = Text::createWithFontandString(RES_ID_BIG_FONT, YString::createWithAscii(label.c_str(), -1));
    if (!counter)
        return nullptr;
    // Anchored on its right, the text grows leftwards as the number gains digits. The star hangs
    // from the text's left edge and so moves along with it.
    counter->anchor = RIGHT | VCENTER;
    counter->setAlignment(RIGHT);
    counter->setPos(getQuadOffset(Factory::quad(11, 8)));
    ScreenSizeMgr::attach(counter, ATTACH_RIGHT | ATTACH_TOP);
    Image* star = Image::createWithQuad(Factory::quad(11, 7));
    star->anchor = RIGHT | VCENTER;
    star->parentAnchor = LEFT | VCENTER;
    star->setPos(getRelativeQuadOffsetEx(Factory::quad(11, 8), LEFT | VCENTER, Factory::quad(11, 7), RIGHT | VCENTER));
    counter->addChild(star);
    return counter;
}

void LevelSelectController::createHudButtonsForView(View* view)
{
    // The two strings are element names; the numbers are quads of resource 348. The quad in place
    // is not drawn: its offset becomes the centre of the text.
    struct Counter {
        const char* text;
        int place;
        const char* infinite;
        int infiniteQuad;
        int picture;
    };
    const Counter counters[] = {{"superpowersText", 7, "infSp", 9, 1}, {"hintsText", 6, "infHint", 8, 4}};
    for (const Counter& c : counters) {
        // The count sits on the picture of what it counts, the level's toggle, which here takes
        // no taps: a bare number would not say what it counts.
        Image* picture = Image::createWithQuad(Factory::quad(348, c.picture));
        picture->setPos(getQuadOffset(Factory::quad(348, c.picture)));
        ScreenSizeMgr::attach(picture, ATTACH_LEFT | ATTACH_TOP);
        view->addChild(picture);
        if (Text* text = Text::createWithFontandString(RES_ID_BIG_FONT, YString::createWithAscii("", -1))) {
            text->setName(YString::createWithAscii(c.text, -1));
            text->anchor = CENTER;
            text->setAlignment(HCENTER);
            text->color = RGBAColor{1, 1, 1, 0.7f};
            text->setPos(getQuadOffset(Factory::quad(348, c.place)));
            ScreenSizeMgr::attach(text, ATTACH_LEFT | ATTACH_TOP);
            view->addChild(text);
        }
        Image* infinite = Image::createWithQuad(Factory::quad(348, c.infiniteQuad));
        infinite->setName(YString::createWithAscii(c.infinite, -1));
        infinite->setPos(getQuadOffset(Factory::quad(348, c.infiniteQuad)));
        // Starts disabled, as the text starts empty; both are on the view before the counter
        // updates below are called with it.
        infinite->setEnabled(false);
        ScreenSizeMgr::attach(infinite, ATTACH_LEFT | ATTACH_TOP);
        view->addChild(infinite);
    }
    updateSPCounter(view, false);
    updateHintsCounter(view, false);

    Button* challenge =
        Factory::createButton(348, Factory::quad(348, 11), Factory::quad(348, 12), BUTTON_CHALLENGE, this, true, 1);
    challenge->setName(YString::createWithAscii("challengeButton", -1));
    ScreenSizeMgr::attach(challenge, ATTACH_LEFT | ATTACH_TOP);
    view->addChild(challenge);
    updateChallengeButton(view);
}

// Writes one line with the ids and tap points of what can be pressed now. The early return
// matters, because further down the row's scroll is set: without tracing, the call must leave the
// row alone.
void LevelSelectController::traceBoxes()
{
    if (!platform::trace::enabled())
        return;
    View* view = getView(VIEW_BOXES);
    if (!view)
        return;
    std::string line = "view boxes";
    line += taptrace::buttons(leftArrow);
    line += taptrace::buttons(rightArrow);
    line += taptrace::buttons(view->getChildWithName(YString::createWithAscii("backButton", -1)));
    BaseElement* challenge = view->getChildWithName(YString::createWithAscii("challengeButton", -1));
    if (challenge && challenge->visible)
        line += taptrace::buttons(challenge);
    // Page 0 gives -1 and the pages after the packs give 12 or more, so both fail the range test
    // and no pack is written.
    const int pack = currentPage - BOXES_AT_START;
    if (pack >= 0 && pack < MainPreferences::PACKS_COUNT && scrollContainer) {
        // The pack's touch area, placed as it will be once the row rests on the page.
        scrollContainer->setScroll(Vector{static_cast<float>(pageWidth * currentPage), 0});
        for (int i = 0; i < scrollContainer->childrenCount(); ++i) {
            // The row's children are touch areas and plain page elements in turn; the cast passes
            // over the plain ones.
            TouchElement* area = dynamic_cast<TouchElement*>(scrollContainer->getChild(i));
            if (area && area->buttonID == BUTTON_FIRST_PACK + pack)
                line += " " + std::to_string(area->buttonID) + taptrace::tapPoint(area);
        }
    }
    // The more-games page's games, as "mID@X,Y": a banner's id may equal a pack card's.
    auto* moreGames = dynamic_cast<levelselect::MoreGamesSwitcher*>(moreGamesSwitcher);
    if (currentPage < BOXES_AT_START && moreGames && scrollContainer) {
        scrollContainer->setScroll(Vector{static_cast<float>(pageWidth * currentPage), 0});
        std::string games = taptrace::buttons(moreGames->getActiveElement());
        // Puts an m after each space: " 3@10,20 4@50,60" becomes " m3@10,20 m4@50,60". The next
        // search starts at the inserted letter, so the same space is not found twice.
        for (size_t at = games.find(' '); at != std::string::npos; at = games.find(' ', at + 1))
            games.insert(at + 1, "m");
        line += games;
    }
    platform::trace::line(line);
}
