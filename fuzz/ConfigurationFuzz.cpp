// The configuration file "wumpet.conf": NAME=value lines read for each setting of the build.
#include "FuzzSupport.h"

#include <cstdlib>

#include "platform/system/Configuration.h"

void fuzzSeeds(std::vector<std::string>& seeds)
{
    seeds = {
        "# keys of this machine\nANALYTICS_KEY=abc123\nANALYTICS_TOKEN = t0k3n \nPUSH_SERVER=http://127.0.0.1:9/\n",
        "RATE_LINK=\nPUSH_APP_ID=1=2=3\r\n\tREWARDED_VIDEO_SITE_ID\t=\t77\t\n",
        "=value\nNAME\n#ANALYTICS_KEY=hidden\n",
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        // The file is looked for in the profile folder; no setting may come from the environment.
        setenv("WUMPET_PROFILE", fuzz::scratchDir().c_str(), 1);
        for (const char* name : {"ANALYTICS_KEY", "ANALYTICS_TOKEN", "PUSH_SERVER", "RATE_LINK", "PUSH_APP_ID"})
            unsetenv((std::string("WUMPET_") + name).c_str());
        return true;
    }();
    (void)ready;
    fuzz::writeScratchFile("wumpet.conf", std::string(reinterpret_cast<const char*>(data), size));
    for (const char* name : {"ANALYTICS_KEY", "ANALYTICS_TOKEN", "PUSH_SERVER", "RATE_LINK", "PUSH_APP_ID", ""}) {
        const std::string value = platform::system::configValue(name, "none");
        // A value is trimmed and holds no line break.
        if (!value.empty() && (value.find('\n') != std::string::npos || value.front() == ' ' || value.back() == ' '))
            std::abort();
    }
    fuzz::endOfInput();
    return 0;
}
