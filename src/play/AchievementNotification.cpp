/*
 * Builds achievement banners and shows them in turn from a first-in, first-out queue.
 * addAchievement() gets a view from the fabric given to setup(), queues it and starts it if it is
 * alone; when its slide ends, timelineFinished() removes it and starts the next. A timeline on the
 * banner's container is the mark that it has started, which keeps the same banner from being
 * started twice. When there is no current view the banner simply stays queued until playNext() is
 * called again.
 */
#include "play/AchievementNotification.h"

#include <deque>

#include "framework/YString.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/KeyFrame.h"
#include "graphics/timeline/Timeline.h"
#include "platform/host/Trace.h"
#include "play/Factory.h"
#include "play/PlayHelpers.h"
#include "progress/Achievement.h"
#include "resources/Catalogue.h"

namespace {

constexpr int ATLAS = 345;
const char* const CONTAINER = "AchivementContainer"; // spelled so: the name is the banner's data

// Kept as a bare pointer that nothing here deletes, so it must outlive its use. Until setup() sets
// it, addAchievement() returns null.
AchievementNotificationFabric* fabric = nullptr;
// Each view holds one reference while queued; the first is on screen or next to show.
std::deque<AchievementNotificationView*>& queue()
{
    static std::deque<AchievementNotificationView*> views;
    return views;
}

int quad(int index)
{
    return Factory::quad(ATLAS, index);
}

View* currentView()
{
    // Null at any step, root, controller or view, comes out as null, which playNext() takes as a
    // reason to wait.
    RootController* root = Application::sharedRootController();
    ViewController* current = root ? root->getCurrentController() : nullptr;
    return current ? current->currentView() : nullptr;
}

BaseElement* containerOf(AchievementNotificationView* view)
{
    // Found by name, so a view of another class that has no such child gives null and is treated
    // as not started.
    return view ? view->getChildWithName(YString::createWithAscii(CONTAINER, -1)) : nullptr;
}

bool started(AchievementNotificationView* view)
{
    BaseElement* container = containerOf(view);
    return container && container->getTimelinesCount() > 0;
}

} // namespace

MainAchievementNotificationView* MainAchievementNotificationView::initWithAchievement(const Achievement* a)
{
    init();
    achievement = a;
    BaseElement* container = BaseElement::create();
    container->setName(YString::createWithAscii(CONTAINER, -1));
    // An iconQuad of -1 means the achievement has no icon.
    if (a->iconQuad != -1) {
        Image* icon = Image::createWithQuad(quad(a->iconQuad));
        setElementPositionWithRelativeQuadOffsetEx(icon, quad(45), LEFT | TOP, quad(a->iconQuad), LEFT | TOP);
        icon->parentAnchor = LEFT | TOP;
        container->addChild(icon);
    }
    Image* background = Image::createWithQuad(quad(45));
    background->setAnchors(HCENTER | BOTTOM);
    container->addChild(background);
    // Each text is paired with the quad that gives its centre and its greatest width: the title
    // with 47, string 30 with 46.
    const struct {
        YString* text;
        int quad;
    } lines[] = {{play::tableString(a->titleStringId), 47}, {play::tableString(30), 46}};
    for (const auto& line : lines) {
        Text* text = Text::createWithFontandString(RES_ID_SMALL_FONT, line.text);
        text->color = RGBAColor{0, 0, 0, 1};
        setElementPositionWithRelativeQuadOffsetEx(text, quad(45), LEFT | TOP, quad(line.quad), CENTER);
        text->anchor = CENTER;
        text->parentAnchor = LEFT | TOP;
        text->scaleToFitWidth(getQuadSize(quad(line.quad)).x);
        background->addChild(text);
    }
    width = container->width = background->width;
    height = container->height = background->height;
    setAnchors(HCENTER | BOTTOM);
    container->setAnchors(HCENTER | BOTTOM);
    // The resting place is y 0, so one banner height lower keeps the container below it until the
    // slide sets its position.
    container->y = background->height;
    ScreenSizeMgr::attach(this, ATTACH_BOTTOM);
    addChild(container);
    return this;
}

void MainAchievementNotificationView::playNext()
{
    View* view = currentView();
    // Works on the head of the queue, not on this view, so it does not matter which view is asked.
    AchievementNotificationView* first = AchievementNotification::popQueue();
    if (!view || !first)
        return;
    BaseElement* container = containerOf(first);
    // A head that already has its timeline is showing; a second slide would restart it and add it
    // to the view again.
    if (!container || container->getTimelinesCount() > 0)
        return;
    Timeline* slide = Timeline::createWithMaxKeyFramesOnTrack(4);
    slide->addKeyFrame(makePositionKeyFrame(0, TRANSITION_IMMEDIATE, Vector{container->x, view->height}));
    slide->addKeyFrame(makePositionKeyFrame(0.5f, TRANSITION_EASE_OUT, Vector{container->x, 0}));
    // Times count from the key frame before. Repeating the position holds the banner still from
    // 0.5 s to 2.5 s, and the last frame ends at 3.0 s.
    slide->addKeyFrame(makePositionKeyFrame(2.0f, TRANSITION_LINEAR, Vector{container->x, 0}));
    slide->addKeyFrame(makePositionKeyFrame(0.5f, TRANSITION_EASE_IN, Vector{container->x, view->height}));
    // The cast is needed because the base view class is no TimelineDelegate; the delegate is what
    // gets timelineFinished() called.
    if (auto* banner = dynamic_cast<MainAchievementNotificationView*>(first))
        slide->delegate = banner;
    // From this point started() is true for the banner.
    container->addTimelinewithID(slide, 0);
    container->playTimeline(0);
    view->addChild(first);
    auto* banner = dynamic_cast<MainAchievementNotificationView*>(first);
    platform::trace::line(std::string("popup achievement ") + (banner && banner->achievement ? banner->achievement->name : ""));
}

void MainAchievementNotificationView::timelineFinished(Timeline*)
{
    // Held to the end of the frame: the timeline that calls us belongs to our container.
    retain();
    autorelease();
    // Must come before the popQueue() below, which would otherwise return this same finished
    // banner and leave the rest waiting.
    AchievementNotification::removeElementQueue(this);
    if (parent)
        parent->removeChild(this);
    platform::trace::line("popup achievement closed");
    if (AchievementNotificationView* next = AchievementNotification::popQueue())
        next->playNext();
}

AchievementNotificationView* MainAchievementsNotificationFabric::createWithAchievement(const Achievement* a)
{
    // Autoreleased, so whoever keeps the view must retain it, as addAchievement() does.
    MainAchievementNotificationView* view = MainAchievementNotificationView::allocAndAutorelease();
    view->initWithAchievement(a);
    return view;
}

void AchievementNotification::setup(AchievementNotificationFabric* newFabric)
{
    fabric = newFabric;
}

AchievementNotificationView* AchievementNotification::addAchievement(const Achievement* achievement)
{
    if (!fabric || !achievement)
        return nullptr;
    AchievementNotificationView* view = fabric->createWithAchievement(achievement);
    if (!view)
        return nullptr;
    // The queue's own reference, given back in removeElementQueue().
    view->retain();
    queue().push_back(view);
    // A size of 1 after the push means nothing was ahead. With others ahead, the banner waits for
    // theirs to finish.
    if (queue().size() == 1)
        view->playNext();
    return view;
}

AchievementNotificationView* AchievementNotification::addAchievementForID(YString* fullId)
{
    Achievement* achievement = fullId ? Achievement::find(fullId->asUtf8()) : nullptr;
    // The id of what was found is compared with the one asked for, and a result with a different
    // id queues nothing.
    return achievement && achievement->id() == fullId->asUtf8() ? addAchievement(achievement) : nullptr;
}

void AchievementNotification::pauseQueue()
{
    AchievementNotificationView* first = popQueue();
    // A banner that is not started or not on a view is left in the queue for continueQueue().
    if (!first || !started(first) || !first->parent)
        return;
    // Puts the last release off to the autorelease pool, so giving up the queue's reference below
    // does not free the view at once.
    first->retain();
    first->autorelease();
    first->parent->removeChild(first);
    // The interrupted banner is not shown again. The next one is not started here either, since
    // the view is about to change.
    removeElementQueue(first);
    platform::trace::line("popup achievement closed");
}

void AchievementNotification::continueQueue()
{
    AchievementNotificationView* first = popQueue();
    // A head already sliding is left to finish.
    if (first && !started(first))
        first->playNext();
}

AchievementNotificationView* AchievementNotification::popQueue()
{
    // Looks at the head without taking it off; removeElementQueue() does the removing.
    return queue().empty() ? nullptr : queue().front();
}

void AchievementNotification::removeElementQueue(AchievementNotificationView* view)
{
    for (auto it = queue().begin(); it != queue().end(); ++it) {
        if (*it == view) {
            // Erased before the release, so the queue does not hold a pointer to a view that may
            // just have been freed. A view that is not queued is not released.
            queue().erase(it);
            view->release();
            return;
        }
    }
}

int AchievementNotification::queueSize()
{
    return static_cast<int>(queue().size());
}

void AchievementNotification::cleanUp()
{
    // Each pass drops the head and its reference. A banner on screen is not detached from its
    // parent here.
    while (!queue().empty())
        removeElementQueue(queue().front());
}
