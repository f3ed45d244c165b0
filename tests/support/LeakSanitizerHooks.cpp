// Mesa and the SDL drivers unload at exit and leave LeakSanitizer with allocations it can no longer
// explain. Keeping them loaded for the life of the process makes those reports go away, so a leak
// report from a test run always means a leak of ours.
#include <dlfcn.h>

namespace {
__attribute__((constructor)) void pinGraphicsLibraries()
{
    const char* libs[] = {
        "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "swrast_dri.so", "libEGL_mesa.so.0",
        "libEGL.so.1", "libGLESv2.so.2", "libGLdispatch.so.0",
    };
    for (const char* lib : libs)
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}
} // namespace
