// levelsolver --data DIR (--level P:L | --map FILE) [--stars N] [--budget SECONDS | --nodes N]
//             [--jobs N] [--seed S] [--without KIND] --out FEED [--solution FILE]
// levelsolver --data DIR --verify FEEDS_DIR
// levelsolver --data DIR --stats MAPS_DIR [--nodes N] [--jobs N] [--seed S] [--only P[:L],...]
// Finds a touch feed that wins a level: the level is played in this process as `wumpet --level`
// plays it, headless and without drawing, and the search tries cuts, taps and drags at chosen
// frames. The feed is written in the --touches format, in the program's frames. --verify plays
// every feed of a folder (P_LL.txt) through the program and lists the levels that no longer win
// with their stars. --jobs plays the candidates of each step in that many processes, to the same
// answer. --solution records the feed through the game screen (`wumpet --record`) and writes the
// recorded solution in the text form of data/maps/solutions. The budget is counted in levels
// played, so that a search ends alike on any machine under any load: --nodes N, by default
// DEFAULT_NODES (6000, past every shipped level's effort); --budget SECONDS counts wall time instead.
// --stats measures every level of MAPS_DIR (data/maps) and writes levelstats.csv and
// levelstats.txt there; each search keeps to --nodes (default 2000), the levels are shared out
// among --jobs processes, and the files are the same for any number of them. --only measures just
// the packs ("P") and levels ("P:L") listed and takes the others' measures from the table there.
// Exit 0 when a feed was found (every feed still wins), 1 when none was within the budget (a level
// no longer wins), 2 for a bad option or a map that fails its check.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LevelSearch.h"
#include "LevelStats.h"

namespace fs = std::filesystem;

namespace {

int usage(const std::string& why)
{
    std::fprintf(stderr,
                 "levelsolver: %s\n"
                 "usage: levelsolver --data DIR (--level P:L | --map FILE) [--stars N] [--budget SECONDS | --nodes N]\n"
                 "                   [--jobs N] [--seed S] [--without KIND] --out FEED [--solution FILE]\n"
                 "                   (the search's budget: --nodes N levels played, by default %d, or\n"
                 "                   --budget SECONDS of wall time)\n"
                 "       levelsolver --data DIR --verify FEEDS_DIR\n"
                 "       levelsolver --data DIR --stats MAPS_DIR [--nodes N] [--jobs N] [--seed S]\n"
                 "                   [--only P[:L],...]\n",
                 why.c_str(), levelsolver::DEFAULT_NODES);
    return 2;
}

bool wholeNumber(const std::string& text, long lo, long hi, long& out)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// "P_LL.txt" as pack and level from 1.
bool feedName(const std::string& name, int& pack, int& level)
{
    int p = 0, l = 0;
    char tail[8] = {0};
    if (std::sscanf(name.c_str(), "%d_%d.%7s", &p, &l, tail) != 3 || std::string(tail) != "txt")
        return false;
    pack = p + 1;
    level = l;
    return level >= 1;
}

int verify(const std::string& data, const std::string& dir)
{
    std::vector<fs::path> feeds;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".txt")
            feeds.push_back(entry.path());
    if (ec)
        return usage("cannot read the folder " + dir);
    std::sort(feeds.begin(), feeds.end());
    int failed = 0, checked = 0;
    for (const fs::path& path : feeds) {
        int pack = 0, level = 0;
        if (!feedName(path.filename().string(), pack, level))
            continue;
        checked++;
        const levelsolver::Replay r = levelsolver::replayFeed(data, pack, level, path.string());
        const std::string label = std::to_string(pack) + ":" + std::to_string(level);
        if (!r.ran) {
            std::printf("%s: %s\n", label.c_str(), r.line.c_str());
            failed++;
        } else if (!r.won || r.stars < 3) {
            std::printf("%s: %s\n", label.c_str(), r.line.c_str());
            failed++;
        }
    }
    std::printf("verify: %d/%d feeds win with 3 stars\n", checked - failed, checked);
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    levelsolver::SearchOptions options;
    bool seconds = false;
    std::string data, level, map, out, verifyDir, solution, statsDir;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return usage("missing value after " + arg);
        const std::string value = argv[++i];
        long n = 0;
        if (arg == "--data") {
            data = value;
        } else if (arg == "--level") {
            level = value;
        } else if (arg == "--map") {
            map = value;
        } else if (arg == "--out") {
            out = value;
        } else if (arg == "--solution") {
            solution = value;
        } else if (arg == "--jobs") {
            if (!wholeNumber(value, 1, 64, n))
                return usage("--jobs takes 1 to 64");
            options.jobs = int(n);
        } else if (arg == "--verify") {
            verifyDir = value;
        } else if (arg == "--stats") {
            statsDir = value;
        } else if (arg == "--only") {
            std::istringstream list(value);
            for (std::string item; std::getline(list, item, ',');) {
                int p = 0, l = 0;
                char end = 0;
                const int read = std::sscanf(item.c_str(), "%d:%d%c", &p, &l, &end);
                if (p < 1 || (read == 2 && l < 1) || read > 2 || (read == 1 && item != std::to_string(p)))
                    return usage("--only takes packs and levels as P or P:L, with commas between");
                only.push_back(read == 1 ? std::to_string(p) : std::to_string(p) + ":" + std::to_string(l));
            }
            if (only.empty())
                return usage("--only takes packs and levels as P or P:L, with commas between");
        } else if (arg == "--stars") {
            if (!wholeNumber(value, 0, 3, n))
                return usage("--stars takes 0 to 3");
            options.stars = int(n);
        } else if (arg == "--budget") {
            if (!wholeNumber(value, 1, 86400, n))
                return usage("--budget takes whole seconds from 1");
            options.budgetSeconds = double(n);
            seconds = true;
        } else if (arg == "--nodes") {
            if (!wholeNumber(value, 1, 100000000, n))
                return usage("--nodes takes a whole number from 1");
            options.maxNodes = int(n);
        } else if (arg == "--without") {
            // The table's search with a kind's touches forbidden, to see the feed that wins
            // without a gadget.
            const std::vector<std::string> kinds = levelsolver::actionKinds();
            if (std::find(kinds.begin(), kinds.end(), value) == kinds.end()) {
                std::string list;
                for (size_t k = 0; k < kinds.size(); k++)
                    list += (k == 0 ? "" : k + 1 == kinds.size() ? " or " : ", ") + kinds[k];
                return usage("--without takes " + list);
            }
            options.forbidden = value;
        } else if (arg == "--seed") {
            if (!wholeNumber(value, 0, 0x7fffffff, n))
                return usage("--seed takes a whole number from 0");
            options.seed = uint32_t(n);
        } else {
            return usage("unknown option " + arg);
        }
    }
    if (data.empty())
        return usage("--data is required");
    std::error_code ec;
    if (!fs::is_directory(data, ec))
        return usage("no folder " + data);
    if (!verifyDir.empty())
        return verify(data, verifyDir);
    if (!statsDir.empty()) {
        // A budget in levels played: the table is the same on any machine under any load.
        if (options.maxNodes == 0)
            options.maxNodes = 2000;
        return levelsolver::writeLevelStats(data, statsDir, statsDir, options, only);
    }
    if (!only.empty())
        return usage("--only goes with --stats");
    if (level.empty() == map.empty())
        return usage("one of --level and --map is required");
    if (out.empty())
        return usage("--out is required");
    // A solution is kept under its level's place in the bundle; a loose map file has none.
    if (!solution.empty() && level.empty())
        return usage("--solution needs --level");
    if (options.maxNodes == 0 && !seconds)
        options.maxNodes = levelsolver::DEFAULT_NODES;

    levelsolver::SearchResult result;
    const int ran = levelsolver::solve(data, level, map, options, result);
    if (ran != 0)
        return ran;
    std::printf("levelsolver: effort %d nodes, %.1f s\n", result.nodes, result.seconds);
    if (!result.found) {
        if (options.maxNodes > 0)
            std::printf("levelsolver: no feed reaches %d stars within %d nodes (best: %s)\n", options.stars,
                        options.maxNodes, result.best.c_str());
        else
            std::printf("levelsolver: no feed reaches %d stars within %.0f s (best: %s)\n", options.stars,
                        options.budgetSeconds, result.best.c_str());
        return 1;
    }
    // The feed is written where the program plays it back to the same win: the frames between
    // the program's launch and the level's first step are found by playing it.
    int pack = 1, lvl = 1;
    if (map.empty())
        std::sscanf(level.c_str(), "%d:%d", &pack, &lvl);
    for (int shift : {1, 0, 2, -1}) {
        if (!levelsolver::writeText(out, levelsolver::feedText(result, shift)))
            return 2;
        const levelsolver::Replay r = levelsolver::replayFeed(data, pack, lvl, out, map);
        if (r.won && r.stars == result.stars && r.time == result.time) {
            std::printf("%s: %s\n", out.c_str(), result.best.c_str());
            if (!solution.empty()) {
                std::string text, why;
                if (!levelsolver::recordFeed(data, pack, lvl, out, map, text, why)) {
                    std::fprintf(stderr, "levelsolver: %s\n", why.c_str());
                    return 1;
                }
                if (!levelsolver::writeText(solution, text))
                    return 2;
                std::printf("%s: recorded\n", solution.c_str());
            }
            return 0;
        }
    }
    std::fprintf(stderr, "levelsolver: the program does not play the feed to the same end (%s)\n",
                 result.best.c_str());
    return 1;
}
