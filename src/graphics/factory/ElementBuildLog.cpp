#include "graphics/factory/ElementBuildLog.h"

#include <cstdio>

void ElementBuildLog::begin(const char* source)
{
    source_ = source;
    first_.clear();
    problems_ = 0;
}

void ElementBuildLog::refuse(const std::string& why)
{
    if (problems_++ == 0)
        first_ = why;
}

void ElementBuildLog::end()
{
    if (problems_ == 0)
        return;
    if (problems_ == 1)
        std::fprintf(stderr, "%s: %s\n", source_, first_.c_str());
    else
        std::fprintf(stderr, "%s: %s (and %d more)\n", source_, first_.c_str(), problems_ - 1);
}
