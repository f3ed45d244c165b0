/*
 * Checks that a pool of short-lived effects drops its children once they report their end. The
 * pool is the delegate of each effect's timeline; a report only puts the element on the
 * finishedElements list, and the next update removes it. This keeps the child list unchanged while
 * it is being updated. Repeated reports and reports from elements outside the pool must do no
 * harm.
 */
#include <gtest/gtest.h>

#include "graphics/animation/AnimationsPool.h"
#include "graphics/particles/ParticlesSystem.h"
#include "graphics/timeline/Timeline.h"

namespace {

// An effect whose one timeline moves it for `seconds` and reports to the pool.
BaseElement* effect(AnimationsPool* pool, float seconds)
{
    BaseElement* e = BaseElement::create();
    Timeline* tl = Timeline::createWithMaxKeyFramesOnTrack(2);
    tl->addKeyFrame(makePositionKeyFrame(0, 0, Vector{0, 0}));
    tl->addKeyFrame(makePositionKeyFrame(seconds, 0, Vector{10, 0}));
    // The delegate link is what brings the report to the pool; being a child alone gives it only
    // updates.
    tl->delegate = pool;
    pool->addChild(e);
    e->playTimeline(e->addTimeline(tl));
    return e;
}

TEST(AnimationsPool, FinishedEffectsLeaveInTheNextUpdateAndTheOthersKeepTheirOrder)
{
    AnimationsPool* pool = AnimationsPool::create();
    BaseElement* quick = effect(pool, 0.5f);
    BaseElement* slow = effect(pool, 2.0f);
    BaseElement* quick2 = effect(pool, 0.5f);
    BaseElement* last = effect(pool, 3.0f);
    // Keeps the effect alive past its removal, so that its parent can be read below.
    quick->retain();

    // Both 0.5 s effects end in this step and are queued, while all four are still children.
    pool->update(0.5f);
    EXPECT_EQ(4, pool->childrenCount()) << "reported during this update, removed in the next";
    EXPECT_EQ(2, pool->finishedElements->count());

    // The queue is emptied in this update, and the survivors move up to indices 0 and 1 in their
    // old order.
    pool->update(0.1f);
    ASSERT_EQ(2, pool->childrenCount()) << "the gaps are closed";
    EXPECT_EQ(slow, pool->getChild(0));
    EXPECT_EQ(last, pool->getChild(1));
    EXPECT_EQ(0, pool->finishedElements->count());
    EXPECT_EQ(nullptr, quick->parent) << "a removed effect that lives on forgets the pool";
    EXPECT_EQ(pool, slow->parent);
    (void)quick2;
    quick->release();
}

TEST(AnimationsPool, ParticleSystemsAndStrangersAreHandled)
{
    AnimationsPool* pool = AnimationsPool::create();
    ParticlesSystem* sparks = ParticlesSystem::alloc();
    sparks->initWithCapacity(4);
    sparks->autorelease();
    BaseElement* keep = BaseElement::create();
    pool->addChild(sparks);
    pool->addChild(keep);

    // A system repeats its report every frame until it is gone.
    pool->particlesFinished(sparks);
    // The second report must not lead to a second removal, which could hit another child.
    pool->particlesFinished(sparks);
    // Not a child of the pool, and a timeline without an owner.
    BaseElement* stranger = BaseElement::create();
    // The stranger has no timelines yet, so the pool is handed the result of a lookup that finds
    // nothing.
    pool->timelineFinished(stranger->getTimeline(0));
    Timeline* orphan = Timeline::createWithMaxKeyFramesOnTrack(1);
    pool->timelineFinished(orphan);
    Timeline* strangersTimeline = Timeline::createWithMaxKeyFramesOnTrack(1);
    stranger->addTimeline(strangersTimeline);
    pool->timelineFinished(strangersTimeline);
    pool->timelinereachedKeyFramewithIndex(strangersTimeline, nullptr, 0);

    // A step of no time is enough, since removal depends on the queue and not on the clock.
    pool->update(0);
    ASSERT_EQ(1, pool->childrenCount());
    EXPECT_EQ(keep, pool->getChild(0));
}

} // namespace
