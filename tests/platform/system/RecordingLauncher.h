#pragma once
// A launcher that starts nothing and remembers every argument vector it was given; it reports
// success unless told to fail.
#include <string>
#include <vector>

#include "platform/system/LinkOpener.h"

namespace testsupport {

class RecordingLauncher : public platform::system::Launcher {
public:
    bool spawn(const std::vector<std::string>& argv) override
    {
        calls.push_back(argv);
        return succeed;
    }
    std::vector<std::vector<std::string>> calls;
    bool succeed = true;
};

} // namespace testsupport
