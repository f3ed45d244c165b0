// The rope's step allocates nothing, except in the step in which a cut takes effect. Global
// operator new is replaced in this program to count the allocations made while counting is on.
// Every unaligned form is replaced, the nothrow ones too: GL drivers in the same program allocate
// with those and free with the plain delete.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "framework/YAutoReleasePool.h"
#include "game/physics/Bungee.h"
#include "support/FixedStep.h"

namespace {
bool counting = false;
long allocations = 0;

void* allocate(std::size_t n)
{
    if (counting)
        ++allocations;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t n)
{
    return allocate(n);
}
void* operator new[](std::size_t n)
{
    return allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    if (counting)
        ++allocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
    return operator new(n, std::nothrow);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

namespace {

// Allocations made by one scene step: the rope, then the candy.
long allocationsOfOneStep(Bungee* rope, ConstraintedPoint* candy)
{
    allocations = 0;
    counting = true;
    rope->update(kStep, true);
    candy->update(kStep);
    counting = false;
    return allocations;
}

TEST(RopeAllocation, OnlyTheStepThatCutsAllocates)
{
    ConstraintedPoint* candy = ConstraintedPoint::alloc();
    candy->init();
    Bungee* rope = Bungee::alloc();
    rope->initWithHeadAtXYTailAtTXTYandLength(nullptr, 100, 100, candy, 200, 400, 600);
    rope->head->pin = rope->head->pos;

    for (int step = 0; step < 20; ++step)
        EXPECT_EQ(0, allocationsOfOneStep(rope, candy)) << "step " << step << " of the whole rope";
    rope->setCut(4);
    for (int step = 1; step <= 3; ++step)
        EXPECT_EQ(0, allocationsOfOneStep(rope, candy)) << "step " << step << " after setCut";
    EXPECT_GT(allocationsOfOneStep(rope, candy), 0) << "the fourth step makes the loose end";
    for (int step = 5; step <= 150; ++step)
        EXPECT_EQ(0, allocationsOfOneStep(rope, candy)) << "step " << step << " after setCut";

    rope->release();
    candy->release();
    YAutoReleasePool::instance()->performAutorelease();
}

} // namespace
