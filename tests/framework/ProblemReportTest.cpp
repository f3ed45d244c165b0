/*
 * Checks where a reported problem ends up: on stderr as "subject: message", or in the newest live
 * ProblemCollector of the reporting thread. Collectors nest by scope, so the order in which they
 * are created and destroyed decides which one takes a report.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "framework/ProblemReport.h"

TEST(ProblemReport, SaidOnStderrUnlessACallerCollects)
{
    testing::internal::CaptureStderr();
    reportProblem("texture a.png", "PNG refused");
    EXPECT_EQ("texture a.png: PNG refused\n", testing::internal::GetCapturedStderr());

    testing::internal::CaptureStderr();
    {
        ProblemCollector outer;
        reportProblem("x", "first");
        {
            ProblemCollector inner; // the newest collector collects
            reportProblem("x", "inner one");
            EXPECT_EQ("inner one", inner.summary());
        }
        // The inner collector is gone here, so outer takes reports again; its count of 3 leaves
        // out "inner one".
        reportProblem("x", "second");
        reportProblem("x", "third");
        EXPECT_EQ(3, outer.count());
        EXPECT_EQ("first (and 2 more)", outer.summary());
        // Another thread says its own problems itself.
        std::thread([] { reportProblem("loader", "elsewhere"); }).join();
    }
    EXPECT_EQ("loader: elsewhere\n", testing::internal::GetCapturedStderr());
    ProblemCollector none;
    EXPECT_EQ("", none.summary());
}
