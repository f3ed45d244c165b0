#pragma once
// Runs the built wumpet program as a child process, for the tests that check the whole program.
#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

// Where the build puts the program: beside the folder of the running test program.
std::string builtProgram();

// Starts `binary` with `args`; its stdout goes to `out`, its stderr to a file that
// `finishProgram` shows when the program did not exit by itself.
pid_t startProgram(const std::string& binary, std::vector<std::string> args, const std::string& out = "/dev/null");

// The exit code, or -1 when it did not exit by itself.
int finishProgram(pid_t pid);

struct ProgramRun {
    int exit;
    std::string out;
    std::string err;
};

// The lines of a program's output that begin with one of `prefixes`, in their order.
std::vector<std::string> linesStarting(const std::string& out, const std::vector<std::string>& prefixes);

// "ID@X,Y" of the first traced view or popup line that begins with `linePrefix` (after the first
// line): "X Y", or "" when the line or the id is missing.
std::string tapPoint(const std::string& out, const std::string& linePrefix, int id);

// Runs a shell command to its end; `exit` is -1 when it could not start or did not exit by itself.
ProgramRun runCommand(const std::string& command);

} // namespace testsupport
