/*
 * Sends a problem to the calling thread's innermost collector, or to stderr when there is none;
 * outer_ links the collectors into a stack, so they must be destroyed in reverse order of
 * creation.
 */
#include "framework/ProblemReport.h"

#include <cstdio>

namespace {
thread_local ProblemCollector* collecting = nullptr;
}

void reportProblem(const std::string& subject, const std::string& why)
{
    if (ProblemCollector* c = collecting) {
        if (c->count_++ == 0)
            c->first_ = why;
        return;
    }
    std::fprintf(stderr, "%s: %s\n", subject.c_str(), why.c_str());
}

ProblemCollector::ProblemCollector() : outer_(collecting)
{
    collecting = this;
}

ProblemCollector::~ProblemCollector()
{
    collecting = outer_;
}

std::string ProblemCollector::summary() const
{
    if (count_ <= 1)
        return first_;
    // Three problems, the first being "bad size", give "bad size (and 2 more)".
    return first_ + " (and " + std::to_string(count_ - 1) + " more)";
}
