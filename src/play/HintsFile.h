#pragma once
// HintsFile: the recorded solutions of every level in one binary file, "hints.bin": a count, then
// per level its pack and level (from 0), a version, the touches grouped by level time and, from
// version 2, a flag and the candies' positions per step. Every number is little-endian. The bundle
// ships "maps/hints.bin"; a recording writes the whole map to the save folder after each win.
//
// The reader trusts nothing: it stops at its first failed read, refuses a count the bytes left
// cannot hold, a version it does not know, and a record with a NaN or infinite number or a
// coordinate beyond the level's reach (LevelHint::withinReach); what it read whole before a fault
// stays. Each fault is said once on stderr with the file and the offset.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/SerialIo.h"
#include "scene/LevelHint.h"

using HintMap = std::map<std::pair<unsigned, unsigned>, LevelHint>;

SerialIo::CBinStream& operator>>(SerialIo::CBinStream& in, HintMap& hints);
SerialIo::CBinStream& operator<<(SerialIo::CBinStream& out, const HintMap& hints);
SerialIo::CBinStream& operator>>(SerialIo::CBinStream& in, LevelHint& hint);
SerialIo::CBinStream& operator<<(SerialIo::CBinStream& out, const LevelHint& hint);
SerialIo::CBinStream& operator>>(SerialIo::CBinStream& in, LevelHint::CandyRecord& record);
SerialIo::CBinStream& operator<<(SerialIo::CBinStream& out, const LevelHint::CandyRecord& record);

class HintsFile {
public:
    // Larger files are refused unread: the shipped one is well under a megabyte.
    static constexpr size_t MAX_FILE_SIZE = 64u << 20;

    struct ReadResult {
        bool complete = true; // the whole file read without a fault
        size_t faultOffset = 0;
        std::string fault; // what was wrong, empty when complete
        int levelsRead = 0;
    };

    // Reads the bytes into `hints` (records of the same key replace earlier ones); `name` names
    // the file in what is said on stderr. Every read level is processed.
    static ReadResult read(const void* data, size_t size, HintMap& hints, const std::string& name);
    static std::vector<unsigned char> write(const HintMap& hints);

    // The bundle's "maps/hints.bin"; a missing file means no level has a solution.
    static ReadResult loadHints(HintMap& hints);
    // Any file, for --hints and the tools; a missing or empty one is said as a fault.
    static ReadResult loadFile(const std::string& path, HintMap& hints);

    // Where a recording is written: the save folder, with a trailing "/".
    static std::string getHintsStorageDir();
    // Replaces "hints.bin" of `dir` whole or not at all; a failure is said once on stderr and the
    // old file stays.
    static bool save(const HintMap& hints, const std::string& dir);
};
