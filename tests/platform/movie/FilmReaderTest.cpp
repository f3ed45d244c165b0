// The film reader over films the tests encode themselves: pictures in order with their times and
// colours, the whole sound track, late pictures passed over, and films that cannot be read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/movie/FFmpegLibrary.h"
#include "platform/movie/FilmReader.h"
#include "support/TempDir.h"
#include "support/TestFilm.h"

using platform::movie::FilmPicture;
using platform::movie::FilmReader;
using platform::movie::FilmSound;
using testsupport::Rgb;

namespace {

// Each channel stays at least 10 away from 0 and 255, so the tolerance in centreIs has room on
// both sides.
const Rgb RED{230, 20, 20};
const Rgb GREEN{20, 200, 40};
const Rgb BLUE{30, 40, 220};
const Rgb WHITE{240, 240, 240};

// Four pictures at 10 a second with a 440 Hz tone under them.
std::string writeColours(const testsupport::TempDir& dir, double toneHz = 440)
{
    testsupport::FilmRecipe recipe = testsupport::solidColourFilm({RED, GREEN, BLUE, WHITE}, 10);
    // A tone of 0 writes a film without a sound track, which the sound test relies on.
    recipe.toneHz = toneHz;
    const std::string path = dir.file("colours.mp4");
    std::string why;
    EXPECT_TRUE(testsupport::writeFilm(path, recipe, &why)) << why;
    return path;
}

::testing::AssertionResult centreIs(const FilmPicture& p, Rgb expected)
{
    // The size is checked first because the index below is worked out from it; an empty or short
    // buffer must fail here and not be read.
    if (p.width <= 0 || p.height <= 0 || p.rgba.size() != size_t(p.width) * size_t(p.height) * 4)
        return ::testing::AssertionFailure() << "a picture of " << p.width << "x" << p.height << " with "
                                             << p.rgba.size() << " bytes";
    // Four bytes a pixel, rows without padding: in a 64x48 picture the centre is pixel 24 * 64 +
    // 32 = 1568, at byte 6272.
    const uint8_t* c = &p.rgba[(size_t(p.height / 2) * size_t(p.width) + size_t(p.width / 2)) * 4];
    // Compression and colour conversion shift the colours a little. Alpha has no such excuse and
    // must be 255.
    const int tolerance = 10;
    if (std::abs(c[0] - expected.r) > tolerance || std::abs(c[1] - expected.g) > tolerance ||
        std::abs(c[2] - expected.b) > tolerance || c[3] != 255)
        return ::testing::AssertionFailure()
               << "expected (" << int(expected.r) << ", " << int(expected.g) << ", " << int(expected.b)
               << ", 255), got (" << int(c[0]) << ", " << int(c[1]) << ", " << int(c[2]) << ", " << int(c[3]) << ")";
    return ::testing::AssertionSuccess();
}

std::string fileBytes(const std::string& path)
{
    return testsupport::readFile(path);
}

} // namespace

TEST(FilmReader, ReadsThePicturesInOrderWithTheirTimesAndColours)
{
    // Declared before the reader, so the reader is destroyed first and the folder outlives it.
    testsupport::TempDir dir;
    FilmReader reader;
    ASSERT_TRUE(reader.open(writeColours(dir), false));
    // The size that solidColourFilm gives when the recipe doesn't set another.
    EXPECT_EQ(64, reader.width());
    EXPECT_EQ(48, reader.height());

    const Rgb expected[] = {RED, GREEN, BLUE, WHITE};
    FilmPicture picture;
    for (int n = 0; n < 4; ++n) {
        // The second argument is the time now showing. With -1 no picture can have ended yet, so
        // none is skipped.
        ASSERT_EQ(FilmReader::Read::Picture, reader.next(picture, -1)) << "picture " << n;
        // At 10 pictures a second, picture 2 starts at 0.2 s and lasts 0.1 s.
        EXPECT_NEAR(0.1 * n, picture.time, 1e-6) << "picture " << n;
        EXPECT_NEAR(0.1, picture.duration, 1e-6) << "picture " << n;
        EXPECT_EQ(64, picture.width);
        EXPECT_EQ(48, picture.height);
        EXPECT_TRUE(centreIs(picture, expected[n])) << "picture " << n;
    }
    EXPECT_EQ(FilmReader::Read::End, reader.next(picture, -1));
    EXPECT_EQ(FilmReader::Read::End, reader.next(picture, -1)) << "the end stays the end";
}

TEST(FilmReader, PicturesThatWouldComeTooLateAreNotConverted)
{
    testsupport::TempDir dir;
    FilmReader reader;
    ASSERT_TRUE(reader.open(writeColours(dir), false));
    FilmPicture picture;
    // Pictures 0 and 1 end by 0.2 s; picture 2 is still showing at 0.25 s.
    EXPECT_EQ(FilmReader::Read::Skipped, reader.next(picture, 0.25));
    // A skipped picture carries no pixels, which is how a caller can tell there is nothing to
    // show.
    EXPECT_TRUE(picture.rgba.empty());
    EXPECT_EQ(FilmReader::Read::Skipped, reader.next(picture, 0.25));
    // The time is filled in even for a skipped picture; this is picture 1, the second one passed
    // over.
    EXPECT_NEAR(0.1, picture.time, 1e-6);
    // Picture 2 runs from 0.2 to 0.3 s, so at 0.25 s it is not late and is converted.
    ASSERT_EQ(FilmReader::Read::Picture, reader.next(picture, 0.25));
    EXPECT_NEAR(0.2, picture.time, 1e-6);
    EXPECT_TRUE(centreIs(picture, BLUE));
}

// Sizes whose rows the scaler used to write past the end of the picture's buffer.
TEST(FilmReader, SmallAndOddSizedPicturesComeOutWhole)
{
    testsupport::TempDir dir;
    std::vector<std::pair<int, int>> sizes = {{10, 10}, {30, 20}};
    // None of these widths is a multiple of 16, so the end of a row never falls on a 16-pixel
    // boundary.
    for (int w : {2, 6, 10, 14, 24, 26, 30, 40, 42, 46})
        sizes.push_back({w, 16});
    for (auto [w, h] : sizes) {
        const std::string what = std::to_string(w) + "x" + std::to_string(h);
        testsupport::FilmRecipe recipe = testsupport::solidColourFilm({BLUE, WHITE}, 10);
        recipe.width = w;
        recipe.height = h;
        const std::string path = dir.file(what + ".mp4");
        std::string why;
        ASSERT_TRUE(testsupport::writeFilm(path, recipe, &why)) << what << ": " << why;
        FilmReader reader;
        ASSERT_TRUE(reader.open(path, false)) << what;
        FilmPicture picture;
        // The same FilmPicture takes both pictures, so the second also shows that the old pixels
        // are replaced.
        for (Rgb colour : {BLUE, WHITE}) {
            ASSERT_EQ(FilmReader::Read::Picture, reader.next(picture, -1)) << what;
            EXPECT_EQ(w, picture.width) << what;
            EXPECT_EQ(h, picture.height) << what;
            EXPECT_TRUE(centreIs(picture, colour)) << what;
        }
        EXPECT_EQ(FilmReader::Read::End, reader.next(picture, -1)) << what;
    }
}

// One 2×56 picture as a bare MPEG-4 stream of 23 bytes.
TEST(FilmReader, ATinyRawStreamIsReadWithoutHarm)
{
    const unsigned char stream[] = {0x00, 0x00, 0x01, 0xb6, 0x11, 0xc0, 0xa3, 0x00, 0x00, 0x01, 0x00, 0x00,
                                    0x00, 0x01, 0x20, 0x00, 0x00, 0x00, 0x01, 0xb3, 0x00, 0x10, 0x07};
    testsupport::TempDir dir;
    const std::string path = dir.file("tiny.m4v");
    // The length is passed because the stream contains zero bytes; built from the pointer alone,
    // the string would stop at the first one.
    testsupport::writeFile(path, std::string(reinterpret_cast<const char*>(stream), sizeof stream));
    FilmReader reader;
    ASSERT_TRUE(reader.open(path, false));
    FilmPicture picture;
    ASSERT_EQ(FilmReader::Read::Picture, reader.next(picture, -1));
    EXPECT_EQ(2, picture.width);
    EXPECT_EQ(56, picture.height);
    // 448 bytes: the picture is far narrower than it is tall, and its rows still have no padding.
    EXPECT_EQ(size_t(2 * 56 * 4), picture.rgba.size());
    // The count is a stop for the loop: a reader that never reported the end would fail the check
    // below instead of hanging the test.
    int reads = 0;
    while (reader.next(picture, -1) != FilmReader::Read::End && reads < 100)
        ++reads;
    EXPECT_LT(reads, 100) << "the film ends";
}

// Downloaded films are kept as .mp4 whatever came: under that name only the MP4 reader may take
// them, so a raw stream (or a playlist) that another reader would open is refused.
TEST(FilmReader, AFileNamedMp4IsReadAsAnMp4Only)
{
    const unsigned char stream[] = {0x00, 0x00, 0x01, 0xb6, 0x11, 0xc0, 0xa3, 0x00, 0x00, 0x01, 0x00, 0x00,
                                    0x00, 0x01, 0x20, 0x00, 0x00, 0x00, 0x01, 0xb3, 0x00, 0x10, 0x07};
    testsupport::TempDir dir;
    const std::string raw(reinterpret_cast<const char*>(stream), sizeof stream);
    // The same bytes under two names. That the .m4v opens shows they can be read, so the refusal
    // of the .mp4 comes from its name.
    testsupport::writeFile(dir.file("raw.m4v"), raw);
    testsupport::writeFile(dir.file("raw.mp4"), raw);
    EXPECT_TRUE(FilmReader().open(dir.file("raw.m4v"), false));
    EXPECT_FALSE(FilmReader().open(dir.file("raw.mp4"), false));
    std::string why;
    // The check made without a reader has to agree with open, or a film could pass one and fail
    // the other.
    EXPECT_FALSE(FilmReader::check(dir.file("raw.mp4"), why));

    ASSERT_TRUE(testsupport::writeFilm(dir.file("film.mp4"), testsupport::solidColourFilm({{200, 10, 10}}, 10)));
    EXPECT_TRUE(FilmReader().open(dir.file("film.mp4"), false)) << "a real MP4 still opens";
}

TEST(FilmReader, ReadsTheWholeSoundTrackAtItsOwnRate)
{
    testsupport::TempDir dir;
    const std::string path = writeColours(dir);
    FilmSound sound;
    ASSERT_TRUE(FilmReader::readSound(path, false, sound));
    EXPECT_EQ(44100, sound.frequency);
    EXPECT_EQ(1, sound.channels);
    // Four pictures at 10 a second make 0.4 s; the margin of 0.05 s is 2205 samples at this rate.
    EXPECT_NEAR(0.4, sound.seconds(), 0.05) << "as long as the pictures";

    // The middle of the track: a 440 Hz tone at about half of full scale.
    const size_t from = sound.samples.size() / 4, to = sound.samples.size() * 3 / 4;
    int crossings = 0, peak = 0;
    // Each sample is compared with the one before it, so the loop starts one past the beginning of
    // the range.
    for (size_t i = from + 1; i < to; ++i) {
        if ((sound.samples[i - 1] < 0) != (sound.samples[i] < 0))
            ++crossings;
        // Widened to int before abs, because the most negative 16-bit value has no positive 16-bit
        // counterpart.
        peak = std::max(peak, std::abs(int(sound.samples[i])));
    }
    // A tone crosses zero twice in a cycle. With 0.4 s of sound the middle half is about 0.2 s, so
    // 440 Hz gives about 176 crossings, and 176 / 2 / 0.2 = 440.
    const double hz = crossings / 2.0 / (double(to - from) / sound.frequency);
    EXPECT_NEAR(440, hz, 15);
    EXPECT_NEAR(16384, peak, 2500);

    // A second folder, since writeColours uses the same file name each time and would overwrite
    // the first film.
    testsupport::TempDir silentDir;
    FilmSound none;
    // A leftover value, so that the check for 0 below proves a failed read clears the result.
    none.frequency = 1;
    EXPECT_FALSE(FilmReader::readSound(writeColours(silentDir, 0), false, none)) << "a film without a sound track";
    EXPECT_TRUE(none.samples.empty());
    EXPECT_EQ(0, none.frequency);
}

TEST(FilmReader, FilmsThatCannotBeReadAreRefused)
{
    testsupport::TempDir dir;
    const std::string good = writeColours(dir);
    const std::string bytes = fileBytes(good);
    // Makes sure there is a real film to cut in half; otherwise the truncated case would prove
    // nothing.
    ASSERT_GT(bytes.size(), 1000u);

    // A valid file with no pictures at all, to be refused as a film although its sound is fine.
    testsupport::FilmRecipe soundOnly;
    soundOnly.frames = 0;
    soundOnly.toneHz = 440;
    soundOnly.soundSeconds = 0.3;
    ASSERT_TRUE(testsupport::writeFilm(dir.file("sound-only.mp4"), soundOnly));
    testsupport::writeFile(dir.file("empty.mp4"), "");
    testsupport::writeFile(dir.file("garbage.mp4"), std::string(4096, '\x5a'));
    // The index sits at the end of the file: without it nothing can be found.
    testsupport::writeFile(dir.file("truncated.mp4"), bytes.substr(0, bytes.size() / 2));

    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"missing", dir.file("missing.mp4")},
        {"empty", dir.file("empty.mp4")},
        {"not a film", dir.file("garbage.mp4")},
        {"truncated", dir.file("truncated.mp4")},
        {"sound only", dir.file("sound-only.mp4")},
        // A file name, not FFmpeg's concatenating protocol: no such file.
        {"protocol-like name", "concat:" + good + "|" + good},
        {"a folder", dir.path()},
    };
    for (const Case& c : cases) {
        FilmReader reader;
        EXPECT_FALSE(reader.open(c.path, false)) << c.what;
        // After a failed open the reader behaves as an empty film: no width, and the end at the
        // first read. A caller that goes on reading gets no stale picture.
        EXPECT_EQ(0, reader.width()) << c.what;
        FilmPicture picture;
        EXPECT_EQ(FilmReader::Read::End, reader.next(picture, -1)) << c.what;
        FilmSound sound;
        // The sound-only file has a track that can be read, so a failure is expected just for the
        // others.
        if (std::string(c.what) != "sound only") {
            EXPECT_FALSE(FilmReader::readSound(c.path, false, sound)) << c.what;
        }
    }
}

TEST(FilmReader, DamagedPicturesEndTheFilmWithoutHarm)
{
    testsupport::TempDir dir;
    testsupport::FilmRecipe recipe = testsupport::solidColourFilm(std::vector<Rgb>(20, GREEN), 10);
    recipe.toneHz = 300;
    // Busy pictures, so that most of the file is picture data.
    recipe.pixel = [](int frame, int x, int y) {
        // The values are cut to a byte: x * 4 + frame passes 255 near the right edge in later
        // pictures and starts again from 0, which only adds to the detail.
        return Rgb{uint8_t(x * 4 + frame), uint8_t(y * 5), uint8_t((x ^ y) * 3)};
    };
    const std::string path = dir.file("damaged.mp4");
    ASSERT_TRUE(testsupport::writeFilm(path, recipe));
    std::string bytes = fileBytes(path);
    // Scribble over the middle of the picture data; the index at the end stays whole.
    uint32_t state = 12345;
    for (size_t i = bytes.size() / 5; i < bytes.size() / 2; ++i) {
        // A small generator with a fixed seed, so the damage follows the same pattern on each run.
        // The top byte is used because the low bits of such a generator repeat after short cycles.
        state = state * 1103515245u + 12345u;
        bytes[i] = char(state >> 24);
    }
    testsupport::writeFile(path, bytes);

    FilmReader reader;
    if (!reader.open(path, false))
        return; // refused: as good an answer as any
    FilmPicture picture;
    int reads = 0;
    // The film has 20 pictures, so 1000 reads are far more than it can need; the limit turns an
    // endless film into a failed check.
    while (reader.next(picture, -1) != FilmReader::Read::End && reads < 1000) {
        ++reads;
        // Which pictures survive is left open. Any that does come with pixels must have a buffer
        // that fits its stated size.
        if (!picture.rgba.empty()) {
            EXPECT_EQ(size_t(picture.width) * size_t(picture.height) * 4, picture.rgba.size());
        }
    }
    EXPECT_LT(reads, 1000) << "the film ends";
    FilmSound sound;
    // The result is ignored on purpose: the track may or may not be readable after the damage, and
    // the call only has to return.
    FilmReader::readSound(path, false, sound);
}

// The film libraries are opened when the first film is; without them a film is refused the way a
// broken one is, and the game plays on.
TEST(FilmReader, MissingFilmLibrariesRefuseTheFilmLikeABrokenOne)
{
    using platform::movie::FFmpegLibraryNames;
    testsupport::TempDir dir;
    const std::string path = writeColours(dir);
    // The library names are shared by the whole process. The destructor puts them back even when
    // an ASSERT leaves the test early, so later tests find the real libraries.
    struct RestoreNames {
        ~RestoreNames() { platform::movie::useFFmpegLibraryNames(FFmpegLibraryNames::system()); }
    } restore;

    // Starts from the system names and changes one, so a single missing library is enough to
    // refuse the film.
    FFmpegLibraryNames missing = FFmpegLibraryNames::system();
    missing.avformat = "libavformat-not-installed.so.0";
    platform::movie::useFFmpegLibraryNames(missing);
    FilmReader reader;
    // Capturing starts just before open, so that the text checked below is what this one refusal
    // printed.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(reader.open(path, false));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("libavformat-not-installed.so.0")) << said;
    EXPECT_NE(std::string::npos, said.find(path)) << "the film is named as a broken one is: " << said;
    FilmPicture picture;
    EXPECT_EQ(FilmReader::Read::End, reader.next(picture, -1));
    FilmSound sound;
    // Reading the sound needs the same libraries, so it is refused too and leaves no samples.
    EXPECT_FALSE(FilmReader::readSound(path, false, sound));
    EXPECT_TRUE(sound.samples.empty());

    // The same film plays once the libraries are found again.
    platform::movie::useFFmpegLibraryNames(FFmpegLibraryNames::system());
    // The same reader is used again, which shows that neither it nor the library loading stays
    // stuck on the earlier failure.
    ASSERT_TRUE(reader.open(path, false));
    EXPECT_EQ(FilmReader::Read::Picture, reader.next(picture, -1));
    EXPECT_TRUE(centreIs(picture, RED));
}
