/*
 * Loads FFmpeg's libraries at run time and fills a table of function pointers from them. The first
 * request opens the libraries in turn and looks up each function; later requests get the same
 * table, or the same failure. The names, the table and the failure text are shared state behind
 * one mutex, which both public functions take before touching them.
 */
#include "platform/movie/FFmpegLibrary.h"

#include "platform/system/LoadedLibrary.h"

#include <memory>
#include <mutex>
#include <vector>

namespace platform {
namespace movie {

namespace {

// Builds a versioned file name: "avutil" with major 58 gives "libavutil.so.58".
#define WUMPET_SONAME(lib, major) ("lib" lib ".so." + std::to_string(major))

std::mutex& lock()
{
    static std::mutex m;
    return m;
}

FFmpegLibraryNames& names()
{
    static FFmpegLibraryNames n = FFmpegLibraryNames::system();
    return n;
}

// The last table and the reason it could not be made; both kept until the names change.
std::unique_ptr<FFmpegApi>& table()
{
    static std::unique_ptr<FFmpegApi> t;
    return t;
}
std::string& failure()
{
    static std::string f;
    return f;
}

// Called with lock() held. The table may be partly filled on failure, so the caller must throw it
// away.
bool loadTable(FFmpegApi& api, std::string& why)
{
    const FFmpegLibraryNames& n = names();
    // Each library before those that need it; the whole set is searched for every symbol.
    void* handles[5] = {};
    const std::string* files[5] = {&n.avutil, &n.swresample, &n.swscale, &n.avcodec, &n.avformat};
    for (int i = 0; i < 5; ++i) {
        handles[i] = system::openLibrary(files[i]->c_str());
        if (!handles[i]) {
            // dlerror clears its message when read, so it is called once; without a message the
            // file name is reported.
            const char* error = dlerror();
            why = "the film libraries cannot be loaded (" + (error ? std::string(error) : *files[i]) + ")";
            return false;
        }
    }
    auto find = [&handles](const char* symbol) -> void* {
        for (void* handle : handles) {
            if (void* found = dlsym(handle, symbol))
                return found;
        }
        return nullptr;
    };
// Expanded once per function listed in the .inc file; the first one not found ends the load and is
// named in `why`.
#define WUMPET_FFMPEG_FUNCTION(name)                                                     \
    api.name = reinterpret_cast<decltype(api.name)>(find(#name));                          \
    if (!api.name) {                                                                       \
        why = "the film libraries lack " #name;                                            \
        return false;                                                                      \
    }
#include "platform/movie/FFmpegFunctions.inc"
#undef WUMPET_FFMPEG_FUNCTION
    return true;
}

} // namespace

FFmpegLibraryNames FFmpegLibraryNames::system()
{
    FFmpegLibraryNames n;
    n.avutil = WUMPET_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR);
    n.swresample = WUMPET_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR);
    n.swscale = WUMPET_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR);
    n.avcodec = WUMPET_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR);
    n.avformat = WUMPET_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR);
    return n;
}

const FFmpegApi* ffmpeg(std::string& why)
{
    std::lock_guard<std::mutex> hold(lock());
    // A kept failure blocks another try, so missing libraries are not searched for again at each
    // film.
    if (!table() && failure().empty()) {
        auto api = std::make_unique<FFmpegApi>();
        if (loadTable(*api, failure()))
            table() = std::move(api);
    }
    // Empty after a successful load, since only a failure writes it.
    why = failure();
    return table().get();
}

void useFFmpegLibraryNames(const FFmpegLibraryNames& replacement)
{
    std::lock_guard<std::mutex> hold(lock());
    names() = replacement;
    // A table a reader or scaler still holds stays valid: neither it nor the libraries go.
    static std::vector<std::unique_ptr<FFmpegApi>> retired;
    if (table())
        retired.push_back(std::move(table()));
    // With neither table nor failure left, the next ffmpeg() call loads from the new names.
    failure().clear();
}

} // namespace movie
} // namespace platform
