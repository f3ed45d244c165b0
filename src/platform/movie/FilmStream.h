#pragma once
// A film decoded ahead on a thread of its own: the sound track whole, then the pictures into a
// small queue that the main thread takes from as the film's clock moves on. Pictures that would be
// shown too late are decoded but not converted.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/movie/FilmReader.h"

namespace platform {
namespace movie {

class FilmStream {
public:
    enum class Status { Opening, Ready, Failed };

    // Pictures decoded ahead, at most.
    static constexpr size_t kQueued = 4;

    // Starts at once. `opened` is the film already opened by the caller, or null to open `address`
    // on the stream's thread (a web address may keep it waiting).
    FilmStream(std::unique_ptr<FilmReader> opened, const std::string& address, bool web);
    // Stops the thread, giving up a read that waits.
    ~FilmStream();
    FilmStream(const FilmStream&) = delete;
    FilmStream& operator=(const FilmStream&) = delete;

    // Ready once the sound track is read and the first picture is there; Failed when the film
    // could not be opened or had no picture at all.
    Status status();

    // The sound track, moved out (empty when the film has none or it was taken before).
    FilmSound takeSound();

    // The newest picture due at `clock` (its time not after it), older ones passed over; the first
    // picture is due at once. False when no new picture is due. The buffer `picture` held before
    // is kept for reuse. With `wait`, first waits until the thread has read the film up to `clock`
    // (or all of it), taking the pictures due meanwhile; a web film is waited for at most its read
    // time-out and a little more.
    bool takePicture(double clock, FilmPicture& picture, bool wait = false);

    // Whether any film of the program is still opening (neither ready nor failed yet).
    static bool anyOpening();
    // Waits until no film is opening: each is waited for at most its read time-out and a little
    // more from its start, so a film from a slow web address holds the caller no longer than a
    // network answer would. True when none is left.
    static bool waitForOpening();
    // Tests: runs on each film's thread before it opens, to make an opening slow. Null: nothing.
    static void setOpeningHook(void (*hook)());

    // Every picture was read and taken.
    bool atEnd();
    // Where the last picture read so far ends, in seconds.
    double end();

private:
    void run();
    // Main or film thread: the film is no longer counted as opening.
    void openingEnded();

    std::string address_;
    bool web_;
    std::unique_ptr<FilmReader> reader_;

    std::mutex mutex_;
    std::condition_variable roomMade_;
    std::condition_variable pictureRead_;
    std::atomic<bool> stopping_{false};
    std::atomic<double> clock_{0};
    Status status_ = Status::Opening;
    FilmSound sound_;
    std::deque<FilmPicture> queue_;
    std::vector<std::vector<uint8_t>> spare_;
    bool readAll_ = false;
    bool anyTaken_ = false;
    double end_ = 0;

    std::thread thread_;
};

} // namespace movie
} // namespace platform
