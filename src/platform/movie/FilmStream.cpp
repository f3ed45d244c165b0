#include "platform/movie/FilmStream.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <system_error>

namespace platform {
namespace movie {

FilmStream::FilmStream(std::unique_ptr<FilmReader> opened, const std::string& address, bool web)
    : address_(address), web_(web), reader_(std::move(opened))
{
    try {
        thread_ = std::thread(&FilmStream::run, this);
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "film: no thread to decode it on (%s)\n", e.what());
        status_ = Status::Failed;
    }
}

FilmStream::~FilmStream()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    roomMade_.notify_all();
    if (thread_.joinable())
        thread_.join();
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

bool FilmStream::takePicture(double clock, FilmPicture& picture)
{
    clock_ = clock;
    bool taken = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        while (!queue_.empty() && (!anyTaken_ || queue_.front().time <= clock)) {
            if (picture.rgba.capacity() > 0 && spare_.size() < kQueued)
                spare_.push_back(std::move(picture.rgba));
            picture = std::move(queue_.front());
            queue_.pop_front();
            anyTaken_ = true;
            taken = true;
        }
    }
    if (taken)
        roomMade_.notify_one();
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
    if (!reader_) {
        reader_.reset(new FilmReader);
        if (!reader_->open(address_, web_, &stopping_)) {
            std::lock_guard<std::mutex> lock(mutex_);
            status_ = Status::Failed;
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
        const FilmReader::Read read = reader_->next(picture, dropBefore);

        std::lock_guard<std::mutex> lock(mutex_);
        if (read == FilmReader::Read::End) {
            readAll_ = true;
            if (first) {
                status_ = Status::Failed;
                std::fprintf(stderr, "film: %s: no picture could be decoded\n",
                             web_ ? "(web address)" : address_.c_str());
            }
            return;
        }
        end_ = std::max(end_, picture.time + picture.duration);
        if (read == FilmReader::Read::Picture) {
            queue_.push_back(std::move(picture));
            picture = FilmPicture();
            if (first)
                status_ = Status::Ready;
            first = false;
        }
    }
}

} // namespace movie
} // namespace platform
