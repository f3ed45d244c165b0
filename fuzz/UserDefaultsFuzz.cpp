// The user defaults file: read, asked for typed values, saved and read again, which must give
// the same answers.
#include "FuzzSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/storage/UserDefaults.h"

using platform::storage::UserDefaults;

namespace {

// Compares what a defaults file answers before and after a save. The input is written to a scratch
// file, and the keys its lines name are asked of one UserDefaults, which then saves, and of a
// second one opened on the same path. Answers holds the replies for one key, matched by position
// in the key list, and a difference or a failed save aborts the run.
struct Answers {
    bool present;
    int64_t integer;
    double real;
    bool flag;
    bool hasText;
    std::string text;

    bool operator==(const Answers& o) const
    {
        // Comparing the bytes tells 0.0 from -0.0. NaN never equals itself, so two NaNs count as
        // the same whatever their bits.
        const bool sameReal = std::memcmp(&real, &o.real, sizeof real) == 0 || (std::isnan(real) && std::isnan(o.real));
        return present == o.present && integer == o.integer && sameReal && flag == o.flag && hasText == o.hasText &&
               text == o.text;
    }
};

Answers ask(const UserDefaults& defaults, const std::string& key)
{
    Answers a;
    a.present = defaults.contains(key);
    a.integer = defaults.integerForKey(key);
    a.real = defaults.doubleForKey(key);
    // The float getter is only run; its result is not compared.
    defaults.floatForKey(key);
    a.flag = defaults.boolForKey(key);
    a.hasText = defaults.stringForKey(key, a.text);
    return a;
}

// The keys the lines name, as written (escapes and all), and a few fixed ones.
std::vector<std::string> keysOf(const std::string& text)
{
    std::vector<std::string> keys = {"PREFS_SOUND", "LEVEL_1_2", "name", ""};
    size_t start = 0;
    // Stopping at 24 keys bounds the work for an input of many lines.
    while (start < text.size() && keys.size() < 24) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t first = line.find(' ');
        // The key lies between the first and second space: "i LEVEL_1_2 -7" gives LEVEL_1_2.
        // Without a second space the length is huge and substr stops at the line's end.
        if (first != std::string::npos)
            keys.push_back(line.substr(first + 1, line.find(' ', first + 1) - first - 1));
        start = end + 1;
    }
    return keys;
}

} // namespace

void fuzzSeeds(std::vector<std::string>& seeds)
{
    seeds = {
        "wumpet-defaults 1\nb PREFS_SOUND 1\nd ratio 0.1\nf scale 1.5\ni LEVEL_1_2 -7\n"
        "s name caf%C3%A9%20au%25lait\ns empty \n",
        "wumpet-defaults 1\ni big 9223372036854775807\ni small -9223372036854775808\nd tiny 5e-324\nf inf inf\n",
        "wumpet-defaults 1\ni good 4\nx what 1\ni broken notanumber\n",
        "wumpet-defaults 1\ni good 4\ns text %4\n",
        "wumpet-defaults 2\n",
        "wumpet-defaults 2\ni a 1\ns b x%20y\nend 2\n",
        "wumpet-defaults 2\ni a 1\ni a 2\nend 2\n",
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::writeScratchFile("userdefaults.txt", bytes);
    const std::vector<std::string> keys = keysOf(bytes);
    std::vector<Answers> before;
    {
        UserDefaults defaults(path);
        for (const std::string& key : keys)
            before.push_back(ask(defaults, key));
        // This adds a key of the harness's own, so its answer may differ from the one taken
        // before; the comparison below leaves it out.
        defaults.setDouble("fuzz double", 0.1);
        if (!defaults.synchronize())
            std::abort();
    }
    UserDefaults again(path);
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != "fuzz double" && !(ask(again, keys[i]) == before[i])) {
            std::fprintf(stderr, "the key \"%s\" reads otherwise after a save\n", keys[i].c_str());
            std::abort();
        }
    }
    // A ".bad" file beside the scratch file must not stay behind for the next input.
    std::remove((path + ".bad").c_str());
    fuzz::endOfInput();
    return 0;
}
