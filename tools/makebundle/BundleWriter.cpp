/*
 * Runs the planned jobs on several threads and puts the finished folder in place as a whole.
 * writeBundle gathers the files in a temporary folder beside the target and keeps each job's atlas
 * text under the job's index; once the threads have joined, it writes "atlases.xml" and renames
 * the folder. runJob stands between a thread and its job and takes the files from the cache if it
 * can. A job that fails stops new ones from starting and leaves the target as it was.
 */
#include "BundleWriter.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "AtlasesXml.h"
#include "BundleError.h"

namespace fs = std::filesystem;

namespace bundle {

// Two 64-bit values run over the same bytes with different mixing and are printed as 32 hex
// digits. The result names the cache folders, so a change here makes existing entries unreachable.
std::string hashText(const std::string& bytes)
{
    uint64_t a = 1469598103934665603ull, b = 0x84222325cbf29ce4ull;
    for (unsigned char c : bytes) {
        a = (a ^ c) * 1099511628211ull;
        b = (b ^ c ^ 0x5a) * 1099511628211ull;
        b ^= b >> 29;
    }
    char out[33];
    std::snprintf(out, sizeof out, "%016llx%016llx", (unsigned long long)a, (unsigned long long)b);
    return out;
}

std::string readWholeFile(const std::string& path, const std::string& what)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail(path, 0, "cannot read " + what);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Output is buffered, so only the flush shows whether the bytes could be written; a failed
    // open is caught here too.
    if (!out.flush())
        fail(path, 0, "cannot write the file");
}

// Runs one job, through the cache when it has one.
std::string runJob(const Job& job, const std::string& dir, const BundleOptions& options)
{
    if (options.cache.empty() || job.key.empty())
        return job.run(dir);
    const fs::path entry = fs::path(options.cache) / hashText(options.generator + "\n" + job.key);
    std::error_code ec;
    if (fs::exists(entry / "done", ec)) {
        for (const std::string& name : job.outputs)
            fs::copy_file(entry / name, fs::path(dir) / name, fs::copy_options::overwrite_existing, ec);
        if (!ec)
            return readWholeFile((entry / "atlases").string());
    }
    const std::string atlases = job.run(dir);
    // Filled under a temporary name and renamed, so a half-written entry is never taken.
    const fs::path partial = entry.string() + ".part" + std::to_string(::getpid());
    fs::remove_all(partial, ec);
    fs::create_directories(partial, ec);
    for (const std::string& name : job.outputs)
        fs::copy_file(fs::path(dir) / name, partial / name, ec);
    writeText((partial / "atlases").string(), atlases);
    writeText((partial / "done").string(), "");
    if (!ec) {
        // A folder cannot be renamed onto one that has files in it, so an existing entry goes
        // first.
        fs::remove_all(entry, ec);
        fs::rename(partial, entry, ec);
    }
    if (ec)
        fs::remove_all(partial, ec);
    return atlases;
}

} // namespace

void writeBundle(const std::vector<Job>& jobs, const BundleOptions& options)
{
    if (options.out.empty())
        throw BundleError("no output folder");
    const fs::path out = fs::absolute(options.out);
    const fs::path temporary = out.string() + ".making";
    std::error_code ec;
    fs::remove_all(temporary, ec);
    // create_directories returns false for a folder that already exists, so leftovers that could
    // not be removed also end the run here.
    if (!fs::create_directories(temporary, ec) || ec)
        fail(temporary.string(), 0, "cannot make the folder: " + ec.message());
    if (!options.cache.empty())
        fs::create_directories(options.cache, ec);

    std::vector<std::string> atlases(jobs.size());
    std::vector<std::string> errors(jobs.size());
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto worker = [&] {
        // next++ gives each index to one thread only, so the slots of atlases and errors need no
        // lock. After a failure, jobs already running still finish.
        for (size_t i; !failed && (i = next++) < jobs.size();) {
            try {
                atlases[i] = runJob(jobs[i], temporary.string(), options);
            } catch (const std::exception& e) {
                // A stage that knows only its own file (an SVG that does not parse) gets the row.
                errors[i] = e.what();
                if (errors[i].find(jobs[i].what) == std::string::npos)
                    errors[i] = jobs[i].what + ": " + errors[i];
                failed = true;
            }
        }
    };
    // The calling thread works too: with 8 allowed and 3 jobs, two threads are started. An empty
    // job list still gives 1.
    const int threads = std::max(1, std::min<int>(options.jobs, int(jobs.size())));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool)
        t.join();
    // Looked through by job index, so if several jobs failed, the earliest in the plan is
    // reported.
    for (const std::string& e : errors) {
        if (!e.empty()) {
            fs::remove_all(temporary, ec);
            throw BundleError(e);
        }
    }

    writeText((temporary / "atlases.xml").string(), atlasesDocument(atlases));

    // Swap the new bundle in at once; the old one goes after.
    if (fs::exists(out, ec)) {
        // The exchange is atomic and needs both folders to exist, hence the plain rename for a
        // first build. Afterwards the temporary name holds the old bundle, which is what gets
        // removed below.
        if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, out.c_str(), RENAME_EXCHANGE) != 0) {
            fs::remove_all(temporary, ec);
            fail(out.string(), 0, "cannot put the new bundle in place");
        }
        fs::remove_all(temporary, ec);
    } else if (::rename(temporary.c_str(), out.c_str()) != 0) {
        fs::remove_all(temporary, ec);
        fail(out.string(), 0, "cannot put the new bundle in place");
    }
}

} // namespace bundle
