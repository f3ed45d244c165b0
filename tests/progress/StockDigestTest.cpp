// The stocks and the digests that bind them to this device: changes, repairs of edited values,
// the version-1 migration, the pending gift, and a device id that cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/Device.h"
#include "framework/MD5Strings.h"
#include "framework/YString.h"
#include "platform/storage/UserDefaults.h"
#include "progress/MainPreferences.h"
#include "support/SaveDataFixture.h"
#include "support/TempDir.h"

using platform::storage::UserDefaults;
using testsupport::S;

namespace {

class StockDigestTest : public testsupport::SaveDataTest {
protected:
    // The count goes first because setSPHash() takes no value and derives the digest from the
    // count already set.
    void setStock(int n)
    {
        preferences->setIntForKey(n, S("PREFS_SUPERPOWERS_COUNT"), false);
        preferences->setSPHash();
    }
    // Reads the text from storage, so a value that was set but not yet saved does not show up
    // here.
    std::string storedText(const char* key)
    {
        std::string text;
        stored().stringForKey(key, text);
        return text;
    }
    // Changes one record of the file, as an editor would, and starts the game on it.
    void editAndRelaunch(const char* key, int value)
    {
        // Saves first, so that the file holds the game's current state before one record of it is
        // changed. The edit goes through a separate store object and leaves the running game's
        // values alone; relaunch() then has to read the file without writing the old values over
        // it.
        preferences->savePreferences();
        UserDefaults file(dir.file("userdefaults.txt"));
        file.setInteger(key, value);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(file.synchronize());
        relaunch();
    }
    // The device id lives in a file of the profile, which lets the tests below replace it with
    // something unreadable.
    std::string keychainItem() const { return dir.file("com.korvo.id.keychain"); }
};

// A change is applied only to a count that matches its digest, and the result stops at zero: 1 - 3
// gives 0, not -2. With a broken digest the stock becomes 0 and the change is dropped too, so 3 +
// 5 ends at 0. A negative change marks superpowers as used even when there was nothing to take.
TEST_F(StockDigestTest, TheStockChangesUnderItsDigestAndNeverGoesBelowZero)
{
    struct Case {
        const char* name;
        int before;
        bool broken; // the digest does not match the count
        int delta;
        int after;
        bool spent;
    };
    const Case cases[] = {
        {"valid 0, -1", 0, false, -1, 0, true},
        {"valid 2, -1", 2, false, -1, 1, true},
        {"valid 2, +0", 2, false, 0, 2, false},
        {"valid 1, -3 (a cloud or gift caller)", 1, false, -3, 0, true},
        {"broken, +5", 3, true, 5, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setStock(c.before);
        if (c.broken)
            preferences->setStringForKey(S("0123456789abcdef0123456789abcdef"), S("PREFS_SUPERPOWERS_COUNT_HASH"), false);
        // The mark stays set once a case has spent something, so it is cleared before the next
        // one.
        preferences->setBooleanForKey(false, S("PREFS_SUPERPOWERS_USED"), false);
        preferences->alterSPCount(c.delta);
        EXPECT_EQ(c.after, preferences->getSPCount());
        EXPECT_TRUE(preferences->isSPHashValid()) << "a fresh digest goes with every change";
        EXPECT_EQ(c.after, stored().integerForKey("PREFS_SUPERPOWERS_COUNT")) << "saved at once";
        // The stored digest is the MD5 of the string built for the new count, not for the old one
        // or the change.
        EXPECT_EQ(getMD5Str(preferences->spStringForValue(c.after))->asUtf8(), storedText("PREFS_SUPERPOWERS_COUNT_HASH"));
        EXPECT_EQ(c.spent, preferences->getBooleanForKey(S("PREFS_SUPERPOWERS_USED")));
    }
    // Hints follow the same rule on their own keys.
    preferences->alterHintsCount(3);
    preferences->alterHintsCount(-1);
    EXPECT_EQ(2, preferences->getHintsCount());
    EXPECT_TRUE(preferences->getBooleanForKey(S("PREFS_HINTS_USED")));
}

// The digest depends on the count and not on the key it is stored under, so 5 superpowers and 5
// hints share one. The comparison is exact: upper case, a trailing space, a missing character or
// no digest at all are refused.
TEST_F(StockDigestTest, EqualCountsHaveEqualDigestsAndADigestIsExactly32LowerCaseHex)
{
    setStock(5);
    preferences->setIntForKey(5, S("PREFS_HINTS_COUNT"), false);
    preferences->setHintsHash();
    const std::string digest = preferences->getStringForKey(S("PREFS_SUPERPOWERS_COUNT_HASH"))->asUtf8();
    EXPECT_EQ(digest, preferences->getStringForKey(S("PREFS_HINTS_COUNT_HASH"))->asUtf8());
    EXPECT_EQ(32u, digest.size());

    std::string upper = digest;
    for (char& ch : upper)
        ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    for (const std::string& bad : {upper, digest + " ", digest.substr(0, 31), std::string()}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(preferences->isSPHashValid(S(bad.c_str()), 5));
    }
    EXPECT_TRUE(preferences->isSPHashValid(S(digest.c_str()), 5));
    // A null digest is refused like any wrong one.
    EXPECT_FALSE(preferences->isSPHashValid(nullptr, 5));
}

TEST_F(StockDigestTest, AHandEditedCountReadsZeroAndTheRepairIsSaved)
{
    preferences->alterHintsCount(4);
    // Sets the count without renewing its digest, so 9 stands beside the digest for 4. The getter
    // notices the mismatch, answers 0 and saves that.
    preferences->setIntForKey(9, S("PREFS_HINTS_COUNT"), false);
    EXPECT_EQ(0, preferences->getHintsCount());
    EXPECT_EQ(0, stored().integerForKey("PREFS_HINTS_COUNT")) << "the repair is saved";

    // In the file, between two runs: the start-up check repairs it.
    preferences->alterSPCount(2);
    editAndRelaunch("PREFS_SUPERPOWERS_COUNT", 99);
    EXPECT_EQ(0, preferences->getSPCount());
    EXPECT_EQ(0, stored().integerForKey("PREFS_SUPERPOWERS_COUNT"));
}

// On a store marked version 1 the start keeps the count, gives it a new digest and raises the mark
// to 2, whether or not the old digest matched.
TEST_F(StockDigestTest, AVersionOneStoreKeepsItsCountsWhateverItsOldDigest)
{
    struct Case {
        const char* name;
        bool oldDigestValid;
    };
    for (const Case& c : {Case{"old digest valid", true}, Case{"old digest not valid", false}}) {
        SCOPED_TRACE(c.name);
        preferences->setIntForKey(7, S("PREFS_SUPERPOWERS_COUNT"), false);
        // Version 1 built its digest from a different string, so it has its own helper and its own
        // check.
        YString* old = getMD5Str(preferences->oldSpStringForValue(7));
        preferences->setStringForKey(c.oldDigestValid ? old : S("ffffffffffffffffffffffffffffffff"),
                                     S("PREFS_SUPERPOWERS_COUNT_HASH"), false);
        EXPECT_EQ(c.oldDigestValid, preferences->isOldSPHashValid());
        editAndRelaunch("PREFS_VERSION", 1);
        // Reads the raw value, because getSPCount() checks the digest and could turn a mismatch
        // into 0 by itself.
        EXPECT_EQ(7, preferences->getIntForKey(S("PREFS_SUPERPOWERS_COUNT")));
        EXPECT_TRUE(preferences->isSPHashValid()) << "a fresh digest bound to the device id";
        EXPECT_EQ(2, preferences->getIntForKey(S("PREFS_VERSION")));
    }
    // Without the version mark the same edit loses the count.
    preferences->setStringForKey(S("ffffffffffffffffffffffffffffffff"), S("PREFS_SUPERPOWERS_COUNT_HASH"), false);
    editAndRelaunch("PREFS_VERSION", 2);
    EXPECT_EQ(0, preferences->getSPCount());
}

// A gift without a digest is accepted; once a digest is stored, the gift must match it. Raising
// the amount from 3 to 30 afterwards makes it invalid.
TEST_F(StockDigestTest, APendingGiftIsValidWithoutADigestAndRefusedWhenEdited)
{
    preferences->setIntForKey(3, S("PREFS_FREE_SP_PENDING_AMOUNT"), false);
    EXPECT_TRUE(preferences->isGiftHashValid()) << "no digest stored";
    preferences->setStringForKey(S("Snow"), S("PREFS_FREE_SP_PENDING_HEADER"), false);
    // The digest is taken after the gift's fields are set, since a later change to the amount
    // breaks it.
    preferences->storeGiftHash(preferences->getGiftHash());
    EXPECT_TRUE(preferences->isGiftHashValid());
    EXPECT_FALSE(storedText("PREFS_FREE_SP_HASH").empty()) << "saved at once";
    preferences->setIntForKey(30, S("PREFS_FREE_SP_PENDING_AMOUNT"), false);
    EXPECT_FALSE(preferences->isGiftHashValid());

    preferences->setStringForKey(S("yesterday"), S("PREFS_FREE_SP_LAST_CONSUMED_TIME"), false);
    // Clears the amount and the header but keeps the time of the last gift. That time was set
    // without saving and is found in storage afterwards, so the reset saves it as well.
    preferences->resetGiftState();
    EXPECT_EQ(0, stored().integerForKey("PREFS_FREE_SP_PENDING_AMOUNT"));
    EXPECT_EQ("", storedText("PREFS_FREE_SP_PENDING_HEADER"));
    EXPECT_EQ("yesterday", storedText("PREFS_FREE_SP_LAST_CONSUMED_TIME"));

    // A version-1 gift under its old digest is moved to the device id at start.
    preferences->setIntForKey(2, S("PREFS_FREE_SP_PENDING_AMOUNT"), false);
    // The old digest covers the amount, so it is computed after the amount is set.
    preferences->setStringForKey(preferences->getOldGiftHash(), S("PREFS_FREE_SP_HASH"), false);
    editAndRelaunch("PREFS_VERSION", 1);
    EXPECT_TRUE(preferences->isGiftHashValid());
}

// Without the id no digest can be checked, so the run shows zero stock and offers no gift. It must
// not take this for a mismatch: a repair would write the zeros over good values.
TEST_F(StockDigestTest, AnUnreadableDeviceIdShowsNoStockAndRewritesNothing)
{
    preferences->alterSPCount(6);
    preferences->alterHintsCount(2);
    preferences->setIntForKey(1, S("PREFS_FREE_SP_PENDING_AMOUNT"), false);
    preferences->storeGiftHash(preferences->getGiftHash());
    const std::string before = testsupport::readFile(dir.file("userdefaults.txt"));
    // Kept to put the same id back later; the digests match no other.
    const std::string id = testsupport::readFile(keychainItem());
    ASSERT_FALSE(id.empty());

    // The item is there but cannot be read.
    ASSERT_EQ(0, unlink(keychainItem().c_str()));
    // A directory under the item's name exists but cannot be read as a file, which differs from an
    // item that is missing.
    ASSERT_EQ(0, mkdir(keychainItem().c_str(), 0700));
    testing::internal::CaptureStderr();
    relaunch();
    EXPECT_FALSE(MainPreferences::deviceIdUsable());
    EXPECT_EQ(0, preferences->getSPCount());
    EXPECT_EQ(0, preferences->getHintsCount());
    // These calls would normally change the file at once. On this run they must leave it alone, so
    // 6 superpowers and the gift of 1 are still there below.
    preferences->alterSPCount(3);
    preferences->resetGiftState();
    EXPECT_FALSE(preferences->isGiftHashValid()) << "no gift is offered on a run without its id";
    preferences->savePreferences();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("device id")) << said;
    const UserDefaults during = stored();
    EXPECT_EQ(6, during.integerForKey("PREFS_SUPERPOWERS_COUNT"));
    EXPECT_EQ(2, during.integerForKey("PREFS_HINTS_COUNT"));
    EXPECT_EQ(1, during.integerForKey("PREFS_FREE_SP_PENDING_AMOUNT"));

    // The next run that reads its id finds everything as it was.
    ASSERT_EQ(0, rmdir(keychainItem().c_str()));
    // With the same bytes back in place the untouched digests match again.
    ASSERT_TRUE(testsupport::writeFile(keychainItem(), id));
    relaunch();
    EXPECT_TRUE(MainPreferences::deviceIdUsable());
    EXPECT_EQ(6, preferences->getSPCount());
    EXPECT_EQ(2, preferences->getHintsCount());
    EXPECT_TRUE(preferences->isGiftHashValid());
}

// The link reads as a missing item, so the start tries to add a new id and fails. An id that
// cannot be kept would be gone at the next start, and digests made with it would no longer match;
// the run therefore counts as one without an id.
TEST_F(StockDigestTest, ADeviceIdThatCannotBeStoredLeavesTheStockAlone)
{
    preferences->alterSPCount(4);
    preferences->savePreferences();
    const std::string id = testsupport::readFile(keychainItem());
    // A link to nowhere in the item's place: nothing to read, and no new item can be added.
    ASSERT_EQ(0, unlink(keychainItem().c_str()));
    ASSERT_EQ(0, symlink(dir.file("nowhere").c_str(), keychainItem().c_str()));
    testing::internal::CaptureStderr();
    relaunch();
    EXPECT_FALSE(MainPreferences::deviceIdUsable());
    EXPECT_EQ(0, preferences->getSPCount());
    preferences->savePreferences();
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("cannot be stored"));
    EXPECT_EQ(4, stored().integerForKey("PREFS_SUPERPOWERS_COUNT"));

    // Removes the link itself, so the item can be written again as an ordinary file.
    ASSERT_EQ(0, unlink(keychainItem().c_str()));
    ASSERT_TRUE(testsupport::writeFile(keychainItem(), id));
    relaunch();
    EXPECT_EQ(4, preferences->getSPCount());
}

} // namespace
