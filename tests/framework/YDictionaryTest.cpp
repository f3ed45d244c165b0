/*
 * Exercises YDictionary as an ordered map: a newly stored pair goes to the front of the walk, and
 * storing under an equal key replaces the old pair and moves it there. Order checks flatten the
 * keys into one string, so membership and sequence are compared together. Ownership checks use
 * Probe objects from a Ledger; the test's own references must be released, and autoreleased
 * dictionaries drained from the pool, before the final tally. Platform conversions run in both
 * directions and pin which kinds of value survive. The last test covers a Dict literal, which
 * becomes a dictionary on assignment to a pointer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "YArrayProbe.h"
#include "framework/Dict.h"
#include "framework/String.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "support/YStrings.h"

using probes::Ledger;
using probes::Probe;

namespace {

using testsupport::str;

// The walk of a dictionary whose keys are strings, e.g. "k3 k2 k1".
std::string keysOf(YDictionary* d)
{
    std::string out;
    YArray<YObject>* keys = d->allKeys();
    for (int i = 0; i < keys->count(); i++) {
        // A null key or one of another type becomes "?" in the text, so a wrong key shows up as a
        // readable mismatch instead of a crash.
        auto* key = dynamic_cast<YString*>(keys->objectAtIndex(i));
        out += (i ? " " : "") + (key ? key->asUtf8() : std::string("?"));
    }
    return out;
}

// "(none)" covers an absent key as well as a value that is not a string, because stringForKey
// returns null for both. Use findPair where the difference matters.
std::string textFor(YDictionary* d, const char* key)
{
    YString* value = d->stringForKey(str(key));
    return value ? value->asUtf8() : std::string("(none)");
}

TEST(YDictionary, WalksFromNewestToOldestAndRestoringMovesToTheFront)
{
    YDictionary* d = YDictionary::create();
    d->setObjectforKey(str("v1"), str("k1"));
    d->setObjectforKey(str("v2"), str("k2"));
    d->setObjectforKey(str("v3"), str("k3"));
    EXPECT_EQ("k3 k2 k1", keysOf(d));
    EXPECT_EQ(3u, d->count());
    // allValues follows the walk, so its first element belongs to the newest pair.
    EXPECT_EQ("v3", static_cast<YString*>(d->allValues()->firstObject())->asUtf8());

    // k1 was last in the walk. Storing it again brings it to the front while the count stays at 3.
    d->setObjectforKey(str("v1b"), str("k1"));
    EXPECT_EQ("k1 k3 k2", keysOf(d));
    EXPECT_EQ(3u, d->count());
    EXPECT_EQ("v1b", textFor(d, "k1"));

    // The copy stores the pairs in the order it meets them, k1, k3, k2, and each goes to the
    // front, so the last one met, k2, comes first.
    YDictionary* copy = YDictionary::allocAndAutorelease()->initWithDictionary(d);
    EXPECT_EQ("k2 k3 k1", keysOf(copy)) << "a copy walks in the reverse order";
    EXPECT_TRUE(copy->isEqualToDictionary(d));

    // k0 is already there when the others arrive in front of it, so it ends up last: k1, k3 and k2
    // are stored in turn, giving k2 k3 k1 k0.
    YDictionary* merged = YDictionary::dictionaryWithObjectforKey(str("x"), str("k0"));
    merged->addEntriesFromDictionary(d);
    EXPECT_EQ("k2 k3 k1 k0", keysOf(merged));

    // Merging a dictionary into itself re-stores every pair without losing one.
    d->addEntriesFromDictionary(d);
    // The walk was k1 k3 k2 and is now reversed, just as in a copy. Each store moves a pair to the
    // front of the very list being read, so the merge must not depend on the list keeping its
    // order meanwhile.
    EXPECT_EQ(3u, d->count());
    EXPECT_EQ("k2 k3 k1", keysOf(d));
    EXPECT_EQ("v3", textFor(d, "k3"));

    d->removeObjectForKey(str("k3"));
    // Removing an absent key changes nothing and is not an error.
    d->removeObjectForKey(str("absent"));
    EXPECT_EQ("k2 k1", keysOf(d));
    d->removeAllObjects();
    EXPECT_EQ(0u, d->count());
    EXPECT_EQ(nullptr, d->firstPair());
}

TEST(YDictionary, BuildersPairObjectsWithKeys)
{
    // The leading number counts the arguments, objects and keys together, so 4 makes two pairs.
    // Each object comes before its key.
    YDictionary* two = YDictionary::dictionaryWithObjectsAndKeys(4, str("o1"), str("k1"), str("o2"), str("k2"));
    EXPECT_EQ("k2 k1", keysOf(two));
    EXPECT_EQ("o1", textFor(two, "k1"));

    YDictionary* odd = YDictionary::dictionaryWithObjectsAndKeys(3, str("o1"), str("k1"), str("stray"));
    EXPECT_EQ("k1", keysOf(odd)) << "an odd last argument has no key and is ignored";

    YObject* objects[] = {str("a"), str("b")};
    YObject* keys[] = {str("ka"), str("kb")};
    // Here the count is the number of pairs, unlike the variadic builder above: 2 takes two
    // objects and two keys.
    YDictionary* fromLists = YDictionary::allocAndAutorelease()->initWithObjectsforKeyscount(objects, keys, 2);
    EXPECT_EQ("kb ka", keysOf(fromLists));

    YArray<YObject>* objectArray = YArray<YObject>::arrayWithObjectscount(objects, 2);
    // With one key for two objects, "b" is left without a partner and is dropped.
    YArray<YObject>* shortKeys = YArray<YObject>::arrayWithObjectscount(keys, 1);
    YDictionary* fromArrays = YDictionary::allocAndAutorelease()->initWithObjectsforKeys(objectArray, shortKeys);
    EXPECT_EQ("ka", keysOf(fromArrays)) << "pairs only as far as both arrays reach";

    YDictionary* withCapacity = YDictionary::allocAndAutorelease()->initWithCapacity(50);
    EXPECT_EQ(0u, withCapacity->count());
}

TEST(YDictionary, LookupsCompareKeysWithIsEquals)
{
    YDictionary* d = YDictionary::create();
    YNumber* seven = YNumber::numberWithInt(7);
    d->setObjectforKey(str("text"), str("name"));
    d->setObjectforKey(seven, str("count"));
    d->setObjectforKey(nullptr, str("nothing"));
    // Keys need not be strings. This one also makes the string lookups below pass over a key of
    // another type without matching it.
    d->setObjectforKey(str("by number"), YNumber::numberWithInt(3));

    EXPECT_EQ("text", textFor(d, "name")) << "an equal string in another object must find the pair";
    EXPECT_EQ(seven, d->numberForKey(str("count")));
    EXPECT_EQ(seven, d->objectForKey(str("count")));
    EXPECT_EQ(nullptr, d->stringForKey(str("count"))) << "a number is not handed out as a string";
    EXPECT_EQ(nullptr, d->numberForKey(str("name")));
    EXPECT_EQ(nullptr, d->objectForKey(str("nothing")));
    EXPECT_NE(nullptr, d->findPair(str("nothing"))) << "a null object is still a pair";
    EXPECT_EQ(nullptr, d->objectForKey(str("absent")));
    // A null key finds nothing, even though a pair with a null object is stored.
    EXPECT_EQ(nullptr, d->objectForKey(nullptr));

    // The stored key is asked: the integer 3 equals the double 3.7, not the other way round.
    EXPECT_NE(nullptr, d->findPair(YNumber::numberWithDouble(3.7)));

    d->setObjectforKey(str("ignored"), nullptr);
    // The four pairs are "name", "count", "nothing" and the number 3.
    EXPECT_EQ(4u, d->count()) << "a null key is not stored";

    // Integer 7 and double 7.0 are equal whichever side is asked, so this search does not depend
    // on the direction of the comparison.
    YArray<YObject>* sevens = d->allKeysForObject(YNumber::numberWithDouble(7.0));
    ASSERT_EQ(1, sevens->count());
    EXPECT_EQ("count", static_cast<YString*>(sevens->firstObject())->asUtf8());
    // A null argument matches no pair, not even "nothing", whose object is null.
    EXPECT_EQ(0, d->allKeysForObject(nullptr)->count());
}

TEST(YDictionary, Equality)
{
    // Builds an autoreleased dictionary from name and value pairs. A null value is stored as a
    // pair with a null object.
    auto make = [](std::vector<std::pair<const char*, YObject*>> pairs) {
        YDictionary* d = YDictionary::create();
        for (auto& [key, value] : pairs)
            d->setObjectforKey(value, str(key));
        return d;
    };
    YDictionary* ab = make({{"a", str("1")}, {"b", YNumber::numberWithInt(2)}});
    struct Case {
        const char* name;
        YDictionary* self;
        YDictionary* other;
        bool expected;
    };
    // The rows with mixed numbers pin the direction of the comparison. Asking int 2 cuts 2.5 down
    // to 2 and matches; asking double 2.5 widens 2 to 2.0 and does not. Two null objects count as
    // different, so a dictionary holding one is unequal even to a twin with the same pairs.
    const Case cases[] = {
        {"same pairs in the other order", ab, make({{"b", YNumber::numberWithInt(2)}, {"a", str("1")}}), true},
        {"one pair fewer", ab, make({{"a", str("1")}}), false},
        {"another value", ab, make({{"a", str("1")}, {"b", YNumber::numberWithInt(3)}}), false},
        {"another key", ab, make({{"a", str("1")}, {"c", YNumber::numberWithInt(2)}}), false},
        {"null in both", make({{"a", nullptr}}), make({{"a", nullptr}}), false},
        {"the other's object is asked: int 2 equals double 2.5",
         make({{"b", YNumber::numberWithDouble(2.5)}}), make({{"b", YNumber::numberWithInt(2)}}), true},
        {"and double 2.5 does not equal int 2",
         make({{"b", YNumber::numberWithInt(2)}}), make({{"b", YNumber::numberWithDouble(2.5)}}), false},
        {"null other", ab, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.self->isEqualToDictionary(c.other)) << c.name;
}

TEST(YDictionary, HoldsOneReferenceToEachKeyAndObject)
{
    Ledger ledger;
    // Created without autorelease, so that the release near the end destroys it at a known moment.
    YDictionary* d = YDictionary::alloc();
    d->init();
    // The ledger numbers probes in order of creation: k1 is 0, k2 is 1, o1 is 2, o2 is 3 and o3 is
    // 4. The deallocsOf calls below rely on this, so a new probe must be added after these.
    Probe* k1 = ledger.make(1);
    Probe* k2 = ledger.make(2);
    Probe* o1 = ledger.make();
    Probe* o2 = ledger.make();
    Probe* o3 = ledger.make();
    d->setObjectforKey(o1, k1);
    d->setObjectforKey(o2, k2);
    EXPECT_EQ(2u, k1->getRetainCount());
    EXPECT_EQ(2u, o1->getRetainCount());
    // Once the test gives up its references, the dictionary is the sole owner of all four, and
    // later deallocations show exactly when it lets go.
    for (Probe* p : {k1, k2, o1, o2})
        p->release();

    // The pair being replaced holds the last reference to k1, the very key passed in. The new
    // reference must be taken before the old pair is dropped.
    d->setObjectforKey(o3, k1);
    o3->release();
    EXPECT_EQ(1, ledger.deallocsOf(2)) << "the replaced object must be released";
    EXPECT_EQ(0, ledger.deallocsOf(0)) << "the key stored again must survive its own replacement";
    EXPECT_EQ(1u, k1->getRetainCount());

    // Storing again what only the dictionary holds keeps it alive.
    d->setObjectforKey(o3, k1);
    ASSERT_EQ(0, ledger.deallocsOf(4));
    ASSERT_EQ(0, ledger.deallocsOf(0));
    EXPECT_EQ(1u, o3->getRetainCount());

    // The argument is again owned by the pair being removed, so k2 and o2 are both gone after this
    // call and must not be touched.
    d->removeObjectForKey(k2);
    EXPECT_EQ(1, ledger.deallocsOf(1));
    EXPECT_EQ(1, ledger.deallocsOf(3));

    d->release();
    ledger.expectEachReleasedOnce();
}

TEST(YDictionary, ArraysOfKeysAndValuesKeepHolesForNullObjects)
{
    YDictionary* d = YDictionary::create();
    d->setObjectforKey(str("v"), str("a"));
    d->setObjectforKey(nullptr, str("b"));
    // The newest pair, "b", takes slot 0 with its null object, and "v" follows in slot 1. The
    // count of 2 includes the hole, so values and keys stay aligned by index.
    YArray<YObject>* values = d->allValues();
    EXPECT_EQ(2, values->count());
    EXPECT_EQ(nullptr, values->objectAtIndex(0));
    EXPECT_EQ(10, values->capacity());

    // No size is passed to getObjectsandKeys, so the caller must provide room for count() entries
    // in each array.
    YObject* objects[2];
    YObject* keys[2];
    d->getObjectsandKeys(objects, keys);
    EXPECT_EQ(nullptr, objects[0]);
    EXPECT_EQ("b", static_cast<YString*>(keys[0])->asUtf8());
    EXPECT_EQ("v", static_cast<YString*>(objects[1])->asUtf8());
}

TEST(YDictionary, FromPlatformDictionary)
{
    NativeDictionary nested = {{"inner", NativeValue("deep")}};
    // The numbers sit at the edges of precision. 16777217 is 2^24 + 1, which a 32-bit float would
    // round to 16777216, and 2^53 + 1 is the first integer a double cannot hold. 1e20 is whole but
    // beyond the 64-bit range, so it stays a double.
    NativeDictionary source = {
        {"whole", NativeValue(3.0)},
        {"half", NativeValue(2.5)},
        {"tenth", NativeValue(0.1)},
        {"int", NativeValue(16777217LL)},
        {"int64", NativeValue((1LL << 53) + 1)},
        {"wholeDouble", NativeValue(16777217.0)},
        {"huge", NativeValue(1e20)},
        {"text", NativeValue("h\xC3\xA9llo")},
        {"nested", NativeValue(nested)},
        {"list", NativeValue(NativeArray{NativeValue(1)})},
        {"null", NativeValue()},
    };
    // The array value is skipped with a line on stderr, while the null value is skipped silently;
    // exact equality checks both.
    testing::internal::CaptureStderr();
    YDictionary* d = YDictionary::dictionaryWithNSDictionary(&source);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ("-array\n", log);

    struct Case {
        const char* key;
        bool integer;
        double value;
    };
    const Case numbers[] = {
        {"whole", true, 3},
        {"half", false, 2.5},
        {"tenth", false, 0.1}, // the double itself, not a float's approximation
        {"int", true, 16777217}, // exact: no pass through a 32-bit float
        {"wholeDouble", true, 16777217},
        {"huge", false, 1e20},
    };
    for (const Case& c : numbers) {
        YNumber* n = d->numberForKey(str(c.key));
        ASSERT_NE(nullptr, n) << c.key;
        EXPECT_EQ(c.integer, n->isInteger()) << c.key;
        EXPECT_EQ(c.value, n->doubleValue()) << c.key;
    }
    // Checked outside the table because the table's double field would round this value to 2^53.
    EXPECT_EQ((1LL << 53) + 1, d->numberForKey(str("int64"))->int64Value());
    EXPECT_EQ("h\xC3\xA9llo", textFor(d, "text"));
    auto* inner = dynamic_cast<YDictionary*>(d->objectForKey(str("nested")));
    ASSERT_NE(nullptr, inner);
    EXPECT_EQ("deep", textFor(inner, "inner"));
    EXPECT_EQ(nullptr, d->findPair(str("list")));
    EXPECT_EQ(nullptr, d->findPair(str("null")));
    // Eleven entries went in; the list and the null were left out.
    EXPECT_EQ(9u, d->count());

    // A null source gives an empty dictionary, not a null pointer.
    EXPECT_EQ(0u, YDictionary::dictionaryWithNSDictionary(nullptr)->count());
}

TEST(YDictionary, ToPlatformDictionaryAndBack)
{
    Ledger ledger;
    Probe* foreign = ledger.make();
    YDictionary* inner = YDictionary::create();
    inner->setObjectforKey(YNumber::numberWithInt(-4), str("n"));
    YDictionary* d = YDictionary::create();
    d->setObjectforKey(YNumber::numberWithInt64((1LL << 62) + 1), str("big"));
    d->setObjectforKey(YNumber::numberWithDouble(0.1), str("real"));
    d->setObjectforKey(str("caf\xC3\xA9"), str("text"));
    d->setObjectforKey(inner, str("nested"));
    d->setObjectforKey(foreign, str("foreign"));
    d->setObjectforKey(nullptr, str("none"));
    d->setObjectforKey(str("not a string key"), YNumber::numberWithInt(1));
    // The dictionary now holds the last reference to this probe, so the probe lives until the pool
    // is drained.
    foreign->release();

    // Seven pairs go in and four come out. The probe has no platform form, the null object is
    // dropped, and so is the pair whose key is a number.
    NativeDictionary expected = {
        {"big", NativeValue((1LL << 62) + 1)},
        {"real", NativeValue(0.1)},
        {"text", NativeValue("caf\xC3\xA9")},
        {"nested", NativeValue(NativeDictionary{{"n", NativeValue(-4LL)}})},
    };
    NativeDictionary native = d->getNSDictionary();
    EXPECT_TRUE(native == expected) << "got " << native.size() << " entries, expected " << expected.size();

    YDictionary* back = YDictionary::dictionaryWithNSDictionary(&native);
    EXPECT_EQ((1LL << 62) + 1, back->numberForKey(str("big"))->int64Value());
    EXPECT_TRUE(back->getNSDictionary() == expected);

    // Draining frees the dictionaries created above, so none of them may be used past this point.
    YAutoReleasePool::instance()->performAutorelease();
    ledger.expectEachReleasedOnce();
}

TEST(Dict, LiteralBecomesADictionaryAndKeepsTheLastOfARepeatedName)
{
    Ledger ledger;
    Probe* first = ledger.make();
    Probe* second = ledger.make();
    {
        // The enclosing braces end the literal's life before the count of 2 is checked below,
        // while the dictionary made from it lives on in the pool.
        Dict literal{{"b", first}, {"a", String("text")}, {"b", second}, {"c", nullptr}};
        EXPECT_EQ(1u, first->getRetainCount()) << "the replaced value must have been released";
        first->release();
        EXPECT_EQ(1, ledger.deallocsOf(0));

        YDictionary* d = literal;
        EXPECT_EQ("c b a", keysOf(d)) << "stored in ascending name order, so the walk is descending";
        EXPECT_EQ(second, d->objectForKey(str("b")));
        EXPECT_EQ("text", textFor(d, "a"));
        EXPECT_EQ(nullptr, d->objectForKey(str("c")));
        EXPECT_EQ(3u, second->getRetainCount()) << "ours, the literal's and the dictionary's";
    }
    EXPECT_EQ(2u, second->getRetainCount()) << "the literal lets go of its values";
    second->release();
    // The dictionary owns the last reference to the second probe, so the tally balances only after
    // the pool is drained.
    YAutoReleasePool::instance()->performAutorelease();
    ledger.expectEachReleasedOnce();
}

} // namespace
