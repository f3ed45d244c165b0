// The film decoded ahead on its own thread: ready with sound and first picture, pictures handed
// out as the clock passes them, the end, failures, and a stream let go while its worker is busy.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "../net/TestHttpServer.h"
#include "platform/movie/FilmStream.h"
#include "support/TempDir.h"
#include "support/TestFilm.h"

using platform::movie::FilmPicture;
using platform::movie::FilmReader;
using platform::movie::FilmSound;
using platform::movie::FilmStream;
using testsupport::Rgb;

namespace {

// The worker runs at its own pace: wait for what it must get to, but never for ever.
bool eventually(const std::function<bool()>& condition)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Picture n is grey level 20 * n, so a picture tells which one it is.
std::string writeRamp(const testsupport::TempDir& dir, int frames, double toneHz = 440)
{
    testsupport::FilmRecipe recipe;
    recipe.frames = frames;
    recipe.framesPerSecond = 10;
    recipe.toneHz = toneHz;
    recipe.pixel = [](int n, int, int) { return Rgb{uint8_t(20 * n), uint8_t(20 * n), uint8_t(20 * n)}; };
    const std::string path = dir.file("ramp.mp4");
    EXPECT_TRUE(testsupport::writeFilm(path, recipe));
    return path;
}

int pictureNumber(const FilmPicture& p)
{
    if (p.rgba.empty())
        return -1;
    return (p.rgba[(size_t(p.height / 2) * size_t(p.width) + size_t(p.width / 2)) * 4] + 10) / 20;
}

std::unique_ptr<FilmReader> opened(const std::string& path)
{
    std::unique_ptr<FilmReader> reader(new FilmReader);
    EXPECT_TRUE(reader->open(path, false));
    return reader;
}

} // namespace

TEST(FilmStream, HandsOutThePictureDueAtTheClock)
{
    testsupport::TempDir dir;
    const std::string path = writeRamp(dir, 8);
    FilmStream stream(opened(path), path, false);
    ASSERT_TRUE(eventually([&] { return stream.status() != FilmStream::Status::Opening; }));
    ASSERT_EQ(FilmStream::Status::Ready, stream.status());

    FilmSound sound = stream.takeSound();
    EXPECT_NEAR(0.8, sound.seconds(), 0.05);
    EXPECT_TRUE(stream.takeSound().samples.empty()) << "the sound is handed out once";

    FilmPicture picture;
    ASSERT_TRUE(stream.takePicture(-1, picture)) << "the first picture is due at once";
    EXPECT_EQ(0, pictureNumber(picture));
    EXPECT_FALSE(stream.takePicture(0.05, picture)) << "nothing new before 0.1 s";
    EXPECT_EQ(0, pictureNumber(picture));

    // Picture 1 is passed over: by 0.25 s picture 2 is due.
    ASSERT_TRUE(eventually([&] { return stream.takePicture(0.25, picture) && pictureNumber(picture) == 2; }))
        << "got picture " << pictureNumber(picture);
    EXPECT_NEAR(0.2, picture.time, 1e-6);
    EXPECT_FALSE(stream.atEnd());

    // The last picture, then the end.
    ASSERT_TRUE(eventually([&] { return stream.takePicture(0.75, picture) && pictureNumber(picture) == 7; }))
        << "got picture " << pictureNumber(picture);
    ASSERT_TRUE(eventually([&] { return stream.atEnd(); }));
    EXPECT_NEAR(0.8, stream.end(), 1e-6);
    EXPECT_FALSE(stream.takePicture(100, picture));
}

TEST(FilmStream, WaitingForThePicturesEachClockGetsItsOwnAndTheEndComesOnTime)
{
    testsupport::TempDir dir;
    const std::string path = writeRamp(dir, 12);
    FilmStream stream(opened(path), path, false);
    ASSERT_TRUE(eventually([&] { return stream.status() != FilmStream::Status::Opening; }));
    FilmPicture picture;
    // Clocks a sixtieth of a second apart, taken back to back: no tick finds the film unread, and
    // once past its 1.2 s the film is at its end.
    for (int k = 0; k <= 78; ++k) {
        const double clock = k / 60.0;
        stream.takePicture(clock, picture, true);
        // Away from the moments a picture starts, the one due is plain.
        if (k % 6 != 0) {
            EXPECT_EQ(std::min(k / 6, 11), pictureNumber(picture)) << "at " << clock << " s";
        }
        if (k > 72) {
            EXPECT_TRUE(stream.atEnd()) << "at " << clock << " s";
        }
    }
    EXPECT_NEAR(1.2, stream.end(), 1e-6);
}

TEST(FilmStream, OpensAFilmOnItsThreadOrFails)
{
    testsupport::TempDir dir;
    const std::string path = writeRamp(dir, 3, 0);
    {
        FilmStream stream(nullptr, path, false);
        ASSERT_TRUE(eventually([&] { return stream.status() != FilmStream::Status::Opening; }));
        EXPECT_EQ(FilmStream::Status::Ready, stream.status());
        EXPECT_TRUE(stream.takeSound().samples.empty()) << "a film without sound";
    }
    testsupport::writeFile(dir.file("broken.mp4"), "not a film at all");
    for (const std::string& bad : {dir.file("missing.mp4"), dir.file("broken.mp4")}) {
        FilmStream stream(nullptr, bad, false);
        ASSERT_TRUE(eventually([&] { return stream.status() != FilmStream::Status::Opening; })) << bad;
        EXPECT_EQ(FilmStream::Status::Failed, stream.status()) << bad;
        FilmPicture picture;
        EXPECT_FALSE(stream.takePicture(100, picture)) << bad;
    }
}

TEST(FilmStream, LetGoWhileItsWorkerIsBusy)
{
    testsupport::TempDir dir;
    const std::string path = writeRamp(dir, 60);
    // Let go at once, while opening, and with a full queue nobody takes from.
    for (int wait : {0, 1, 50}) {
        FilmStream stream(wait == 0 ? nullptr : opened(path), path, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    }
    FilmStream stream(opened(path), path, false);
    ASSERT_TRUE(eventually([&] { return stream.status() == FilmStream::Status::Ready; }));
    FilmPicture picture;
    stream.takePicture(0, picture);
    stream.takePicture(1.0, picture);
}

TEST(FilmStream, AWebAddressIsReadOverHttp)
{
    testsupport::TempDir dir;
    const std::string path = writeRamp(dir, 4);
    testsupport::TestHttpServer server(true, 200, testsupport::readFile(path));
    ASSERT_TRUE(server.running());
    FilmStream stream(nullptr, server.url("/ramp.mp4"), true);
    ASSERT_TRUE(eventually([&] { return stream.status() != FilmStream::Status::Opening; }));
    ASSERT_EQ(FilmStream::Status::Ready, stream.status());
    EXPECT_NEAR(0.4, stream.takeSound().seconds(), 0.05);
    FilmPicture picture;
    ASSERT_TRUE(eventually([&] { return stream.takePicture(0.35, picture) && pictureNumber(picture) == 3; }));
    EXPECT_EQ("/ramp.mp4", server.waitForRequests(1, 1000).at(0).path);
}

TEST(FilmStream, LetGoWhileAWebServerKeepsItWaiting)
{
    testsupport::TestHttpServer server(false);
    ASSERT_TRUE(server.running());
    const auto start = std::chrono::steady_clock::now();
    {
        FilmStream stream(nullptr, server.url("/film.mp4"), true);
        ASSERT_EQ(1u, server.waitForRequests(1, 5000).size()) << "the worker is waiting for an answer";
        EXPECT_EQ(FilmStream::Status::Opening, stream.status());
    }
    // Well short of the 15 s a silent server is given: the wait was given up, not waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}
