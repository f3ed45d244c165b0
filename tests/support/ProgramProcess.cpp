/*
 * Starts programs with fork and exec or through a shell, collects their exit codes and output, and
 * picks lines and tap points out of that output. startProgram() files each child's stderr path
 * under its pid, and finishProgram() takes it out again, so a started child is to be finished once
 * with the pid it was given.
 */
#include "support/ProgramProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <regex>

#include "support/TempDir.h"

namespace testsupport {

std::string builtProgram()
{
    char self[4096] = {};
    // readlink adds no terminator, so the length it returns marks the end of the path. A test at
    // /b/tests/t gives /b/tests/../wumpet.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
    return dir.substr(0, dir.find_last_of('/')) + "/../wumpet";
}

namespace {

// Each running child's stderr, kept so that a child that dies (a sanitizer's report, a crash) says
// why in the test's output.
TempDir& stderrDir()
{
    static TempDir dir;
    return dir;
}
std::map<pid_t, std::string>& stderrFiles()
{
    static std::map<pid_t, std::string> files;
    return files;
}

} // namespace

pid_t startProgram(const std::string& binary, std::vector<std::string> args, const std::string& out)
{
    static int started = 0;
    const std::string err = stderrDir().file("stderr" + std::to_string(++started));
    args.insert(args.begin(), binary);
    std::vector<char*> argv;
    // These pointers lead into the strings of `args`, so the program name has to be inserted
    // before them and the vector left alone until the exec.
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        freopen(out.c_str(), "w", stdout);
        freopen(err.c_str(), "w", stderr);
        execv(binary.c_str(), argv.data());
        // Reached only when the exec failed. _exit keeps the child from running the test program's
        // exit handlers and flushing its copied buffers.
        _exit(127);
    }
    if (pid > 0)
        stderrFiles()[pid] = err;
    return pid;
}

int finishProgram(pid_t pid)
{
    int status = 0;
    const bool waited = waitpid(pid, &status, 0) == pid;
    const auto err = stderrFiles().find(pid);
    std::string said;
    if (err != stderrFiles().end()) {
        said = readFile(err->second);
        std::remove(err->second.c_str());
        stderrFiles().erase(err);
    }
    if (!waited || !WIFEXITED(status)) {
        // A test's own kill needs no explaining.
        if (waited && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            return -1;
        // Only the tail is shown: of 10000 bytes the first 6000 are dropped.
        const size_t keep = 4000;
        std::cerr << "the program did not exit by itself" << (said.empty() ? "" : "; the end of its stderr:\n")
                  << (said.size() > keep ? said.substr(said.size() - keep) : said) << "\n";
        return -1;
    }
    return WEXITSTATUS(status);
}

ProgramRun runCommand(const std::string& command)
{
    TempDir dir;
    const std::string err = dir.file("stderr");
    FILE* pipe = ::popen((command + " 2>" + err).c_str(), "r");
    ProgramRun r{-1, "", ""};
    if (!pipe)
        return r;
    char buffer[4096];
    // The pipe is read to its end before the close, so a command with much output does not block
    // on a full pipe.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        r.out.append(buffer, n);
    const int status = ::pclose(pipe);
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = readFile(err);
    return r;
}

std::vector<std::string> linesStarting(const std::string& out, const std::vector<std::string>& prefixes)
{
    std::vector<std::string> found;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos)
            end = out.size();
        const std::string line = out.substr(start, end - start);
        // A line is added once for each prefix it begins with, so overlapping prefixes repeat it.
        for (const std::string& prefix : prefixes)
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        start = end + 1;
    }
    return found;
}

std::string tapPoint(const std::string& out, const std::string& linePrefix, int id)
{
    std::smatch line;
    // The leading newline is what passes over the first line of the output. The prefix goes into
    // the pattern as it is, so its special characters act as regex syntax.
    if (!std::regex_search(out, line, std::regex("\n" + linePrefix + "( [^\n]*)\n")))
        return "";
    std::smatch point;
    // The match points into the searched string, so the text needs a named copy that outlives it.
    const std::string rest = line[1];
    // The space before the id keeps 5 from matching inside 15@. With id 5, " 15@1,2 5@-3,40" gives
    // "-3 40".
    if (!std::regex_search(rest, point, std::regex(" " + std::to_string(id) + "@(-?[0-9]+),(-?[0-9]+)")))
        return "";
    return std::string(point[1]) + " " + std::string(point[2]);
}

} // namespace testsupport
