#pragma once
// Builds small CAF files byte by byte for the sound tests: a file is its header followed by
// chunks, each made here with the sizes a test wants, right or wrong.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace caftest {

inline void putBE(std::string& out, uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

inline std::string fileHeader(uint16_t version = 1)
{
    std::string out = "caff";
    putBE(out, version, 2);
    putBE(out, 0, 2);
    return out;
}

inline std::string chunk(const char* type, const std::string& body, int64_t declaredSize)
{
    std::string out(type, 4);
    putBE(out, uint64_t(declaredSize), 8);
    return out + body;
}

inline std::string chunk(const char* type, const std::string& body)
{
    return chunk(type, body, int64_t(body.size()));
}

struct Desc {
    double sampleRate;
    const char* formatId;
    uint32_t flags;
    uint32_t bytesPerPacket;
    uint32_t framesPerPacket;
    uint32_t channels;
    uint32_t bits;
};

inline std::string descBody(const Desc& d)
{
    std::string out;
    uint64_t rate;
    std::memcpy(&rate, &d.sampleRate, 8);
    putBE(out, rate, 8);
    out.append(d.formatId, 4);
    putBE(out, d.flags, 4);
    putBE(out, d.bytesPerPacket, 4);
    putBE(out, d.framesPerPacket, 4);
    putBE(out, d.channels, 4);
    putBE(out, d.bits, 4);
    return out;
}

inline std::string descChunk(const Desc& d)
{
    return chunk("desc", descBody(d));
}

// The audio data chunk: an edit count of 0, then the audio.
inline std::string dataChunk(const std::string& audio)
{
    return chunk("data", std::string(4, '\0') + audio);
}

inline std::string packetTable(int64_t packets, int64_t validFrames)
{
    std::string body;
    putBE(body, uint64_t(packets), 8);
    putBE(body, uint64_t(validFrames), 8);
    putBE(body, 0, 4);
    putBE(body, 0, 4);
    return chunk("pakt", body);
}

// 16-bit linear PCM, big-endian unless littleEndian (which sets the format flag).
inline std::string pcm16(const std::vector<int16_t>& samples, bool littleEndian)
{
    std::string out;
    for (int16_t s : samples) {
        uint16_t u = uint16_t(s);
        if (littleEndian) {
            out.push_back(char(u & 0xff));
            out.push_back(char(u >> 8));
        } else {
            putBE(out, u, 2);
        }
    }
    return out;
}

inline std::string pcm16File(double rate, uint32_t channels, const std::vector<int16_t>& samples,
                             bool littleEndian = false)
{
    Desc d{rate, "lpcm", littleEndian ? 2u : 0u, 2 * channels, 1, channels, 16};
    return fileHeader() + descChunk(d) + dataChunk(pcm16(samples, littleEndian));
}

inline std::string ima4File(double rate, uint32_t channels, const std::string& blocks)
{
    Desc d{rate, "ima4", 0, 34 * channels, 64, channels, 0};
    uint64_t packets = blocks.size() / (34 * channels);
    return fileHeader() + descChunk(d) + packetTable(int64_t(packets), int64_t(packets * 64)) + dataChunk(blocks);
}

// One IMA4 block: the 16-bit header (predictor in the top nine bits, step index in the low seven)
// and 64 codes, the first of each pair in the low nibble.
inline std::string imaBlock(uint16_t header, const std::vector<uint8_t>& codes)
{
    std::string out;
    putBE(out, header, 2);
    for (size_t i = 0; i < 64; i += 2) {
        uint8_t lo = i < codes.size() ? codes[i] : 0;
        uint8_t hi = i + 1 < codes.size() ? codes[i + 1] : 0;
        out.push_back(char(lo | (hi << 4)));
    }
    return out;
}

inline const uint8_t* bytes(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}

} // namespace caftest
