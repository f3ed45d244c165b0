/*
 * Each set records a variable's earlier state before changing it, and the destructor undoes the
 * records newest first, so a name set twice ends with its original value.
 */
#pragma once
// Sets (or, with null, unsets) environment variables for one scope and puts the old values back.
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace testsupport {

class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const char* name, const char* value) { set(name, value); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->had)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
        tzset();
    }

    void set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        saved_.push_back(Saved{name, old != nullptr, old ? old : ""});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
        // The C library keeps the zone it last read, so a changed TZ needs this call.
        tzset();
    }

private:
    struct Saved {
        std::string name;
        // Tells an unset variable from an empty one; value is empty for both.
        bool had;
        std::string value;
    };
    std::vector<Saved> saved_;
};

} // namespace testsupport
