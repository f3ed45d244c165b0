/*
 * Decodes a film on its own thread and hands its pictures to the caller by clock time. run opens
 * the reader if needed, stores the sound, then fills queue_ up to kQueued, sleeping on roomMade_
 * when it is full. takePicture empties the queue, publishes the clock that tells run which
 * pictures are already late, and can sleep on pictureRead_. mutex_ guards the state both sides
 * share, apart from the atomics. A separate program-wide table lists the streams still opening,
 * entered in the constructor and left through openingEnded.
 */
#include "platform/movie/FilmStream.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>
#include <system_error>

namespace platform {
namespace movie {

namespace {

// The films still opening, program-wide, each with the moment its wait gives up.
struct Openings {
    std::mutex mutex;
    std::condition_variable ended;
    std::map<const FilmStream*, std::chrono::steady_clock::time_point> until;
};

Openings& openings()
{
    // Never destroyed: a film let go at exit may still end its opening.
    static Openings* openings = new Openings;
    return *openings;
}

std::atomic<void (*)()> openingHook{nullptr};

// How long the film's thread may take to open it or to read on: a web read gives up at its
// time-out; what is left then is the end of the thread.
std::chrono::steady_clock::duration readLimit()
{
    return std::chrono::milliseconds(FilmReader::kWebReadTimeoutMs) + std::chrono::seconds(2);
}

} // namespace

bool FilmStream::anyOpening()
{
    Openings& o = openings();
    std::lock_guard<std::mutex> lock(o.mutex);
    return !o.until.empty();
}

bool FilmStream::waitForOpening()
{
    Openings& o = openings();
    std::unique_lock<std::mutex> lock(o.mutex);
    auto last = std::chrono::steady_clock::now();
    // The latest deadline bounds the wait for all of them; with no film opening, last stays at now
    // and the wait succeeds at once.
    for (const auto& opening : o.until)
        last = std::max(last, opening.second);
    return o.ended.wait_until(lock, last, [&o] { return o.until.empty(); });
}

void FilmStream::setOpeningHook(void (*hook)())
{
    openingHook = hook;
}

void FilmStream::openingEnded()
{
    Openings& o = openings();
    {
        std::lock_guard<std::mutex> lock(o.mutex);
        // An opening can be ended from run and again from the destructor; only the call that
        // removes the entry wakes the waiters.
        if (o.until.erase(this) == 0)
            return;
    }
    o.ended.notify_all();
}

FilmStream::FilmStream(std::unique_ptr<FilmReader> opened, const std::string& address, bool web)
    : address_(address), web_(web), reader_(std::move(opened))
{
    {
        Openings& o = openings();
        std::lock_guard<std::mutex> lock(o.mutex);
        // Entered before the thread starts, or a quick failure could end the opening first and
        // leave an entry behind.
        o.until[this] = std::chrono::steady_clock::now() + readLimit();
    }
    try {
        thread_ = std::thread(&FilmStream::run, this);
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "film: no thread to decode it on (%s)\n", e.what());
        status_ = Status::Failed;
        openingEnded();
    }
}

FilmStream::~FilmStream()
{
    {
        // Set under the mutex, so that a thread between testing stopping_ and going to sleep
        // cannot miss the wake-up.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    roomMade_.notify_all();
    pictureRead_.notify_all();
    if (thread_.joinable())
        thread_.join();
    // run may have stopped before any picture came, without ending the opening itself.
    openingEnded();
}

FilmStream::Status FilmStream::status()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return status_;
}

FilmSound FilmStream::takeSound()
{
    std::lock_guard<std::mutex> lock(mutex_);
    FilmSound sound = std::move(sound_);
    sound_ = FilmSound();
    return sound;
}

bool FilmStream::takePicture(double clock, FilmPicture& picture, bool wait)
{
    clock_ = clock;
    bool taken = false;
    // Fixed before the loop, so repeated wake-ups do not extend the wait.
    const auto giveUp = std::chrono::steady_clock::now() + readLimit();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        bool room = false;
        // With pictures at 1.00, 1.04 and 1.08 queued and clock at 1.05, after the first was
        // taken, 1.00 and 1.04 are popped, 1.04 is returned and 1.08 stays.
        while (!queue_.empty() && (!anyTaken_ || queue_.front().time <= clock)) {
            // The buffer of an overtaken picture is recycled here too, on the next round; once
            // kQueued spares are held, no more are kept.
            if (picture.rgba.capacity() > 0 && spare_.size() < kQueued)
                spare_.push_back(std::move(picture.rgba));
            picture = std::move(queue_.front());
            queue_.pop_front();
            anyTaken_ = true;
            taken = room = true;
        }
        if (room)
            roomMade_.notify_one();
        // Read up to the clock: the last picture read ends after it (a later one waits in the
        // queue), or there is nothing more to read.
        if (!wait || readAll_ || stopping_ || status_ == Status::Failed || end_ > clock)
            break;
        if (pictureRead_.wait_until(lock, giveUp) == std::cv_status::timeout)
            break;
    }
    return taken;
}

bool FilmStream::atEnd()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return readAll_ && queue_.empty();
}

double FilmStream::end()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return end_;
}

void FilmStream::run()
{
    if (void (*hook)() = openingHook.load())
        hook();
    if (!reader_) {
        reader_.reset(new FilmReader);
        if (!reader_->open(address_, web_, &stopping_)) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                status_ = Status::Failed;
            }
            openingEnded();
            return;
        }
    }
    FilmSound sound;
    FilmReader::readSound(address_, web_, sound, &stopping_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        sound_ = std::move(sound);
    }

    bool first = true;
    FilmPicture picture;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            roomMade_.wait(lock, [this] { return stopping_ || queue_.size() < kQueued; });
            if (stopping_)
                return;
            if (picture.rgba.capacity() == 0 && !spare_.empty()) {
                picture.rgba = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        // The first picture is always shown, however late.
        const double dropBefore = first ? -std::numeric_limits<double>::infinity() : clock_.load();
        // Decoded without the lock, so the main thread can take pictures and read the status
        // meanwhile.
        const FilmReader::Read read = reader_->next(picture, dropBefore);

        bool opened = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (read == FilmReader::Read::End) {
                readAll_ = true;
                if (first) {
                    status_ = Status::Failed;
                    std::fprintf(stderr, "film: %s: no picture could be decoded\n",
                                 web_ ? "(web address)" : address_.c_str());
                }
                opened = first;
            } else {
                // Pictures too late to convert count as well; otherwise a waiting takePicture
                // would not learn that the thread has passed them. end_ never moves back.
                end_ = std::max(end_, picture.time + picture.duration);
                if (read == FilmReader::Read::Picture) {
                    queue_.push_back(std::move(picture));
                    // A fresh picture has no buffer, which makes the next round look for a spare
                    // one.
                    picture = FilmPicture();
                    if (first)
                        status_ = Status::Ready;
                    opened = first;
                    first = false;
                }
            }
        }
        // Told after the status is set, so that a frame that waited sees it.
        pictureRead_.notify_all();
        if (opened)
            openingEnded();
        if (read == FilmReader::Read::End)
            return;
    }
}

} // namespace movie
} // namespace platform
