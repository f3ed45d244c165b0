// The game's sound files: CAF read from bytes, then decoded as the sound manager does it (linear
// PCM, and IMA4 through our own decoder).
#include "FuzzSupport.h"

#include <cstring>

#include "framework/media/SoundFileDecoder.h"
#include "platform/audio/CafFile.h"

namespace {

// Writes the low `bytes` bytes of the value, highest first, as CAF stores its numbers: put(out, 1,
// 2) appends 00 01. Higher bytes are dropped.
void put(std::string& out, uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

// Frames a body as a CAF chunk: four characters of type, the body's length in eight bytes, then
// the body. `type` must have at least four characters.
std::string chunk(const char* type, const std::string& body)
{
    std::string out(type, 4);
    put(out, body.size(), 8);
    return out + body;
}

std::string caf(double rate, const char* format, uint32_t flags, uint32_t bytesPerPacket, uint32_t framesPerPacket,
                uint32_t channels, uint32_t bits, const std::string& audio, int64_t packets = -1)
{
    std::string desc;
    uint64_t rateBits;
    // The double's bits are copied into an integer so that `put` can write them in the file's byte
    // order on any host.
    std::memcpy(&rateBits, &rate, 8);
    put(desc, rateBits, 8);
    desc.append(format, 4);
    for (uint32_t v : {flags, bytesPerPacket, framesPerPacket, channels, bits})
        put(desc, v, 4);
    std::string out = "caff";
    put(out, 1, 2);
    put(out, 0, 2);
    out += chunk("desc", desc);
    // A negative count leaves the packet table out. With 3 packets of 64 frames the table says 3
    // and 192, and the last eight bytes set the priming and remainder frames to zero.
    if (packets >= 0) {
        std::string table;
        put(table, uint64_t(packets), 8);
        put(table, uint64_t(packets * framesPerPacket), 8);
        put(table, 0, 8);
        out += chunk("pakt", table);
    }
    // The data chunk opens with a four-byte edit count, which is part of the chunk's length but
    // not of the audio.
    return out + chunk("data", std::string(4, '\0') + audio);
}

// IMA4 blocks: a header (predictor, step index) and 32 bytes of codes.
std::string imaBlocks(int count)
{
    std::string out;
    for (int b = 0; b < count; ++b) {
        // The mask keeps the predictor in the upper nine bits and the remainder keeps the step
        // index within 0 to 88. For b = 1 that is 0x480 | 7 = 0x487.
        put(out, uint16_t((b * 1234) & 0xff80) | uint16_t(b * 7 % 89), 2);
        for (int i = 0; i < 32; ++i)
            out.push_back(char((i * 37 + b) & 0xff));
    }
    return out;
}

} // namespace

void fuzzSeeds(std::vector<std::string>& seeds)
{
    std::string pcm;
    for (int i = 0; i < 64; ++i)
        put(pcm, uint16_t(i * 997), 2);
    seeds = {
        caf(44100, "lpcm", 0, 2, 1, 1, 16, pcm),
        caf(22050, "lpcm", 2, 4, 1, 2, 16, pcm),
        caf(11025, "lpcm", 0, 1, 1, 1, 8, pcm.substr(0, 40)),
        caf(44100, "ima4", 0, 34, 64, 1, 0, imaBlocks(3), 3),
        caf(44100, "ima4", 0, 68, 64, 2, 0, imaBlocks(4), 2),
        caf(8000, "ima4", 0, 34, 64, 1, 0, imaBlocks(2)),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    audio::CafFile file;
    if (file.openBytes(data, size)) {
        DecodedSound sound;
        std::string reason;
        decodeSoundFile(file, sound, reason);
        uint8_t buffer[256];
        // Starts at the middle, so the request runs past the end of the audio whenever fewer than
        // 256 bytes are left there.
        file.readBytes(file.dataByteCount() / 2, sizeof buffer, buffer);
        const uint32_t packet = file.format().bytesPerPacket;
        // Guards the division against zero and makes sure that at least one packet fits: 34-byte
        // packets give 7, or 238 bytes of the buffer.
        if (packet > 0 && packet <= sizeof buffer)
            file.readPackets(file.packetCount() / 2, sizeof buffer / packet, buffer);
    }
    fuzz::endOfInput();
    return 0;
}
