/*
 * Gives the fuzz programs a private scratch folder, conversions of raw input into framework
 * objects, and a way to write out their seeds. The folder is made on first use, and the same step
 * registers its removal at exit, so a program that never asks for it leaves nothing on disk. The
 * framework objects are autoreleased and live until endOfInput drains the pool, which makes that
 * call the last step of a run that uses them. The initializer runs before any input and either
 * returns to let fuzzing begin or writes the seeds and ends the process.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <unistd.h>

#include "framework/XMLDocument.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YData.h"

namespace fuzz {

namespace {

std::string makeScratchDir()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/wumpet-fuzz-XXXXXX";
    // mkdtemp replaces the X's in place, so the string must be writable and holds the real path
    // afterwards.
    if (!mkdtemp(&pattern[0])) {
        std::perror("fuzz: no scratch folder");
        std::exit(1);
    }
    return pattern;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return std::remove(path);
}

void removeScratchDir()
{
    // FTW_DEPTH visits a folder's contents before the folder, which must be empty to be removed.
    // FTW_PHYS keeps the walk from following symbolic links out of it.
    nftw(scratchDir().c_str(), removeEntry, 8, FTW_DEPTH | FTW_PHYS);
}

} // namespace

const std::string& scratchDir()
{
    // Never destroyed: a static string registered after the exit handler would be destroyed
    // before it runs, and the handler would read a freed path (and leave the folder behind).
    static const std::string* const dir = [] {
        const std::string* made = new std::string(makeScratchDir());
        std::atexit(removeScratchDir);
        return made;
    }();
    return *dir;
}

std::string writeScratchFile(const std::string& name, const std::string& bytes)
{
    const std::string path = scratchDir() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::abort();
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

// Neighbouring separators, or one at either end, give empty pieces. The separator must not be
// empty: `start` would never advance and the loop would not end.
std::vector<std::string> split(const uint8_t* data, size_t size, const std::string& separator)
{
    const std::string all(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t at = all.find(separator, start);
        if (at == std::string::npos) {
            pieces.push_back(all.substr(start));
            return pieces;
        }
        pieces.push_back(all.substr(start, at - start));
        start = at + separator.size();
    }
}

YData* inputData(const uint8_t* data, size_t size)
{
    // The framework takes an int length, so anything above 2,147,483,647 is turned away before the
    // cast.
    if (size > 0x7fffffff)
        return nullptr;
    return YData::dataWithBytes(data, int(size));
}

XMLDocument* parseXml(const uint8_t* data, size_t size)
{
    YData* bytes = inputData(data, size);
    if (!bytes)
        return nullptr;
    XMLDocument* document = XMLDocument::create();
    document->parseData(bytes);
    return document;
}

void endOfInput()
{
    YAutoReleasePool::instance()->performAutorelease();
}

} // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* dir = std::getenv("WUMPET_FUZZ_WRITE_SEEDS");
    if (!dir)
        return 0;
    std::vector<std::string> seeds;
    fuzzSeeds(seeds);
    for (size_t i = 0; i < seeds.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/seed-%03zu", i);
        const std::string path = dir + std::string(name);
        FILE* f = std::fopen(path.c_str(), "wb");
        // A short write counts as a failure too, so a truncated seed does not pass for a good one.
        if (!f || std::fwrite(seeds[i].data(), 1, seeds[i].size(), f) != seeds[i].size()) {
            std::perror(path.c_str());
            std::exit(1);
        }
        std::fclose(f);
    }
    std::exit(0);
}
