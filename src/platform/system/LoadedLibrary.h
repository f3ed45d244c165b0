#pragma once
// Libraries opened with dlopen when first needed rather than linked: a run that never needs one
// pays nothing for it, nor for the libraries behind it.
#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform {
namespace system {

// Opens `fileName` for the rest of the process; null when it cannot be loaded (dlerror says why).
inline void* openLibrary(const char* fileName)
{
    return dlopen(fileName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}

// Points `slot` at the function `symbol` of `library`; false when the library lacks it.
template <class Function>
bool findFunction(void* library, Function& slot, const char* symbol)
{
    slot = reinterpret_cast<Function>(dlsym(library, symbol));
    return slot != nullptr;
}

// The function table `Api` of `fileName`, filled by `load(api, fileName)` the first time that name
// is asked for; null when it failed, which is not tried again. Tables are never freed: a user may
// still hold one while the statics go at exit.
template <class Api, class Load>
const Api* loadOnce(const std::string& fileName, Load load)
{
    static std::mutex mutex;
    static auto* tried = new std::map<std::string, std::unique_ptr<Api>>;
    std::lock_guard<std::mutex> hold(mutex);
    auto found = tried->find(fileName);
    if (found == tried->end()) {
        auto api = std::make_unique<Api>();
        if (!load(*api, fileName))
            api.reset();
        found = tried->emplace(fileName, std::move(api)).first;
    }
    return found->second.get();
}

} // namespace system
} // namespace platform
