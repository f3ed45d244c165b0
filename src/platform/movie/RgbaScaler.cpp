/*
 * Converts a decoded frame to RGBA in a padded, aligned scratch buffer, then copies the rows out
 * without their padding. convert writes the guard bytes before scaling and checks them afterwards,
 * so rgba is touched only once the result has passed. The scaler context and the scratch buffer
 * are kept between calls.
 */
#include "platform/movie/RgbaScaler.h"

#include "platform/movie/FFmpegLibrary.h"

#include <cstdio>
#include <cstring>

namespace platform {
namespace movie {

namespace {

const uint8_t GUARD_BYTE = 0xA5;

} // namespace

RgbaScaler::~RgbaScaler()
{
    if (context_)
        av_->sws_freeContext(context_);
}

bool RgbaScaler::convert(const AVFrame& frame, std::vector<uint8_t>& rgba)
{
    const int w = frame.width;
    const int h = frame.height;
    if (w <= 0 || h <= 0 || frame.format < 0)
        return false;
    std::string why;
    // The table that made context_ is kept, as the destructor frees the context through it.
    const FFmpegApi* av = av_ ? av_ : ffmpeg(why);
    if (!av)
        return false;
    av_ = av;
    context_ = av->sws_getCachedContext(context_, w, h, AVPixelFormat(frame.format), w, h, AV_PIX_FMT_RGBA,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!context_)
        return false;

    const size_t row = size_t(w) * 4;
    // Rounded up to a multiple of kAlign: 50 pixels make a row of 200 bytes and a stride of 256.
    const size_t stride = (row + kAlign - 1) / kAlign * kAlign;
    const size_t rows = stride * size_t(h);
    storage_.resize(kAlign + rows + kSlack + kGuard);
    const uintptr_t start = reinterpret_cast<uintptr_t>(storage_.data());
    // An address 16 past a boundary gives 48; the outer remainder turns 64 into 0 when already
    // aligned.
    first_ = size_t((kAlign - start % kAlign) % kAlign);
    guard_ = first_ + rows + kSlack;
    std::memset(storage_.data() + guard_, GUARD_BYTE, kGuard);

    uint8_t* planes[4] = {storage_.data() + first_, nullptr, nullptr, nullptr};
    int strides[4] = {int(stride), 0, 0, 0};
    av->sws_scale(context_, frame.data, frame.linesize, 0, h, planes, strides);
    if (!guardIntact()) {
        if (!overrunSaid_)
            std::fprintf(stderr, "film: the scaler wrote past its buffer for a %dx%d picture; such pictures are "
                                 "dropped\n", w, h);
        overrunSaid_ = true;
        return false;
    }

    rgba.resize(row * size_t(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(rgba.data() + row * size_t(y), storage_.data() + first_ + stride * size_t(y), row);
    return true;
}

bool RgbaScaler::guardIntact() const
{
    if (storage_.empty())
        return true;
    for (size_t i = 0; i < kGuard; ++i) {
        if (storage_[guard_ + i] != GUARD_BYTE)
            return false;
    }
    return true;
}

} // namespace movie
} // namespace platform
