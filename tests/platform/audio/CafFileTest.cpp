/*
 * Feeds CAF files built in memory to audio::CafFile and checks what it reads, what it refuses and
 * that it stays inside the data. The helpers assemble a file from header, description and further
 * chunks, so a case can spoil one part and keep the rest valid. CafFile is opened first and then
 * asked for counts, bytes or packets; after a failed open it must give a reason and hold no data.
 * The last test goes through a real file on disk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/CafFile.h"
#include "platform/audio/CafTestFiles.h"
#include "support/TempDir.h"

using namespace caftest;

namespace {

// The parameter hides the helper of the same name, hence the qualified call.
bool parse(audio::CafFile& file, const std::string& bytes)
{
    return file.openBytes(caftest::bytes(bytes), bytes.size());
}

const Desc kMonoPCM{22050, "lpcm", 0, 2, 1, 1, 16};
// A packet here is 68 bytes and holds 64 frames, so sizes in packets and in frames differ, unlike
// in the PCM description with one frame per packet.
const Desc kStereoIMA{44100, "ima4", 0, 68, 64, 2, 0};

} // namespace

TEST(CafFile, ReadsDescriptionAndAudioData)
{
    // Six samples of 2 bytes in two channels make 12 bytes, 4 to a packet, and so 3 packets.
    std::string file = pcm16File(22050, 2, {1, -2, 3, -4, 0x1234, -32768});
    audio::CafFile caf;
    ASSERT_TRUE(parse(caf, file)) << caf.error();

    const audio::CafFormat& f = caf.format();
    EXPECT_EQ(22050.0, f.sampleRate);
    EXPECT_EQ(audio::CAF_FORMAT_LINEAR_PCM, f.formatId);
    EXPECT_EQ(0u, f.formatFlags);
    EXPECT_EQ(4u, f.bytesPerPacket);
    EXPECT_EQ(1u, f.framesPerPacket);
    EXPECT_EQ(2u, f.channelsPerFrame);
    EXPECT_EQ(16u, f.bitsPerChannel);
    EXPECT_EQ(12u, caf.dataByteCount());
    EXPECT_EQ(3u, caf.packetCount());

    // The bytes come as stored, the edit count skipped.
    uint8_t raw[12] = {};
    ASSERT_EQ(12u, caf.readBytes(0, sizeof raw, raw));
    // Samples are stored with the high byte first, and readBytes does not swap them: -2 stays ff
    // fe and 0x1234 stays 12 34, whatever the byte order of the machine.
    const uint8_t expected[12] = {0x00, 0x01, 0xff, 0xfe, 0x00, 0x03, 0xff, 0xfc, 0x12, 0x34, 0x80, 0x00};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(expected[i], raw[i]) << "byte " << i;
}

TEST(CafFile, ReadsStopAtTheEndOfTheData)
{
    // A chunk after the data must never be handed out as audio.
    std::string file = fileHeader() + descChunk(kMonoPCM) + dataChunk(pcm16({10, 20, 30}, false)) +
                       chunk("free", std::string(8, '\x55'));
    audio::CafFile caf;
    ASSERT_TRUE(parse(caf, file)) << caf.error();

    uint8_t out[16];
    // The pattern differs from both the samples and the 0x55 filling of the next chunk, so a byte
    // written too far would show.
    std::memset(out, 0xaa, sizeof out);
    EXPECT_EQ(2u, caf.readBytes(4, 16, out)) << "bytes from offset 4 of 6";
    EXPECT_EQ(0x00, out[0]);
    EXPECT_EQ(30, out[1]);
    EXPECT_EQ(0xaa, out[2]) << "nothing written past what was read";
    EXPECT_EQ(0u, caf.readBytes(6, 4, out));
    // Adding 4 to the largest offset wraps round to 3, which would look like a position inside the
    // 6 bytes. The limit check has to hold without relying on that sum.
    EXPECT_EQ(0u, caf.readBytes(std::numeric_limits<uint64_t>::max(), 4, out));

    // Packet 2 is the last of three, so five requested packets shrink to one, and a start at
    // packet 3 gives none.
    EXPECT_EQ(1u, caf.readPackets(2, 5, out));
    EXPECT_EQ(0u, caf.readPackets(3, 1, out));
}

TEST(CafFile, PacketCountComesFromTheTableButNeverExceedsTheData)
{
    struct Case {
        const char* name;
        std::string body; // chunks after the description
        uint64_t packets;
    };
    const std::string fivePackets(5 * 68, '\0');
    // The smaller of the table's count and the whole packets in the data wins. The three stray
    // bytes \"xyz\" make no packet, and a table claiming 9 is cut to the 5 that are there. A size
    // of -1 lets the data run to the end of the file, where the 4 bytes of edit count still have
    // to be taken off.
    const Case cases[] = {
        {"no table: whole packets of the data", dataChunk(fivePackets + "xyz"), 5},
        {"table smaller than the data", packetTable(3, 192) + dataChunk(fivePackets), 3},
        {"table larger than the data", packetTable(9, 576) + dataChunk(fivePackets), 5},
        {"data running to the end of the file", chunk("data", std::string(4, '\0') + fivePackets, -1), 5},
    };
    for (const Case& c : cases) {
        audio::CafFile caf;
        ASSERT_TRUE(parse(caf, fileHeader() + descChunk(kStereoIMA) + c.body)) << c.name << ": " << caf.error();
        EXPECT_EQ(c.packets, caf.packetCount()) << c.name;
    }
}

TEST(CafFile, BadFilesAreRefusedWithAReason)
{
    const std::string desc = descChunk(kMonoPCM);
    const std::string data = dataChunk(pcm16({1, 2}, false));
    Desc noChannels = kMonoPCM;
    noChannels.channels = 0;
    Desc nanRate = kMonoPCM;
    nanRate.sampleRate = std::nan("");
    Desc zeroRate = kMonoPCM;
    zeroRate.sampleRate = 0;

    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each case breaks one rule. A third argument to chunk declares a size that differs from the
    // body: 9 for 8 bytes is one too many, and INT64_MAX would overflow if added to a position.
    // The size -1 is allowed for data alone. The description is cut to 31 bytes, one short of the
    // 32 that CAF lays down.
    const Case cases[] = {
        {"empty", ""},
        {"short header", "caf"},
        {"wrong magic", "RIFF" + fileHeader().substr(4) + desc + data},
        {"unknown version", fileHeader(2) + desc + data},
        {"header only", fileHeader()},
        {"description not first", fileHeader() + data + desc},
        {"no audio data", fileHeader() + desc},
        {"description too short", fileHeader() + chunk("desc", descBody(kMonoPCM).substr(0, 31)) + data},
        {"chunk past the end", fileHeader() + desc + chunk("data", std::string(8, '\0'), 9)},
        {"huge chunk size", fileHeader() + desc + chunk("data", std::string(8, '\0'), INT64_MAX)},
        {"negative chunk size", fileHeader() + desc + chunk("free", "", -5) + data},
        {"size -1 on a chunk other than data", fileHeader() + desc + chunk("free", "", -1) + data},
        {"truncated chunk header", fileHeader() + desc + data + "dat"},
        {"data chunk without edit count", fileHeader() + desc + chunk("data", "ab")},
        {"two data chunks", fileHeader() + desc + data + data},
        {"two descriptions", fileHeader() + desc + desc + data},
        {"no channels", fileHeader() + descChunk(noChannels) + data},
        {"rate not a number", fileHeader() + descChunk(nanRate) + data},
        {"rate zero", fileHeader() + descChunk(zeroRate) + data},
        {"negative packet table", fileHeader() + desc + packetTable(-1, 0) + data},
        {"packet table too short", fileHeader() + desc + chunk("pakt", std::string(8, '\0')) + data},
    };
    for (const Case& c : cases) {
        audio::CafFile caf;
        EXPECT_FALSE(parse(caf, c.bytes)) << c.name;
        EXPECT_FALSE(caf.error().empty()) << c.name;
        EXPECT_EQ(0u, caf.dataByteCount()) << c.name;
        uint8_t out[4];
        EXPECT_EQ(0u, caf.readBytes(0, 4, out)) << c.name << ": a refused file hands out no data";
    }
}

TEST(CafFile, EveryTruncationIsRefusedOrStaysInsideTheFile)
{
    std::string file = ima4File(44100, 2, std::string(3 * 68, '\x11'));
    // Data running to the end of the file is the one form that a cut keeps readable.
    std::string open = fileHeader() + descChunk(kStereoIMA) + chunk("data", std::string(4, '\0') + std::string(200, 'x'), -1);
    for (const std::string& whole : {file, open}) {
        // Cuts at every length short of the whole, including zero, so each header and field gets
        // split somewhere.
        for (size_t length = 0; length < whole.size(); ++length) {
            std::string cut = whole.substr(0, length);
            audio::CafFile caf;
            if (!parse(caf, cut))
                continue;
            ASSERT_LE(caf.dataByteCount(), length) << "cut at " << length;
            // The extra byte keeps the buffer from being empty when there are no packets. The read
            // then asks for ten packets more than exist, so reading to the requested count would
            // run past the buffer.
            std::vector<uint8_t> out(size_t(caf.packetCount()) * 68 + 1);
            caf.readPackets(0, size_t(caf.packetCount()) + 10, out.data());
            std::vector<uint8_t> all(size_t(caf.dataByteCount()) + 1);
            // Asks for one byte more than the data holds.
            caf.readBytes(0, all.size(), all.data());
        }
    }
}

TEST(CafFile, OpensFilesFromDiskAndReportsAMissingOne)
{
    testsupport::TempDir dir;
    std::string path = dir.file("beep.caf");
    ASSERT_TRUE(testsupport::writeFile(path, pcm16File(8000, 1, {7, 8, 9})));

    audio::CafFile caf;
    ASSERT_TRUE(caf.open(path)) << caf.error();
    EXPECT_EQ(3u, caf.packetCount());

    // Reuses the reader that has just opened a good file, so its three packets must be gone after
    // the failure.
    EXPECT_FALSE(caf.open(dir.file("missing.caf")));
    EXPECT_NE(std::string::npos, caf.error().find("missing.caf")) << caf.error();
    EXPECT_EQ(0u, caf.packetCount()) << "a failed open forgets the previous file";
}
