#pragma once
// What the fuzz programs of this folder share. A program is one file that defines
//
//   void fuzzSeeds(std::vector<std::string>& seeds)   -- a few good inputs, made in code
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
//
// Run with WUMPET_FUZZ_WRITE_SEEDS=DIR, a program writes its seeds into DIR and ends:
// scripts/fuzz.sh makes each program's seed corpus that way, so no binary input is kept in git.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

void fuzzSeeds(std::vector<std::string>& seeds);

class XMLDocument;
class YData;

namespace fuzz {

// The input as the framework's data (autoreleased); null when it is too long for the framework's
// lengths, and the program skips it.
YData* inputData(const uint8_t* data, size_t size);
// The input parsed as an XML document (autoreleased; its root is null when it does not parse);
// null when the input is too long.
XMLDocument* parseXml(const uint8_t* data, size_t size);

// A folder of this process's own for the files a parser wants to read; removed at exit.
const std::string& scratchDir();
// Writes `bytes` to scratchDir()/name and returns the path.
std::string writeScratchFile(const std::string& name, const std::string& bytes);
// The pieces of `data` between occurrences of `separator` (always at least one piece).
std::vector<std::string> split(const uint8_t* data, size_t size, const std::string& separator);
// Releases what the input's run autoreleased, as the frame loop does after every frame: the leak
// checker would otherwise take it for a leak.
void endOfInput();

} // namespace fuzz
