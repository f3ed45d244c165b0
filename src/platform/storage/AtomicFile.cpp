#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace storage {

namespace {

bool writeAll(int fd, const std::string& bytes, WriteFunction write)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The rename is durable only once the folder's entry is on the disk too.
void syncFolderOf(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// One read(2), tried again when a signal interrupts it.
ssize_t readOnce(int fd, void* buffer, size_t count)
{
    for (;;) {
        ssize_t n = read(fd, buffer, count);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

// Closes the descriptor on every way out of a read.
struct OpenFile {
    explicit OpenFile(const std::string& path) : fd(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile()
    {
        if (fd >= 0)
            close(fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd;
};

} // namespace

bool writeFileAtomically(const std::string& path, const std::string& bytes, mode_t mode, WriteFunction write)
{
    if (!write)
        write = ::write;
    std::vector<char> temp(path.begin(), path.end());
    const char suffix[] = ".tmp-XXXXXX";
    temp.insert(temp.end(), suffix, suffix + sizeof suffix); // with the terminating zero
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // A throwaway profile keeps the rename (no half-written file) but not the flushes.
    const bool durable = !isInThrowawayProfile(path);
    bool ok = fchmod(fd, mode) == 0 && writeAll(fd, bytes, write) && (!durable || fsync(fd) == 0);
    int savedErrno = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    // Renaming over a file makes ext4 write the new one out at once, several milliseconds of a
    // frame; a throwaway profile can lose the old file first, as it loses everything at the end.
    if (ok && !durable)
        unlink(path.c_str());
    if (ok && rename(temp.data(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        unlink(temp.data());
        errno = savedErrno;
        return false;
    }
    if (durable)
        syncFolderOf(path);
    return true;
}

bool readWholeFile(const std::string& path, std::string& bytes)
{
    OpenFile file(path);
    if (file.fd < 0)
        return false;
    bytes.clear();
    char buffer[16384];
    for (;;) {
        ssize_t n = readOnce(file.fd, buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

bool readFileBytes(const std::string& path, FileBytes& out)
{
    out = FileBytes();
    OpenFile file(path);
    if (file.fd < 0)
        return false;
    struct stat info;
    size_t capacity = fstat(file.fd, &info) == 0 && info.st_size > 0 ? size_t(info.st_size) : 0;
    // A file that grows while it is read, or one whose size stat cannot tell, still reads whole.
    if (capacity == 0)
        capacity = 16384;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[capacity]);
    size_t size = 0;
    for (;;) {
        if (size == capacity) {
            unsigned char probe;
            ssize_t n = readOnce(file.fd, &probe, 1);
            if (n < 0)
                return false;
            if (n == 0)
                break;
            std::unique_ptr<unsigned char[]> larger(new unsigned char[capacity * 2]);
            std::memcpy(larger.get(), buffer.get(), size);
            buffer = std::move(larger);
            capacity *= 2;
            buffer[size++] = probe;
            continue;
        }
        ssize_t n = readOnce(file.fd, buffer.get() + size, capacity - size);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        size += size_t(n);
    }
    out.data = std::move(buffer);
    out.size = size;
    return true;
}

} // namespace storage
} // namespace platform
