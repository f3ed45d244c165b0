// The recorded solutions' file: the reader on any bytes, and what it keeps written and read again.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

#include "play/HintsFile.h"
#include "play/HintsText.h"

void fuzzSeeds(std::vector<std::string>& seeds)
{
    HintMap hints;
    LevelHint& tap = hints[{0, 0}];
    tap.addTouch(1.0f, 0, 100, 100, 0);
    tap.addTouch(1.1f, 2, 110, 100, 0);
    LevelHint& swipe = hints[{1, 4}];
    swipe.addTouch(0.5f, 0, 10, 10, 1);
    swipe.addTouch(0.6f, 1, 40, 10, 1);
    swipe.addTouch(0.7f, 3, 80, 10, 1);
    swipe.hasCandyRecords = true;
    swipe.addCandyRecord({{0, Vector{1, 2}}, {17, Vector{3, 4}}}, 1);
    const std::vector<unsigned char> bytes = HintsFile::write(hints);
    seeds.emplace_back(bytes.begin(), bytes.end());
    seeds.emplace_back(std::string("\x01\0\0\0\0\0\0\0\0\0\0\0\x01\0\0\0\0\0\0\0", 20));
    seeds.emplace_back(std::string("\xff\xff\xff\xff", 4));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HintMap hints;
    HintsFile::read(data, size, hints, "");
    // Whatever was kept writes and reads back whole, and the text form takes it too.
    const std::vector<unsigned char> again = HintsFile::write(hints);
    HintMap back;
    if (!HintsFile::read(again.data(), again.size(), back, "").complete || back.size() != hints.size())
        std::abort();
    for (const auto& entry : hints) {
        LevelHint read;
        std::string error;
        if (!HintsText::read(HintsText::write(entry.second), read, error))
            std::abort();
    }
    return 0;
}
