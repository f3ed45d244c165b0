/*
 * Counts the refusals of one build but keeps only the first reason. Beginning a build resets both,
 * and ending it reports once or stays silent when nothing was refused.
 */
#include "graphics/factory/ElementBuildLog.h"

#include "framework/ProblemReport.h"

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
        reportProblem(source_, first_);
    else
        reportProblem(source_, first_ + " (and " + std::to_string(problems_ - 1) + " more)");
}
