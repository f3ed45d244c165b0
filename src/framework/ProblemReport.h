#pragma once
// Where the readers of files say what went wrong with one: on stderr as "subject: why", or, while a
// caller further up on the same thread collects, to that caller, who knows which resource the file
// was and says it once in its own words.
#include <string>

void reportProblem(const std::string& subject, const std::string& why);

// Collects the problems reported on the creating thread while it lives; collectors nest, the
// newest one collects. Not copyable; destroy it on the thread that made it.
class ProblemCollector {
public:
    ProblemCollector();
    ~ProblemCollector();
    ProblemCollector(const ProblemCollector&) = delete;
    ProblemCollector& operator=(const ProblemCollector&) = delete;

    int count() const { return count_; }
    // The why of the first problem, and how many came after it in words: "" when none came.
    std::string summary() const;

private:
    friend void reportProblem(const std::string&, const std::string&);
    ProblemCollector* outer_;
    std::string first_;
    int count_ = 0;
};
