// The scaler behind the film reader: pictures of the sizes whose rows FFmpeg's scaler overran come
// out whole, in their colour, without a byte written past the buffer's slack.
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/movie/RgbaScaler.h"

using platform::movie::RgbaScaler;

namespace {

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;

// A w×h frame of one colour: Y, U, V for the planar YUV formats, R, G, B for RGB24.
Frame solidFrame(AVPixelFormat format, int w, int h, uint8_t a, uint8_t b, uint8_t c)
{
    Frame frame(av_frame_alloc());
    frame->format = format;
    frame->width = w;
    frame->height = h;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    // Whole rows, padding included: the scaler reads a little past the last pixel of a row.
    std::fill_n(frame->buf[0]->data, frame->buf[0]->size, 0);
    if (format == AV_PIX_FMT_RGB24) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x + 3 <= frame->linesize[0]; x += 3) {
                uint8_t* p = frame->data[0] + y * frame->linesize[0] + x;
                p[0] = a, p[1] = b, p[2] = c;
            }
        return frame;
    }
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    const uint8_t values[3] = {a, b, c};
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane ? AV_CEIL_RSHIFT(h, desc->log2_chroma_h) : h;
        for (int y = 0; y < rows; ++y)
            std::fill_n(frame->data[plane] + y * frame->linesize[plane], frame->linesize[plane], values[plane]);
    }
    return frame;
}

std::vector<std::pair<int, int>> overrunSizes()
{
    std::vector<std::pair<int, int>> sizes = {{10, 10}, {30, 20}, {2, 56}, {1, 1}, {4096, 2}};
    for (int w = 2; w <= 14; ++w)
        sizes.push_back({w, 16});
    for (int w = 24; w <= 30; ++w)
        sizes.push_back({w, 16});
    for (int w = 40; w <= 46; ++w)
        sizes.push_back({w, 16});
    return sizes;
}

TEST(RgbaScaler, PicturesOfEverySizeComeOutWholeWithTheGuardIntact)
{
    struct Source {
        AVPixelFormat format;
        uint8_t a, b, c;
        uint8_t r, g, bl; // the colour it shows
    };
    // Mid grey in full-range-free video YUV, and a plain colour in RGB.
    const Source sources[] = {
        {AV_PIX_FMT_YUV420P, 126, 128, 128, 128, 128, 128},
        {AV_PIX_FMT_YUV444P, 126, 128, 128, 128, 128, 128},
        {AV_PIX_FMT_RGB24, 200, 40, 90, 200, 40, 90},
    };
    for (const Source& source : sources) {
        RgbaScaler scaler;
        for (auto [w, h] : overrunSizes()) {
            const std::string what = std::string(av_get_pix_fmt_name(source.format)) + " " + std::to_string(w) +
                                     "x" + std::to_string(h);
            Frame frame = solidFrame(source.format, w, h, source.a, source.b, source.c);
            ASSERT_TRUE(frame) << what;
            std::vector<uint8_t> rgba;
            ASSERT_TRUE(scaler.convert(*frame, rgba)) << what;
            EXPECT_TRUE(scaler.guardIntact()) << what;
            ASSERT_EQ(size_t(w) * size_t(h) * 4, rgba.size()) << what;
            int off = 0;
            for (size_t i = 0; i < rgba.size(); i += 4) {
                if (std::abs(rgba[i] - source.r) > 3 || std::abs(rgba[i + 1] - source.g) > 3 ||
                    std::abs(rgba[i + 2] - source.bl) > 3 || rgba[i + 3] != 255)
                    ++off;
            }
            EXPECT_EQ(0, off) << what << ": pixels of another colour";
        }
    }
}

TEST(RgbaScaler, AFrameItCannotConvertIsRefused)
{
    RgbaScaler scaler;
    Frame frame(av_frame_alloc());
    frame->width = 8;
    frame->height = 8;
    frame->format = -1;
    std::vector<uint8_t> rgba(3, 7);
    EXPECT_FALSE(scaler.convert(*frame, rgba));
    EXPECT_EQ(std::vector<uint8_t>(3, 7), rgba);
}

} // namespace
