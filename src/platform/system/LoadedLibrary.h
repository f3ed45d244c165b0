#pragma once
// Libraries opened with dlopen when first needed rather than linked: a run that never needs one
// pays nothing for it, nor for the libraries behind it.
#include <dlfcn.h>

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

} // namespace system
} // namespace platform
