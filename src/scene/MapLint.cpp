/*
 * Reads map files from disk and prints a verdict on each. run hands a path to checkFile, which
 * loads it with readFile and passes the bytes to checkBytes; there MapCheck judges the parsed map
 * and MapLayout adds its warnings, but only to a map without errors. A file that cannot be read
 * becomes an ordinary problem, so run prints and counts it like any other.
 */
#include "scene/MapLint.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>

#include "framework/ProblemReport.h"
#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "framework/YData.h"
#include "scene/MapLayout.h"

namespace MapLint {

bool readFile(const std::string& path, std::string& bytes, std::string& why)
{
    struct stat info = {};
    // Anything but a regular file is refused before the open, since a directory has no bytes to
    // read and a pipe could block.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "cannot read the file";
        return false;
    }
    // Far beyond any map; a YData counts its bytes in an int.
    if (info.st_size > (64 << 20)) {
        why = "the file is too large for a map";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A failed open, as on a file without read permission, sets failbit but not eofbit and is
    // caught here.
    if (!in.good() && !in.eof()) {
        why = "cannot read the file";
        return false;
    }
    return true;
}

MapCheck::Result checkBytes(const std::string& bytes, bool* listOfMaps)
{
    if (listOfMaps)
        *listOfMaps = false;
    // The parser's own report goes into the verdict, not to stderr.
    ProblemCollector quiet;
    XMLDocument* parsed = nullptr;
    // Empty input goes in as null, which checkData reports as an error. The cast needs a size that
    // fits an int; readFile's limit ensures that for files.
    MapCheck::Result result = MapCheck::checkData(
        bytes.empty() ? nullptr : YData::dataWithBytes(bytes.data(), static_cast<int>(bytes.size())), &parsed);
    // A map's document is a "level"; the bundle's lists of maps are "maps".
    const bool maps = parsed && parsed->root && parsed->root->name && parsed->root->name->asUtf8() == "maps";
    if (listOfMaps && maps)
        *listOfMaps = true;
    // Where the elements are drawn: the scene never asks, the author of a map it takes does.
    if (parsed && !maps && result.ok()) {
        for (MapCheck::Problem& p : MapLayout::check(parsed->root))
            result.problems.push_back(std::move(p));
        std::stable_sort(result.problems.begin(), result.problems.end(),
                         [](const MapCheck::Problem& a, const MapCheck::Problem& b) {
                             return unsigned(a.line > 0 ? a.line : INT_MAX) < unsigned(b.line > 0 ? b.line : INT_MAX);
                         });
    }
    return result;
}

MapCheck::Result checkFile(const std::string& path, bool* listOfMaps)
{
    // Cleared here too, because an unreadable file returns before checkBytes would do it.
    if (listOfMaps)
        *listOfMaps = false;
    std::string bytes;
    std::string why;
    if (!readFile(path, bytes, why)) {
        MapCheck::Result result;
        result.problems.push_back(MapCheck::Problem{0, MapCheck::Severity::Error, why});
        return result;
    }
    return checkBytes(bytes, listOfMaps);
}

int run(const std::vector<std::string>& files, std::ostream& out)
{
    bool allOk = true;
    for (const std::string& file : files) {
        bool listOfMaps = false;
        const MapCheck::Result result = checkFile(file, &listOfMaps);
        // Skipped before its problems are printed or counted, so a list never changes the exit
        // code.
        if (listOfMaps) {
            out << file << ": skipped: a list of maps, not a map\n";
            continue;
        }
        for (const MapCheck::Problem& problem : result.problems)
            out << MapCheck::describe(file, problem) << "\n";
        if (result.ok())
            out << file << ": ok (" << result.elements << " elements)\n";
        else
            allOk = false;
    }
    out.flush();
    return allOk ? 0 : 1;
}

} // namespace MapLint
