#pragma once
// A write(2) that lets a budget of bytes through and then fails as a full disk does.
#include <cerrno>
#include <cstddef>
#include <unistd.h>

namespace testsupport {

inline size_t& writeBudget()
{
    static size_t budget = 0;
    return budget;
}

inline ssize_t writeUntilDiskFull(int fd, const void* bytes, size_t count)
{
    size_t& budget = writeBudget();
    if (budget == 0) {
        errno = ENOSPC;
        return -1;
    }
    size_t n = count < budget ? count : budget;
    budget -= n;
    return ::write(fd, bytes, n);
}

} // namespace testsupport
