#pragma once
// Golden files of tests/golden: lines of "KEY... DIGEST" (or "KEY<tab>TEXT") recorded once and compared on every run,
// so that a rework that changes how anything plays shows at the first step it parts. With
// WUMPET_REGENERATE_GOLDEN=1 in the environment the file is written anew instead. Header only.
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace testsupport {

inline std::string goldenPath(const std::string& name)
{
    return std::string(WUMPET_SOURCE_DIR) + "/tests/golden/" + name;
}

inline bool updatingGolden()
{
    const char* v = std::getenv("WUMPET_REGENERATE_GOLDEN");
    return v && std::string(v) == "1";
}

// "" when `text` holds the lines of the golden file `name` (or the file was written anew), else
// what differs: the first few keys whose digest changed, went missing or came new.
inline std::string goldenProblem(const std::string& name, const std::string& text)
{
    const std::string path = goldenPath(name);
    if (updatingGolden())
        return writeFile(path, text) ? "" : "cannot write " + path;
    const std::string golden = readFile(path);
    if (golden.empty())
        return path + " is missing or empty (WUMPET_REGENERATE_GOLDEN=1 writes it)";
    if (golden == text)
        return "";

    // A line is "KEY<tab>VALUE", or its last word is its digest and the words before it its key.
    auto parse = [](const std::string& lines, std::vector<std::string>& order) {
        std::map<std::string, std::string> out;
        std::istringstream in(lines);
        for (std::string line; std::getline(in, line);) {
            const size_t cut = line.find('\t') != std::string::npos ? line.find('\t') : line.rfind(' ');
            const std::string key = cut == std::string::npos ? line : line.substr(0, cut);
            order.push_back(key);
            out[key] = cut == std::string::npos ? "" : line.substr(cut + 1);
        }
        return out;
    };
    std::vector<std::string> wantOrder, gotOrder;
    const auto want = parse(golden, wantOrder);
    const auto got = parse(text, gotOrder);
    std::ostringstream report;
    int shown = 0, differ = 0;
    for (const std::string& key : wantOrder) {
        const auto g = got.find(key);
        const std::string now = g == got.end() ? "(missing)" : g->second;
        if (now == want.at(key))
            continue;
        if (shown++ < 12)
            report << "  " << key << ": golden " << want.at(key) << ", now " << now << "\n";
        differ++;
    }
    for (const std::string& key : gotOrder)
        if (!want.count(key)) {
            if (shown++ < 12)
                report << "  " << key << ": not in the golden file, now " << got.at(key) << "\n";
            differ++;
        }
    if (differ == 0)
        return path + ": the same lines in another order";
    return path + ": " + std::to_string(differ) + " line(s) differ\n" + report.str();
}

} // namespace testsupport
