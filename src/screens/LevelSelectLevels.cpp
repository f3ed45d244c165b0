// View 1 of the level select (one pack's background, its turning backdrop and its grid of level
// tiles with the episode button) and the button handler of both views, with the start of a level.
#include <cstdio>
#include <cstdlib>

#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "framework/native/ApplicationFunctionality.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/app/Application.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/ScrollableContainer.h"
#include "graphics/widgets/TapTrace.h"
#include "platform/host/Trace.h"
#include "play/ChallengeStatusPopup.h"
#include "play/Factory.h"
#include "play/PlayHelpers.h"
#include "progress/EventLogger.h"
#include "progress/MainPreferences.h"
#include "progress/Rewards.h"
#include "screens/LevelSelectButton.h"
#include "screens/LevelSelectController.h"
#include "screens/MainRootController.h"

namespace {

YString* text(const std::string& s)
{
    return YString::createWithUtf8(s.c_str(), -1);
}

// Both overloads wrap the value and the name in framework objects, so the event code can hand over
// plain numbers and strings.
void put(YDictionary* d, const char* name, int value)
{
    d->setObjectforKey(YNumber::numberWithInt(value), text(name));
}

void put(YDictionary* d, const char* name, const std::string& value)
{
    d->setObjectforKey(text(value), text(name));
}

// Null when the shared root controller is absent or of another type, so a caller has to test the
// result.
MainRootController* root()
{
    return dynamic_cast<MainRootController*>(Application::sharedRootController());
}

void setupTransition(MainViewTransition transition)
{
    if (MainRootController* r = root())
        r->setupTransition(transition);
}

} // namespace

// --- view 1 ---

void LevelSelectController::createPackView(int pack, int page)
{
    // The view is thrown away and made anew for each visit, so stars, locks and the last played
    // mark are read afresh from the preferences.
    if (getView(VIEW_LEVELS))
        deleteView(VIEW_LEVELS);
    // The pack whose grid shows, also when the menu asked for the grid directly.
    chosenPack = pack;
    View* view = View::alloc()->initFullscreen();
    addViewwithID(view, VIEW_LEVELS);
    // The controller holds the view since addViewwithID; this gives up the reference that alloc
    // returned, and the pointer stays good for the lines below.
    view->release();

    // The page chooses the background and the backdrop's colour, while the pack chooses the tiles.
    Image* background = Image::createWithQuad(getBackgroundId(page));
    background->anchor = background->parentAnchor = CENTER;
    ScreenSizeMgr::attach(background, ATTACH_SCALE_SELF_TO_FULLSCREEN_X | ATTACH_SCALE_SELF_TO_FULLSCREEN_Y);
    view->addChild(background);

    Image* decoration = Image::createWithQuad(Factory::quad(11, 0));
    setElementPositionWithQuadCenter(decoration, Factory::quad(11, 0));
    decoration->color = getBackgroundColor(page);
    // Makes the backdrop larger as the full screen outgrows the design screen: equal heights give
    // 10 / 7, about 1.43, and a full height 1.2 times the design height gives about 1.71. The test
    // keeps a zero height out of the division.
    if (ScreenSizeMgr::SCREEN.y > 0)
        decoration->setScale(ScreenSizeMgr::FULL_SCREEN.y * 10 / 7 / ScreenSizeMgr::SCREEN.y);
    // One linear turn from 0 to 359 degrees in 10 seconds, then again from the start without a
    // pause.
    Timeline* turn = Timeline::createWithMaxKeyFramesOnTrack(2);
    turn->addKeyFrame(makeRotationKeyFrame(0, TRANSITION_LINEAR, 0));
    turn->addKeyFrame(makeRotationKeyFrame(10.0f, TRANSITION_LINEAR, 359));
    turn->setTimelineLoopType(LOOP_REPLAY);
    decoration->addAndPlayTimeline(turn);
    view->addChild(decoration);

    // The grid goes in after the background and the backdrop, so that it lies on top of them.
    view->addChild(createLevels(pack));
    if (Text* stars = createStarsCounter())
        view->addChild(stars);
    Factory::createBackButtonForView(view, BUTTON_LEVELS_BACK, this);
    createHudButtonsForView(view);
}

// Lays the tiles out row by row in four columns and puts the episode button in the next free cell.
// The names given here ("lc" for the grid, "t1" and up for the tiles) matter: traceLevels and
// onButtonPressed find the grid by its name.
BaseElement* LevelSelectController::createLevels(int pack)
{
    // The last pack has 20 tiles and the others 15. With 15 the episode button lands in column 3
    // of row 3 and completes a square of four by four; with 20 it starts a new row, column 0 of
    // row 5.
    const int count = pack == MainPreferences::PACKS_COUNT - 1 ? 20 : 15;
    BaseElement* grid = BaseElement::create();
    grid->setName(text("lc"));
    // The offset between two quads of the art serves as the cell size: x is the distance between
    // columns, y the distance between rows.
    const Vector step = getRelativeQuadOffset(Factory::quad(19, 2), Factory::quad(19, 9));
    MainPreferences* preferences = MainPreferences::shared();
    for (int i = 0; i < count; ++i) {
        // These values stand when there are no preferences: each tile is then locked and without
        // stars.
        bool lastPlayed = false, blueStar = false, locked = true;
        int stars = 0;
        if (preferences) {
            lastPlayed = preferences->isLastPlayedLevel(pack, i);
            stars = preferences->getLevelBestStars(pack, i);
            blueStar = preferences->isBlueStarCollected(pack, i);
            // Only the statuses the game writes open a tile; anything else in the save is locked.
            const int status = preferences->getLevelStatus(pack, i);
            locked = status != 1 && status != 2;
        }
        LevelSelectButton* tile = LevelSelectButton::create(pack, i, lastPlayed, stars, blueStar, locked);
        tile->delegate = this;
        tile->anchor = tile->parentAnchor = TOP | LEFT;
        // Index 6 gives column 6 % 4 = 2 and row 6 / 4 = 1, so the tile sits at two steps across
        // and one down.
        tile->setPos(Vector{step.x * (i % 4), step.y * (i / 4)});
        tile->setName(text("t" + std::to_string(i + 1)));
        grid->addChild(tile);
    }

    const Episode episode = episodeForPack(pack);
    const bool available = episode.exists && episode.available;
    // Counts as unwatched when the flag is not set and also when there are no preferences. The key
    // uses the pack index from 0, so the first pack reads PREFS_EPISODE_WATCHED_0.
    const bool unwatched =
        !(preferences && preferences->getBooleanForKey(text("PREFS_EPISODE_WATCHED_" + std::to_string(pack))));
    // The pack travels inside the button id, and onButtonPressed gets it back by subtracting
    // BUTTON_FIRST_EPISODE. A pack without an episode still gets the button, with an empty title
    // and marked as not available.
    Factory::createEpisodeButtonForParent(
        grid, BUTTON_FIRST_EPISODE + pack, this, available, text(episode.exists ? episode.title : std::string()),
        Vector{step.x * (count % 4), step.y * (count / 4)},
        getRelativeQuadOffset(Factory::quad(19, 12), Factory::quad(19, 16)), unwatched);
    // Has to follow the last child: the size comes from the children's bounds, and centring the
    // grid depends on that size.
    grid->setSizeToChildrenBounds();
    grid->anchor = grid->parentAnchor = CENTER;
    return grid;
}

// Writes one line with the tap points of what can be pressed now. A hidden challenge button, an
// episode button that takes no touches and locked tiles are left out, so a reader of the trace
// does not aim at them.
void LevelSelectController::traceLevels(int pack)
{
    if (!platform::trace::enabled())
        return;
    View* view = getView(VIEW_LEVELS);
    if (!view)
        return;
    std::string line = "view levels pack=" + std::to_string(pack + 1);
    line += taptrace::buttons(view->getChildWithName(text("backButton")));
    BaseElement* challenge = view->getChildWithName(text("challengeButton"));
    if (challenge && challenge->visible)
        line += taptrace::buttons(challenge);
    if (BaseElement* grid = view->getChildWithName(text("lc"))) {
        BaseElement* episode = grid->getChildWithName(text("episodeButton"));
        if (episode && episode->getTouchModeValue(YTOUCH_TOUCHABLE))
            line += taptrace::buttons(episode);
        // The episode button is a child of the same grid; the cast passes over it and leaves the
        // tiles. Levels are printed from 1, so level index 0 appears as t1.
        for (int i = 0; i < grid->childrenCount(); ++i)
            if (LevelSelectButton* tile = dynamic_cast<LevelSelectButton*>(grid->getChild(i)))
                if (!tile->locked)
                    line += " t" + std::to_string(tile->level + 1) + taptrace::tapPoint(tile);
    }
    platform::trace::line(line);
}

// --- buttons ---

void LevelSelectController::onButtonPressed(int id)
{
    // BUTTON_TILE_DONE marks the end of a tile's zoom and not a press, so it makes no click.
    if (id != BUTTON_TILE_DONE)
        play::playClick();

    // Packs and episodes each take a range of ids, with the pack index as the distance from the
    // first one. Both ranges are dealt with and left by return before the switch sees the id.
    if (id >= BUTTON_FIRST_PACK && id <= BUTTON_LAST_PACK) {
        const int pack = id - BUTTON_FIRST_PACK;
        setupTransition(MAIN_VIEW_TRANSITION_FADE_BLACK);
        MainPreferences* preferences = MainPreferences::shared();
        // Without preferences the status is 0, which counts as locked.
        const int status = preferences ? preferences->getPackStatus(pack) : 0;
        // Only the statuses the game writes open a pack; anything else in the save is locked.
        if (status == 1 || status == 2) {
            chosenPack = pack;
            // The view has to be built before showView can show it.
            createPackView(pack, id - 4);
            showView(VIEW_LEVELS);
        } else {
            hackBuggyScrollableContainer();
            showCantUnlockPopup(currentPage);
        }
        return;
    }
    if (id >= BUTTON_FIRST_EPISODE && id <= BUTTON_LAST_EPISODE) {
        const int pack = id - BUTTON_FIRST_EPISODE;
        // The press is counted and logged before the episode is looked up, so pressing an
        // unavailable one counts too.
        if (MainPreferences* preferences = MainPreferences::shared())
            preferences->incrementVideoButtonPressedCount();
        YDictionary* params = YDictionary::create();
        put(params, "box_id", pack);
        logEvent("LEVSEL_CARTOON_PRESSED", params, 7);
        // Each lookup may come back null, and the chain then ends quietly: the button's answer to
        // the press is skipped, but the episode still opens.
        View* view = activeView();
        BaseElement* grid = view ? view->getChildWithName(text("lc")) : nullptr;
        BaseElement* button = grid ? grid->getChildWithName(text("episodeButton")) : nullptr;
        if (BaseElement* blank = button ? button->getChildWithName(text("blank")) : nullptr)
            blank->playTimeline(1);
        const Episode episode = episodeForPack(pack);
        if (episode.exists && episode.available)
            openCartoons(pack);
        return;
    }

    switch (id) {
    case BUTTON_TILE_DONE:
        startChosenLevel();
        break;
    // Goes back to the boxes within this controller, whereas BUTTON_BOXES_BACK leaves the
    // controller altogether.
    case BUTTON_LEVELS_BACK:
        setupTransition(MAIN_VIEW_TRANSITION_FADE_BLACK);
        showView(VIEW_BOXES);
        break;
    case BUTTON_BOXES_BACK:
        setupTransition(MAIN_VIEW_TRANSITION_FADE_BLACK);
        deactivate();
        break;
    case BUTTON_LEFT:
        // Does nothing on page 0, as the right button does on the last page: with 5 pages, page 4
        // is the end.
        if (currentPage >= 1 && scrollContainer)
            scrollContainer->moveToScrollPointmoveMultiplier(currentPage - 1, 1.0f);
        break;
    case BUTTON_RIGHT:
        if (currentPage < pageCount - 1 && scrollContainer)
            scrollContainer->moveToScrollPointmoveMultiplier(currentPage + 1, 1.0f);
        break;
    case BUTTON_CHALLENGE: {
        Rewards* rewards = Rewards::sharedRewards();
        if (!rewards)
            break;
        // The challenge is checked first, so that the question below whether it is active gets a
        // current answer. If an interstitial was shown, the press ends there and no popup follows.
        rewards->checkChallenge();
        if (rewards->canShowInterstitial() && rewards->showInterstitial())
            break;
        if (rewards->isChallengeActive())
            if (ChallengeStatusPopup* popup = ChallengeStatusPopup::createWithDefaultHeight()) {
                popup->delegate = this;
                popup->showPopupInCurrentView();
            }
        break;
    }
    case BUTTON_SOCIAL_1:
    case BUTTON_SOCIAL_2: {
        logEvent(id == BUTTON_SOCIAL_1 ? "BOXSEL_FACEBOOK_PRESSED" : "BOXSEL_TWITTER_PRESSED", nullptr, 7);
        // With no address, or one that the opener turns down, the player gets a popup with a
        // message instead of a press without effect.
        const std::string url = socialAddress(id);
        // The address is configuration; the opener itself refuses anything but web links.
        if (url.empty() || !openURL(url))
            YNative::ApplicationFunctionality::showPopup(play::tableString(109), play::tableString(197), true);
        break;
    }
    case BUTTON_CARTOONS:
        logEvent("BOXSEL_YOUTUBE_PRESSED", nullptr, 7);
        // Passes -1 where the episode button passes its pack, as this button belongs to no single
        // pack.
        openCartoons(-1);
        break;
    default:
        break;
    }
}

// Reached through BUTTON_TILE_DONE. It records the choice, logs the events and then deactivates
// this controller; it does not create the level itself.
void LevelSelectController::startChosenLevel()
{
    MainPreferences* preferences = MainPreferences::shared();
    // A stray end of a zoom (or a second one) starts nothing: one level per tap.
    if (chosenPack < 0 || chosenLevel < 0 || state != STATE_ACTIVE || levelStarted)
        return;
    // Set before any other work, so a further call stops at the test above.
    levelStarted = true;
    if (preferences)
        preferences->setLastPlayedLevel(chosenPack, chosenLevel);

    YDictionary* shown = YDictionary::create();
    put(shown, "screen", std::string("level_select"));
    // Events count packs and levels from 1, while chosenPack and chosenLevel count from 0.
    put(shown, "pack", chosenPack + 1);
    logEvent("MAP_SCREEN_SHOWN", shown, 2);

    char levelPack[32];
    std::snprintf(levelPack, sizeof levelPack, "%d_%d", chosenLevel + 1, chosenPack + 1);
    char tries[32];
    // Unlike the event value above, this preference key uses the indexes from 0: level index 4 of
    // pack index 1 gives "5_2" there and "try4_1" here. Changing either numbering would read
    // another level's tries.
    std::snprintf(tries, sizeof tries, "try%d_%d", chosenLevel, chosenPack);
    YDictionary* started = YDictionary::create();
    put(started, "level", chosenLevel + 1);
    put(started, "pack", chosenPack + 1);
    put(started, "level_pack", std::string(levelPack));
    put(started, "best_result", preferences ? preferences->getLevelBestStars(chosenPack, chosenLevel) : 0);
    put(started, "tries", preferences ? preferences->getIntForKey(text(tries)) : 0);
    put(started, "method", std::string("start"));
    logEvent("GAME_LEVEL_STARTED", started, 2);

    setupTransition(MAIN_VIEW_TRANSITION_NONE);
    deactivate();
}
