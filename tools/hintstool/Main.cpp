// hintstool: recorded solutions between the binary "hints.bin" and one text file a level.
//   hintstool dump FILE [DIR]   every level of FILE as text: on stdout, or as DIR/P_LL.txt
//   hintstool pack DIR OUT      every DIR/P_LL.txt into the binary file OUT
// Exit 0 when all went well, 1 on a fault (said on stderr), 2 on a wrong command line.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"
#include "play/HintsFile.h"
#include "play/HintsText.h"

namespace fs = std::filesystem;

namespace {

// main picks a command by its first word and the argument count, and the command's return value
// becomes the exit code. Both commands work through a HintMap keyed by the two numbers in a text
// file's name: dump fills it from the binary and writes one text per entry, pack fills it from the
// texts and writes the binary once at the end.
int usage()
{
    std::fprintf(stderr, "usage: hintstool dump FILE [DIR]\n"
                         "       hintstool pack DIR OUT\n");
    return 2;
}

// An incomplete load does not stop the dump: the entries that did arrive are still written, and
// only the exit code tells of it. A failed write stops at once and leaves the earlier files in
// place.
int dump(const std::string& file, const std::string& dir)
{
    HintMap hints;
    const HintsFile::ReadResult result = HintsFile::loadFile(file, hints);
    if (!dir.empty() && !platform::storage::makeDirs(dir)) {
        std::fprintf(stderr, "hintstool: cannot make %s\n", dir.c_str());
        return 1;
    }
    for (const auto& entry : hints) {
        const std::string name = HintsText::fileName(entry.first.first, entry.first.second);
        const std::string text = HintsText::write(entry.second);
        if (dir.empty()) {
            std::printf("## %s\n%s", name.c_str(), text.c_str());
            continue;
        }
        const std::string path = (fs::path(dir) / name).string();
        if (!platform::storage::writeFileAtomically(path, text, 0644)) {
            std::fprintf(stderr, "hintstool: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    if (!dir.empty())
        std::printf("%zu levels written to %s\n", hints.size(), dir.c_str());
    return result.complete ? 0 : 1;
}

int pack(const std::string& dir, const std::string& out)
{
    std::error_code ec;
    std::vector<fs::path> files;
    // With ec passed, a directory that cannot be opened yields an end iterator instead of
    // throwing, so the loop body is skipped and ec is tested afterwards.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            files.push_back(entry.path());
    if (ec) {
        std::fprintf(stderr, "hintstool: cannot list %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    // Directory order is unspecified. Sorting fixes which bad file is reported first and, should
    // two names parse to the same pair, which one overwrites the other.
    std::sort(files.begin(), files.end());
    HintMap hints;
    for (const fs::path& path : files) {
        unsigned p = 0, l = 0;
        if (!HintsText::parseFileName(path.filename().string(), p, l)) {
            std::fprintf(stderr, "hintstool: %s: not named P_LL.txt; skipped\n", path.string().c_str());
            continue;
        }
        std::string text;
        std::string error;
        LevelHint hint;
        // When reading the file fails, the parser is not called and error stays empty, which
        // selects the general message below.
        if (!platform::storage::readWholeFile(path.string(), text) || !HintsText::read(text, hint, error)) {
            std::fprintf(stderr, "hintstool: %s:%s\n", path.string().c_str(),
                         error.empty() ? " cannot be read" : error.c_str());
            return 1;
        }
        hints[{p, l}] = std::move(hint);
    }
    // Reached only after every accepted file has parsed, so a bad text leaves OUT untouched.
    const std::vector<unsigned char> bytes = HintsFile::write(hints);
    if (!platform::storage::writeFileAtomically(out, std::string(bytes.begin(), bytes.end()), 0644)) {
        std::fprintf(stderr, "hintstool: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%zu levels packed into %s (%zu bytes)\n", hints.size(), out.c_str(), bytes.size());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    // "dump hints.bin" gives two arguments, so dir is empty and the text goes to stdout.
    if (args.size() >= 2 && args.size() <= 3 && args[0] == "dump")
        return dump(args[1], args.size() == 3 ? args[2] : "");
    if (args.size() == 3 && args[0] == "pack")
        return pack(args[1], args[2]);
    return usage();
}
