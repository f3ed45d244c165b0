// MainPreferences: the superpower and hint stocks, the one-time grants, and the digests that bind
// the stocks, the best scores and a pending pushed gift to this device.
#include <climits>
#include <string>

#include "framework/Device.h"
#include "framework/MD5Strings.h"
#include "framework/YBuildConfig.h"
#include "framework/YString.h"
#include "progress/CloudAccessor.h"
#include "progress/DigestTexts.h"
#include "progress/MainPreferences.h"
#include "progress/PreferenceKeys.h"

using namespace prefkeys;

namespace {

// The text whose MD5 guards a stock. Changing a part or the order of the parts would make every
// stored digest fail, and the stocks would then be set to 0.
YString* stockText(YString* device, int n)
{
    return YString::createFromStdString(utf8Of(device) + YBuildConfig::APP_SHORT_ID + digesttexts::STOCK +
                                        std::to_string(n));
}

// A missing digest never matches, so a count stored without one is treated like an edited count.
bool sameDigest(YString* stored, YString* expected)
{
    return stored && expected && stored->isEqualToString(expected);
}

// Superpowers and hints share the text: equal counts have equal digests.
YString* stockDigest(int n)
{
    // checkedCount and alterCount use this digest, while setSPHash and isSPHashValid go through
    // spStringForValue. Both must keep building the same text, or one path would reject what the
    // other wrote.
    return getMD5Str(stockText(Device::getUDID(), n));
}

} // namespace

bool MainPreferences::deviceIdUsable()
{
    return Device::isUDIDLasting();
}

// ---- stock

YString* MainPreferences::spStringForValue(int n)
{
    return stockText(Device::getUDID(), n);
}

// The same text as for superpowers: equal counts have equal digests.
YString* MainPreferences::hintsStringForValue(int n)
{
    return stockText(Device::getUDID(), n);
}

YString* MainPreferences::oldSpStringForValue(int n)
{
    // The earlier form, with the Wi-Fi address in place of the device id. checkDigestsAtStart uses
    // it to recognise counts from a version-1 store.
    return stockText(Device::getWifiMacAddress(), n);
}

bool MainPreferences::isSPHashValid(YString* digest, int n)
{
    return sameDigest(digest, getMD5Str(spStringForValue(n)));
}

bool MainPreferences::isHintsHashValid(YString* digest, int n)
{
    return sameDigest(digest, getMD5Str(hintsStringForValue(n)));
}

bool MainPreferences::isOldSPHashValid(YString* digest, int n)
{
    return sameDigest(digest, getMD5Str(oldSpStringForValue(n)));
}

bool MainPreferences::isSPHashValid()
{
    return isSPHashValid(getStringForKey(ascii("PREFS_SUPERPOWERS_COUNT_HASH")),
                         getIntForKey(ascii("PREFS_SUPERPOWERS_COUNT")));
}

bool MainPreferences::isHintsHashValid()
{
    return isHintsHashValid(getStringForKey(ascii("PREFS_HINTS_COUNT_HASH")), getIntForKey(ascii("PREFS_HINTS_COUNT")));
}

bool MainPreferences::isOldSPHashValid()
{
    return isOldSPHashValid(getStringForKey(ascii("PREFS_SUPERPOWERS_COUNT_HASH")),
                            getIntForKey(ascii("PREFS_SUPERPOWERS_COUNT")));
}

void MainPreferences::setSPHash()
{
    if (!deviceIdUsable())
        return;
    // Signs whatever count is in the cache without checking it, so the count must be written
    // first, and calling this on an unverified count makes that count valid.
    setStringForKey(getMD5Str(spStringForValue(getIntForKey(ascii("PREFS_SUPERPOWERS_COUNT")))),
                    ascii("PREFS_SUPERPOWERS_COUNT_HASH"), false);
}

void MainPreferences::setHintsHash()
{
    if (!deviceIdUsable())
        return;
    setStringForKey(getMD5Str(hintsStringForValue(getIntForKey(ascii("PREFS_HINTS_COUNT")))),
                    ascii("PREFS_HINTS_COUNT_HASH"), false);
}

// Reads a stock and may repair it: a count that does not match its digest is replaced by 0 with a
// fresh digest. A new store without a digest takes the same path once.
int MainPreferences::checkedCount(YString* countKey, YString* hashKey)
{
    // Without a lasting id every digest would fail: show nothing, repair nothing, so the next run
    // with a readable id finds the stock as it was.
    if (!deviceIdUsable())
        return 0;
    if (!sameDigest(getStringForKey(hashKey), stockDigest(getIntForKey(countKey)))) {
        setIntForKey(0, countKey, false);
        // The count went to the cache just before without a save, so this saving write takes both
        // to disk as a matching pair.
        setStringForKey(stockDigest(0), hashKey, true);
    }
    return getIntForKey(countKey);
}

int MainPreferences::getSPCount()
{
    return checkedCount(ascii("PREFS_SUPERPOWERS_COUNT"), ascii("PREFS_SUPERPOWERS_COUNT_HASH"));
}

int MainPreferences::getHintsCount()
{
    return checkedCount(ascii("PREFS_HINTS_COUNT"), ascii("PREFS_HINTS_COUNT_HASH"));
}

bool MainPreferences::isSPUnlim()
{
    return false;
}

bool MainPreferences::isHintsUnlim()
{
    return false;
}

// Verifies the old count, changes it, signs the new one and saves, in that order. Signing before
// verifying would turn an edited count into a valid one. A delta of 0 changes no count but still
// signs and saves.
void MainPreferences::alterCount(int delta, YString* countKey, YString* hashKey, YString* usedKey)
{
    // Without a lasting id the change is dropped, since the new count could not be signed for
    // later runs.
    if (!deviceIdUsable())
        return;
    if (!sameDigest(getStringForKey(hashKey), stockDigest(getIntForKey(countKey)))) {
        // An edited stock: back to 0 and the change is dropped.
        setIntForKey(0, countKey, false);
    } else {
        const int count = getIntForKey(countKey);
        // The limit is tested by subtraction because the sum itself could overflow: with a stock
        // of INT_MAX - 1 and a delta of 3, INT_MAX - 1 is above INT_MAX - 3, so the stock becomes
        // INT_MAX.
        if (delta >= 1) {
            // A stock at the limit stays there rather than wrapping round.
            setIntForKey(count > INT_MAX - delta ? INT_MAX : count + delta, countKey, false);
        } else {
            // Never below 0, whatever the caller asks: a cloud copy or a gift may take more than one.
            if (count >= 1)
                setIntForKey(count + delta < 0 ? 0 : count + delta, countKey, false);
            // Marked even when the stock was already 0. For superpowers this is the key
            // setTipShownFlagForPower reads, so spending one also keeps the tip from showing.
            if (delta < 0 && !getBooleanForKey(usedKey))
                setBooleanForKey(true, usedKey, false);
        }
    }
    // Runs after either branch, so a stock just put back to 0 also gets a matching digest.
    setStringForKey(stockDigest(getIntForKey(countKey)), hashKey, false);
    savePreferences();
}

void MainPreferences::alterSPCount(int delta)
{
    alterCount(delta, ascii("PREFS_SUPERPOWERS_COUNT"), ascii("PREFS_SUPERPOWERS_COUNT_HASH"),
               ascii("PREFS_SUPERPOWERS_USED"));
    // The cloud is told after alterCount has saved, and also when the change was dropped. There
    // may be no accessor, hence the null test.
    if (CloudAccessor* cloud = CloudAccessor::sharedInstance())
        cloud->updatePurchases();
}

void MainPreferences::alterHintsCount(int delta)
{
    alterCount(delta, ascii("PREFS_HINTS_COUNT"), ascii("PREFS_HINTS_COUNT_HASH"), ascii("PREFS_HINTS_USED"));
    if (CloudAccessor* cloud = CloudAccessor::sharedInstance())
        cloud->updatePurchases();
}

bool MainPreferences::getStuckSP(int mask)
{
    // True when at least one bit of the mask is set: stored 2 with mask 3 answers true.
    return (getIntForKey(ascii("PREFS_STUCK_SUPERPOWER")) & mask) != 0;
}

void MainPreferences::setStuckSP(int mask)
{
    YString* k = ascii("PREFS_STUCK_SUPERPOWER");
    // Bits are only ever added here, so marking one grant keeps the earlier ones.
    setIntForKey(getIntForKey(k) | mask, k, true);
}

bool MainPreferences::setTipShownFlagForPower()
{
    YString* k = ascii("PREFS_SUPERPOWERS_USED");
    if (getBooleanForKey(k))
        return true;
    setBooleanForKey(true, k, true);
    return false;
}

// ---- scores

YString* MainPreferences::scoresDigest()
{
    std::string text = digesttexts::SCORES;
    // Room for 11 packs of 15 levels plus one of 20, which is 185 scores, at up to five characters
    // each. It only spares reallocations; the digest does not depend on it.
    text.reserve(text.size() + 185 * 5);
    // The scores come from the mirror, so it must be loaded before this runs. Their order and the
    // number of levels are part of the digest: changing either makes stored digests fail.
    for (int pack = 0; pack < PACKS_COUNT; pack++)
        for (int level = 0; level < levelsInPack(pack); level++)
            text += std::to_string(PACK_LEVEL_FAST_ACCESS[pack][level].bestScore);
    return getMD5Utf8(text);
}

// Call it after the mirror holds the new scores. It only writes the cache, so the scores and their
// digest go to disk with the caller's save.
void MainPreferences::saveScoresHash()
{
    setStringForKey(scoresDigest(), ascii("SCORES_HASH"), false);
}

bool MainPreferences::isScoresHashOK()
{
    YString* stored = getStringForKey(ascii("SCORES_HASH"));
    // A store that has no digest yet is compared with a fixed default, so it passes only while the
    // mirror's scores still produce that digest.
    YString* expected = stored ? stored : YString::createWithAscii(digesttexts::DEFAULT_SCORES_DIGEST, -1);
    return sameDigest(expected, scoresDigest());
}

// ---- pending pushed gift

YString* MainPreferences::giftDigest(YString* device)
{
    // Covers the amount, the device and the gift's texts and times, so after a change to one of
    // these the digest has to be computed and stored again.
    std::string text = digesttexts::GIFT;
    text += std::to_string(getIntForKey(ascii("PREFS_FREE_SP_PENDING_AMOUNT")));
    text += utf8Of(device);
    text += utf8Of(getStringForKey(ascii("PREFS_FREE_SP_PENDING_BODY")));
    text += utf8Of(getStringForKey(ascii("PREFS_FREE_SP_PENDING_HEADER")));
    text += utf8Of(getStringForKey(ascii("PREFS_FREE_SP_PENDING_TIME")));
    text += utf8Of(getStringForKey(ascii("PREFS_FREE_SP_LAST_CONSUMED_TIME")));
    return getMD5Str(YString::createFromStdString(text));
}

YString* MainPreferences::getGiftHash()
{
    return giftDigest(Device::getUDID());
}

YString* MainPreferences::getOldGiftHash()
{
    return giftDigest(Device::getWifiMacAddress());
}

bool MainPreferences::isGiftHashValid()
{
    // Without a lasting id the answer is no, even for a gift that has no digest.
    if (!deviceIdUsable())
        return false;
    YString* stored = getStringForKey(ascii("PREFS_FREE_SP_HASH"));
    // A gift written before gifts had a digest counts as valid.
    return !stored || sameDigest(stored, getGiftHash());
}

bool MainPreferences::isOldGiftHashValid()
{
    YString* stored = getStringForKey(ascii("PREFS_FREE_SP_HASH"));
    return !stored || sameDigest(stored, getOldGiftHash());
}

void MainPreferences::storeGiftHash(YString* digest)
{
    if (!deviceIdUsable())
        return;
    // Saves, so pending gift fields set earlier in the cache reach the disk together with their
    // digest.
    setStringForKey(digest, ascii("PREFS_FREE_SP_HASH"), true);
}

void MainPreferences::resetGiftState()
{
    if (!deviceIdUsable())
        return;
    YString* empty = YString::createWithAscii("", 0);
    setIntForKey(0, ascii("PREFS_FREE_SP_PENDING_AMOUNT"), false);
    setStringForKey(empty, ascii("PREFS_FREE_SP_PENDING_BODY"), false);
    setStringForKey(empty, ascii("PREFS_FREE_SP_PENDING_HEADER"), false);
    // Only the last of the four writes saves, so the gift is cleared on disk in one step.
    setStringForKey(empty, ascii("PREFS_FREE_SP_PENDING_TIME"), true);
}

// ---- start-up

void MainPreferences::checkDigestsAtStart(int storedVersion)
{
    if (!deviceIdUsable())
        return;
    // The desktop is no phone system below 7.0: a version-1 store keeps its counts.
    const bool oldSystem = Device::systemVersionBelow("7.0");
    YString* spCount = ascii("PREFS_SUPERPOWERS_COUNT");
    if (!isSPHashValid()) {
        // A version-1 count is kept and signed anew if its old digest matches or the system is not
        // below 7.0. In every other case a failing count drops to 0.
        if (storedVersion == 1 && (isOldSPHashValid() || !oldSystem)) {
            setSPHash();
        } else {
            setIntForKey(0, spCount, false);
            setSPHash();
            savePreferences();
        }
    }
    // Hints have no earlier digest form to fall back on, so a failing count is set to 0 whatever
    // the stored version.
    if (!isHintsHashValid()) {
        setIntForKey(0, ascii("PREFS_HINTS_COUNT"), false);
        setHintsHash();
        savePreferences();
    }
    // Only a version-1 gift is signed anew. Another failing gift is left as it is, and
    // isGiftHashValid goes on refusing it.
    if (!isGiftHashValid() && storedVersion == 1 && (isOldGiftHashValid() || !oldSystem))
        storeGiftHash(getGiftHash());
}
