#pragma once
// One film read through FFmpeg: its pictures in showing order as RGBA, and its whole sound track
// as 16-bit samples. The FFmpeg types stay inside the .cpp. One thread at a time.
//
// A file path is opened as a file and nothing else (FFmpeg would otherwise take "name:" as the
// name of a protocol), and one named ".mp4" is read as an MP4 only; a web address may use http
// and https only, so a remote playlist cannot point the reader at local files.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace movie {

struct FilmPicture {
    double time = 0;     // seconds from the start of the film
    double duration = 0; // seconds until the next picture
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // rows top first, opaque
};

struct FilmSound {
    int frequency = 0;
    int channels = 0; // 1 or 2, interleaved
    std::vector<int16_t> samples;

    double seconds() const
    {
        return frequency > 0 && channels > 0 ? double(samples.size() / size_t(channels)) / frequency : 0;
    }
};

class FilmReader {
public:
    // The largest picture side taken; larger films are refused.
    static constexpr int kMaxSide = 4096;
    // Sound beyond this is left out, so that a damaged length cannot fill the memory.
    static constexpr double kMaxSoundSeconds = 600;

    // A read from a web address that waits longer gives up.
    static constexpr long kWebReadTimeoutMs = 15000;

    enum class Read { Picture, Skipped, End };

    FilmReader();
    ~FilmReader();
    FilmReader(const FilmReader&) = delete;
    FilmReader& operator=(const FilmReader&) = delete;

    // A file path, or a web address when `web`. False, with the reason said once on stderr, when
    // the film cannot be read or has no picture stream that can be decoded. While `abort` is set a
    // waiting read gives up.
    bool open(const std::string& address, bool web, const std::atomic<bool>* abort = nullptr);
    // The size of the picture stream as its header gives it.
    int width() const;
    int height() const;

    // Decodes the next picture into `out`, reusing its buffer. A picture that ends at or before
    // `dropBefore` is not converted (Skipped: only its time and duration are set). End at the end of
    // the film; a read error ends it too (said on stderr).
    Read next(FilmPicture& out, double dropBefore);

    // The whole sound track of the film, through a second opening: one or two channels at the
    // track's own rate. False, leaving `out` empty, when the film has no sound that can be decoded.
    static bool readSound(const std::string& address, bool web, FilmSound& out,
                          const std::atomic<bool>* abort = nullptr);

    // Whether a film file would play: its picture stream opens and its first picture decodes and
    // converts, and its sound track opens and its first sound decodes. False with `why`; says
    // nothing on stderr (the caller names the file).
    static bool check(const std::string& path, std::string& why);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace movie
} // namespace platform
