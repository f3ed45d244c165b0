#include "platform/system/MemorySetup.h"

#include <malloc.h>

namespace platform {

void setUpProcessMemory()
{
    mallopt(M_ARENA_MAX, 1);
}

} // namespace platform
