#pragma once
// The desktop's cloud key-value store: a folder that several profiles share, one file per key.
// Two profiles on one folder act as two devices of one player.
//
// File "<folder>/<key>": a first line "wumpet-cloud 1 WRITER SEQ" (the writing install's id,
// percent-encoded, and a counter that goes up by one with every write of the key), then one
// line per value in the user-defaults form "<type> <key> <value>" (i, d, b, s), and a last line
// "end N" with the number of values. Files are replaced atomically.
//
// A read-change-write holds `Lock` (an exclusive flock on "<folder>/.lock", waited for at most
// 2 s), so two processes never lose each other's values. A damaged file (garbage, a cut line, no
// end line, another header, larger than 1 MiB) reads as missing; it is said once and kept as
// "<key>.bad" before the next write replaces it.
//
// Changes by others are seen through inotify on the folder, read without blocking.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace platform {
namespace storage {

struct CloudValue {
    enum Kind { INTEGER, DOUBLE, BOOL, TEXT };
    Kind kind = INTEGER;
    int64_t integer = 0;
    double real = 0;
    std::string text;

    static CloudValue ofInteger(int64_t v) { return CloudValue{INTEGER, v, 0, std::string()}; }
    static CloudValue ofDouble(double v) { return CloudValue{DOUBLE, 0, v, std::string()}; }
    static CloudValue ofBool(bool v) { return CloudValue{BOOL, v ? 1 : 0, 0, std::string()}; }
    static CloudValue ofText(std::string v) { return CloudValue{TEXT, 0, 0, std::move(v)}; }
    bool isNumber() const { return kind != TEXT; }
    bool operator==(const CloudValue& o) const
    {
        return kind == o.kind && integer == o.integer && real == o.real && text == o.text;
    }
};

using CloudValues = std::map<std::string, CloudValue>;

// Who last wrote a key file, and its counter.
struct CloudStamp {
    std::string writer;
    int64_t seq = 0;
};

class CloudFolder {
public:
    static constexpr long MAX_FILE_BYTES = 1 << 20;
    static constexpr double LOCK_WAIT_SECONDS = 2.0;

    // `writer`: the id of this install, written into every file it writes.
    CloudFolder(std::string dir, std::string writer);
    ~CloudFolder();
    CloudFolder(const CloudFolder&) = delete;
    CloudFolder& operator=(const CloudFolder&) = delete;

    const std::string& dir() const { return dir_; }
    const std::string& writer() const { return writer_; }

    // The folder exists or can be made, is a folder, and is writable.
    bool isAvailable();

    enum class Read { MISSING, OK, DAMAGED };
    // The key's values and stamp. A damaged file is noted (see noteDamaged).
    Read read(const std::string& key, CloudValues& values, CloudStamp* stamp = nullptr);
    // The key file's stamp alone; false when it is missing or its header does not parse.
    bool stamp(const std::string& key, CloudStamp& stamp);
    // A file that parses but whose values are not what the key holds: kept as "<key>.bad" at the
    // next write, said once.
    void noteDamaged(const std::string& key, const std::string& why);
    // Replaces the key file with `values`, counter one past the file's; a file noted damaged is
    // first moved to "<key>.bad". False when it could not be written.
    bool write(const std::string& key, const CloudValues& values, CloudStamp* written = nullptr);

    // The folder's lock, held for the life of the object.
    class Lock {
    public:
        explicit Lock(CloudFolder& folder, double waitSeconds = LOCK_WAIT_SECONDS);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        bool held() const { return fd_ >= 0; }

    private:
        int fd_ = -1;
    };

    // Starts watching the folder for files renamed in; false when inotify cannot watch it.
    bool watch();
    // The keys whose files were replaced since the last call, without blocking; the caller
    // decides by their stamps whose write it was.
    std::vector<std::string> changedKeys();

    // The file's text for `values` (exposed for the tests of damaged files).
    static std::string format(const std::string& writer, int64_t seq, const CloudValues& values);
    // False when `bytes` is not a whole file of this format.
    static bool parse(const std::string& bytes, CloudValues& values, CloudStamp& stamp);

private:
    std::string pathOf(const std::string& key) const { return dir_ + "/" + key; }
    void reportDamaged(const std::string& key, const std::string& why);

    std::string dir_;
    std::string writer_;
    std::set<std::string> damaged_;  // to be kept as .bad before the next write
    std::set<std::string> reported_; // said once per key
    int watchFd_ = -1;
};

} // namespace storage
} // namespace platform
