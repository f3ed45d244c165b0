#pragma once
// Reader of Core Audio Format (.caf) sound files, the format of the game's sounds: the description
// of the samples and the audio data, which is handed out as bytes or as whole packets.
//
// The file is read into memory whole (sounds are small) and checked once when opened: every chunk
// must lie inside the file, a description chunk must come first and an audio data chunk must be
// present. Nothing is read past the data afterwards.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace audio {

constexpr uint32_t fourCC(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

constexpr uint32_t CAF_FORMAT_LINEAR_PCM = fourCC("lpcm");
constexpr uint32_t CAF_FORMAT_IMA4 = fourCC("ima4");

// Format flags of linear PCM; integer samples are signed, and big-endian unless flagged.
constexpr uint32_t CAF_PCM_FLAG_FLOAT = 1;
constexpr uint32_t CAF_PCM_FLAG_LITTLE_ENDIAN = 2;

struct CafFormat {
    double sampleRate = 0;
    uint32_t formatId = 0;
    uint32_t formatFlags = 0;
    uint32_t bytesPerPacket = 0; // 0: packets of varying size
    uint32_t framesPerPacket = 0;
    uint32_t channelsPerFrame = 0;
    uint32_t bitsPerChannel = 0;
};

class CafFile {
public:
    // False, with the reason in error(), when the file cannot be read or is not a sound CAF file.
    bool open(const std::string& path);
    bool openBytes(const uint8_t* bytes, size_t size);

    const std::string& error() const { return error_; }
    const CafFormat& format() const { return format_; }
    uint64_t dataByteCount() const { return dataSize_; }
    // Whole packets in the audio data: the packet table's count when there is one, never more
    // than the data holds. Formats whose packets vary in size are not read by packets: 0.
    uint64_t packetCount() const { return packetCount_; }

    // Copies up to count bytes of audio data from offset on; returns how many were copied.
    size_t readBytes(uint64_t offset, size_t count, void* destination) const;
    // Copies up to count packets from packet first on; returns how many were copied.
    size_t readPackets(uint64_t first, size_t count, void* destination) const;

private:
    bool parse();
    bool fail(const std::string& reason);

    std::vector<uint8_t> bytes_;
    std::string error_;
    CafFormat format_;
    size_t dataOffset_ = 0;
    uint64_t dataSize_ = 0;
    uint64_t packetCount_ = 0;
};

} // namespace audio
