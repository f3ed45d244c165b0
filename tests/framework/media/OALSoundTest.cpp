/*
 * Writes small CAF files into a temporary directory, loads them as sounds and compares the bytes,
 * format and rate that arrive in a recording audio device. The path under test runs from file
 * bytes through the CAF reader and the decoder to a device buffer, which is made at the load or at
 * the first request for it. PCM and IMA4 are checked for sample values. Damaged, unsupported and
 * missing files must end in buffer 0. The later tests change the file between load and first play,
 * so the samples heard show which of the two moments they were read at.
 */
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cstdio>
#include <cstring>
#include <random>

#include "framework/ProblemReport.h"
#include "framework/media/IMA4Decoder.h"
#include "framework/media/OALSound.h"
#include "framework/media/SoundFileDecoder.h"
#include "SoundTestSupport.h"

using namespace caftest;
using soundtest::str;

namespace {

// The recording device is a member, so it outlives TearDown, where the sounds are released and let
// go of their buffers.
class OALSoundTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (OALSound* s : sounds)
            s->release();
    }

    // Writing under a name used before replaces that file, so a loop over cases can reuse one name
    // as long as each sound has already read its bytes.
    OALSound* load(const std::string& name, const std::string& bytes)
    {
        std::string path = dir.file(name);
        testsupport::writeFile(path, bytes);
        return loadPath(path);
    }
    // The fixture owns the reference made here and releases it in TearDown. A test that released
    // the returned sound itself would release it twice.
    OALSound* loadPath(const std::string& path)
    {
        OALSound* s = OALSound::alloc()->initWithPath(str(path));
        sounds.push_back(s);
        return s;
    }
    // Asks for the buffer first, which for a sound kept until played is what triggers its
    // decoding. The buffer must hold 16-bit samples: 8 bytes give 4 values, and an odd last byte
    // would be left out.
    std::vector<int16_t> samplesOf(OALSound* s)
    {
        const std::vector<uint8_t>& bytes = audio.device.buffer(s->getBuffer()).bytes;
        std::vector<int16_t> out(bytes.size() / 2);
        // data() of an empty vector may be null, and memcpy must not be given a null pointer even
        // for a length of 0.
        if (!out.empty())
            std::memcpy(out.data(), bytes.data(), out.size() * 2);
        return out;
    }

    soundtest::RecordingAudio audio;
    testsupport::TempDir dir;
    std::vector<OALSound*> sounds;
};

} // namespace

TEST_F(OALSoundTest, PCM16InEitherByteOrderBecomesHostSamples)
{
    // Both ends of the range and values whose two bytes differ: with its bytes swapped 0x1234
    // would read 0x3412, and 256 would read 1. As stereo the same eight values are four frames,
    // still in the order of the file.
    const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 0x1234, -0x1234, 256};
    struct Case {
        const char* name;
        uint32_t channels;
        bool littleEndian;
        audio::AudioFormat format;
    };
    const Case cases[] = {
        {"mono big-endian", 1, false, audio::FORMAT_MONO16},
        {"mono little-endian", 1, true, audio::FORMAT_MONO16},
        {"stereo big-endian", 2, false, audio::FORMAT_STEREO16},
        {"stereo little-endian", 2, true, audio::FORMAT_STEREO16},
    };
    for (const Case& c : cases) {
        OALSound* s = load(std::string(c.name) + ".caf", pcm16File(32000, c.channels, samples, c.littleEndian));
        // An assertion rather than an expectation, because the lines after it look the buffer up
        // by its name.
        ASSERT_NE(0u, s->getBuffer()) << c.name;
        const auto& buffer = audio.device.buffer(s->getBuffer());
        EXPECT_EQ(c.format, buffer.format) << c.name;
        EXPECT_EQ(32000, buffer.frequency) << c.name;
        EXPECT_EQ(samples, samplesOf(s)) << c.name;
        EXPECT_FALSE(s->isLooping()) << c.name << ": a new sound does not loop";
    }
    EXPECT_EQ(audio::AUDIO_NO_ERROR, audio.device.firstError());
}

TEST_F(OALSoundTest, EightBitSamplesBecomeUnsigned)
{
    // The fields run rate, format, flags, bytes per packet, frames per packet, channels, bits. Two
    // channels of one byte make the packet size 2.
    Desc d{11025, "lpcm", 0, 2, 1, 2, 8};
    // CAF holds 8-bit samples signed, the device wants them unsigned, so 128 is added: 0, 127,
    // -128, -1 become 128, 255, 0, 127.
    std::string data = {char(0x00), char(0x7f), char(0x80), char(0xff)};
    OALSound* s = load("byte.caf", fileHeader() + descChunk(d) + dataChunk(data));
    ASSERT_NE(0u, s->getBuffer());
    const auto& buffer = audio.device.buffer(s->getBuffer());
    EXPECT_EQ(audio::FORMAT_STEREO8, buffer.format);
    EXPECT_EQ(11025, buffer.frequency);
    EXPECT_EQ((std::vector<uint8_t>{0x80, 0xff, 0x00, 0x7f}), buffer.bytes) << "silence is 0x80 in a buffer";
}

TEST_F(OALSoundTest, IMA4DecodesEveryPacketOfEachChannel)
{
    // The expected samples come from the packet decoder itself, so this test checks how packets
    // are split, ordered and interleaved, not the arithmetic of the decoding. The two blocks
    // differ, so a swap of channels or packets shows.
    std::string left = imaBlock(0x0000, {7, 7, 0, 8, 15});
    std::string right = imaBlock(0x1234, {4});
    std::vector<int16_t> l(64), r(64);
    decompressIMAPacket(bytes(left), l.data(), 1);
    decompressIMAPacket(bytes(right), r.data(), 1);

    // Three mono packets of 64 samples give 192. The second must match a block decoded alone, so
    // nothing may carry over from the packet before it.
    OALSound* mono = load("mono.caf", ima4File(22050, 1, left + right + left));
    ASSERT_NE(0u, mono->getBuffer());
    EXPECT_EQ(audio::FORMAT_MONO16, audio.device.buffer(mono->getBuffer()).format);
    std::vector<int16_t> m = samplesOf(mono);
    ASSERT_EQ(3u * 64, m.size());
    EXPECT_EQ(std::vector<int16_t>(l.begin(), l.end()), std::vector<int16_t>(m.begin(), m.begin() + 64));
    EXPECT_EQ(std::vector<int16_t>(r.begin(), r.end()), std::vector<int16_t>(m.begin() + 64, m.begin() + 128));

    // n stereo packets give n × 64 frames of two samples.
    const int packets = 5;
    // A stereo packet is a whole block for the left channel followed by one for the right, not
    // samples in turn. Five of them decode to 5 × 64 × 2 = 640 samples.
    std::string blocks;
    for (int i = 0; i < packets; ++i)
        blocks += left + right;
    OALSound* stereo = load("stereo.caf", ima4File(44100, 2, blocks));
    ASSERT_NE(0u, stereo->getBuffer());
    const auto& buffer = audio.device.buffer(stereo->getBuffer());
    EXPECT_EQ(audio::FORMAT_STEREO16, buffer.format);
    EXPECT_EQ(44100, buffer.frequency);
    std::vector<int16_t> s = samplesOf(stereo);
    ASSERT_EQ(size_t(packets) * 64 * 2, s.size());
    // Packets repeat, so frame 70 is expected to equal frame 6 of the block: l[6] at s[140] and
    // r[6] at s[141]. The assertions stop at the first wrong frame instead of reporting hundreds.
    for (size_t frame = 0; frame < s.size() / 2; ++frame) {
        ASSERT_EQ(l[frame % 64], s[2 * frame]) << "frame " << frame;
        ASSERT_EQ(r[frame % 64], s[2 * frame + 1]) << "frame " << frame;
    }
}

// The other tests build their files with the helpers of this suite. A file from an independent
// writer shows that reader and helpers do not merely agree with each other.
TEST_F(OALSoundTest, ReadsWhatLibsndfileWrites)
{
    const std::vector<short> samples = {0, 100, -100, 32767, -32768, 4660, -4660, 7};
    for (int endian : {SF_ENDIAN_BIG, SF_ENDIAN_LITTLE}) {
        std::string path = dir.file(endian == SF_ENDIAN_BIG ? "sndfile-be.caf" : "sndfile-le.caf");
        SF_INFO info = {};
        info.samplerate = 16000;
        info.channels = 2;
        info.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16 | endian;
        SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(nullptr, out) << sf_strerror(nullptr);
        // The count is in frames, not samples: eight values over two channels are four frames.
        ASSERT_EQ(sf_count_t(samples.size() / 2), sf_writef_short(out, samples.data(), sf_count_t(samples.size() / 2)));
        // Closing must come before the load, since it completes the file on disk.
        sf_close(out);

        OALSound* s = loadPath(path);
        ASSERT_NE(0u, s->getBuffer()) << path;
        EXPECT_EQ(audio::FORMAT_STEREO16, audio.device.buffer(s->getBuffer()).format);
        EXPECT_EQ(16000, audio.device.buffer(s->getBuffer()).frequency);
        EXPECT_EQ(std::vector<int16_t>(samples.begin(), samples.end()), samplesOf(s)) << path;
    }
}

TEST_F(OALSoundTest, FilesThatCannotBePlayedLeaveASilentSound)
{
    // Eight bytes of good samples, so that in the cases that use them only the description gives a
    // reason to refuse the file.
    const std::string pcm = dataChunk(pcm16({1, 2, 3, 4}, false));
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Sizes agree with each other except where they are the point: three channels of 2 bytes
    // really make 6, but one channel of 16 bits does not make 4. A CAF header takes 8 bytes and
    // the description chunk 12 + 32, so a cut at 50 ends inside the description. As whole numbers
    // 0.5 would become 0 and 1e300 would fit no integer.
    const Case cases[] = {
        {"not a CAF file", "RIFF....WAVEfmt "},
        {"truncated", pcm16File(8000, 1, {1, 2, 3}).substr(0, 50)},
        {"floating-point samples", fileHeader() + descChunk({8000, "lpcm", 1, 4, 1, 1, 32}) + pcm},
        {"24-bit samples", fileHeader() + descChunk({8000, "lpcm", 0, 3, 1, 1, 24}) + pcm},
        {"three channels", fileHeader() + descChunk({8000, "lpcm", 0, 6, 1, 3, 16}) + pcm},
        {"packet size not matching the samples", fileHeader() + descChunk({8000, "lpcm", 0, 4, 1, 1, 16}) + pcm},
        {"compressed in another way", fileHeader() + descChunk({8000, "aac ", 0, 0, 1024, 2, 0}) + pcm},
        {"IMA4 with a wrong packet size", fileHeader() + descChunk({8000, "ima4", 0, 40, 64, 1, 0}) + pcm},
        {"rate too small to be a rate", fileHeader() + descChunk({0.5, "lpcm", 0, 2, 1, 1, 16}) + pcm},
        {"rate too large for a whole number", fileHeader() + descChunk({1e300, "lpcm", 0, 2, 1, 1, 16}) + pcm},
    };
    for (const Case& c : cases) {
        OALSound* s = load("bad.caf", c.bytes);
        EXPECT_EQ(0u, s->getBuffer()) << c.name;
        EXPECT_FALSE(s->isDecoded()) << c.name;
    }
    EXPECT_EQ(0u, loadPath(dir.file("absent.caf"))->getBuffer());
    // Made by hand because loadPath needs a string to convert. It is not in the fixture's list,
    // hence the release below.
    OALSound* unnamed = OALSound::alloc()->initWithPath(nullptr);
    EXPECT_EQ(0u, unnamed->getBuffer());
    unnamed->release();
    EXPECT_TRUE(audio.device.log().empty()) << "no buffer is made for a sound that cannot play";
}

TEST_F(OALSoundTest, DamagedHeadersNeverLeadOutsideTheFile)
{
    // Seeded damage to the header and chunk sizes of good files; whatever is accepted must decode
    // from the bytes the file has (the sanitizers watch the reads).
    const std::string goodFiles[] = {
        pcm16File(22050, 2, std::vector<int16_t>(40, 1234)),
        ima4File(22050, 2, imaBlock(0x1234, {1, 2, 3}) + imaBlock(0x0000, {9, 9})),
        fileHeader() + descChunk({8000, "lpcm", 0, 1, 1, 1, 8}) + dataChunk(std::string(30, 'x')),
    };
    // A fixed seed gives the same damage on each run, so the round in a failure message can be
    // reproduced.
    std::mt19937 random(20240611);
    for (const std::string& good : goodFiles) {
        for (int round = 0; round < 2000; ++round) {
            std::string bad = good;
            // One to four bytes are overwritten within the first 120. Two hits may fall on the
            // same byte, or write the value already there, so some rounds leave the file good.
            int damage = 1 + int(random() % 4);
            for (int i = 0; i < damage; ++i)
                bad[random() % std::min<size_t>(bad.size(), 120)] = char(random());
            audio::CafFile caf;
            // Refusing a damaged file is a correct outcome, here or in the decoder below. The
            // limits apply to what both accept.
            if (!caf.openBytes(bytes(bad), bad.size()))
                continue;
            DecodedSound sound;
            std::string reason;
            if (!decodeSoundFile(caf, sound, reason))
                continue;
            // IMA4 grows 34 bytes into 128; PCM keeps its size.
            ASSERT_LE(sound.samples.size(), bad.size() * 4) << "round " << round;
            // The rate is among the bytes that may be damaged and can turn into any double, so an
            // accepted sound must still have a usable whole rate.
            ASSERT_GE(sound.frequency, 1);
        }
    }
}

TEST_F(OALSoundTest, ATruncatedLastFrameOrPacketIsDropped)
{
    // 3 samples of stereo PCM: the third is half a frame. IMA4: one packet and 10 bytes more.
    std::string pcm = fileHeader() + descChunk({8000, "lpcm", 0, 4, 1, 2, 16}) + dataChunk(pcm16({1, 2, 3}, false));
    // Six bytes at 4 bytes a frame hold one whole frame, which leaves the samples 1 and 2.
    OALSound* a = load("pcm.caf", pcm);
    EXPECT_EQ((std::vector<int16_t>{1, 2}), samplesOf(a));

    std::string ima = fileHeader() + descChunk({8000, "ima4", 0, 34, 64, 1, 0}) +
                      dataChunk(imaBlock(0, {7}) + std::string(10, '\x77'));
    // 34 + 10 = 44 bytes hold one whole packet of 34, so 64 samples come out and none from the
    // rest.
    OALSound* b = load("ima.caf", ima);
    EXPECT_EQ(64u, samplesOf(b).size());
}

TEST_F(OALSoundTest, ReleasingASoundDeletesItsBuffer)
{
    // A sound without a buffer is released first: the error check at the end would show an attempt
    // to delete a buffer that was never made. Neither sound goes into the fixture's list, as both
    // are released here.
    OALSound* s = OALSound::alloc()->initWithPath(str(dir.file("none")));
    s->release();
    std::string path = dir.file("tone.caf");
    testsupport::writeFile(path, pcm16File(8000, 1, {1, 2}));
    s = OALSound::alloc()->initWithPath(str(path));
    // The name is copied out because the sound must not be used after its release.
    uint32_t buffer = s->getBuffer();
    ASSERT_TRUE(audio.device.hasBuffer(buffer));
    s->release();
    EXPECT_FALSE(audio.device.hasBuffer(buffer));
    EXPECT_EQ(audio::AUDIO_NO_ERROR, audio.device.firstError());
}

// Checked at its load, a sound kept until played decodes its file again at its first play.
TEST_F(OALSoundTest, ASoundKeptUntilPlayedDecodesItsFileAtTheFirstPlay)
{
    // The number of the change also goes into the file name, so each case works on its own file.
    enum Change { NONE, REWRITTEN, REMOVED, DAMAGED_AT_LOAD };
    struct Case {
        Change change;
        std::vector<int16_t> played; // empty: silent
        bool decoded;
        int problems;
    };
    const Case cases[] = {{NONE, {1, 2}, true, 0},
                          {REWRITTEN, {5, 6, 7}, true, 0},
                          {REMOVED, {}, true, 1},
                          {DAMAGED_AT_LOAD, {}, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.change));
        const std::string path = dir.file("later" + std::to_string(int(c.change)) + ".caf");
        testsupport::writeFile(path, c.change == DAMAGED_AT_LOAD ? std::string("caff") : pcm16File(8000, 1, {1, 2}));
        // Lives for one case and covers both load and play, so its count is the total of the two.
        // The removed file loads well and is reported once it is needed; the damaged one has a
        // single report in all.
        ProblemCollector problems;
        OALSound* s = OALSound::alloc()->initWithPathUntilPlayed(str(path));
        sounds.push_back(s);
        EXPECT_EQ(c.decoded, s->isDecoded());
        if (c.decoded) {
            // Two samples of 2 bytes. The size is asked for before the file changes, so the
            // rewritten case also sees 4 here.
            EXPECT_EQ(4u, s->getSize()) << "what the load decoded";
        }
        // The change has to fall between the load and the first getBuffer, as that call is what
        // reads the file again.
        if (c.change == REWRITTEN)
            testsupport::writeFile(path, pcm16File(8000, 1, {5, 6, 7}));
        else if (c.change == REMOVED)
            std::remove(path.c_str());
        if (c.played.empty()) {
            EXPECT_EQ(0u, s->getBuffer());
        } else {
            ASSERT_NE(0u, s->getBuffer());
            EXPECT_EQ(c.played, samplesOf(s));
        }
        // For the silent cases the repeated calls matter too: they must not add reports to the
        // count checked next.
        EXPECT_EQ(s->getBuffer(), s->getBuffer()) << "one buffer, made once";
        EXPECT_EQ(c.problems, problems.count());
    }
    EXPECT_EQ(audio::AUDIO_NO_ERROR, audio.device.firstError());
}

// A sound decoded ahead makes its buffer at its load, or at its first play from the samples it
// kept (the file no longer read), or at its first play from its file decoded again.
TEST_F(OALSoundTest, ASoundDecodedAheadMakesItsBufferWhenItsLoadSays)
{
    using BufferAt = OALSound::BufferAt;
    struct Case {
        const char* name;
        BufferAt when;
        std::vector<int16_t> played;
    } cases[] = {
        {"at the load", BufferAt::LOAD, {1, 2}},
        {"at the first play, from the samples kept", BufferAt::FIRST_PLAY, {1, 2}},
        {"at the first play, decoded again", BufferAt::FIRST_PLAY_DECODED_AGAIN, {5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string("ahead") + std::to_string(int(c.when)) + ".caf");
        testsupport::writeFile(path, pcm16File(8000, 1, {1, 2}));
        OALSound* s = OALSound::alloc()->initWithPathSamples(str(path));
        sounds.push_back(s);
        // The length of the log before and after finishLoad shows whether the device was used at
        // the load. Only BufferAt::LOAD may make it grow.
        const size_t before = audio.device.log().size();
        s->finishLoad(c.when);
        EXPECT_EQ(c.when == BufferAt::LOAD, audio.device.log().size() > before) << "a buffer made at the load";
        EXPECT_EQ(4u, s->getSize()) << "what the load decoded";
        // The file now holds other samples, so what is heard tells its source: 1, 2 come from the
        // first decoding, 5, 6, 7 from a second one.
        testsupport::writeFile(path, pcm16File(8000, 1, {5, 6, 7}));
        ASSERT_NE(0u, s->getBuffer());
        EXPECT_EQ(c.played, samplesOf(s));
        EXPECT_EQ(s->getBuffer(), s->getBuffer()) << "one buffer, made once";
    }
    EXPECT_EQ(audio::AUDIO_NO_ERROR, audio.device.firstError());
}

// Stands outside the fixture, whose recording device would otherwise be present.
TEST(OALSoundWithoutDevice, LoadsNothingAndDoesNotFail)
{
    soundtest::RecordingAudio audio(true);
    testsupport::TempDir dir;
    std::string path = dir.file("tone.caf");
    testsupport::writeFile(path, pcm16File(8000, 1, {1, 2}));
    OALSound* s = OALSound::alloc()->initWithPath(str(path));
    // Buffer 0 alone could also mean a bad file; isDecoded is what tells the two apart.
    EXPECT_EQ(0u, s->getBuffer());
    EXPECT_TRUE(s->isDecoded()) << "the file is fine: only the sound card is missing";
    s->release();
}
