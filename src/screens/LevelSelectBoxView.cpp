// View 0 of the level select, as far as the controller's life needs it: the page backgrounds, the
// scrolling row with one scroll point and one pack touch area per page, the bullets, the title,
// the arrows and the back button; the frame step keeps the row within its pages and changes the
// page. The pack elements, locks, special pages, counters and backdrop come with the box view.
#include <cmath>

#include "framework/Device.h"
#include "framework/YString.h"
#include "game/elements/Wumpet.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/BulletBar.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/ScrollableContainer.h"
#include "graphics/widgets/TapTrace.h"
#include "graphics/widgets/TouchElement.h"
#include "platform/host/Trace.h"
#include "play/Factory.h"
#include "play/PlayHelpers.h"
#include "progress/MainPreferences.h"
#include "screens/LevelSelectController.h"

namespace {

constexpr int BIG_FONT = 353;
constexpr int SNOWFLAKES_FOR_HAT = 40;

int q(int resource, int index)
{
    return Factory::quad(resource, index);
}

// The icon quad of a pack: packs 0-5 on resource 16, 6-9 on 17, 10-11 on 18.
int iconQuad(int pack)
{
    if (pack < 6)
        return q(16, pack);
    if (pack < 10)
        return q(17, pack - 6);
    return q(18, pack - 10);
}

Button* createArrowForView(View* view, int quad, int id, ButtonDelegate* delegate)
{
    Button* button = Factory::createButton(351, q(351, 3), q(351, 4), id, delegate, false, 1);
    if (quad == q(11, 10)) {
        for (int i = 0; i < button->childrenCount(); ++i)
            button->getChild(i)->scaleX = -1;
        button->anchor = button->parentAnchor = LEFT | TOP;
        setElementPositionWithRelativeQuadOffsetEx(button, -1, LEFT | TOP, quad, LEFT | TOP);
        ScreenSizeMgr::attach(button, ATTACH_LEFT);
        button->setTouchIncreaseLeftRightTopBottom(20, 10, 20, 20);
    } else {
        button->anchor = button->parentAnchor = RIGHT | TOP;
        setElementPositionWithRelativeQuadOffsetEx(button, -1, RIGHT | TOP, quad, RIGHT | TOP);
        ScreenSizeMgr::attach(button, ATTACH_RIGHT);
        button->setTouchIncreaseLeftRightTopBottom(10, 20, 20, 20);
    }
    view->addChild(button);
    return button;
}

} // namespace

bool LevelSelectController::shouldShowSnowflakePage()
{
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences)
        return false;
    return !preferences->isThemeHatBought() && preferences->getTotalCollectedSnowflakes() < SNOWFLAKES_FOR_HAT;
}

int LevelSelectController::getBackgroundId(int page) const
{
    const bool hunt = pageCount == MAX_PAGES;
    const int huntPage = hunt ? 13 : 14;
    const int comingSoon = hunt ? 14 : 13;
    if (page == huntPage)
        return q(13, 13);
    if (page == comingSoon)
        return q(13, 14);
    return q(13, page);
}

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
    if (page >= pageCount)
        return getBackgroundColor(pageCount - 1);
    return bgrColors[page];
}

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

    const bool hunt = shouldShowSnowflakePage();
    pageCount = hunt ? 15 : 14;
    pagesAfterPacks = hunt ? 2 : 1;
    pageWidth = static_cast<int>(ScreenSizeMgr::FULL_SCREEN.x);
    // Page 0's content (sponsorship or more-games banners) comes with the promotion systems.
    showBoxesAtStart = false;
    currentPage = clampPage(currentPage);

    for (int i = 0; i < pageCount; ++i) {
        Image* background = Image::createWithQuad(getBackgroundId(i));
        background->premultiplyColor = false;
        if (i != currentPage)
            background->color = RGBAColor{1, 1, 1, 0};
        background->anchor = background->parentAnchor = CENTER;
        ScreenSizeMgr::attach(background, ATTACH_SCALE_SELF_TO_FULLSCREEN_X | ATTACH_SCALE_SELF_TO_FULLSCREEN_Y);
        background->scaleX *= 1.04f;
        background->scaleY *= 1.04f;
        view->addChild(background);
        pageRecords[i] = PageRecord{background, nullptr, nullptr};
    }

    const float spacing = getRelativeQuadOffset(q(11, 5), q(11, 6)).x - getQuadSize(q(11, 5)).x;
    bulletBar = BulletBar::alloc()->init(11, q(11, 6), q(11, 5), spacing, pageCount);
    bulletBar->autorelease();
    if (!showBoxesAtStart)
        bulletBar->setIgnoreFirst(1);
    bulletBar->scaleToFit(ScreenSizeMgr::FULL_SCREEN.x * 0.5f);
    bulletBar->anchor = CENTER;
    setElementPositionWithQuadCenter(bulletBar, q(11, 4));
    bulletBar->y = getQuadCenter(q(11, 6)).y;
    ScreenSizeMgr::attach(bulletBar, ATTACH_BOTTOM);
    view->addChild(bulletBar);

    pageTitle = Text::createWithFontStringAlignandWidth(BIG_FONT, getPackText(currentPage), HCENTER, -1);
    if (pageTitle)
        setElementPositionWithQuadCenter(pageTitle, q(11, 4));

    const float density = Device::getDensity();
    const float height = ScreenSizeMgr::FULL_SCREEN.y;
    scrollContainer = ScrollableContainer::alloc();
    scrollContainer->initWithWidthHeightContainerWidthHeight(static_cast<float>(pageWidth), height,
                                                             static_cast<float>(pageCount * pageWidth), height);
    scrollContainer->autorelease();
    scrollContainer->cancelThreshold = Vector{0.04f * density, 1e7f};
    scrollContainer->flingThreshold = Vector{0.13f * density, 1e7f};
    scrollContainer->turnScrollPointsOnWithCapacity(pageCount);
    scrollContainer->delegate = this;
    scrollContainer->resetScrollOnShow = false;
    scrollContainer->anchor = scrollContainer->parentAnchor = CENTER;
    scrollContainer->addScrollPointAtXY(0, 0);
    for (int k = 1; k <= PACK_PAGES_END; ++k)
        scrollContainer->addScrollPointAtXY(static_cast<float>(pageWidth * k), 0);
    for (int j = 0; j < pagesAfterPacks; ++j)
        scrollContainer->addScrollPointAtXY(static_cast<float>(pageWidth * (13 + j)), 0);
    for (int p = 0; p < MainPreferences::PACKS_COUNT; ++p) {
        const float left = static_cast<float>(pageWidth * (p + 1));
        const Vector offset = getQuadOffset(iconQuad(p));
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

    if (pageTitle)
        view->addChild(pageTitle);
    rightArrow = createArrowForView(view, q(11, 9), BUTTON_RIGHT, this);
    leftArrow = createArrowForView(view, q(11, 10), BUTTON_LEFT, this);
    Factory::createBackButtonForView(view, BUTTON_BOXES_BACK, this);
    if (Text* stars = createStarsCounter())
        view->addChild(stars);
    createHudButtonsForView(view);
    updateState();
    scrollableContainerreachedScrollPoint(scrollContainer, currentPage);

    BaseElement* boom = BaseElement::create();
    boom->setName(YString::createWithAscii("boomContainer", -1));
    view->addChild(boom);
}

Text* LevelSelectController::createStarsCounter()
{
    MainPreferences* preferences = MainPreferences::shared();
    const int stars = preferences ? preferences->getTotalCollectedStars() : 0;
    const std::string label = std::to_string(stars) + "/555";
    Text* counter = Text::createWithFontandString(BIG_FONT, YString::createWithAscii(label.c_str(), -1));
    if (!counter)
        return nullptr;
    counter->anchor = RIGHT | VCENTER;
    counter->setAlignment(RIGHT);
    counter->setPos(getQuadOffset(q(11, 8)));
    ScreenSizeMgr::attach(counter, ATTACH_RIGHT | ATTACH_TOP);
    Image* star = Image::createWithQuad(q(11, 7));
    star->anchor = RIGHT | VCENTER;
    star->parentAnchor = LEFT | VCENTER;
    star->setPos(getRelativeQuadOffsetEx(q(11, 8), LEFT | VCENTER, q(11, 7), RIGHT | VCENTER));
    counter->addChild(star);
    return counter;
}

void LevelSelectController::createHudButtonsForView(View* view)
{
    struct Counter {
        const char* text;
        int place;
        const char* infinite;
        int infiniteQuad;
    };
    const Counter counters[] = {{"superpowersText", 7, "infSp", 9}, {"hintsText", 6, "infHint", 8}};
    for (const Counter& c : counters) {
        if (Text* text = Text::createWithFontandString(BIG_FONT, YString::createWithAscii("", -1))) {
            text->setName(YString::createWithAscii(c.text, -1));
            text->anchor = CENTER;
            text->setAlignment(HCENTER);
            text->color = RGBAColor{1, 1, 1, 0.7f};
            text->setPos(getQuadOffset(q(348, c.place)));
            ScreenSizeMgr::attach(text, ATTACH_LEFT | ATTACH_TOP);
            view->addChild(text);
        }
        Image* infinite = Image::createWithQuad(q(348, c.infiniteQuad));
        infinite->setName(YString::createWithAscii(c.infinite, -1));
        infinite->setPos(getQuadOffset(q(348, c.infiniteQuad)));
        infinite->setEnabled(false);
        ScreenSizeMgr::attach(infinite, ATTACH_LEFT | ATTACH_TOP);
        view->addChild(infinite);
    }
    updateSPCounter(view, false);
    updateHintsCounter(view, false);

    Button* challenge = Factory::createButton(348, q(348, 11), q(348, 12), BUTTON_CHALLENGE, this, true, 1);
    challenge->setName(YString::createWithAscii("challengeButton", -1));
    ScreenSizeMgr::attach(challenge, ATTACH_LEFT | ATTACH_TOP);
    view->addChild(challenge);
    updateChallengeButton(view);
}

void LevelSelectController::stepBoxView(float)
{
    if (!scrollContainer || pageWidth <= 0)
        return;
    Vector scroll = scrollContainer->getScroll();
    const float limit = showBoxesAtStart ? 0.0f : static_cast<float>(pageWidth);
    if (std::isnan(scroll.x) || std::isnan(scroll.y) || scroll.x < limit) {
        scroll.x = std::isnan(scroll.x) ? limit : std::fmax(scroll.x, limit);
        if (std::isnan(scroll.y))
            scroll.y = 0;
        scrollContainer->setScroll(scroll);
    }
    // Read after the pull-back: a row dragged left of its first page must not land on page 0.
    float position = std::fabs((scroll.x + pageWidth) / pageWidth);
    if (std::isnan(position))
        position = static_cast<float>(firstReachablePage() + 1);
    // Every page index read here stays within the row, whatever the container reports.
    int page = static_cast<int>(std::floor(position)) - 1;
    if (page < 0)
        page = 0;
    if (page > pageCount - 1)
        page = pageCount - 1;
    const float f = std::fmin(std::fmax(position - 1 - static_cast<float>(page), 0.0f), 1.0f);
    if (Image* background = pageRecords[page].background)
        background->color = RGBAColor{1 - f, 1 - f, 1 - f, 1 - f};
    if (page + 1 < pageCount)
        if (Image* background = pageRecords[page + 1].background)
            background->color = RGBAColor{f, f, f, f};

    int n = static_cast<int>(std::round(position)) - 1;
    if (n < 0)
        n = 0;
    if (n > pageCount - 1)
        n = pageCount - 1;
    if (n != currentPage)
        changePack(currentPage, n);
}

void LevelSelectController::changePack(int, int newPage)
{
    currentPage = newPage;
    if (bulletBar)
        bulletBar->setActiveBullet(newPage);
    updateState();
    platform::trace::line("page " + std::to_string(newPage));
}

void LevelSelectController::scrollableContainerreachedScrollPoint(ScrollableContainer*, int page)
{
    if (!s_isAdvertisedPackShown && page == PACK_PAGES_END)
        s_isAdvertisedPackShown = true;
}

void LevelSelectController::scrollableContainerchangedTargetScrollPoint(ScrollableContainer*, int) {}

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
    const int pack = currentPage - BOXES_AT_START;
    if (pack >= 0 && pack < MainPreferences::PACKS_COUNT && scrollContainer) {
        // The pack's touch area, placed as it will be once the row rests on the page.
        scrollContainer->setScroll(Vector{static_cast<float>(pageWidth * currentPage), 0});
        for (int i = 0; i < scrollContainer->childrenCount(); ++i) {
            TouchElement* area = dynamic_cast<TouchElement*>(scrollContainer->getChild(i));
            if (area && area->buttonID == BUTTON_FIRST_PACK + pack)
                line += " " + std::to_string(area->buttonID) + taptrace::tapPoint(area);
        }
    }
    platform::trace::line(line);
}
