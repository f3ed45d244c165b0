#pragma once
// Runs the jobs that make a bundle and puts the result in place. Every job writes its files into a
// fresh temporary folder beside the output; only when all have succeeded is "atlases.xml"
// written and the folder swapped in for the old bundle in one rename. A failing job leaves the
// old bundle as it was. Jobs run on any number of threads: each writes only its own files and
// the atlas elements are put in catalogue order, so the bytes do not depend on the count.
//
// With a cache folder a job whose key (its inputs' hash) was made before is copied from there.
#include <functional>
#include <string>
#include <vector>

namespace bundle {

struct Job {
    std::string what;                 // names the row and file in messages
    std::vector<std::string> outputs; // file names it writes (for the cache)
    std::string key;                  // everything its output depends on; empty: never cached
    // Writes the outputs into `dir`; returns the job's "atlases.xml" elements ("" for none).
    std::function<std::string(const std::string& dir)> run;
};

struct BundleOptions {
    std::string out;
    int jobs = 1;
    std::string cache;     // empty: no cache
    std::string generator; // identifies the generator's code in cache keys
};

// Throws BundleError for the first failing job in job order (or a folder that cannot be made).
void writeBundle(const std::vector<Job>& jobs, const BundleOptions& options);

// A 128-bit hex hash of the bytes (two FNV-1a lanes): cache keys.
std::string hashText(const std::string& bytes);
// The file's bytes; throws BundleError, "cannot read " + `what`, when it cannot be read.
std::string readWholeFile(const std::string& path, const std::string& what = "the file");

} // namespace bundle
