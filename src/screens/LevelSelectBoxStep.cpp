// View 0's frame step: the row's scroll position becomes a fractional page, and from it the
// backdrop's tint and turn, the background cross-fade, the page elements' entrance and exit and
// which page is current; then the page change (rays turn, bullet, arrows, title) and the two
// callbacks the row sends when it sets out for a page and when it reaches one.
#include <algorithm>
#include <cmath>
#include <string>

#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/BulletBar.h"
#include "graphics/widgets/MaskedImage.h"
#include "graphics/widgets/ScrollableContainer.h"
#include "platform/host/Trace.h"
#include "progress/EventLogger.h"
#include "screens/LevelSelectController.h"
#include "screens/PackElement.h"
#include "screens/PackLocks.h"
#include "progress/MainPreferences.h"
#include "screens/PackPromoElement.h"
#include "screens/SpecialPages.h"

namespace {

// Puts a page element at `time` of its entrance-and-exit timeline.
void seek(BaseElement* element, float dt, float time)
{
    PackElement* page = dynamic_cast<PackElement*>(element);
    if (!page || !page->getTimeline(0))
        return;
    page->stopTimeline(0);
    page->playTimeline(0);
    page->update(dt, time <= 0.001f ? 0.001f : time);
}

// The page element's timeline length; 1.2 s as built.
float lengthOf(BaseElement* element)
{
    Timeline* t = element ? element->getTimeline(0) : nullptr;
    return t && t->length > 0 ? t->length : 1.2f;
}

} // namespace

void LevelSelectController::getScrollingData(Vector& scroll, float& position, int& index)
{
    scroll = scrollContainer->getScroll();
    const float limit = showBoxesAtStart ? 0.0f : static_cast<float>(pageWidth);
    if (std::isnan(scroll.x) || std::isnan(scroll.y) || scroll.x < limit) {
        scroll.x = std::isnan(scroll.x) ? limit : std::fmax(scroll.x, limit);
        if (std::isnan(scroll.y))
            scroll.y = 0;
        scrollContainer->setScroll(scroll);
    }
    // Read after the pull-back: a row dragged left of its first page must not reach page 0.
    position = std::fabs((scroll.x + pageWidth) / pageWidth);
    if (std::isnan(position))
        position = static_cast<float>(firstReachablePage() + 1);
    index = static_cast<int>(std::floor(position));
}

void LevelSelectController::stepBoxView(float dt)
{
    if (!scrollContainer || pageWidth <= 0 || pageCount <= 0)
        return;
    Vector scroll;
    float position = 0;
    int index = 0;
    getScrollingData(scroll, position, index);
    float f = position - static_cast<float>(index);
    // Every page index read below stays within the row, whatever the container reports.
    int p = index - 1;
    if (p < 0) {
        p = 0;
        f = 0;
    } else if (p > pageCount - 1) {
        p = pageCount - 1;
        f = 0;
    }
    const float g = 1 - f;
    const int next = std::min(p + 1, pageCount - 1);

    if (tintedImage) {
        const RGBAColor a = getBackgroundColor(p);
        const RGBAColor b = getBackgroundColor(next);
        tintedImage->color = RGBAColor{g * a.r + f * b.r, g * a.g + f * b.g, g * a.b + f * b.b, g * a.a + f * b.a};
        if (Timeline* turn = tintedImage->getTimeline(0)) {
            tintedImage->stopAllTimelines();
            tintedImage->playTimeline(0);
            tintedImage->update(f * (turn->length > 0 ? turn->length : 10.0f));
        }
    }

    if (Image* background = pageRecords[p].background)
        background->color = RGBAColor{g, g, g, g};
    if (p + 1 < pageCount)
        if (Image* background = pageRecords[p + 1].background)
            background->color = RGBAColor{f, f, f, f};
    // Full-screen pictures cost the most to draw: only the pair's, and only where they show.
    for (int i = 0; i < pageCount; ++i)
        if (Image* background = pageRecords[i].background)
            background->visible = (i == p || i == p + 1) && background->color.a > 0;

    int n = static_cast<int>(std::round(position)) - 1;
    n = std::max(firstReachablePage(), std::min(n, pageCount - 1));
    if (n != currentPage)
        changePack(currentPage, n);

    BaseElement* left = pageRecords[p].element;
    BaseElement* right = p + 1 < pageCount ? pageRecords[p + 1].element : nullptr;
    seek(left, dt, (0.5f + f / 2) * lengthOf(left));
    seek(right, dt, (f / 2) * lengthOf(right));
    for (int i = 0; i < pageCount; ++i) {
        if (BaseElement* element = pageRecords[i].element) {
            element->visible = i == p || i == p + 1;
            element->setTouchMode(YTOUCH_TOUCHABLE, i == p);
        }
    }

    if (advertisedPackPromo)
        advertisedPackPromo->color.a = position <= PACK_PAGES_END ? 1.0f : 0.0f;

    for (int i = p; i <= p + 1 && i < pageCount; ++i) {
        BaseElement* element = pageRecords[i].element;
        if (!element)
            continue;
        const float alpha = element->color.a;
        for (int c = 0; c < element->childrenCount(); ++c)
            if (BaseElement* child = element->getChild(c))
                child->color.a = alpha;
        if (MaskedImage* half = pageRecords[i].halfIcon)
            half->color.a = HALF_TRANSPARENT.a * alpha;
    }

    if (comingSoonElement)
        levelselect::updateComingSoonBubble(comingSoonElement, comingSoonLatch, f == 0, p == pageCount - 1);
}

void LevelSelectController::changePack(int oldPage, int newPage)
{
    // A banner is named by its text in the in-house feed; the provider's are unnamed.
    if (newPage <= 0)
        if (auto* switcher = dynamic_cast<levelselect::MoreGamesSwitcher*>(moreGamesSwitcher))
            levelselect::moreGamesPageShown(switcher, getView(VIEW_BOXES), scrollContainer, [switcher](int id) {
                for (const MoreGamesBanner& banner : switcher->sources.feedEntries)
                    if (banner.id == id)
                        return banner.text;
                return std::string();
            });
    // One turn at a time: a change while the rays still turn adds nothing.
    if (raysContainer && raysContainer->getCurrentTimelinesCount() == 0) {
        if (raysContainer->getTimelinesCount() > 0)
            raysContainer->removeTimeline(0);
        const float from = raysContainer->rotation;
        Timeline* turn = Timeline::createWithMaxKeyFramesOnTrack(3);
        turn->addKeyFrame(makeRotationKeyFrame(0, TRANSITION_IMMEDIATE, from));
        turn->addKeyFrame(makeRotationKeyFrame(1.0f, TRANSITION_EASE_IN_OUT, oldPage < newPage ? from + 150 : from - 150));
        turn->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_LINEAR, Vector{1, 1}));
        turn->addKeyFrame(makeScaleKeyFrame(0.5f, TRANSITION_LINEAR, Vector{1.1f, 1.1f}));
        turn->addKeyFrame(makeScaleKeyFrame(0.5f, TRANSITION_LINEAR, Vector{1, 1}));
        raysContainer->addAndPlayTimeline(turn);
    }
    currentPage = newPage;
    if (bulletBar)
        bulletBar->setActiveBullet(newPage);
    updateState();
    platform::trace::line("page " + std::to_string(newPage));
}

void LevelSelectController::scrollableContainerreachedScrollPoint(ScrollableContainer*, int page)
{
    // The row rests on the page it was headed for: its card and arrows are where the taps go now.
    // (A row placed elsewhere by hand is said once it is headed there.) The more-games list takes
    // taps only on its own page, and from before it is said.
    BaseElement* pageZero = pageRecords ? pageRecords[0].element : nullptr;
    if (BaseElement* list = pageZero ? pageZero->getChildWithName(ascii("scrollableContainer")) : nullptr)
        list->setTouchMode(YTOUCH_TOUCHABLE, page == 0);
    if (activeViewID == VIEW_BOXES && page == currentPage)
        traceBoxes();
    MainPreferences* preferences = MainPreferences::shared();
    if (preferences && page >= BOXES_AT_START && page <= PACK_PAGES_END && pageRecords &&
        savedPackStatus(preferences, page - BOXES_AT_START) == 2)
        revealPack(pageRecords[page].element, page - BOXES_AT_START, this);
    const bool special = page == 0 || page > PACK_PAGES_END;
    if (special) {
        YDictionary* params = YDictionary::create();
        params->setObjectforKey(ascii("pack_select"), ascii("screen"));
        params->setObjectforKey(YNumber::numberWithInt64(page), ascii("pack"));
        if (EventLogger* logger = EventLogger::shared())
            logger->logEventWithParams(ascii("MAP_SCREEN_SHOWN"), params, 2);
    }
    if (session().advertisedPackShown)
        return;
    if (page == PACK_PAGES_END)
        session().advertisedPackShown = true;
    else if (advertisedPackPromo && page != PACK_PAGES_END - 1 && advertisedPackPromo->isTemporaryDisabled())
        advertisedPackPromo->setTemporaryDisabled(false);
}

void LevelSelectController::scrollableContainerchangedTargetScrollPoint(ScrollableContainer*, int point)
{
    BaseElement* pageZero = pageRecords ? pageRecords[0].element : nullptr;
    if (BaseElement* list = pageZero ? pageZero->getChildWithName(ascii("scrollableContainer")) : nullptr)
        list->setTouchMode(YTOUCH_TOUCHABLE, false);
    if (point == PACK_PAGES_END - 1 && !session().advertisedPackShown && advertisedPackPromo)
        advertisedPackPromo->setTemporaryDisabled(true);
}
