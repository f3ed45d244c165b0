/*
 * Converts a CAF file into samples ready for an audio buffer. decodeSoundFile checks channel count
 * and sample rate first, passes the file to the decoder for its format, then derives the buffer
 * format from channels and sample width. Both decoders rely on that order, since they multiply and
 * divide by a channel count already known to be 1 or 2. A refusal returns false with a reason and
 * leaves the result in its default state.
 */
#include "framework/media/SoundFileDecoder.h"

#include <cstring>

#include "framework/media/IMA4Decoder.h"

namespace {

// OpenAL Soft takes rates far above this; a larger one is a damaged header.
constexpr double MAX_SAMPLE_RATE = 1000000.0;

bool decodeLinearPCM(const audio::CafFile& file, DecodedSound& sound, std::string& reason)
{
    const audio::CafFormat& f = file.format();
    if (f.formatFlags & audio::CAF_PCM_FLAG_FLOAT) {
        reason = "floating-point samples";
        return false;
    }
    if (f.bitsPerChannel != 8 && f.bitsPerChannel != 16) {
        reason = "samples of " + std::to_string(f.bitsPerChannel) + " bits";
        return false;
    }
    // 16-bit stereo gives 2 * (16 / 8) = 4 bytes a frame, so 10 bytes of data keep 8 below. The
    // checks before this keep the divisor from being zero.
    const uint32_t frameBytes = f.channelsPerFrame * (f.bitsPerChannel / 8);
    if (f.framesPerPacket != 1 || f.bytesPerPacket != frameBytes) {
        reason = "inconsistent packet layout";
        return false;
    }
    // A last frame cut short is dropped rather than handed over half-filled.
    const uint64_t size = file.dataByteCount() / frameBytes * frameBytes;
    sound.samples.resize(size_t(size));
    file.readBytes(0, sound.samples.size(), sound.samples.data());

    uint8_t* p = sound.samples.data();
    if (f.bitsPerChannel == 8) {
        // The file's 8-bit samples are signed, a buffer's unsigned.
        for (size_t i = 0; i < sound.samples.size(); ++i)
            p[i] ^= 0x80;
    } else {
        const bool littleEndian = (f.formatFlags & audio::CAF_PCM_FLAG_LITTLE_ENDIAN) != 0;
        // Each sample is built from its two bytes by the file's order, then stored in host order:
        // big-endian 0x12 0x34 becomes 0x1234 on either kind of host.
        for (size_t i = 0; i + 1 < sound.samples.size(); i += 2) {
            const int16_t value = littleEndian ? int16_t(p[i] | (p[i + 1] << 8)) : int16_t((p[i] << 8) | p[i + 1]);
            std::memcpy(p + i, &value, 2);
        }
    }
    return true;
}

bool decodeIMA4(const audio::CafFile& file, DecodedSound& sound, std::string& reason)
{
    const audio::CafFormat& f = file.format();
    if (f.framesPerPacket != IMA4_FRAMES_PER_PACKET || f.bytesPerPacket != IMA4_BLOCK_BYTES * f.channelsPerFrame) {
        reason = "inconsistent IMA4 packet layout";
        return false;
    }
    const size_t packets = size_t(file.packetCount());
    std::vector<uint8_t> packed(packets * f.bytesPerPacket);
    file.readPackets(0, packets, packed.data());
    // A packet holds IMA4_FRAMES_PER_PACKET frames for each channel, so stereo needs twice the
    // room of mono.
    std::vector<int16_t> decoded(packets * IMA4_FRAMES_PER_PACKET * f.channelsPerFrame);
    decompressIMA(packets, f.channelsPerFrame == 2, packed.data(), decoded.data());
    sound.samples.resize(decoded.size() * sizeof(int16_t));
    // With no packets the vectors' pointers may be null, which memcpy must not be given even for
    // zero bytes.
    if (!decoded.empty())
        std::memcpy(sound.samples.data(), decoded.data(), sound.samples.size());
    return true;
}

} // namespace

bool decodeSoundFile(const audio::CafFile& file, DecodedSound& sound, std::string& reason)
{
    sound = DecodedSound();
    const audio::CafFormat& f = file.format();
    if (f.channelsPerFrame != 1 && f.channelsPerFrame != 2) {
        reason = std::to_string(f.channelsPerFrame) + " channels";
        return false;
    }
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // limits also keep the cast to int32_t below in range and its result above zero.
    if (!(f.sampleRate >= 1.0 && f.sampleRate <= MAX_SAMPLE_RATE)) {
        reason = "sample rate out of range";
        return false;
    }

    bool decoded;
    if (f.formatId == audio::CAF_FORMAT_IMA4)
        decoded = decodeIMA4(file, sound, reason);
    else if (f.formatId == audio::CAF_FORMAT_LINEAR_PCM)
        decoded = decodeLinearPCM(file, sound, reason);
    else {
        reason = "unsupported sample format";
        decoded = false;
    }
    if (!decoded) {
        sound = DecodedSound();
        return false;
    }

    const bool stereo = f.channelsPerFrame == 2;
    // IMA4 decodes to 16-bit samples, so the width in its header has no say here.
    if (f.bitsPerChannel == 8 && f.formatId != audio::CAF_FORMAT_IMA4)
        sound.format = stereo ? audio::FORMAT_STEREO8 : audio::FORMAT_MONO8;
    else
        sound.format = stereo ? audio::FORMAT_STEREO16 : audio::FORMAT_MONO16;
    sound.frequency = int32_t(f.sampleRate);
    return true;
}
