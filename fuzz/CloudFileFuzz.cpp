// A cloud folder's key file: parsed, and a file that parses is written out and parses again to the
// same values and stamp.
#include "FuzzSupport.h"

#include <cstdlib>

#include "platform/storage/CloudFolder.h"

using platform::storage::CloudFolder;
using platform::storage::CloudStamp;
using platform::storage::CloudValues;

void fuzzSeeds(std::vector<std::string>& seeds)
{
    seeds = {
        "wumpet-cloud 1 dev%20A 3\ni PREFS_STATUS__0_1 2\nd PREFS_ACHIEVEMENT__acLasso50 37.5\nb PREFS_GAME_COMPLETED 1\n"
        "s dev/PREFS_HINTS_COUNT_HASH 0a1b\nend 4\n",
        "wumpet-cloud 1 B 0\nend 0\n",
        "wumpet-cloud 1 B 1\ni K 1\ni K 2\nend 2\n",
        "wumpet-cloud 1 B 1\ni K 1\n",
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CloudValues values;
    CloudStamp stamp;
    if (CloudFolder::parse(bytes, values, stamp)) {
        // Compared as text: a "nan" value never equals itself.
        const std::string written = CloudFolder::format(stamp.writer, stamp.seq, values);
        CloudValues again;
        CloudStamp stampAgain;
        if (!CloudFolder::parse(written, again, stampAgain) ||
            CloudFolder::format(stampAgain.writer, stampAgain.seq, again) != written)
            std::abort();
    }
    fuzz::endOfInput();
    return 0;
}
