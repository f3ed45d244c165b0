/*
 * Pins down how an array of counted references stores, shifts, grows, copies and frees its slots,
 * with the reference counts as evidence. A test makes probes through a Ledger, puts them in an
 * array, gives up its own references and, once the array has let go, asks the ledger whether each
 * probe was deallocated once. Arrays from create() belong to the autorelease pool, so a test that
 * leaves probes in one must run the pool before that last check. The ledger has to outlive its
 * probes, since each deallocation writes to a counter inside it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "YArrayProbe.h"
#include "framework/YArray.h"
#include "framework/YAutoReleasePool.h"

using probes::Ledger;
using probes::Probe;
using probes::ValueProbe;

namespace {

using Array = YArray<Probe>;

// Fills a fresh array (owned by the caller) with `objects`; nulls become holes.
Array* arrayOf(std::vector<Probe*> objects)
{
    // The reference from alloc passes to the caller, who must release the array. Each addObject
    // retains its probe, so the caller's own references to the probes remain and have to be
    // dropped separately.
    Array* a = Array::alloc();
    a->init();
    for (Probe* p : objects)
        a->addObject(p);
    return a;
}

// Hands the probes over to the array: afterwards the array holds their only reference.
void dropOwnReferences(std::vector<Probe*> objects)
{
    // Each entry costs one reference, so a probe is listed once however many slots hold it. Nulls
    // are skipped, which lets a list with holes be passed unchanged.
    for (Probe* p : objects)
        if (p)
            p->release();
}

TEST(YArray, EveryFactoryGivesAnEmptyArrayOfTen)
{
    struct Case {
        const char* name;
        std::function<Array*()> make;
    };
    const Case cases[] = {
        {"create", [] { return Array::create(); }},
        {"array", [] { return Array::array(); }},
        {"alloc+init", [] { return static_cast<Array*>(Array::alloc()->init()->autorelease()); }},
        {"allocAndAutorelease+init", [] { return Array::allocAndAutorelease()->init(); }},
        {"arrayWithArray(empty)", [] { return Array::arrayWithArray(Array::create()); }},
        {"arrayWithObjectscount(0)", [] { return Array::arrayWithObjectscount(nullptr, 0); }},
    };
    Ledger ledger;
    // Never stored in an array, so each lookup must answer -1 or false without touching its
    // reference count.
    Probe* stranger = ledger.make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Array* a = c.make();
        EXPECT_EQ(0, a->count());
        EXPECT_EQ(10, a->capacity());
        EXPECT_EQ(10, a->getOverRealloc());
        EXPECT_EQ(nullptr, a->firstObject());
        EXPECT_EQ(nullptr, a->lastObject());
        EXPECT_EQ(0, a->getFirstEmptyIndex());
        EXPECT_EQ(-1, a->removeObject(stranger));
        EXPECT_EQ(-1, a->getObjectIndex(stranger));
        EXPECT_FALSE(a->containsObject(stranger));
    }
    stranger->release();
    ledger.expectEachReleasedOnce();
}

TEST(YArray, GrowthAddsOverReallocBeyondWhatIsAsked)
{
    Ledger ledger;
    Probe* a = ledger.make();

    Array* far = Array::create();
    far->setObjectAt(a, 25);
    // Index 25 needs 26 slots, and the growth step of 10 is added on top: 26 + 10 = 36. The count
    // is the last used index plus one, holes included.
    EXPECT_EQ(36, far->capacity());
    EXPECT_EQ(26, far->count());
    for (int i = 0; i < 25; i++)
        EXPECT_EQ(nullptr, far->objectAtIndex(i)) << "slot " << i << " should be a hole";
    EXPECT_EQ(a, far->objectAtIndex(25));
    EXPECT_EQ(0, far->getFirstEmptyIndex());

    Array* nullOnly = Array::create();
    // A null still moves the last index, so the count becomes 6, but slot 5 lies inside the block
    // of 10 and nothing grows.
    nullOnly->setObjectAt(nullptr, 5);
    EXPECT_EQ(6, nullOnly->count());
    EXPECT_EQ(10, nullOnly->capacity());
    EXPECT_EQ(0, nullOnly->getFirstEmptyIndex());

    Array* appended = Array::create();
    std::vector<int> capacities;
    for (int i = 0; i < 22; i++) {
        EXPECT_EQ(i, appended->addObject(a));
        capacities.push_back(appended->capacity());
    }
    // Growth happens only when the block is full. The eleventh append needs 11 slots and gets 11 +
    // 10 = 21, which lasts until the twenty-second asks for 22 and gets 32.
    EXPECT_EQ(10, capacities[9]);
    EXPECT_EQ(21, capacities[10]) << "the eleventh append grows to 21";
    EXPECT_EQ(21, capacities[20]);
    EXPECT_EQ(32, capacities[21]) << "the twenty-second append grows to 32";
    EXPECT_EQ(24u, a->getRetainCount()) << "ours, one in `far` and twenty-two appended";

    // Without a growth step the block grows one slot at a time.
    Array* tight = static_cast<Array*>(Array::alloc()->initWithCapacity(2)->autorelease());
    // initWithCapacity leaves the growth step at zero, so the third append makes the block 3 slots
    // and the fourth makes it 4.
    EXPECT_EQ(0, tight->getOverRealloc());
    for (int i = 0; i < 4; i++)
        tight->addObject(a);
    EXPECT_EQ(4, tight->capacity());

    // A full block: the first empty index is the capacity, where a store grows the array.
    Array* full = static_cast<Array*>(Array::alloc()->initWithCapacity(3)->autorelease());
    for (int i = 0; i < 3; i++)
        full->addObject(a);
    EXPECT_EQ(3, full->getFirstEmptyIndex());

    // This leaves 30 references to the probe: 1 in far, 22 in appended, 4 in tight and 3 in full.
    // They go only when the pool releases those arrays on the next line.
    a->release();
    YAutoReleasePool::instance()->performAutorelease();
    ledger.expectEachReleasedOnce();
}

TEST(YArray, UnsetLeavesAHoleThatAddObjectNeverFills)
{
    Ledger ledger;
    // A braced list is evaluated from left to right, so p[i] is the ledger's probe number i.
    std::vector<Probe*> p = {ledger.make(), ledger.make(), ledger.make(), ledger.make()};
    Array* a = arrayOf(p);
    dropOwnReferences(p);

    a->unsetObjectAtIndex(2);
    EXPECT_EQ(1, ledger.deallocsOf(2)) << "the unset element must be released";
    EXPECT_EQ(4, a->count());
    EXPECT_EQ(nullptr, a->objectAtIndex(2));
    EXPECT_EQ(2, a->getFirstEmptyIndex());
    // A hole in the middle does not move the last index, so the last object is still the fourth
    // probe.
    EXPECT_EQ(p[3], a->lastObject());

    Probe* e = ledger.make();
    EXPECT_EQ(4, a->addObject(e)) << "addObject appends after the last slot, not into the hole";
    e->release();
    EXPECT_EQ(nullptr, a->objectAtIndex(2));
    EXPECT_EQ(5, a->count());

    // unsetAll empties every slot but keeps the count.
    a->unsetAll();
    EXPECT_EQ(5, a->count());
    EXPECT_EQ(0, a->getFirstEmptyIndex());
    EXPECT_EQ(nullptr, a->firstObject());
    // Checked while the array is still alive, so it is unsetAll that must have released the probes
    // and not the end of the array.
    ledger.expectEachReleasedOnce();
    a->release();
}

TEST(YArray, InsertShiftsUpAndGrowsAFullArray)
{
    Ledger ledger;
    std::vector<Probe*> p;
    for (int i = 0; i < 10; i++)
        p.push_back(ledger.make(i));
    Array* a = arrayOf(p);
    dropOwnReferences(p);
    // The growth below happens only if the block is exactly full, so the test stops here if it is
    // not.
    ASSERT_EQ(10, a->capacity());

    Probe* x = ledger.make(100);
    a->insertObjectatIndex(x, 0);
    // One more element than the 10 slots hold asks for 11, and the growth step makes it 21.
    EXPECT_EQ(21, a->capacity());
    EXPECT_EQ(11, a->count());
    EXPECT_EQ(x, a->objectAtIndex(0));
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(p[i], a->objectAtIndex(i + 1)) << "old element " << i << " should move up one";

    Probe* y = ledger.make(101);
    // An insert at count() is an append: there is nothing to shift.
    a->insertObjectatIndex(y, a->count());
    EXPECT_EQ(12, a->count());
    EXPECT_EQ(y, a->lastObject());

    // Holes move with the elements.
    a->unsetObjectAtIndex(1);
    // The hole left at 1 moves to 2 and the count goes from 12 to 13. The array now holds y twice,
    // here and in its last slot, and must release it twice.
    a->insertObjectatIndex(y, 1);
    EXPECT_EQ(y, a->objectAtIndex(1));
    EXPECT_EQ(nullptr, a->objectAtIndex(2));
    EXPECT_EQ(13, a->count());

    x->release();
    y->release();
    a->release();
    ledger.expectEachReleasedOnce();
}

TEST(YArray, RemoveShiftsDownAndReleases)
{
    Ledger ledger;
    Probe* a = ledger.make();
    Probe* b = ledger.make();
    Probe* c = ledger.make();

    Array* abc = arrayOf({a, b, c});
    Array* abb = arrayOf({a, b, b});
    dropOwnReferences({a, c});
    // Now b has three references, one from abc and two from abb. The two removals below take it to
    // 2 and then to 1.
    b->release();

    abc->removeObjectAtIndex(1);
    EXPECT_EQ(2, abc->count());
    EXPECT_EQ(a, abc->objectAtIndex(0));
    EXPECT_EQ(c, abc->objectAtIndex(1));
    // A pointer left behind here would be a second entry for c with no reference of its own, and c
    // would be released twice.
    EXPECT_EQ(nullptr, abc->objectAtIndex(2)) << "the old last slot must be emptied";
    EXPECT_EQ(2u, b->getRetainCount()) << "b left abc but abb still holds it twice";

    EXPECT_EQ(1, abb->removeObject(b)) << "only the first occurrence goes";
    EXPECT_EQ(2, abb->count());
    EXPECT_EQ(b, abb->objectAtIndex(1));
    EXPECT_EQ(1u, b->getRetainCount());
    EXPECT_EQ(-1, abb->removeObject(c));
    EXPECT_EQ(-1, abb->removeObject(nullptr));

    // removeAllObjects over a hole: everything leaves, the block stays.
    abc->insertObjectatIndex(nullptr, 1);
    ASSERT_EQ(3, abc->count());
    abc->removeAllObjects();
    EXPECT_EQ(0, abc->count());
    EXPECT_EQ(10, abc->capacity());
    // Probe 2 is c, the third one made. The first, a, was in abc as well but lives on in abb.
    EXPECT_EQ(1, ledger.deallocsOf(2)) << "c was held by abc alone";

    abc->release();
    abb->release();
    ledger.expectEachReleasedOnce();
}

TEST(YArray, StoringTheSoleHeldObjectAgainKeepsItAlive)
{
    Ledger ledger;
    Probe* p = ledger.make();
    Array* a = arrayOf({p});
    p->release();

    // The slot holds the only reference, so the new object must be retained before the old one is
    // released. In the other order the count would reach zero and the slot would end up with a
    // freed object.
    a->setObjectAt(p, 0);
    // Stops the test at once, because the next line reads the probe and it must still exist.
    ASSERT_EQ(0, ledger.deallocsOf(0)) << "setObjectAt freed the object it was storing";
    EXPECT_EQ(1u, p->getRetainCount());

    a->replaceObjectAtIndexWithObject(0, p);
    ASSERT_EQ(0, ledger.deallocsOf(0)) << "replaceObjectAtIndexWithObject freed the object it was storing";
    EXPECT_EQ(1u, p->getRetainCount());
    EXPECT_EQ(p, a->objectAtIndex(0));

    a->release();
    ledger.expectEachReleasedOnce();
}

TEST(YArray, ReplaceSwapsOneElementWithoutGrowing)
{
    Ledger ledger;
    Probe* a = ledger.make();
    Probe* b = ledger.make();
    Array* arr = arrayOf({a});
    a->release();

    arr->replaceObjectAtIndexWithObject(0, b);
    EXPECT_EQ(1, ledger.deallocsOf(0)) << "the replaced element must be released";
    EXPECT_EQ(2u, b->getRetainCount());
    // Replacing with null releases b and leaves a hole, while the count stays at 1.
    arr->replaceObjectAtIndexWithObject(0, nullptr);
    EXPECT_EQ(1u, b->getRetainCount());
    EXPECT_EQ(1, arr->count());
    EXPECT_EQ(10, arr->capacity());

    b->release();
    arr->release();
    ledger.expectEachReleasedOnce();
}

// Elements put beyond lastIndex are invisible to count() and removeObject but are still held,
// and they leave with everything else.
TEST(YArray, ElementsBeyondTheLastIndexAreFoundAndStillReleased)
{
    struct Case {
        const char* name;
        std::function<void(Array*)> clear;
    };
    const Case cases[] = {
        {"release of the array", [](Array* a) { a->release(); }},
        {"removeAllObjects", [](Array* a) { a->removeAllObjects(); a->release(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new ledger for each case, so the probe numbers start again at 0.
        Ledger ledger;
        Probe* first = ledger.make();
        Probe* stray = ledger.make(7);
        Probe* inserted = ledger.make();
        Array* a = arrayOf({first});

        // Slot 5 is inside the block of 10, but replacing does not move the last index, so the
        // count stays 1. getObjectIndex and containsObject search the whole block and find the
        // stray; removeObject looks only as far as the last index.
        a->replaceObjectAtIndexWithObject(5, stray);
        EXPECT_EQ(1, a->count());
        EXPECT_EQ(5, a->getObjectIndex(stray));
        EXPECT_TRUE(a->containsObject(stray));
        EXPECT_EQ(-1, a->removeObject(stray));

        a->insertObjectatIndex(inserted, 3); // beyond count()
        // The count grows by one, from 1 to 2, and not up to the index used. The new element in
        // slot 3 therefore lies beyond the count as well.
        EXPECT_EQ(2, a->count());
        EXPECT_EQ(inserted, a->objectAtIndex(3));

        dropOwnReferences({first, stray, inserted});
        EXPECT_EQ(0, ledger.deallocsOf(1));
        c.clear(a);
        ledger.expectEachReleasedOnce();
    }
}

TEST(YArray, InsertOverAStrayElementReleasesIt)
{
    Ledger ledger;
    Probe* a = ledger.make();
    Probe* stray = ledger.make();
    Probe* x = ledger.make();
    Array* arr = arrayOf({a});
    arr->replaceObjectAtIndexWithObject(1, stray); // in the slot the next shift overwrites
    dropOwnReferences({a, stray});

    arr->insertObjectatIndex(x, 0);
    // The insert at 0 moves a from slot 0 to slot 1, on top of the stray. Overwriting the pointer
    // without a release would leak the probe.
    EXPECT_EQ(1, ledger.deallocsOf(1)) << "the stray element in the overwritten slot must leave";
    EXPECT_EQ(x, arr->objectAtIndex(0));
    EXPECT_EQ(a, arr->objectAtIndex(1));

    x->release();
    arr->release();
    ledger.expectEachReleasedOnce();
}

TEST(YArray, CopiesShareElementsAndKeepHoles)
{
    Ledger ledger;
    Probe* a = ledger.make();
    Probe* c = ledger.make();
    Array* src = arrayOf({a, nullptr, c});

    Array* copy = Array::alloc()->initWithArray(src);
    EXPECT_EQ(3, copy->count());
    EXPECT_EQ(a, copy->objectAtIndex(0));
    EXPECT_EQ(nullptr, copy->objectAtIndex(1));
    EXPECT_EQ(c, copy->objectAtIndex(2));
    EXPECT_EQ(3u, a->getRetainCount()) << "ours, the source's and the copy's";
    EXPECT_EQ(3u, c->getRetainCount());

    Probe* list[] = {a, c, a};
    Array* fromList = Array::alloc()->initWithObjectscount(list, 3);
    EXPECT_EQ(3, fromList->count());
    EXPECT_EQ(a, fromList->objectAtIndex(2));
    // The list names a twice and each slot retains it, so its count goes from 3 to 5.
    EXPECT_EQ(5u, a->getRetainCount());

    dropOwnReferences({a, c});
    src->release();
    copy->release();
    // With our references, the source and the copy gone, the two slots of fromList still keep a
    // alive.
    EXPECT_EQ(0, ledger.deallocsOf(0));
    fromList->release();
    ledger.expectEachReleasedOnce();
}

TEST(YArray, ContainsObjectAsksIsEqualsWhileIdentityLookupsDoNot)
{
    Ledger ledger;
    Probe* held = ledger.make<ValueProbe>(42);
    Probe* twin = ledger.make<ValueProbe>(42);
    Probe* other = ledger.make<ValueProbe>(7);
    // The hole comes first, so each search has to step over a null before it reaches the held
    // probe.
    Array* a = arrayOf({nullptr, held});

    EXPECT_TRUE(a->containsObject(twin)) << "an equal object must be found";
    EXPECT_FALSE(a->containsObject(other));
    EXPECT_EQ(-1, a->getObjectIndex(twin));
    EXPECT_EQ(-1, a->removeObject(twin));
    EXPECT_EQ(1, a->getObjectIndex(held));
    // Slot 0 is a hole, yet asking for null must not match it.
    EXPECT_FALSE(a->containsObject(nullptr));

    // Objects that keep YObject's isEquals match only themselves.
    Probe* plain = ledger.make();
    Probe* plainOther = ledger.make();
    a->addObject(plain);
    EXPECT_TRUE(a->containsObject(plain));
    // Both plain probes hold the value 0, so a comparison by value would match them. The held 42
    // equals neither.
    EXPECT_FALSE(a->containsObject(plainOther));

    dropOwnReferences({held, twin, other, plain, plainOther});
    a->release();
    ledger.expectEachReleasedOnce();
}

// Every way out of the array releases each element exactly once.
TEST(YArray, EachElementIsReleasedExactlyOnceOverAMixedLife)
{
    Ledger ledger;
    Array* a = Array::create();
    // The pool owns the array and this adds a second reference, so the array goes away only after
    // both the release and the pool run at the end.
    a->retain();
    // Each round of three adds 5 to the count: one append, one insert in the middle and one store
    // two slots past the end, which leaves two holes. After 30 probes the count is 50, with 20
    // holes.
    for (int i = 0; i < 30; i++) {
        Probe* p = ledger.make(i);
        if (i % 3 == 0)
            a->addObject(p);
        else if (i % 3 == 1)
            a->insertObjectatIndex(p, a->count() / 2);
        else
            a->setObjectAt(p, a->count() + 2);
        p->release();
    }
    a->removeObjectAtIndex(0);
    a->unsetObjectAtIndex(3);
    a->removeObject(a->objectAtIndex(5));
    a->replaceObjectAtIndexWithObject(1, ledger.make(99));
    a->objectAtIndex(1)->release(); // the array now holds the new probe's only reference
    // Slot 2 holds probe 4 at this point. Storing it in slot 8 too pushes out probe 13, and the
    // null on the next line then leaves probe 4 in slot 8 alone.
    a->setObjectAt(a->objectAtIndex(2), 8);
    a->setObjectAt(nullptr, 2);

    a->release();
    YAutoReleasePool::instance()->performAutorelease();
    ledger.expectEachReleasedOnce();
}

TEST(YArray, OutOfRangeIndicesAreHarmless)
{
    Ledger ledger;
    Probe* p = ledger.make();
    Array* a = arrayOf({p});
    EXPECT_EQ(nullptr, a->objectAtIndex(-1));
    // The capacity is the first index past the block.
    EXPECT_EQ(nullptr, a->objectAtIndex(a->capacity()));
    a->unsetObjectAtIndex(-1);
    a->unsetObjectAtIndex(1000);
    a->replaceObjectAtIndexWithObject(1000, p);
    // Index 5 is inside the block but past the count of 1, so there is no element to remove and
    // the count must not drop.
    a->removeObjectAtIndex(5);
    a->removeObjectAtIndex(-1);
    a->setObjectAt(p, -3);
    a->insertObjectatIndex(p, -1);
    // Beyond what the block can ever hold: nothing is stored, nothing overflows.
    a->setObjectAt(p, INT_MAX);
    // This index fits in an int, but at eight bytes a pointer the block would need more than 4 GB.
    a->setObjectAt(p, 1 << 29);
    a->insertObjectatIndex(p, INT_MAX);
    EXPECT_EQ(1, a->count());
    EXPECT_EQ(10, a->capacity());
    // Our reference and the one in slot 0. A refused call that had retained the probe first would
    // show up here.
    EXPECT_EQ(2u, p->getRetainCount());

    Array* empty = Array::create();
    // The count must stay at 0 and not fall to -1.
    empty->removeObjectAtIndex(0);
    EXPECT_EQ(0, empty->count());

    p->release();
    a->release();
    YAutoReleasePool::instance()->performAutorelease();
    ledger.expectEachReleasedOnce();
}

} // namespace
