/*
 * Counts reported game actions toward a goal and keeps the progress in the preferences, so that a
 * challenge rebuilt from its registry index can carry on. After getChallenge() sets the goal,
 * start() begins afresh or restore() reads the stored state. The counting kinds filter each action
 * in onChallengeAction(), update a record per level or pack and then the count; at the target they
 * set won, store the victory and call Rewards. Time limits are worked out from the stored start
 * time and the clock whenever they are asked for, so no timer runs.
 */
#include "progress/Challenge.h"

#include <climits>
#include <cstdio>
#include <ctime>

#include "framework/Preferences.h"
#include "framework/YString.h"
#include "framework/native/DateTime.h"
#include "progress/MainPreferences.h"

namespace {

// Puts the pack number into the key: pack 3 with "CHALLENGE_WALKTHROUGH_LEVELS_%d" gives
// "CHALLENGE_WALKTHROUGH_LEVELS_3". Reading, writing and deleting must use the same format, or
// stored bits are left behind.
YString* packFormatKey(const char* format, int pack)
{
    char text[64];
    std::snprintf(text, sizeof text, format, pack);
    return ascii(text);
}

// Without preferences every number reads as 0, and the write helpers do nothing, so callers need
// no null check of their own.
int readInt(YString* k)
{
    return prefs ? prefs->getIntForKey(k) : 0;
}

bool readBool(YString* k)
{
    return prefs && prefs->getBooleanForKey(k);
}

void writeInt(int value, YString* k)
{
    if (prefs)
        prefs->setIntForKey(value, k, false);
}

void writeBool(bool value, YString* k)
{
    if (prefs)
        prefs->setBooleanForKey(value, k, false);
}

void forget(YString* k)
{
    if (prefs)
        prefs->deleteKey(k, false);
}

// A stored count outside 0..target (an edited save) is read as the nearest bound.
int readCount(const char* k, int target)
{
    const int count = readInt(ascii(k));
    return count < 0 ? 0 : count > target ? target : count;
}

// Only the bits of levels the pack has: an edited save cannot count levels that do not exist.
uint32_t packMask(int pack)
{
    const int levels = MainPreferences::levelsInPack(pack);
    // A pack of 15 levels gives 0x7fff. Shifting a 32-bit value by 32 is undefined in C++, hence
    // the separate case for a full mask.
    return levels >= 32 ? 0xffffffffu : (1u << levels) - 1u;
}

// Must pass before an action is used: pack indexes levelBits and level becomes a shift count or
// part of a key. The pack is checked first, so levelsInPack() is not asked about one out of range.
bool validLevel(const ChallengeAction& action)
{
    return action.pack >= 0 && action.pack < Challenge::PACKS && action.level >= 0 &&
           action.level < MainPreferences::levelsInPack(action.pack);
}

int bitCount(uint32_t bits)
{
    int n = 0;
    // Each round clears the lowest set bit, so 1011 in binary takes three rounds and gives 3.
    for (; bits; bits &= bits - 1)
        ++n;
    return n;
}

void readBits(uint32_t* bits, const char* format)
{
    for (int pack = 0; pack < Challenge::PACKS; ++pack)
        bits[pack] = static_cast<uint32_t>(readInt(packFormatKey(format, pack))) & packMask(pack);
}

void clearBits(uint32_t* bits, const char* format)
{
    for (int pack = 0; pack < Challenge::PACKS; ++pack) {
        bits[pack] = 0;
        writeInt(0, packFormatKey(format, pack));
    }
}

void forgetBits(const char* format)
{
    for (int pack = 0; pack < Challenge::PACKS; ++pack)
        forget(packFormatKey(format, pack));
}

// The shared rules of the timed kinds, in signed 32-bit arithmetic as stored.
bool timeRunOut(int32_t startTime, int32_t limitMinutes)
{
    // Both sides are 64-bit because an edited start time could overflow a 32-bit difference. The
    // limit itself still counts as in time: with 15 minutes, 900 seconds is not yet out and 901
    // is.
    const int64_t elapsed = static_cast<int64_t>(Challenge::getShiftedTime()) - startTime;
    return elapsed > static_cast<int64_t>(limitMinutes) * 60;
}

int timeLeft(int32_t startTime, int32_t limitMinutes)
{
    // Whole minutes, rounded down: 100 seconds into a 15-minute limit, 800 seconds are left and
    // the result is 13. If the clock was set back to before the start, more than the limit would
    // remain, so the result is capped at the limit.
    const int64_t left = static_cast<int64_t>(startTime) - Challenge::getShiftedTime() +
                         static_cast<int64_t>(limitMinutes) * 60;
    if (left < 0)
        return 0;
    return left / 60 < limitMinutes ? static_cast<int>(left / 60) : limitMinutes;
}

int percentOf(int count, int target)
{
    // Rounds down, so 7 of 60 gives 11, and 100 appears only once the count reaches the target.
    return target == 0 ? 0 : count * 100 / target;
}

const char* const DATE_KEYS[3] = {"CURRENT_CHALLENGE_YEAR", "CURRENT_CHALLENGE_MONTH", "CURRENT_CHALLENGE_DAY"};

} // namespace

// [SECTION] Challenge

std::function<double()> Challenge::clock = [] { return YNative::DateTime::getAsDouble(); };

int32_t Challenge::shiftedTimeAt(double seconds)
{
    std::tm origin = {};
    origin.tm_year = 2005 - 1900;
    origin.tm_mon = 0;
    origin.tm_mday = 0; // 31 December 2004, normalised
    origin.tm_isdst = -1;
    // mktime reads the origin as local time, so the result depends on the device's time zone; -1
    // in tm_isdst lets it work out daylight saving itself.
    const double shifted = seconds - static_cast<double>(std::mktime(&origin));
    // Converting a double outside the range of int32_t is undefined, so both ends are clamped
    // first. The negated comparison also catches NaN, which ends up as INT32_MIN.
    if (!(shifted > INT32_MIN))
        return INT32_MIN;
    if (!(shifted < INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(shifted);
}

int32_t Challenge::getShiftedTime()
{
    return shiftedTimeAt(clock());
}

void Challenge::restore()
{
    endYear = readInt(ascii(DATE_KEYS[0]));
    endMonth = readInt(ascii(DATE_KEYS[1]));
    endDay = readInt(ascii(DATE_KEYS[2]));
}

void Challenge::cleanup()
{
    for (const char* k : DATE_KEYS)
        forget(ascii(k));
}

// The members and the stored keys change together, so isExpired() agrees with what a later
// restore() reads.
void Challenge::setEndDate(int year, int month, int day)
{
    endYear = year;
    endMonth = month;
    endDay = day;
    writeInt(year, ascii(DATE_KEYS[0]));
    writeInt(month, ascii(DATE_KEYS[1]));
    writeInt(day, ascii(DATE_KEYS[2]));
}

bool Challenge::isExpired()
{
    return YNative::DateTime::isExpiredAt(clock(), endYear, endMonth, endDay);
}

YString* Challenge::getExpirationDate()
{
    // Three ints of up to 11 characters, two dots and the terminator need 36 bytes, so no date is
    // cut short.
    char text[40];
    std::snprintf(text, sizeof text, "%d.%d.%d", endDay, endMonth, endYear);
    return YString::createWithAscii(text, -1);
}

// [SECTION] TestChallenge

TestChallenge* TestChallenge::create()
{
    TestChallenge* c = alloc();
    c->init();
    c->autorelease();
    return c;
}

TestChallenge* TestChallenge::createWithID(int id)
{
    TestChallenge* c = create();
    c->id = id;
    return c;
}

void TestChallenge::onChallengeAction(const ChallengeAction& action)
{
    if (action.type == CHALLENGE_ACTION_TEST)
        won = true;
}

// [SECTION] ChainCutChallenge

ChainCutChallenge* ChainCutChallenge::create()
{
    ChainCutChallenge* c = alloc();
    c->init();
    c->autorelease();
    return c;
}

ChainCutChallenge* ChainCutChallenge::createWithID(int id)
{
    ChainCutChallenge* c = create();
    c->id = id;
    return c;
}

ChainCutChallenge* ChainCutChallenge::init()
{
    // The goal and the limit are not stored; they are set here on each creation, and restore()
    // relies on them being in place.
    targetCount = 10;
    timeLimitMinutes = 15;
    return this;
}

bool ChainCutChallenge::isLoose()
{
    // A win is final: once won is set, the time running out no longer turns it into a loss.
    return !won && timeRunOut(startTime, timeLimitMinutes);
}

void ChainCutChallenge::restore()
{
    Challenge::restore();
    won = readBool(ascii("CHALLENGE_CHAIN_CUT_VICTORY"));
    startTime = readInt(ascii("CHALLENGE_CHAIN_CUT_START_TIME"));
}

void ChainCutChallenge::start()
{
    won = false;
    startTime = getShiftedTime();
    writeInt(0, ascii("CHALLENGE_CHAIN_CUT_COUNT"));
    writeInt(startTime, ascii("CHALLENGE_CHAIN_CUT_START_TIME"));
}

void ChainCutChallenge::cleanup()
{
    forget(ascii("CHALLENGE_CHAIN_CUT_VICTORY"));
    forget(ascii("CHALLENGE_CHAIN_CUT_START_TIME"));
    forget(ascii("CHALLENGE_CHAIN_CUT_COUNT"));
    char text[64];
    // Each level has its own key for its best, so every pack and level is visited with the same
    // format that onChallengeAction() writes.
    for (int pack = 0; pack < PACKS; ++pack)
        for (int level = 0; level < MainPreferences::levelsInPack(pack); ++level) {
            std::snprintf(text, sizeof text, "CHALLENGE_CHAIN_CUT_LEVELS_%d_%d", pack, level);
            forget(ascii(text));
        }
    Challenge::cleanup();
}

int ChainCutChallenge::percentCompleted()
{
    return won ? 100 : percentOf(readCount("CHALLENGE_CHAIN_CUT_COUNT", targetCount), targetCount);
}

int ChainCutChallenge::minutesLeft()
{
    return timeLeft(startTime, timeLimitMinutes);
}

void ChainCutChallenge::onChallengeAction(const ChallengeAction& action)
{
    // Once won or out of time, the stored count and bests stay frozen, even if actions keep coming
    // in.
    if (won || isLoose() || action.type != CHALLENGE_ACTION_CHAINS_CUT || !validLevel(action))
        return;
    char text[64];
    std::snprintf(text, sizeof text, "CHALLENGE_CHAIN_CUT_LEVELS_%d_%d", action.pack, action.level);
    YString* levelKey = ascii(text);
    const int best = readInt(levelKey);
    if (action.value <= best)
        return;
    // Just the gain over the level's best is added: with a count of 6 and a best of 3, cutting 5
    // chains adds 2 and gives 8. A negative stored best counts as 0, and the 64-bit sum cannot
    // overflow before it is capped at the target.
    const int64_t grown = static_cast<int64_t>(readCount("CHALLENGE_CHAIN_CUT_COUNT", targetCount)) +
                          (static_cast<int64_t>(action.value) - (best > 0 ? best : 0));
    const int count = grown > targetCount ? targetCount : static_cast<int>(grown);
    writeInt(count, ascii("CHALLENGE_CHAIN_CUT_COUNT"));
    writeInt(action.value, levelKey);
    if (count >= targetCount) {
        // Set before checkChallenge(), so that isWin() already answers true during that call. The
        // other counting kinds keep the same order.
        won = true;
        writeBool(true, ascii("CHALLENGE_CHAIN_CUT_VICTORY"));
        Rewards::sharedRewards()->checkChallenge();
    }
}

// [SECTION] AncestorAteCandyChallenge

AncestorAteCandyChallenge* AncestorAteCandyChallenge::create()
{
    AncestorAteCandyChallenge* c = alloc();
    c->init();
    c->autorelease();
    return c;
}

AncestorAteCandyChallenge* AncestorAteCandyChallenge::createWithID(int id)
{
    AncestorAteCandyChallenge* c = create();
    c->id = id;
    return c;
}

AncestorAteCandyChallenge* AncestorAteCandyChallenge::init()
{
    // 1440 minutes is 24 hours. Five levels in each of the 12 packs make a target of 60.
    timeLimitMinutes = 1440;
    levelsPerPack = 5;
    return this;
}

bool AncestorAteCandyChallenge::isLoose()
{
    return !won && timeRunOut(startTime, timeLimitMinutes);
}

void AncestorAteCandyChallenge::restore()
{
    Challenge::restore();
    won = readBool(ascii("CHALLENGE_ANC_ATE_CANDY_VICTORY"));
    startTime = readInt(ascii("CHALLENGE_ANC_ATE_CANDY_START_TIME"));
    // Bits are held in memory as well as stored, so each action can test its level without reading
    // the preferences again.
    readBits(levelBits, "CHALLENGE_ANC_ATE_CANDY_LEVELS_%d");
}

void AncestorAteCandyChallenge::start()
{
    won = false;
    startTime = getShiftedTime();
    writeInt(startTime, ascii("CHALLENGE_ANC_ATE_CANDY_START_TIME"));
    writeInt(0, ascii("CHALLENGE_ANC_ATE_CANDY_COUNT"));
    clearBits(levelBits, "CHALLENGE_ANC_ATE_CANDY_LEVELS_%d");
}

void AncestorAteCandyChallenge::cleanup()
{
    forget(ascii("CHALLENGE_ANC_ATE_CANDY_VICTORY"));
    forget(ascii("CHALLENGE_ANC_ATE_CANDY_START_TIME"));
    forget(ascii("CHALLENGE_ANC_ATE_CANDY_COUNT"));
    forgetBits("CHALLENGE_ANC_ATE_CANDY_LEVELS_%d");
    Challenge::cleanup();
}

int AncestorAteCandyChallenge::percentCompleted()
{
    const int target = levelsPerPack * PACKS;
    return won ? 100 : percentOf(readCount("CHALLENGE_ANC_ATE_CANDY_COUNT", target), target);
}

int AncestorAteCandyChallenge::minutesLeft()
{
    return timeLeft(startTime, timeLimitMinutes);
}

void AncestorAteCandyChallenge::onChallengeAction(const ChallengeAction& action)
{
    // Here the value acts as a flag: anything but 1 is ignored.
    if (won || isLoose() || action.type != CHALLENGE_ACTION_ANCESTOR_ATE_CANDY || action.value != 1 ||
        !validLevel(action))
        return;
    uint32_t& bits = levelBits[action.pack];
    const uint32_t bit = 1u << action.level;
    // Five a pack, so that the goal asks for every pack.
    if (bitCount(bits) >= levelsPerPack || (bits & bit))
        return;
    // One bit per level makes a replay count once: with bits 101, level 1 sets 010 and gives 111,
    // while level 2 would already have been turned away above.
    bits |= bit;
    const int target = levelsPerPack * PACKS;
    const int count = readCount("CHALLENGE_ANC_ATE_CANDY_COUNT", target) + 1;
    writeInt(count, ascii("CHALLENGE_ANC_ATE_CANDY_COUNT"));
    writeInt(static_cast<int>(bits), packFormatKey("CHALLENGE_ANC_ATE_CANDY_LEVELS_%d", action.pack));
    if (count >= target) {
        won = true;
        writeBool(true, ascii("CHALLENGE_ANC_ATE_CANDY_VICTORY"));
        Rewards::sharedRewards()->checkChallenge();
    }
}

// [SECTION] WalkthroughChallenge

int WalkthroughChallenge::lastLevelIndex = -1;

WalkthroughChallenge* WalkthroughChallenge::createWith(int id, bool inPack, bool inRow, int count,
                                                       StarsFilter stars, LimitFilter limit)
{
    WalkthroughChallenge* c = alloc();
    // Calls initWith() and not init(), because the goal and filters come from the registry entry.
    c->initWith(id, inPack, inRow, count, stars, limit);
    c->autorelease();
    return c;
}

WalkthroughChallenge* WalkthroughChallenge::initWith(int id, bool inPack, bool inRow, int count,
                                                     StarsFilter stars, LimitFilter limit)
{
    this->id = id;
    this->inPack = inPack;
    this->inRow = inRow;
    targetCount = count;
    starsFilter = stars;
    limitFilter = limit;
    timeLimitMinutes = 15;
    return this;
}

bool WalkthroughChallenge::isLoose()
{
    // A session challenge has no time limit, so it is never lost, whatever its start time.
    return !won && limitFilter != SESSION && timeRunOut(startTime, timeLimitMinutes);
}

void WalkthroughChallenge::restore()
{
    Challenge::restore();
    won = readBool(ascii("CHALLENGE_WALKTHROUGH_VICTORY"));
    startTime = readInt(ascii("CHALLENGE_WALKTHROUGH_START_TIME"));
    // Zeros are written before the bits are read, so progress from an earlier launch is gone both
    // from the store and from levelBits. A stored victory is kept.
    if (limitFilter == SESSION) {
        writeInt(0, ascii("CHALLENGE_WALKTHROUGH_COUNT"));
        clearBits(levelBits, "CHALLENGE_WALKTHROUGH_LEVELS_%d");
    }
    readBits(levelBits, "CHALLENGE_WALKTHROUGH_LEVELS_%d");
}

void WalkthroughChallenge::start()
{
    won = false;
    startTime = getShiftedTime();
    writeInt(startTime, ascii("CHALLENGE_WALKTHROUGH_START_TIME"));
    writeInt(0, ascii("CHALLENGE_WALKTHROUGH_COUNT"));
    clearBits(levelBits, "CHALLENGE_WALKTHROUGH_LEVELS_%d");
}

void WalkthroughChallenge::cleanup()
{
    forget(ascii("CHALLENGE_WALKTHROUGH_VICTORY"));
    forget(ascii("CHALLENGE_WALKTHROUGH_START_TIME"));
    forget(ascii("CHALLENGE_WALKTHROUGH_COUNT"));
    forgetBits("CHALLENGE_WALKTHROUGH_LEVELS_%d");
    Challenge::cleanup();
}

int WalkthroughChallenge::percentCompleted()
{
    return won ? 100 : percentOf(readCount("CHALLENGE_WALKTHROUGH_COUNT", targetCount), targetCount);
}

int WalkthroughChallenge::minutesLeft()
{
    return limitFilter == SESSION ? -1 : timeLeft(startTime, timeLimitMinutes);
}

void WalkthroughChallenge::onChallengeAction(const ChallengeAction& action)
{
    if (won || isLoose() || action.type != CHALLENGE_ACTION_LEVEL_WON || !validLevel(action))
        return;
    // Numbers levels across packs in steps of 15, so pack 2, level 4 is 34. The in-a-row rule
    // needs this to follow a run from one pack into the next.
    const int number = action.pack * 15 + action.level;
    // The value is the number of stars: NOSTARS takes exactly 0, THREESTARS exactly 3 and ANYSTARS
    // whatever was earned.
    const bool passes = (starsFilter == NOSTARS && action.value == 0) || starsFilter == ANYSTARS ||
                        (starsFilter == THREESTARS && action.value == 3);
    // A run goes on only with the next number and the right stars. After 7, winning 8 with three
    // stars extends it; winning 10, 7 again, or 8 with two stars clears the count and bits. The
    // modulo lets 0 follow 184. The code then carries on, so a passing level that broke the old
    // run counts as the first of a new one.
    if (inRow && lastLevelIndex != -1 && !(number == (lastLevelIndex + 1) % LEVELS_IN_ALL && passes)) {
        lastLevelIndex = -1;
        writeInt(0, ascii("CHALLENGE_WALKTHROUGH_COUNT"));
        for (int pack = 0; pack < PACKS; ++pack)
            if (levelBits[pack]) {
                levelBits[pack] = 0;
                writeInt(0, packFormatKey("CHALLENGE_WALKTHROUGH_LEVELS_%d", pack));
            }
    }
    if (!passes)
        return;
    uint32_t& bits = levelBits[action.pack];
    const uint32_t bit = 1u << action.level;
    // A level already counted adds nothing, so replaying an easy one cannot reach the target.
    if (bits & bit)
        return;
    bits |= bit;
    int count = readCount("CHALLENGE_WALKTHROUGH_COUNT", targetCount);
    // Without inPack, each new level adds one, whichever pack it is in.
    if (!inPack) {
        count = count + 1 > targetCount ? targetCount : count + 1;
        if (inRow)
            lastLevelIndex = number;
    } else if (!inRow) {
        // With inPack, the count is the best single pack, not a sum: after 9 levels in one pack, a
        // fourth level in another leaves it at 9.
        const int inThisPack = bitCount(bits);
        count = inThisPack > count ? inThisPack : count;
    }
    writeInt(count, ascii("CHALLENGE_WALKTHROUGH_COUNT"));
    writeInt(static_cast<int>(bits), packFormatKey("CHALLENGE_WALKTHROUGH_LEVELS_%d", action.pack));
    if (count >= targetCount) {
        won = true;
        writeBool(true, ascii("CHALLENGE_WALKTHROUGH_VICTORY"));
        Rewards::sharedRewards()->checkChallenge();
    }
}

// [SECTION] ChallengeInfo

namespace ChallengeInfo {
namespace {

// The position is the registry index, which getChallenge() and DESCRIPTIONS share, so an entry
// must be added at the same place in all three.
const char* const NAMES[COUNT] = {
    "NoneChallenge",
    "TestChallenge",
    "Walkthrough_NOSTARS_SESSION_Challenge",
    "Walkthrough_INROW_THREESTARS_SESSION_Challenge",
    "ChainCutChallenge",
    "Walkthrough_INPACK_ANYSTARS_TIME_Challenge",
    "Walkthrough_INPACK_THREESTARS_TIME_Challenge",
    "AncestorAteCandyChallenge",
};
const int DESCRIPTIONS[COUNT] = {0, 0, 154, 155, 156, 157, 158, 159};

} // namespace

const char* name(int index)
{
    return index >= 0 && index < COUNT ? NAMES[index] : "";
}

int descriptionString(int index)
{
    return index >= 0 && index < COUNT && DESCRIPTIONS[index] ? (363 << 16) + DESCRIPTIONS[index] : 0;
}

int indexOf(const char* text)
{
    // A null text skips the loop and gives -1, like an unknown name.
    for (int i = 0; text && i < COUNT; ++i)
        if (std::string(NAMES[i]) == text)
            return i;
    return -1;
}

// The object returned has its goal but no progress yet; call start() or restore() on it before
// reporting actions.
Challenge* getChallenge(int index)
{
    using W = WalkthroughChallenge;
    switch (index) {
    case 1:
        return TestChallenge::createWithID(1);
    case 2:
        // Five levels without stars, in any order, within one launch.
        return W::createWith(2, false, false, 5, W::NOSTARS, W::SESSION);
    case 3:
        // Five levels in a row, each with three stars, within one launch.
        return W::createWith(3, false, true, 5, W::THREESTARS, W::SESSION);
    case 4:
        return ChainCutChallenge::createWithID(4);
    case 5:
        // Fifteen levels of one pack within 15 minutes; the next entry also asks for three stars
        // on each.
        return W::createWith(5, true, false, 15, W::ANYSTARS, W::TIME);
    case 6:
        return W::createWith(6, true, false, 15, W::THREESTARS, W::TIME);
    case 7:
        return AncestorAteCandyChallenge::createWithID(7);
    default:
        return nullptr;
    }
}

} // namespace ChallengeInfo
