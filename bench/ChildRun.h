#pragma once
// One run of the game in a process of its own, waited for, with what the kernel counted of it.
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

struct ChildRun {
    bool clean = false; // started, and exited with 0
    double peakKiB = 0;
    double cpuSeconds = 0; // user and system
};

struct ChildSetup {
    std::vector<std::pair<std::string, std::string>> setEnv;
    std::vector<std::string> unsetEnv;
    // The game's lines would drown the benchmark's.
    bool quiet = false;
};

inline ChildRun runChild(const std::vector<std::string>& args, const ChildSetup& setup);

// The wall time of one run, in seconds, added to `seconds`; false when it did not start and exit
// cleanly.
inline bool timedChild(const std::vector<std::string>& args, const ChildSetup& setup, double& seconds)
{
    const auto start = std::chrono::steady_clock::now();
    const bool clean = runChild(args, setup).clean;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return clean;
}

inline ChildRun runChild(const std::vector<std::string>& args, const ChildSetup& setup)
{
    pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // No sound card is needed, and none is heard.
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        for (const std::string& name : setup.unsetEnv)
            unsetenv(name.c_str());
        for (const auto& [name, value] : setup.setEnv)
            setenv(name.c_str(), value.c_str(), 1);
        if (setup.quiet && !freopen("/dev/null", "w", stdout))
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ChildRun run;
    int status = 0;
    struct rusage usage {};
    run.clean = child > 0 && wait4(child, &status, 0, &usage) == child && WIFEXITED(status) &&
                WEXITSTATUS(status) == 0;
    run.peakKiB = double(usage.ru_maxrss);
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return run;
}
