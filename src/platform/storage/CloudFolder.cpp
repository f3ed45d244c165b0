/*
 * Keeps sets of typed values as text files in one folder, a file per key, each stamped with its
 * writer and a sequence number. A write replaces the whole file, and a read accepts it only if the
 * header, every line and the closing count hold. Keys found damaged are remembered between calls,
 * so that the next write moves the old file aside instead of replacing it. A lock file lets
 * several users of the folder take turns, and an inotify watch tells which files were replaced.
 */
#include "platform/storage/CloudFolder.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/net/PercentEncoding.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/LineFields.h"
#include "platform/storage/Paths.h"

namespace platform {
namespace storage {

namespace {

const char CLOUD_HEADER[] = "wumpet-cloud 1";

using fields::encode;
using fields::parseWhole;
using fields::shortest;

// "wumpet-cloud 1 pc%201 7" gives the writer "pc 1" and the sequence number 7. An empty writer or
// a negative number is refused, and `stamp` is changed only when the whole line is good.
bool parseHeader(const std::string& line, CloudStamp& stamp)
{
    const std::string prefix = std::string(CLOUD_HEADER) + " ";
    if (line.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string rest = line.substr(prefix.size());
    const size_t space = rest.find(' ');
    if (space == std::string::npos || space == 0)
        return false;
    std::string writer;
    if (!net::percentDecode(rest.substr(0, space), writer) || writer.find('\0') != std::string::npos)
        return false;
    int64_t seq = 0;
    if (!parseWhole(rest.substr(space + 1), seq) || seq < 0)
        return false;
    stamp.writer = writer;
    stamp.seq = seq;
    return true;
}

// A line is a one-letter tag, the encoded key and the value, parted by single spaces: in "i coins
// 5" the key runs from index 2 to the space at 7, and the rest is the value.
bool parseLine(const std::string& line, std::string& key, CloudValue& value)
{
    if (line.size() < 3 || line[1] != ' ')
        return false;
    const size_t keyEnd = line.find(' ', 2);
    if (keyEnd == std::string::npos)
        return false;
    if (!net::percentDecode(line.substr(2, keyEnd - 2), key) || key.empty() || key.find('\0') != std::string::npos)
        return false;
    const std::string text = line.substr(keyEnd + 1);
    value = CloudValue();
    switch (line[0]) {
    case 'i':
        // No kind is set here: this relies on a fresh CloudValue being an INTEGER.
        return parseWhole(text, value.integer);
    case 'd':
        value.kind = CloudValue::DOUBLE;
        return parseWhole(text, value.real);
    case 'b':
        value.kind = CloudValue::BOOL;
        value.integer = text == "1";
        return text == "0" || text == "1";
    case 's':
        value.kind = CloudValue::TEXT;
        return net::percentDecode(text, value.text);
    default:
        return false;
    }
}

// The first line of a file, read alone: a stamp needs no more.
bool readFirstLine(const std::string& path, std::string& line)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[512];
    const bool ok = std::fgets(buffer, sizeof buffer, file) != nullptr;
    std::fclose(file);
    if (!ok)
        return false;
    line = buffer;
    // A first line that does not fit the buffer arrives without its line break and is refused like
    // a cut one.
    if (line.empty() || line.back() != '\n')
        return false;
    line.pop_back();
    return true;
}

} // namespace

CloudFolder::CloudFolder(std::string dir, std::string writer)
    : dir_(withoutTrailingSlash(std::move(dir))), writer_(std::move(writer))
{
}

CloudFolder::~CloudFolder()
{
    if (watchFd_ >= 0)
        ::close(watchFd_);
}

// Creates the folder when it is missing. Write and search permission are both needed, because
// files are made and renamed inside it.
bool CloudFolder::isAvailable()
{
    if (dir_.empty() || !makeDirs(dir_))
        return false;
    struct stat info = {};
    return ::stat(dir_.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(dir_.c_str(), W_OK | X_OK) == 0;
}

std::string CloudFolder::format(const std::string& writer, int64_t seq, const CloudValues& values)
{
    std::string out = std::string(CLOUD_HEADER) + " " + encode(writer) + " " + std::to_string(seq) + "\n";
    for (const auto& entry : values) {
        const CloudValue& v = entry.second;
        // Indexed by the kind, so this order must follow the enum's values and the letters must
        // match those in parseLine().
        static const char tags[] = {'i', 'd', 'b', 's'};
        out += tags[v.kind];
        out += ' ';
        out += encode(entry.first);
        out += ' ';
        switch (v.kind) {
        case CloudValue::INTEGER:
            out += shortest(v.integer);
            break;
        case CloudValue::DOUBLE:
            out += shortest(v.real);
            break;
        case CloudValue::BOOL:
            out += v.integer ? '1' : '0';
            break;
        case CloudValue::TEXT:
            out += encode(v.text);
            break;
        }
        out += '\n';
    }
    // The count lets parse() notice lines that were lost even though the file still ends cleanly.
    out += "end " + std::to_string(values.size()) + "\n";
    return out;
}

// On false `values` may hold the lines read so far, and read() clears them. Empty input fails too,
// as it has neither header nor end.
bool CloudFolder::parse(const std::string& bytes, CloudValues& values, CloudStamp& stamp)
{
    values.clear();
    size_t start = 0;
    bool header = false;
    bool ended = false;
    while (start < bytes.size()) {
        const size_t end = bytes.find('\n', start);
        // A last line without its line break is a cut file.
        if (end == std::string::npos || ended)
            return false;
        const std::string line = bytes.substr(start, end - start);
        start = end + 1;
        if (!header) {
            if (!parseHeader(line, stamp))
                return false;
            header = true;
            continue;
        }
        // Cannot be mistaken for a value, whose second character is a space. Once it has been
        // seen, any further byte makes the file invalid.
        if (line.compare(0, 4, "end ") == 0) {
            uint64_t count = 0;
            if (!parseWhole(line.substr(4), count) || count != values.size())
                return false;
            ended = true;
            continue;
        }
        std::string key;
        CloudValue value;
        // emplace refuses a key that is already there, so a duplicate makes the whole file
        // invalid.
        if (!parseLine(line, key, value) || !values.emplace(key, value).second)
            return false;
    }
    return header && ended;
}

// Two sets with different lives: damaged_ is cleared by a good read or by setting the file aside,
// while reported_ keeps its keys, so each is reported once per CloudFolder.
void CloudFolder::reportDamaged(const std::string& key, const std::string& why)
{
    damaged_.insert(key);
    if (reported_.insert(key).second)
        std::fprintf(stderr, "wumpet: the cloud file %s %s; it reads as empty and is kept as %s.bad at the next write\n",
                     pathOf(key).c_str(), why.c_str(), pathOf(key).c_str());
}

// For a caller that finds fault with a file read() accepted. Another successful read() of the key
// clears the mark, so the write has to come before it.
void CloudFolder::noteDamaged(const std::string& key, const std::string& why)
{
    reportDamaged(key, why);
}

// `values` is empty after any result but OK, and `stampOut` is filled only on OK.
CloudFolder::Read CloudFolder::read(const std::string& key, CloudValues& values, CloudStamp* stampOut)
{
    values.clear();
    const std::string path = pathOf(key);
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0)
        return Read::MISSING;
    if (!S_ISREG(info.st_mode)) {
        reportDamaged(key, "is not a file");
        return Read::DAMAGED;
    }
    if (info.st_size > MAX_FILE_BYTES) {
        reportDamaged(key, "is larger than 1 MiB");
        return Read::DAMAGED;
    }
    std::string bytes;
    // ENOENT here means the file went away after the stat above.
    if (!readWholeFile(path, bytes))
        return errno == ENOENT ? Read::MISSING : Read::DAMAGED;
    CloudStamp stamp;
    // The size is checked again because the file may have grown since the stat.
    if (bytes.size() > static_cast<size_t>(MAX_FILE_BYTES) || !parse(bytes, values, stamp)) {
        values.clear();
        reportDamaged(key, "is damaged");
        return Read::DAMAGED;
    }
    // A whole file again after a damaged one: nothing to keep aside.
    damaged_.erase(key);
    if (stampOut)
        *stampOut = stamp;
    return Read::OK;
}

// Looks at the header alone, so true does not mean that the rest of the file is whole.
bool CloudFolder::stamp(const std::string& key, CloudStamp& stamp)
{
    std::string line;
    return readFirstLine(pathOf(key), line) && parseHeader(line, stamp);
}

// Takes no Lock itself: between the stamp read here and the rename another writer could use the
// same number, so callers sharing the folder should hold a Lock throughout.
bool CloudFolder::write(const std::string& key, const CloudValues& values, CloudStamp* written)
{
    const std::string path = pathOf(key);
    CloudStamp previous;
    // Has to come before the damaged file is moved away: if its header is still readable with
    // number 7, the new file gets 8. Without a readable stamp counting starts at 1.
    const int64_t seq = stamp(key, previous) ? previous.seq + 1 : 1;
    if (damaged_.count(key)) {
        const std::string bad = path + ".bad";
        // A file that is already gone is no obstacle. Any other failure stops the write, which
        // would otherwise replace the only copy of the damaged file.
        if (::rename(path.c_str(), bad.c_str()) != 0 && errno != ENOENT)
            return false;
        damaged_.erase(key);
    }
    if (!writeFileAtomically(path, format(writer_, seq, values), 0644))
        return false;
    if (written) {
        written->writer = writer_;
        written->seq = seq;
    }
    return true;
}

// Failure shows only in fd_, which is set solely when the lock is held. The lock belongs to this
// open descriptor, so two Locks within one process exclude each other too.
CloudFolder::Lock::Lock(CloudFolder& folder, double waitSeconds)
{
    const std::string path = folder.dir_ + "/.lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return;
        }
        // flock has no time-out, hence the short sleeps between tries. The deadline is checked
        // after a try, so a wait of 0 still makes one attempt.
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::close(fd);
}

CloudFolder::Lock::~Lock()
{
    if (fd_ >= 0)
        ::close(fd_); // closing lets go of the flock
}

// The folder must exist by now. Calling again while a watch is running changes nothing.
bool CloudFolder::watch()
{
    if (watchFd_ >= 0)
        return true;
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return false;
    // Writes are renames of a finished temporary file: only those count.
    if (::inotify_add_watch(fd, dir_.c_str(), IN_MOVED_TO) < 0) {
        ::close(fd);
        return false;
    }
    watchFd_ = fd;
    return true;
}

// Empties the queue of waiting events and returns each file name once, in order of first
// appearance. This object's own writes are listed as well, being renames like any other.
std::vector<std::string> CloudFolder::changedKeys()
{
    std::vector<std::string> keys;
    if (watchFd_ < 0)
        return keys;
    alignas(struct inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(watchFd_, buffer, sizeof buffer);
        // The descriptor does not block, so an empty queue ends the loop with an error result
        // instead of waiting.
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const struct inotify_event* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
            if (event->len > 0) {
                const std::string name(event->name);
                bool seen = false;
                for (const std::string& k : keys)
                    seen = seen || k == name;
                // Setting a damaged file aside is also a rename into this folder, so the ".bad"
                // names have to be left out.
                if (!seen && !name.empty() && name[0] != '.' && name.find(".bad") == std::string::npos)
                    keys.push_back(name);
            }
            // Events vary in length: len counts the name with its padding zeros, so the step must
            // use it and not the length of `name`.
            at += static_cast<ssize_t>(sizeof(struct inotify_event)) + event->len;
        }
    }
    return keys;
}

} // namespace storage
} // namespace platform
