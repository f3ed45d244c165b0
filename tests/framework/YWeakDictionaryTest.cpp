/*
 * Checks by reference counts that a weak dictionary holds its objects but not its keys, through
 * filling, replacing, removing, emptying and destruction. Probes made by a Ledger serve as keys
 * and objects; each starts with one count, which the test owns and gives back at the end. Keys are
 * released only after the dictionary has gone or been emptied, since it does not keep them alive
 * itself. The ledger then confirms that each probe was released once.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "YArrayProbe.h"
#include "framework/YArray.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YWeakDictionary.h"

using probes::Ledger;
using probes::Probe;
using probes::ValueProbe;

namespace {

// Stores the pairs (objects[i], keys[i]) one by one.
YDictionary* storeEach(YDictionary* d, const std::vector<YObject*>& objects, const std::vector<YObject*>& keys)
{
    // The bound comes from keys, so objects must be at least as long or it would be read past its
    // end.
    for (size_t i = 0; i < keys.size(); i++)
        d->setObjectforKey(objects[i], keys[i]);
    return d;
}

// No caller releases the result: it comes from create() and goes away when the test drains the
// autorelease pool.
YDictionary* weakSourceOf(const std::vector<YObject*>& objects, const std::vector<YObject*>& keys)
{
    return storeEach(YWeakDictionary::create(), objects, keys);
}

// Every way of filling and emptying a weak dictionary leaves its keys' counts alone, while the
// objects are held and released as in a plain dictionary.
TEST(YWeakDictionary, NeverChangesAKeysReferenceCount)
{
    // One way of filling, kept as a function so that the same count checks run on each.
    struct Case {
        const char* name;
        // Fills `d` with the pairs (objects[i], keys[i]).
        std::function<void(YDictionary* d, std::vector<YObject*>& objects, std::vector<YObject*>& keys)> fill;
    };
    const Case cases[] = {
        {"setObjectforKey through a YDictionary*",
         [](YDictionary* d, auto& objects, auto& keys) { storeEach(d, objects, keys); }},
        {"initWithObjectsforKeyscount",
         [](YDictionary* d, auto& objects, auto& keys) {
             d->initWithObjectsforKeyscount(objects.data(), keys.data(), static_cast<unsigned>(keys.size()));
         }},
        {"initWithObjectsforKeys",
         [](YDictionary* d, auto& objects, auto& keys) {
             unsigned n = static_cast<unsigned>(keys.size());
             d->initWithObjectsforKeys(YArray<YObject>::arrayWithObjectscount(objects.data(), n),
                                       YArray<YObject>::arrayWithObjectscount(keys.data(), n));
         }},
        {"initWithDictionary of a weak source",
         [](YDictionary* d, auto& objects, auto& keys) { d->initWithDictionary(weakSourceOf(objects, keys)); }},
        {"initWithDictionary of a plain source",
         [](YDictionary* d, auto& objects, auto& keys) {
             // The source here is not weak, so this case shows that the target's treatment of keys
             // does not depend on the kind of dictionary it copies from.
             d->initWithDictionary(storeEach(YDictionary::create(), objects, keys));
         }},
        {"addEntriesFromDictionary of a weak source",
         [](YDictionary* d, auto& objects, auto& keys) { d->addEntriesFromDictionary(weakSourceOf(objects, keys)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ledger ledger;
        std::vector<YObject*> keys, objects;
        for (int i = 0; i < 3; i++) {
            // The values 0, 1 and 2 keep the keys unequal, so three separate entries are expected.
            keys.push_back(ledger.make<ValueProbe>(i));
            objects.push_back(ledger.make());
        }
        // Made with alloc rather than create, so the test owns the dictionary and can end it at a
        // known point with release.
        YDictionary* d = YWeakDictionary::alloc();
        d->init();
        c.fill(d, objects, keys);
        YAutoReleasePool::instance()->performAutorelease(); // any temporary sources go away
        ASSERT_EQ(3u, d->count());
        for (YObject* k : keys)
            EXPECT_EQ(1u, k->getRetainCount()) << "filling must not retain a key";
        // One count belongs to the test and one to the dictionary. A source still waiting in the
        // pool could add another, which is why the pool is drained first.
        for (YObject* o : objects)
            EXPECT_EQ(2u, o->getRetainCount()) << "objects are held as usual";

        // Replace under an equal key, remove one, then let the rest go with the dictionary.
        Probe* replacement = ledger.make();
        d->setObjectforKey(replacement, keys[0]);
        // After this the dictionary alone holds the replacement, so the ledger balances only if
        // the dictionary lets go of it.
        replacement->release();
        EXPECT_EQ(1u, objects[0]->getRetainCount()) << "the replaced object is released";
        d->removeObjectForKey(keys[1]);
        for (YObject* k : keys)
            EXPECT_EQ(1u, k->getRetainCount()) << "replacing or removing must not release a key";
        d->release();
        for (YObject* k : keys) {
            EXPECT_EQ(1u, k->getRetainCount()) << "the dictionary's end must not release a key";
            k->release();
        }
        for (YObject* o : objects)
            o->release();
        ledger.expectEachReleasedOnce();
    }
}

TEST(YWeakDictionary, VariadicBuilderAndRemoveAllLeaveKeysAlone)
{
    Ledger ledger;
    Probe* k1 = ledger.make(1);
    Probe* k2 = ledger.make(2);
    Probe* o = ledger.make();
    YWeakDictionary* d = YWeakDictionary::create();
    // The method takes a va_list, so a variadic lambda is needed to turn plain arguments into one.
    auto fill = [d](int count, ...) {
        va_list arguments;
        va_start(arguments, count);
        d->initWithObjectsAndKeys(count, arguments);
        va_end(arguments);
    };
    // The count is the number of arguments, not of pairs: 4 arguments, each object before its key,
    // make 2 entries.
    fill(4, o, k1, o, k2);
    EXPECT_EQ(2u, d->count());
    EXPECT_EQ(1u, k1->getRetainCount());
    // The test's own count plus one for each of the two entries gives 3; removing both brings it
    // back to 1.
    EXPECT_EQ(3u, o->getRetainCount());
    d->removeAllObjects();
    EXPECT_EQ(1u, k1->getRetainCount());
    EXPECT_EQ(1u, k2->getRetainCount());
    EXPECT_EQ(1u, o->getRetainCount());
    for (Probe* p : {k1, k2, o})
        p->release();
    ledger.expectEachReleasedOnce();
}

} // namespace
