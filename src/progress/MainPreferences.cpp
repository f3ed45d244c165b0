// MainPreferences: start-up, reset, and the level and pack model over the mirror.
#include "progress/MainPreferences.h"

#include "progress/CloudAccessor.h"

#include <climits>
#include <cstdio>

#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "framework/native/DateTime.h"
#include "progress/PreferenceKeys.h"

using namespace prefkeys;

// Total stars, blue ones included, that each pack asks for. The values must stay in rising order:
// starsNeededToUnlock and getLastOpenedPack stop at the first one above the player's total.
const int MainPreferences::PACK_UNLOCK_VALUES[PACKS_COUNT] = {0, 15, 50, 100, 140, 190, 230, 280, 340, 390, 450, 495};
// The mirror of the per-level keys. The level setters write both it and the store, while the
// getters and totals read only it, so a level key written directly would go unnoticed until
// loadProgressMirror runs. Rows of packs with fewer levels have unused entries at the end.
LevelProgress MainPreferences::PACK_LEVEL_FAST_ACCESS[PACKS_COUNT][MAX_LEVELS_IN_PACK] = {};
// Called by resetToDefaults once the defaults are saved; an empty function is skipped.
std::function<void()> MainPreferences::prefsResetHook;

namespace {

// Bit 4, just above the bits 1, 2, 4 and 8 that stand for 0 to 3 stars, so a blue star never mixes
// with a star count.
constexpr int BLUE_STAR_BIT = 16;

// A pack out of range has no levels according to levelsInPack, so this one test rejects a bad pack
// as well as a bad level.
bool inGame(int pack, int level)
{
    return level >= 0 && level < MainPreferences::levelsInPack(pack);
}

int clampToInt(long long value)
{
    return static_cast<int>(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
}

// The highest count wins, whatever lower bits are also set. Bits 22 (16 + 4 + 2) give 2: the blue
// bit and the bit for 0 stars are not looked at.
int bestStarsOf(int bits)
{
    for (int stars = 3; stars > 0; stars--)
        if (bits & (1 << stars))
            return stars;
    return 0;
}

} // namespace

MainPreferences* MainPreferences::init()
{
    nowMSec = YNative::DateTime::getAsDoubleMSec;
    installMoment = 0;
    if (!Preferences::init())
        return nullptr;
    retainInto(pushSource, YString::createWithAscii("none", -1));
    gamesStarted = 0;
    setIntForKey(-1, ascii("PREFS_SCROLL_TO_PACK"), false);
    // This flag tells an existing store from a new one. Either branch leaves the mirror filled,
    // which the snowflake total further down relies on.
    if (getBooleanForKey(ascii("PREFS_EXIST"))) {
        loadProgressMirror();
    } else {
        // A new store holds no hint flags, which the reset leaves as they are.
        for (auto& pack : PACK_LEVEL_FAST_ACCESS)
            for (LevelProgress& level : pack)
                level = LevelProgress{};
        // Set ahead of the reset, so that the save inside resetToDefaults comes after both the
        // flag and the defaults.
        setBooleanForKey(true, ascii("PREFS_EXIST"), false);
        resetToDefaults();
        setBooleanForKey(true, ascii("PREFS_SHOULD_HIDE_RESTART_BUTTON"), false);
    }
    if (getTotalCollectedSnowflakes() == HAT_SNOWFLAKES)
        setThemeHatBought(true);
    // Read as the previous run left it: the digests of a version-1 store are migrated.
    checkDigestsAtStart(getIntForKey(ascii("PREFS_VERSION")));
    setBooleanForKey(false, ascii("PREFS_SHOW_END_SCREEN"), false);
    // Must follow the digest check, which would otherwise read 2 for a version-1 store and not see
    // that it is old.
    setIntForKey(2, ascii("PREFS_VERSION"), false);
    setLocalNotificationActivated(false);
    return this;
}

// The string retained in init is released before the base class tears down the object.
void MainPreferences::dealloc()
{
    releaseAndClear(pushSource);
    Preferences::dealloc();
}

// Works through the ordinary setters, so the mirror and the store are reset together. Bought hints
// and the hat keys are left alone.
void MainPreferences::resetToDefaults()
{
    setIntForKey(0, ascii("PREFS_SESSION_COUNT"), false);
    setIntForKey(SoundMgr::getDefaultState(), PREFS_AUDIO_STATE_KEY, false);
    for (int pack = 0; pack < PACKS_COUNT; pack++) {
        for (int level = 0; level < levelsInPack(pack); level++) {
            clearLevelStars(pack, level);
            // Only the very first level starts open; recordWonLevel and unlockPackLocal open the
            // others later.
            setLevelStatus(pack, level, pack == 0 && level == 0 ? LEVEL_OPEN : LEVEL_LOCKED);
            setLevelScore(pack, level, 0);
            setLevelSnowflakes(pack, level, 0);
            // Only packs from index 6 up have this key reset.
            if (pack >= 6)
                setIntForKey(0, levelKey("PREFS_LASER_COLLIDED_", pack, level), false);
        }
        setPackStatus(pack, pack == 0 ? PACK_OPEN : PACK_LOCKED);
        char episode[48];
        std::snprintf(episode, sizeof episode, "PREFS_EPISODE_WATCHED_%d", pack);
        setBooleanForKey(false, ascii(episode), false);
    }
    setLastPlayedLevel(0, 0);
    setIntForKey(BOXES_AT_START, ascii("PREFS_ACTIVE_PACK"), false);
    setBooleanForKey(false, ascii("PREFS_GAME_COMPLETED"), false);
    setBooleanForKey(false, ascii("PREFS_SHOW_END_SCREEN"), false);
    setBooleanForKey(false, ascii("PREFS_SUPERPOWERS_TUTORIAL_SHOWN"), false);
    setBooleanForKey(false, ascii("PREFS_SCROLLED_TO_SNOWFLAKE_AD"), false);
    setIntForKey(-1, ascii("PREFS_SCROLL_TO_PACK"), false);
    // The zeroed scores and their digest go out in the same write: a stop between two saves would
    // leave the old digest over zero scores and block scores for good.
    saveScoresHash();
    savePreferences();
    // The superpower count is asked for only when the device id is usable. Otherwise, or when some
    // superpowers are left, the stored value stays as it was.
    if (deviceIdUsable() && getSPCount() == 0)
        setIntForKey(0, ascii("PREFS_STUCK_SUPERPOWER"), true);
    if (prefsResetHook)
        prefsResetHook();
    // Taken again after the hook, so that the digest also covers any score the hook may have
    // changed.
    saveScoresHash();
    setIntForKey(1, ascii("PREFS_COUNT_OF_CARTOONS"), false);
    setBooleanForKey(false, ascii("PREFS_EPISODES_WAS_LOADED"), false);
}

// Copies the stored values as they are, with no range check. It has to run before any getter or
// total is used on an existing store.
void MainPreferences::loadProgressMirror()
{
    for (int pack = 0; pack < PACKS_COUNT; pack++) {
        for (int level = 0; level < levelsInPack(pack); level++) {
            LevelProgress& p = PACK_LEVEL_FAST_ACCESS[pack][level];
            p.starBits = getIntForKey(levelKey("PREFS_STARS_", pack, level));
            p.bestScore = getIntForKey(levelKey("PREFS_SCORES_", pack, level));
            p.status = getIntForKey(levelKey("PREFS_STATUS_", pack, level));
            p.snowflakes = getIntForKey(levelKey("PREFS_SNOWFLAKES_", pack, level));
            p.hintBought = getBooleanForKey(levelKey("PREFS_HINT_", pack, level)) ? 1 : 0;
        }
    }
}

// Gives null when prefs is null or holds an object of another class.
MainPreferences* MainPreferences::shared()
{
    return dynamic_cast<MainPreferences*>(prefs);
}

// The last pack has 20 levels and the others 15. An unknown pack gives 0, so loops over its levels
// do nothing.
int MainPreferences::levelsInPack(int pack)
{
    if (pack < 0 || pack >= PACKS_COUNT)
        return 0;
    return pack == PACKS_COUNT - 1 ? 20 : 15;
}

// ---- one level

void MainPreferences::setLevelStars(int pack, int level, int stars, bool blue)
{
    if (!inGame(pack, level))
        return;
    // New results are added to the old bits, so a worse replay takes nothing away. Bits 4 (2
    // stars), then a win with 3 stars and the blue one, give 4 | 8 | 16 = 28.
    int bits = PACK_LEVEL_FAST_ACCESS[pack][level].starBits;
    // Only 0 to 3 stars have a bit; a blue star has its own.
    if (stars >= 0 && stars <= 3)
        bits |= 1 << stars;
    if (blue)
        bits |= BLUE_STAR_BIT;
    setLevelStarsEncoded(pack, level, bits);
}

// Replaces all the bits at once, unlike setLevelStars, so it can also remove stars.
void MainPreferences::setLevelStarsEncoded(int pack, int level, int bits)
{
    if (!inGame(pack, level))
        return;
    PACK_LEVEL_FAST_ACCESS[pack][level].starBits = bits;
    setIntForKey(bits, levelKey("PREFS_STARS_", pack, level), false);
}

void MainPreferences::clearLevelStars(int pack, int level)
{
    setLevelStarsEncoded(pack, level, 0);
}

// Writes any status given, even a lower one; callers that must not undo a win check the current
// status first.
void MainPreferences::setLevelStatus(int pack, int level, int status)
{
    if (!inGame(pack, level))
        return;
    PACK_LEVEL_FAST_ACCESS[pack][level].status = status;
    setIntForKey(status, levelKey("PREFS_STATUS_", pack, level), false);
}

// Leaves the score digest untouched. The caller has to run saveScoresHash afterwards, or the
// stored digest no longer matches the scores.
void MainPreferences::setLevelScore(int pack, int level, int score)
{
    if (!inGame(pack, level))
        return;
    PACK_LEVEL_FAST_ACCESS[pack][level].bestScore = score;
    setIntForKey(score, levelKey("PREFS_SCORES_", pack, level), false);
}

// Overwrites without comparing; recordWonLevel does the check that keeps the best count.
void MainPreferences::setLevelSnowflakes(int pack, int level, int n)
{
    if (!inGame(pack, level))
        return;
    PACK_LEVEL_FAST_ACCESS[pack][level].snowflakes = n;
    setIntForKey(n, levelKey("PREFS_SNOWFLAKES_", pack, level), false);
}

void MainPreferences::setLevelHint(int pack, int level, bool bought)
{
    if (!inGame(pack, level))
        return;
    PACK_LEVEL_FAST_ACCESS[pack][level].hintBought = bought ? 1 : 0;
    setBooleanForKey(bought, levelKey("PREFS_HINT_", pack, level), false);
}

// The getters stay inside the mirror whatever they are given: a level played from a developer's
// map list, or a save edited by hand, may name one outside the game.
int MainPreferences::getLevelStatus(int pack, int level)
{
    return inGame(pack, level) ? PACK_LEVEL_FAST_ACCESS[pack][level].status : LEVEL_LOCKED;
}

int MainPreferences::getLevelBestScores(int pack, int level)
{
    return inGame(pack, level) ? PACK_LEVEL_FAST_ACCESS[pack][level].bestScore : 0;
}

int MainPreferences::getLevelSnowflakes(int pack, int level)
{
    return inGame(pack, level) ? PACK_LEVEL_FAST_ACCESS[pack][level].snowflakes : 0;
}

bool MainPreferences::isLevelHintBought(int pack, int level)
{
    return inGame(pack, level) && PACK_LEVEL_FAST_ACCESS[pack][level].hintBought != 0;
}

bool MainPreferences::isBlueStarCollected(int pack, int level)
{
    return inGame(pack, level) && (PACK_LEVEL_FAST_ACCESS[pack][level].starBits & BLUE_STAR_BIT) != 0;
}

// Looks at the star bits alone, whereas the pack totals also require the level to be won.
int MainPreferences::getLevelBestStars(int pack, int level)
{
    return inGame(pack, level) ? bestStarsOf(PACK_LEVEL_FAST_ACCESS[pack][level].starBits) : 0;
}

// Stars, status and snowflakes are kept even when the score is not, so NotBetter and, for a level
// in the game, Refused speak of the score only.
ScoreRecord MainPreferences::recordWonLevel(int pack, int level, int stars, bool blueStar, int score, int snowflakes,
                                            bool usedSuperpower, bool usedHint)
{
    if (!inGame(pack, level))
        return ScoreRecord::Refused;
    setLevelStars(pack, level, stars, blueStar);
    setLevelStatus(pack, level, LEVEL_WON);
    // Only a locked next level is opened, so one already won keeps its status. The last level of a
    // pack opens nothing here.
    if (level + 1 < levelsInPack(pack) && getLevelStatus(pack, level + 1) == LEVEL_LOCKED)
        setLevelStatus(pack, level + 1, LEVEL_OPEN);
    if (snowflakes > getLevelSnowflakes(pack, level))
        setLevelSnowflakes(pack, level, snowflakes);

    // A win helped by a superpower or hint never sets a score. An equal score counts as not
    // better: 1200 against a best of 1200 changes nothing.
    if (usedSuperpower || usedHint || score <= getLevelBestScores(pack, level))
        return ScoreRecord::NotBetter;
    // The digest is checked while the old scores are still in place; after setLevelScore it would
    // not match. A score of exactly MAX_RECORDED_SCORE is accepted.
    if (score > MAX_RECORDED_SCORE || !isScoresHashOK())
        return ScoreRecord::Refused;
    setLevelScore(pack, level, score);
    saveScoresHash();
    return ScoreRecord::Recorded;
}

// ---- packs

int MainPreferences::getPackStatus(int pack)
{
    // Pack status has no mirror and is read from the store at each call.
    return getIntForKey(packKey("PREFS_PACK_STATUS_", pack));
}

void MainPreferences::setPackStatus(int pack, int status)
{
    setIntForKey(status, packKey("PREFS_PACK_STATUS_", pack), false);
}

// Opens the first n levels, or all of them when n is larger: 20 on a 15-level pack opens 15.
// Levels already open or won are kept, and only a locked pack becomes unrevealed, so repeating the
// call does not set progress back.
void MainPreferences::unlockPackLocal(int pack, int n)
{
    const int levels = levelsInPack(pack);
    for (int level = 0; level < n && level < levels; level++) {
        if (getLevelStatus(pack, level) == LEVEL_LOCKED)
            setLevelStatus(pack, level, LEVEL_OPEN);
    }
    if (getPackStatus(pack) == PACK_LOCKED)
        setPackStatus(pack, PACK_UNREVEALED);
    savePreferences();
}

// The local change is made and saved before the cloud is told. Use unlockPackLocal where no cloud
// update should follow.
void MainPreferences::unlockPack(int pack, int n)
{
    unlockPackLocal(pack, n);
    if (CloudAccessor* cloud = CloudAccessor::sharedInstance())
        cloud->updateProgress(false);
}

// Compares stars with the table only; the stored pack status plays no part.
bool MainPreferences::isPackShouldBeUnlocked(int pack)
{
    if (pack < 0 || pack >= PACKS_COUNT)
        return false;
    return getTotalCollectedStars() >= PACK_UNLOCK_VALUES[pack];
}

// ---- totals

int MainPreferences::getTotalCollectedStarsInPack(int pack, bool withBlue)
{
    int total = 0;
    for (int level = 0; level < levelsInPack(pack); level++) {
        const LevelProgress& p = PACK_LEVEL_FAST_ACCESS[pack][level];
        // Star bits on a level that is not won count for nothing here.
        if (p.status != LEVEL_WON)
            continue;
        // A won level adds at most 4: its best star count, plus one for the blue star when asked.
        total += bestStarsOf(p.starBits);
        if (withBlue && (p.starBits & BLUE_STAR_BIT))
            total += 1;
    }
    return total;
}

int MainPreferences::getTotalCollectedStars()
{
    int total = 0;
    for (int pack = 0; pack < PACKS_COUNT; pack++)
        total += getTotalCollectedStarsInPack(pack, true);
    return total;
}

// Counts the bit whatever the level's status, so it can differ from the blue share of
// getTotalCollectedStars.
int MainPreferences::getTotalCollectedBlueStars()
{
    int total = 0;
    for (int pack = 0; pack < PACKS_COUNT; pack++)
        for (int level = 0; level < levelsInPack(pack); level++)
            total += (PACK_LEVEL_FAST_ACCESS[pack][level].starBits & BLUE_STAR_BIT) ? 1 : 0;
    return total;
}

int MainPreferences::getTotalLevelsWon()
{
    int total = 0;
    for (int pack = 0; pack < PACKS_COUNT; pack++)
        for (int level = 0; level < levelsInPack(pack); level++)
            total += PACK_LEVEL_FAST_ACCESS[pack][level].status == LEVEL_WON ? 1 : 0;
    return total;
}

int MainPreferences::getTotalPacksCompleted()
{
    int total = 0;
    for (int pack = 0; pack < PACKS_COUNT; pack++) {
        bool complete = true;
        for (int level = 0; level < levelsInPack(pack); level++)
            complete = complete && PACK_LEVEL_FAST_ACCESS[pack][level].status == LEVEL_WON;
        total += complete ? 1 : 0;
    }
    return total;
}

// Judges by star bits without asking whether the levels are won. The final test keeps an unknown
// pack, which has no levels, from passing as perfect.
bool MainPreferences::isPackPerfect(int pack)
{
    const int levels = levelsInPack(pack);
    for (int level = 0; level < levels; level++)
        if (bestStarsOf(PACK_LEVEL_FAST_ACCESS[pack][level].starBits) != 3)
            return false;
    return levels > 0;
}

// Blue stars are left out so that they cannot make up for a missing star: a 15-level pack needs
// exactly 45, the last pack 60.
int MainPreferences::get3StarPackCount()
{
    int total = 0;
    for (int pack = 0; pack < PACKS_COUNT; pack++)
        total += getTotalCollectedStarsInPack(pack, false) == 3 * levelsInPack(pack) ? 1 : 0;
    return total;
}

int MainPreferences::getTotalPacksUnlocked()
{
    const int stars = getTotalCollectedStars();
    int total = 0;
    for (int pack = 0; pack < PACKS_COUNT; pack++)
        total += stars >= PACK_UNLOCK_VALUES[pack] ? 1 : 0;
    return total;
}

// With 60 stars the first value above is 100, so the answer is 40. Returns 0 once every value is
// reached.
int MainPreferences::starsNeededToUnlock()
{
    const int stars = getTotalCollectedStars();
    for (int pack = 0; pack < PACKS_COUNT; pack++)
        if (PACK_UNLOCK_VALUES[pack] > stars)
            return PACK_UNLOCK_VALUES[pack] - stars;
    return 0;
}

// Returns the index of the first pack whose value is above the total: 3 with 60 stars. When there
// is none it returns PACKS_COUNT, which is not a valid index, so check it before using it as one.
int MainPreferences::getLastOpenedPack()
{
    const int stars = getTotalCollectedStars();
    for (int pack = 0; pack < PACKS_COUNT; pack++)
        if (PACK_UNLOCK_VALUES[pack] > stars)
            return pack;
    return PACKS_COUNT;
}

// Summed in a wider type and clamped at the end, as the mirror may hold any stored number.
int MainPreferences::getTotalCollectedSnowflakes()
{
    long long total = 0;
    for (int pack = 0; pack < PACKS_COUNT; pack++)
        for (int level = 0; level < levelsInPack(pack); level++)
            total += PACK_LEVEL_FAST_ACCESS[pack][level].snowflakes;
    // A save edited by hand cannot overflow the sum.
    return clampToInt(total);
}

// ---- last played level and the level select

void MainPreferences::setLastPlayedLevel(int pack, int level)
{
    // In unsigned arithmetic: a negative pack must not shift into undefined behaviour.
    const unsigned encoded = static_cast<unsigned>(pack) << 8 | static_cast<unsigned>(level);
    // The level takes the low 8 bits and the pack the rest: pack 3, level 7 is stored as 3 * 256 +
    // 7 = 775. A level must stay within 0-255 to be read back correctly.
    setIntForKey(static_cast<int>(encoded), ascii("PREFS_LAST_PLAYED_LEVEL"), false);
}

bool MainPreferences::isLastPlayedLevel(int pack, int level)
{
    const int stored = getIntForKey(ascii("PREFS_LAST_PLAYED_LEVEL"));
    return (stored >> 8) == pack && (stored & 255) == level;
}

// Both numbers are shown counting from 1, so the stored value 775 becomes "4_8".
YString* MainPreferences::getLastPlayedLevelString()
{
    const int stored = getIntForKey(ascii("PREFS_LAST_PLAYED_LEVEL"));
    char text[32];
    std::snprintf(text, sizeof text, "%d_%d", (stored >> 8) + 1, (stored & 255) + 1);
    return YString::createWithAscii(text, -1);
}

// Offers the last played level again until it is won, then the one after it. Both outputs are set
// on every path.
void MainPreferences::getPackAndLevelForPlay(int& pack, int& level)
{
    const int stored = getIntForKey(ascii("PREFS_LAST_PLAYED_LEVEL"));
    const int p = stored >> 8;
    const int l = stored & 255;
    pack = 0;
    level = 0;
    // A value edited by hand may name no level at all: start from the beginning.
    if (!inGame(p, l))
        return;
    if (PACK_LEVEL_FAST_ACCESS[p][l].status != LEVEL_WON) {
        pack = p;
        level = l;
    } else if (l == levelsInPack(p) - 1) {
        // After the last level of a pack comes level 0 of the next: pack 2, level 14 leads to pack
        // 3. The last pack wraps round to pack 0.
        pack = p + 1 < PACKS_COUNT ? p + 1 : 0;
    } else {
        pack = p;
        level = l + 1;
    }
}

void MainPreferences::setActivePack(int pack)
{
    setIntForKey(pack, ascii("PREFS_ACTIVE_PACK"), false);
}

int MainPreferences::getActivePack()
{
    return getIntForKey(ascii("PREFS_ACTIVE_PACK"));
}

// Start-up and reset store -1 here, which names no pack.
void MainPreferences::setScrollToPack(int pack)
{
    setIntForKey(pack, ascii("PREFS_SCROLL_TO_PACK"), true);
}

int MainPreferences::getScrollToPack()
{
    return getIntForKey(ascii("PREFS_SCROLL_TO_PACK"));
}

void MainPreferences::setScrollToNextPack(bool scroll)
{
    setBooleanForKey(scroll, ascii("PREFS_SCROLL_TO_NEXT_PACK"), true);
}

bool MainPreferences::getScrollToNextPack()
{
    return getBooleanForKey(ascii("PREFS_SCROLL_TO_NEXT_PACK"));
}

void MainPreferences::setGameCompleted(bool completed)
{
    setBooleanForKey(completed, ascii("PREFS_GAME_COMPLETED"), false);
}

bool MainPreferences::isGameCompleted()
{
    return getBooleanForKey(ascii("PREFS_GAME_COMPLETED"));
}

// Start-up clears this flag, so it does not carry over to the next run.
void MainPreferences::setShowEndScreen(bool show)
{
    setBooleanForKey(show, ascii("PREFS_SHOW_END_SCREEN"), false);
}

bool MainPreferences::showEndScreen()
{
    return getBooleanForKey(ascii("PREFS_SHOW_END_SCREEN"));
}

bool MainPreferences::shouldHideRestartButton()
{
    return getBooleanForKey(ascii("PREFS_SHOULD_HIDE_RESTART_BUTTON"));
}

// ---- the hat

bool MainPreferences::isThemeHatBought()
{
    return getBooleanForKey(ascii("PREFS_XMAS_HAT_BOUGHT"));
}

// Buying also puts the hat on, and taking the purchase back removes it from view.
void MainPreferences::setThemeHatBought(bool bought)
{
    setBooleanForKey(bought, ascii("PREFS_XMAS_HAT_BOUGHT"), false);
    setBooleanForKey(bought, ascii("PREFS_XMAS_HAT_ON"), false);
}

// The stored switch is not enough: the hat must also be bought or earned with the full snowflake
// count.
bool MainPreferences::isThemeHatOn()
{
    if (!getBooleanForKey(ascii("PREFS_XMAS_HAT_ON")))
        return false;
    return isThemeHatBought() || getTotalCollectedSnowflakes() == HAT_SNOWFLAKES;
}

// Flips what isThemeHatOn reports, not the raw stored switch.
void MainPreferences::toggleThemeHat()
{
    setBooleanForKey(!isThemeHatOn(), ascii("PREFS_XMAS_HAT_ON"), false);
}
