#pragma once
// Objects that count their own deallocations, for the container tests: a Ledger hands them out
// and checks at the end that every one of them went away exactly once.
#include <gtest/gtest.h>

#include <deque>

#include "framework/YObject.h"

namespace probes {

// Equal only to itself, as YObject.
class Probe : public YObject {
public:
    Y_OBJECT_ALLOC(Probe)
    int* deallocs;
    int value;
    void dealloc() override
    {
        if (deallocs)
            ++*deallocs;
        YObject::dealloc();
    }
};

// Equal to any probe holding the same value, as strings and numbers are in the containers.
class ValueProbe : public Probe {
public:
    Y_OBJECT_ALLOC(ValueProbe)
    bool isEquals(YObject* other) override
    {
        auto* p = dynamic_cast<Probe*>(other);
        return p && p->value == value;
    }
};

class Ledger {
public:
    template <class P = Probe> P* make(int value = 0)
    {
        counts_.push_back(0);
        P* p = P::alloc();
        p->deallocs = &counts_.back();
        p->value = value;
        return p;
    }
    int deallocsOf(int index) const { return counts_[index]; }
    // Every probe made so far was deallocated exactly once.
    void expectEachReleasedOnce() const
    {
        for (size_t i = 0; i < counts_.size(); i++)
            EXPECT_EQ(1, counts_[i]) << "probe " << i << ": expected one deallocation, got " << counts_[i];
    }

private:
    std::deque<int> counts_;
};

} // namespace probes
