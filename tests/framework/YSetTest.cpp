/*
 * Checks YSet, which keeps its elements in the YArray exposed as its objects field, so they stay
 * in insertion order and duplicates are recognised through isEquals. Probes from a Ledger record
 * deallocations. Each test gives back its own references and ends the sets, by draining the pool
 * or by a direct release, before it asks for the final tally.
 */
#include <gtest/gtest.h>

#include <vector>

#include "YArrayProbe.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YSet.h"

using probes::Ledger;
using probes::Probe;
using probes::ValueProbe;

namespace {

using Set = YSet<Probe>;

// The set stays alive until the pool is drained. An empty vector may hand over a null pointer with
// a count of zero, and the initialiser has to accept that.
Set* setOf(std::vector<Probe*> objects)
{
    Set* s = Set::alloc();
    s->initWithObjectscount(objects.data(), static_cast<unsigned>(objects.size()));
    s->autorelease();
    return s;
}

TEST(YSet, KeepsFirstOfEqualElementsInInsertionOrder)
{
    Ledger ledger;
    Probe* a = ledger.make();
    Probe* b = ledger.make();
    Set* s = setOf({a, b, a});
    ASSERT_EQ(2, s->count());
    EXPECT_EQ(a, s->objects->objectAtIndex(0));
    EXPECT_EQ(b, s->objects->objectAtIndex(1));

    // Equality is the element's isEquals, so an equal twin is a duplicate too.
    Probe* v = ledger.make<ValueProbe>(5);
    // Two separate objects with the same value, 5. The one added first stays, and the twin is not
    // kept by the set.
    Probe* twin = ledger.make<ValueProbe>(5);
    YArray<Probe>* source = YArray<Probe>::create();
    source->addObject(v);
    source->addObject(twin);
    Set* fromArray = Set::allocAndAutorelease()->initWithArray(source);
    ASSERT_EQ(1, fromArray->count());
    EXPECT_EQ(v, fromArray->objects->objectAtIndex(0));

    Set* copy = Set::allocAndAutorelease()->initWithSet(s);
    EXPECT_TRUE(copy->isEqualToSet(s));
    YArray<Probe>* all = s->allObjects();
    EXPECT_EQ(2, all->count());
    EXPECT_EQ(b, all->objectAtIndex(1));

    for (Probe* p : {a, b, v, twin})
        p->release();
    // The sets and arrays still hold references after the loop above; draining the pool drops
    // those, and only then does the tally balance.
    YAutoReleasePool::instance()->performAutorelease();
    ledger.expectEachReleasedOnce();
}

TEST(YSet, Comparisons)
{
    Ledger ledger;
    Probe* a = ledger.make();
    Probe* b = ledger.make();
    Probe* c = ledger.make();
    Set* empty = setOf({});
    Set* ab = setOf({a, b});
    Set* ba = setOf({b, a});
    Set* abc = setOf({a, b, c});
    Set* bc = setOf({b, c});
    Set* ac = setOf({a, c});

    struct Case {
        const char* name;
        bool got;
        bool expected;
    };
    // Results are computed while the table is built. {a,b} and {a,c} have the same size, so
    // equality must look at the elements and not just the count.
    const Case cases[] = {
        {"{a,b} equals {b,a}", ab->isEqualToSet(ba), true},
        {"{a,b} equals {a,c}", ab->isEqualToSet(ac), false},
        {"{a,b} equals {a,b,c}", ab->isEqualToSet(abc), false},
        {"{} subset of {}", empty->isSubsetOfSet(empty), true},
        {"{} subset of {a,b}", empty->isSubsetOfSet(ab), true},
        {"{a,b} subset of {a,b,c}", ab->isSubsetOfSet(abc), true},
        {"{a,b,c} subset of {a,b}", abc->isSubsetOfSet(ab), false},
        {"{} intersects {a,b}", empty->intersectsSet(ab), false},
        {"{a,b} intersects {b,c}", ab->intersectsSet(bc), true},
        {"{b,c} intersects {a}", bc->intersectsSet(setOf({a})), false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.expected, k.got) << k.name;

    for (Probe* p : {a, b, c})
        p->release();
    YAutoReleasePool::instance()->performAutorelease();
    ledger.expectEachReleasedOnce();
}

TEST(YSet, OwnsItsArrayAndReleasesTheElements)
{
    Ledger ledger;
    Probe* a = ledger.make();
    Set* s = Set::alloc();
    s->init();
    EXPECT_EQ(10, s->objects->capacity());
    // The canvas appends to the array directly.
    s->objects->addObject(a);
    a->release();
    EXPECT_TRUE(s->containsObject(a));

    s->removeAllObjects();
    EXPECT_EQ(0, s->count());
    EXPECT_EQ(1, ledger.deallocsOf(0));

    s->objects->addObject(ledger.make());
    // The probe was created with one reference and the array added another. This drops the
    // creator's, so releasing the set must free the probe.
    s->objects->firstObject()->release();
    s->release();
    ledger.expectEachReleasedOnce();
}

} // namespace
