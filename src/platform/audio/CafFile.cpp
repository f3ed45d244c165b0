/*
 * Loads a CAF sound whole into memory and hands out its audio by bytes or by packets. open and
 * openBytes fill bytes_ and pass on to parse, which walks the chunks once, fills format_ and
 * records the audio as an offset and a size within bytes_. readBytes and readPackets copy from
 * that range and cut a request at its end. Failures go through fail, which keeps the reason and
 * empties the rest, so later reads return 0.
 */
#include "platform/audio/CafFile.h"

#include "platform/ByteOrder.h"

#include <cmath>
#include <cstring>
#include <fstream>

namespace audio {

namespace {

constexpr size_t FILE_HEADER_SIZE = 8;
constexpr size_t CHUNK_HEADER_SIZE = 12;
constexpr size_t DESCRIPTION_SIZE = 32;
constexpr size_t PACKET_TABLE_HEADER_SIZE = 24;
// Far above any sound of the game; a larger file is not a sound we made.
constexpr uint64_t MAX_FILE_SIZE = 256u << 20;

double beFloat64(const uint8_t* p)
{
    // The integer fixes the byte order; copying its bits avoids reading a double through an
    // unaligned pointer.
    uint64_t bits = byteorder::readBE64(p);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

// Returns false so that callers can report and leave in one statement.
bool CafFile::fail(const std::string& reason)
{
    error_ = reason;
    bytes_.clear();
    format_ = CafFormat();
    dataOffset_ = 0;
    dataSize_ = 0;
    packetCount_ = 0;
    return false;
}

bool CafFile::open(const std::string& path)
{
    // Opened at its end, so that tellg gives the size before anything is read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return fail("cannot open " + path);
    std::streamoff size = in.tellg();
    if (size < 0)
        return fail("cannot read " + path);
    if (uint64_t(size) > MAX_FILE_SIZE)
        return fail(path + " is too large for a sound");
    bytes_.resize(size_t(size));
    in.seekg(0);
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes_.data()), size))
        return fail("cannot read " + path);
    return parse();
}

bool CafFile::openBytes(const uint8_t* bytes, size_t size)
{
    if (size > MAX_FILE_SIZE)
        return fail("too large for a sound");
    bytes_.assign(bytes, bytes + size);
    return parse();
}

bool CafFile::parse()
{
    // The object may have held another sound before, so its results are cleared first.
    error_.clear();
    format_ = CafFormat();
    dataOffset_ = 0;
    dataSize_ = 0;
    packetCount_ = 0;

    const size_t size = bytes_.size();
    const uint8_t* p = bytes_.data();
    if (size < FILE_HEADER_SIZE || byteorder::readBE32(p) != fourCC("caff"))
        return fail("not a CAF file");
    if (byteorder::readBE16(p + 4) != 1)
        return fail("unknown CAF version");

    bool haveDescription = false;
    bool haveData = false;
    bool havePacketTable = false;
    int64_t tablePackets = 0;
    size_t offset = FILE_HEADER_SIZE;
    // offset never passes size, because each chunk is checked against the bytes remaining; the
    // subtraction below therefore cannot wrap.
    while (offset < size) {
        if (size - offset < CHUNK_HEADER_SIZE)
            return fail("truncated chunk header");
        const uint32_t type = byteorder::readBE32(p + offset);
        // Read as signed, since a size of -1 marks a data chunk of unknown length; other negative
        // sizes are refused.
        const int64_t declared = int64_t(byteorder::readBE64(p + offset + 4));
        const size_t body = offset + CHUNK_HEADER_SIZE;
        const uint64_t remaining = size - body;
        uint64_t chunkSize;
        if (declared == -1 && type == fourCC("data"))
            chunkSize = remaining; // the data runs to the end of the file
        else if (declared < 0 || uint64_t(declared) > remaining)
            return fail("chunk runs past the end of the file");
        else
            chunkSize = uint64_t(declared);

        if (!haveDescription && type != fourCC("desc"))
            return fail("the description chunk does not come first");
        if (type == fourCC("desc")) {
            if (haveDescription)
                return fail("two description chunks");
            // A longer description is accepted, and only its first 32 bytes are read.
            if (chunkSize < DESCRIPTION_SIZE)
                return fail("description chunk too short");
            const uint8_t* d = p + body;
            format_.sampleRate = beFloat64(d);
            format_.formatId = byteorder::readBE32(d + 8);
            format_.formatFlags = byteorder::readBE32(d + 12);
            format_.bytesPerPacket = byteorder::readBE32(d + 16);
            format_.framesPerPacket = byteorder::readBE32(d + 20);
            format_.channelsPerFrame = byteorder::readBE32(d + 24);
            format_.bitsPerChannel = byteorder::readBE32(d + 28);
            if (!std::isfinite(format_.sampleRate) || format_.sampleRate <= 0)
                return fail("bad sample rate");
            if (format_.channelsPerFrame == 0)
                return fail("no channels");
            haveDescription = true;
        } else if (type == fourCC("data")) {
            if (haveData)
                return fail("two audio data chunks");
            if (chunkSize < 4)
                return fail("audio data chunk too short");
            // The chunk starts with an edit count.
            dataOffset_ = body + 4;
            dataSize_ = chunkSize - 4;
            haveData = true;
        } else if (type == fourCC("pakt")) {
            if (chunkSize < PACKET_TABLE_HEADER_SIZE)
                return fail("packet table too short");
            // Only the packet count is used; the rest of the table is skipped.
            tablePackets = int64_t(byteorder::readBE64(p + body));
            if (tablePackets < 0)
                return fail("negative packet count");
            havePacketTable = true;
        }
        // Chunks of other types reach this point untouched and are stepped over.
        offset = body + size_t(chunkSize);
    }
    if (!haveDescription)
        return fail("no description chunk");
    if (!haveData)
        return fail("no audio data chunk");

    // Done after the loop because the packet table may come before or after the data. With 1003
    // data bytes and 4 per packet there are 250 whole packets; a table saying 240 lowers that, one
    // saying 300 does not raise it. When bytesPerPacket is 0 the count stays 0, and only readBytes
    // delivers anything.
    if (format_.bytesPerPacket > 0) {
        packetCount_ = dataSize_ / format_.bytesPerPacket;
        if (havePacketTable && uint64_t(tablePackets) < packetCount_)
            packetCount_ = uint64_t(tablePackets);
    }
    return true;
}

size_t CafFile::readBytes(uint64_t offset, size_t count, void* destination) const
{
    // offset counts from the first audio byte, not from the start of the file; this test also
    // keeps the subtraction below from wrapping.
    if (offset >= dataSize_)
        return 0;
    uint64_t available = dataSize_ - offset;
    size_t n = count < available ? count : size_t(available);
    if (n > 0)
        std::memcpy(destination, bytes_.data() + dataOffset_ + offset, n);
    return n;
}

size_t CafFile::readPackets(uint64_t first, size_t count, void* destination) const
{
    // first and the result count packets, so destination needs room for count times bytesPerPacket
    // bytes. Since packetCount_ covers whole packets only, the copy stays inside the audio data.
    if (format_.bytesPerPacket == 0 || first >= packetCount_)
        return 0;
    uint64_t available = packetCount_ - first;
    size_t n = count < available ? count : size_t(available);
    if (n > 0)
        std::memcpy(destination, bytes_.data() + dataOffset_ + first * format_.bytesPerPacket,
                    n * size_t(format_.bytesPerPacket));
    return n;
}

} // namespace audio
