// makebundle --out DIR [--jobs N] [--cache DIR] [--data DIR] [--partial]
// Makes the game's bundle from the text sources in data/. Exit 0 when the bundle is in place,
// 1 when a source is wrong (said on stderr with its file and row; the last bundle stays whole),
// 2 for a bad option. --partial, for development while art is being drawn, leaves out the image
// and font rows the quad table does not have yet (naming them); such a bundle fails the data check.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BundleError.h"
#include "BundlePlan.h"
#include "BundleWriter.h"
#include "GameHooks.h"
#include "Maps.h"

namespace {

int usage(const char* why)
{
    std::fprintf(stderr, "makebundle: %s\nusage: makebundle --out DIR [--jobs N] [--cache DIR] [--data DIR] [--partial]\n", why);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    bundle::BundleOptions options;
    std::string data = "data";
    bool partial = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--partial") {
            partial = true;
            continue;
        }
        if (i + 1 >= argc)
            return usage(("missing value after " + arg).c_str());
        const std::string value = argv[++i];
        if (arg == "--out") {
            options.out = value;
        } else if (arg == "--cache") {
            options.cache = value;
        } else if (arg == "--data") {
            data = value;
        } else if (arg == "--jobs") {
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end || n < 1 || n > 256)
                return usage("--jobs takes a number from 1 to 256");
            options.jobs = int(n);
        } else {
            return usage(("unknown option " + arg).c_str());
        }
    }
    if (options.out.empty())
        return usage("--out is required");
    try {
        // The generator's own bytes are part of every cache key: new code, new files.
        if (!options.cache.empty())
            options.generator = bundle::hashText(bundle::readWholeFile("/proc/self/exe"));
        const auto sources = bundle::Sources::load(data);
        std::vector<std::string> skipped;
        const std::vector<bundle::CatalogueRow> rows =
            bundle::rowsWithArt(bundle::gameCatalogue(), sources->quads, partial, &skipped);
        if (partial && !skipped.empty()) {
            std::fprintf(stderr, "makebundle: partial bundle: %zu rows without art left out\n", skipped.size());
            for (const std::string& row : skipped)
                std::fprintf(stderr, "  %s\n", row.c_str());
        }
        std::vector<bundle::Job> jobs = bundle::planBundle(rows, sources, bundle::gameHooks());
        for (bundle::Job& job : bundle::planMaps(data))
            jobs.push_back(std::move(job));
        bundle::writeBundle(jobs, options);
        size_t files = 1; // atlases.xml
        for (const bundle::Job& job : jobs)
            files += job.outputs.size();
        std::printf("makebundle: %zu files in %s\n", files, options.out.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "makebundle: %s\n", e.what());
        return 1;
    }
    return 0;
}
