/*
 * Turns the recorded solutions of levels into bytes and back. Reading goes from loadHints or
 * loadFile through readPath, which checks the file's size, and read, which wraps the bytes in a
 * memory stream, to readStream; that loops over the levels while a RecordReader parses one record
 * at a time. A record enters the map only once it has parsed whole, so a fault leaves earlier
 * levels in place. Writing goes from save through write and the stream operators to writeLevel,
 * whose field order must match RecordReader::level exactly.
 */
#include "play/HintsFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sys/stat.h>

#include "framework/YData.h"
#include "framework/YString.h"
#include "platform/ByteOrder.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"
#include "resources/ResourceMgr.h"

namespace {

const char* const BUNDLE_NAME = "maps/hints.bin";

// The fewest bytes one item can take, for telling a count the file cannot hold.
constexpr uint64_t MIN_LEVEL_BYTES = 16; // pack, level, version, groups
constexpr uint64_t MIN_GROUP_BYTES = 8;  // time, samples
// Finger, kind, x and y at 4 bytes each; also the size of the buffer one sample is read into.
constexpr uint64_t SAMPLE_BYTES = 16;
constexpr uint64_t MIN_STEP_BYTES = 8; // step, entries
constexpr uint64_t ENTRY_BYTES = 12;

// A stream that knows how much is left can refuse an absurd count before looping over it.
uint64_t bytesLeft(SerialIo::CBinStream& in)
{
    if (auto* buffer = dynamic_cast<SerialIo::CBinStreamReadMemBuf*>(&in))
        return buffer->left();
    // Other streams cannot tell, so they get the largest number and a check of a 32-bit count
    // against it passes.
    return std::numeric_limits<uint64_t>::max();
}

float floatOf(const unsigned char* p)
{
    // Assembling the bits from little-endian bytes keeps the value the same on any host, and
    // memcpy is the permitted way to view them as a float.
    const uint32_t bits = byteorder::readLE32(p);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Refused means the record was read to its end but holds an unusable number, so the next one can
// still be read. Stop means the start of the next record is unknown and the caller must give up
// the rest.
enum class Outcome { Ok, Refused, Stop };

// Reads one level's record; on a fault `why` and `at` say what and where.
struct RecordReader {
    explicit RecordReader(SerialIo::CBinStream& stream)
        : in(stream), buffer(dynamic_cast<SerialIo::CBinStreamReadMemBuf*>(&stream))
    {
    }

    uint64_t left() const { return buffer ? buffer->left() : std::numeric_limits<uint64_t>::max(); }
    uint64_t offset() const { return buffer ? buffer->tell() : 0; }

    SerialIo::CBinStream& in;
    SerialIo::CBinStreamReadMemBuf* buffer; // null for a stream that cannot say what is left
    std::string why;
    uint64_t at = 0;

    // Keeps the first reason only: while `why` is set, a later call changes neither `why` nor
    // `at`.
    Outcome stop(const std::string& text)
    {
        if (why.empty()) {
            why = text;
            at = offset();
        }
        return Outcome::Stop;
    }
    // Reads a count and tests it against the bytes left before a caller allocates or loops for it.
    // On false, `why` and `at` are set and the caller has to return Stop.
    bool count(uint32_t& n, uint64_t itemBytes, const char* what)
    {
        // Taken before the read, so that a refused count is reported where it stands and not at
        // the byte after it.
        const uint64_t start = offset();
        if (!in.readU32(n)) {
            stop(std::string("the file ends inside a count of ") + what);
            return false;
        }
        // The item size is 64 bits wide, so the product cannot wrap: 268435456 samples of 16 bytes
        // make 4294967296, which in 32 bits would become 0 and pass.
        if (n * itemBytes > left()) {
            why = std::to_string(n) + " " + what + " cannot fit in the " + std::to_string(left()) + " bytes left";
            at = start;
            return false;
        }
        return true;
    }

    // Parses what follows the pack and level, which the caller has already read. An unusable
    // number does not end the parse: `sound` goes false and reading carries on to the record's
    // end, so that the stream stands at the next level. Callers pass a fresh hint and drop it
    // unless the outcome is Ok, since it may be half filled.
    Outcome level(LevelHint& hint)
    {
        hint.version = 1;
        hint.touches.clear();
        hint.hasCandyRecords = false;
        // The first number that makes the record unusable, and where it stands.
        bool sound = true;
        std::string firstUnsound;
        uint64_t unsoundAt = 0;
        // `back`: how many bytes before the read position the number starts.
        auto refuse = [&](const std::string& what, uint64_t back) {
            if (!sound)
                return;
            sound = false;
            firstUnsound = what;
            // The number has been read by now, hence the step back: after a sample in bytes 40 to
            // 55 the position is 56, so x (8 back) is reported at 48 and y (4 back) at 52.
            unsoundAt = offset() - back;
        };
        auto checkTime = [&](float v) {
            if (!std::isfinite(v))
                refuse("a time that is not a finite number", 4);
        };
        auto checkCoordinate = [&](float v, uint64_t back) {
            if (!std::isfinite(v))
                refuse("a coordinate that is not a finite number", back);
            else if (!LevelHint::withinReach(v))
                refuse("a coordinate beyond the level's reach", back);
        };

        const uint64_t versionAt = offset();
        if (!in.readU32(hint.version))
            return stop("the file ends inside a level's version");
        // The layout of an unknown version is unknown too, so there is no way to find where the
        // next level starts and the whole read has to stop.
        if (hint.version != 1 && hint.version != 2) {
            why = "version " + std::to_string(hint.version) + " is not one this game reads";
            at = versionAt;
            return Outcome::Stop;
        }
        uint32_t groups = 0;
        if (!count(groups, MIN_GROUP_BYTES, "touch groups"))
            return Outcome::Stop;
        for (uint32_t g = 0; g < groups; ++g) {
            float time = 0;
            uint32_t samples = 0;
            if (!in.readF32(time))
                return stop("the file ends inside a touch group");
            // Must come before the group is stored: a bad time clears `sound`, so it never becomes
            // a key of `touches`. A NaN compares false with everything and has no place in a
            // sorted order.
            checkTime(time);
            if (!count(samples, SAMPLE_BYTES, "touch samples"))
                return Outcome::Stop;
            // Allocated only after count() has agreed, so with a memory stream the size is bounded
            // by the bytes really there.
            std::vector<LevelHint::RecordTouch> group(samples);
            for (LevelHint::RecordTouch& t : group) {
                // One read a sample: the file holds the finger before the kind.
                unsigned char b[SAMPLE_BYTES];
                if (!in.Read(b, sizeof b))
                    return stop("the file ends inside a touch sample");
                t.touchIndex = static_cast<int32_t>(byteorder::readLE32(b));
                t.kind = static_cast<int32_t>(byteorder::readLE32(b + 4));
                t.x = floatOf(b + 8);
                t.y = floatOf(b + 12);
                checkCoordinate(t.x, 8);
                checkCoordinate(t.y, 4);
            }
            // Groups come in ascending time from our writer: the end is the place to look first.
            if (sound)
                hint.touches.insert_or_assign(hint.touches.end(), time, std::move(group));
        }
        // Version 1 ends after the touches; looking for a flag there would eat the first byte of
        // the next level's pack.
        if (hint.version == 2) {
            uint8_t flag = 0;
            if (!in.readU8(flag))
                return stop("the file ends before a level's position flag");
            // Any byte but 0 counts as set, though writeLevel writes only 0 or 1.
            hint.hasCandyRecords = flag != 0;
            if (hint.hasCandyRecords) {
                uint32_t steps = 0;
                if (!count(steps, MIN_STEP_BYTES, "position steps"))
                    return Outcome::Stop;
                for (uint32_t s = 0; s < steps; ++s) {
                    int32_t step = 0;
                    uint32_t entries = 0;
                    if (!in.readI32(step))
                        return stop("the file ends inside a position step");
                    if (!count(entries, ENTRY_BYTES, "positions"))
                        return Outcome::Stop;
                    LevelHint::CandyRecord record;
                    for (uint32_t e = 0; e < entries; ++e) {
                        int32_t slot = 0;
                        float x = 0, y = 0;
                        if (!in.readI32(slot) || !in.readF32(x) || !in.readF32(y))
                            return stop("the file ends inside a position");
                        checkCoordinate(x, 8);
                        checkCoordinate(y, 4);
                        // A slot that comes twice in one step keeps its later position.
                        record[slot] = Vector{x, y};
                    }
                    hint.candyRecords[step] = std::move(record);
                }
            }
        }
        if (!sound) {
            why = firstUnsound;
            at = unsoundAt;
            return Outcome::Refused;
        }
        // Processing waits until all numbers have passed, so it is not run on a record that is
        // about to be refused.
        hint.processed = false;
        hint.process();
        return Outcome::Ok;
    }
};

// A nameless read (a stream operator, the fuzzer) keeps quiet.
void say(const std::string& name, uint64_t at, const std::string& text)
{
    if (name.empty())
        return;
    std::fprintf(stderr, "hints: %s: byte %llu: %s\n", name.c_str(), static_cast<unsigned long long>(at),
                 text.c_str());
}

// Adds levels to `hints` and tells how it went. `complete` can be false with levelsRead above
// zero, since the levels before a fault stay, and so do those after a record that was merely
// refused.
HintsFile::ReadResult readStream(SerialIo::CBinStream& in, HintMap& hints, const std::string& name)
{
    HintsFile::ReadResult result;
    // `complete` doubles as the guard: only the first fault is kept and printed, however many
    // records are bad.
    auto fault = [&](uint64_t at, const std::string& text) {
        if (result.complete) {
            result.complete = false;
            result.fault = text;
            result.faultOffset = at;
            say(name, at, text);
        }
    };
    RecordReader reader(in);
    uint32_t levels = 0;
    if (!in.readU32(levels)) {
        fault(0, "the file is too short to hold a count");
        return result;
    }
    // A count the bytes cannot hold is refused, yet the whole records that are there stay: the
    // loop goes no further than the bytes could reach.
    const uint64_t reachable = reader.left() / MIN_LEVEL_BYTES;
    // With 40 bytes left at most 2 records of 16 can be there, so a claimed 5 is reported and cut
    // to 2. A stream that cannot tell its length gives a limit above any 32-bit count, and nothing
    // is cut.
    if (levels > reachable) {
        fault(0, std::to_string(levels) + " levels cannot fit in the " + std::to_string(reader.left()) + " bytes left");
        levels = static_cast<uint32_t>(reachable);
    }
    for (uint32_t i = 0; i < levels; ++i) {
        // The pack may be read before the level fails, so the start of the record is kept for the
        // report.
        const uint64_t recordAt = reader.offset();
        uint32_t pack = 0, level = 0;
        // The number dropped includes this record, whose key is not known. Further down the record
        // is named and only those after it are counted: at i = 2 of 5 this says 3, the other says
        // "it and the 2".
        if (!in.readU32(pack) || !in.readU32(level)) {
            fault(recordAt, "the file ends inside a level's key; " + std::to_string(levels - i) +
                                " of " + std::to_string(levels) + " levels dropped");
            return result;
        }
        LevelHint hint;
        const Outcome outcome = reader.level(hint);
        const std::string where = "level " + std::to_string(pack) + ":" + std::to_string(level) + " (from 0): ";
        if (outcome == Outcome::Stop) {
            fault(reader.at, where + reader.why + "; it and the " + std::to_string(levels - i - 1) +
                                 " levels after it are dropped");
            return result;
        }
        if (outcome == Outcome::Refused) {
            fault(reader.at, where + reader.why + "; the level is dropped");
            // stop() writes only into an empty `why`; left as it is, this reason and offset would
            // be carried into a later record's stop.
            reader.why.clear();
            continue;
        }
        hints[{pack, level}] = std::move(hint);
        // Counts records, not keys: a key that comes twice adds 2 here but leaves one entry in the
        // map.
        result.levelsRead++;
    }
    return result;
}

// Writes a record without its key; the operator for the whole map puts pack and level in front.
void writeLevel(SerialIo::CBinStream& out, const LevelHint& hint)
{
    // Version 2 is written whatever hint.version says, because the flag byte follows below. A
    // level read as version 1 is therefore saved as version 2.
    out.writeU32(2);
    out.writeU32(static_cast<uint32_t>(hint.touches.size()));
    for (const auto& group : hint.touches) {
        out.writeF32(group.first);
        out.writeU32(static_cast<uint32_t>(group.second.size()));
        for (const LevelHint::RecordTouch& t : group.second) {
            out.writeI32(t.touchIndex);
            out.writeI32(t.kind);
            out.writeF32(t.x);
            out.writeF32(t.y);
        }
    }
    out.writeU8(hint.hasCandyRecords ? 1 : 0);
    if (!hint.hasCandyRecords)
        return;
    out.writeU32(static_cast<uint32_t>(hint.candyRecords.size()));
    for (const auto& step : hint.candyRecords) {
        out.writeI32(step.first);
        // Uses the operator for one step's positions, which writes a count and then slot, x and y,
        // as RecordReader::level expects after the step number.
        out << step.second;
    }
}

} // namespace

// Drops the ReadResult and, with the empty name, prints nothing; a caller that has to know about
// faults needs HintsFile::read.
SerialIo::CBinStream& operator>>(SerialIo::CBinStream& in, HintMap& hints)
{
    readStream(in, hints, "");
    return in;
}

SerialIo::CBinStream& operator<<(SerialIo::CBinStream& out, const HintMap& hints)
{
    out.writeU32(static_cast<uint32_t>(hints.size()));
    for (const auto& entry : hints) {
        out.writeU32(entry.first.first);
        out.writeU32(entry.first.second);
        out << entry.second;
    }
    return out;
}

// Parses into a local first, so on a fault `hint` keeps its old contents, though the stream has
// moved on.
SerialIo::CBinStream& operator>>(SerialIo::CBinStream& in, LevelHint& hint)
{
    RecordReader reader(in);
    LevelHint read;
    if (reader.level(read) == Outcome::Ok)
        hint = std::move(read);
    return in;
}

SerialIo::CBinStream& operator<<(SerialIo::CBinStream& out, const LevelHint& hint)
{
    writeLevel(out, hint);
    return out;
}

// Merges into `record`: slots in the stream replace those there, and the others keep their
// positions. When a read ends early, the entries before it are still merged if all are within
// reach.
SerialIo::CBinStream& operator>>(SerialIo::CBinStream& in, LevelHint::CandyRecord& record)
{
    uint32_t entries = 0;
    if (!in.readU32(entries) || entries * ENTRY_BYTES > bytesLeft(in))
        return in;
    // A point beyond the level's reach spoils the record: none of it is taken, but the stream
    // still goes past all of it.
    bool sound = true;
    LevelHint::CandyRecord read;
    for (uint32_t e = 0; e < entries; ++e) {
        int32_t slot = 0;
        float x = 0, y = 0;
        if (!in.readI32(slot) || !in.readF32(x) || !in.readF32(y))
            break;
        sound = sound && LevelHint::withinReach(x) && LevelHint::withinReach(y);
        read[slot] = Vector{x, y};
    }
    if (sound)
        for (const auto& entry : read)
            record[entry.first] = entry.second;
    return in;
}

SerialIo::CBinStream& operator<<(SerialIo::CBinStream& out, const LevelHint::CandyRecord& record)
{
    out.writeU32(static_cast<uint32_t>(record.size()));
    for (const auto& entry : record) {
        out.writeI32(entry.first);
        out.writeF32(entry.second.x);
        out.writeF32(entry.second.y);
    }
    return out;
}

HintsFile::ReadResult HintsFile::read(const void* data, size_t size, HintMap& hints, const std::string& name)
{
    // Comes before `data` is touched, because readPath passes null with an oversized length just
    // to get this refusal. It also keeps the cast to 32 bits below lossless.
    if (size > MAX_FILE_SIZE) {
        ReadResult result;
        result.complete = false;
        result.fault = "the file is larger than 64 MiB";
        say(name, 0, result.fault);
        return result;
    }
    SerialIo::CBinStreamReadMemBuf in(data, static_cast<uint32_t>(size));
    if (!in.IsValid()) {
        ReadResult result;
        result.complete = false;
        result.fault = "the file is empty";
        say(name, 0, result.fault);
        return result;
    }
    return readStream(in, hints, name);
}

std::vector<unsigned char> HintsFile::write(const HintMap& hints)
{
    SerialIo::CBinStreamUCharVec out;
    out << hints;
    // A plain return would copy the buffer, since a member of a local object is not moved by
    // itself.
    return std::move(out.bytes);
}

namespace {

// Sizes first, so that a huge file is refused without reading it.
HintsFile::ReadResult readPath(const std::string& path, const std::string& name, HintMap& hints, bool missingIsFault)
{
    HintsFile::ReadResult result;
    struct stat st;
    // Anything but a regular file, such as a folder, counts as missing. Without missingIsFault the
    // answer is then a complete read of no levels.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (missingIsFault) {
            result.complete = false;
            result.fault = "the file cannot be found";
            say(name, 0, result.fault);
        }
        return result;
    }
    if (static_cast<uint64_t>(st.st_size) > HintsFile::MAX_FILE_SIZE)
        return HintsFile::read(nullptr, static_cast<size_t>(st.st_size), hints, name);
    platform::storage::FileBytes bytes;
    if (!platform::storage::readFileBytes(path, bytes)) {
        result.complete = false;
        result.fault = std::string("the file cannot be read: ") + std::strerror(errno);
        say(name, 0, result.fault);
        return result;
    }
    return HintsFile::read(bytes.data.get(), bytes.size, hints, name);
}

} // namespace

HintsFile::ReadResult HintsFile::loadHints(HintMap& hints)
{
    YString* path = ResourceMgr::getBundlePath(YString::createWithAscii(BUNDLE_NAME, -1));
    // A bundle without solutions is a game without hints, not a fault.
    if (!path)
        return ReadResult();
    return readPath(path->asUtf8(), BUNDLE_NAME, hints, false);
}

HintsFile::ReadResult HintsFile::loadFile(const std::string& path, HintMap& hints)
{
    return readPath(path, path, hints, true);
}

std::string HintsFile::getHintsStorageDir()
{
    return platform::storage::documentsDir() + "/";
}

bool HintsFile::save(const HintMap& hints, const std::string& dir)
{
    // The name is simply appended, so `dir` has to end in "/", as getHintsStorageDir returns it.
    const std::string path = dir + "hints.bin";
    const std::vector<unsigned char> bytes = write(hints);
    // The folder has to be there before the file; if it cannot be made, the write is not tried.
    if (!platform::storage::makeDirs(platform::storage::withoutTrailingSlash(dir)) ||
        !platform::storage::writeFileAtomically(path, std::string(bytes.begin(), bytes.end()), 0644)) {
        std::fprintf(stderr, "hints: could not write %s: %s; the file there stays as it was\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    return true;
}
