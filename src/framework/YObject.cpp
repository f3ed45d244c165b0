#include "framework/YObject.h"

// Out of line, both of them: a compiler that inlines one of the pair and not the other sees a
// pointer from the class's allocation handed to the global release, and warns of a mismatch.
void* YObject::operator new(std::size_t size)
{
    void* p = ::operator new(size);
    std::memset(p, 0, size);
    return p;
}

void YObject::operator delete(void* p)
{
    ::operator delete(p);
}
