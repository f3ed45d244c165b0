// Mesa and the SDL drivers unload at exit and leave LeakSanitizer with allocations it can no longer
// explain. Keeping them loaded for the life of the process makes those reports go away, so a leak
// report from a test run always means a leak of ours.
#include <dlfcn.h>
#include <stdlib.h>

namespace {
__attribute__((constructor)) void pinGraphicsLibraries()
{
    // llvmpipe's worker threads and Mesa's shader-cache thread still run at exit, and stopping
    // them for the leak check now and then crashes LeakSanitizer's tracer. Tests draw small
    // pictures: rendering on the calling thread costs nothing and leaves no thread behind.
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    const char* libs[] = {
        "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "swrast_dri.so", "libEGL_mesa.so.0",
        "libEGL.so.1", "libGLESv2.so.2", "libGLdispatch.so.0",
    };
    for (const char* lib : libs)
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}
} // namespace
