/*
 * Opens the SDL library at run time and fills a table with its functions, looked up by name.
 * loaded() holds the one result for the whole process, and loadSdl() and sdl() both read it.
 */
#include "platform/window/SdlLibrary.h"

#include "platform/system/LoadedLibrary.h"

namespace platform {

const char* const kSdlLibraryFile = "libSDL2-2.0.so.0";

namespace {

struct Loaded {
    std::unique_ptr<SdlApi> api;
    std::string why;
};

const Loaded& loaded()
{
    // The language runs this initialiser once even when threads meet here. A failure is kept as
    // well, so later calls repeat its reason without another try.
    static const Loaded once = [] {
        Loaded l;
        l.api = openSdl(kSdlLibraryFile, l.why);
        return l;
    }();
    return once;
}

} // namespace

std::unique_ptr<SdlApi> openSdl(const char* fileName, std::string& why)
{
    void* library = system::openLibrary(fileName);
    if (!library) {
        // dlerror() may return null; the file name then serves as the reason.
        const char* error = dlerror();
        why = "SDL cannot be loaded (" + std::string(error ? error : fileName) + ")";
        return nullptr;
    }
    auto api = std::make_unique<SdlApi>();
// Expanded for each name in the list. The first one not found ends the opening, so a returned
// table has no gaps.
#define WUMPET_SDL_FUNCTION(name)                                                          \
    if (!system::findFunction(library, api->name, #name)) {                                \
        why = "SDL lacks " #name;                                                          \
        return nullptr;                                                                    \
    }
#include "platform/window/SdlFunctions.inc"
#undef WUMPET_SDL_FUNCTION
    return api;
}

const SdlApi* loadSdl(std::string& why)
{
    const Loaded& l = loaded();
    if (!l.api)
        why = l.why;
    return l.api.get();
}

const SdlApi& sdl()
{
    // Not checked for null: loadSdl() must have succeeded first.
    return *loaded().api;
}

} // namespace platform
