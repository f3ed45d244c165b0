// Films, from the bundle or from the web: FFmpeg's demuxers and decoders behind the film reader,
// then our own handling of times, sizes and sound. ASan cannot see inside FFmpeg; what it
// catches here is ours, and a crash or hang in either.
#include "FuzzSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

#include "platform/movie/FilmReader.h"

using platform::movie::FilmPicture;
using platform::movie::FilmReader;
using platform::movie::FilmSound;

namespace {

// A bare MPEG-4 stream of `frames` pictures of w×h.
std::string mpeg4(int w, int h, int frames)
{
    av_log_set_level(AV_LOG_QUIET);
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    c->width = w;
    c->height = h;
    // Timestamps count tenths of a second, so the picture with pts n belongs at n / 10 seconds.
    c->time_base = AVRational{1, 10};
    c->framerate = AVRational{10, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->gop_size = 3;
    std::string out;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    if (avcodec_open2(c, codec, nullptr) == 0) {
        // Runs one pass beyond the last picture. On that pass `sent` stays null, which tells the
        // encoder to hand out what it still holds: three pictures take four passes.
        for (int n = 0; n <= frames; ++n) {
            AVFrame* sent = nullptr;
            if (n < frames) {
                // The encoder may still hold a reference to the previous picture's buffer, so each
                // picture gets a new one. The unref also clears the format and size, which
                // av_frame_get_buffer needs, so they are set again every time.
                av_frame_unref(frame);
                frame->format = c->pix_fmt;
                frame->width = w;
                frame->height = h;
                av_frame_get_buffer(frame, 0);
                // Planes 1 and 2 are chroma at half height, rounded up. Each row is filled to its
                // full line size, padding included.
                for (int p = 0; p < 3; ++p)
                    for (int y = 0; y < (p ? (h + 1) / 2 : h); ++y)
                        for (int x = 0; x < frame->linesize[p]; ++x)
                            frame->data[p][y * frame->linesize[p] + x] = uint8_t(x * 5 + y * 3 + n * 40 + p * 60);
                frame->pts = n;
                sent = frame;
            }
            avcodec_send_frame(c, sent);
            // One picture may yield no packet or several, so packets are drawn until the encoder
            // has none ready.
            while (avcodec_receive_packet(c, packet) == 0) {
                out.append(reinterpret_cast<const char*>(packet->data), size_t(packet->size));
                av_packet_unref(packet);
            }
        }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&c);
    return out;
}

} // namespace

void fuzzSeeds(std::vector<std::string>& seeds)
{
    // 30×20 and 10×10 are not whole numbers of 16-pixel macroblocks, so the coded picture is
    // larger than the shown one. The last seed gives its length because the bytes contain zeros.
    seeds = {
        mpeg4(16, 16, 3),
        mpeg4(30, 20, 2),
        mpeg4(10, 10, 1),
        // One 2×56 picture.
        std::string("\x00\x00\x01\xb6\x11\xc0\xa3\x00\x00\x01\x00\x00\x00\x01\x20\x00\x00\x00\x01\xb3\x00\x10\x07", 23),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeScratchFile("film", std::string(reinterpret_cast<const char*>(data), size));
    FilmReader reader;
    if (reader.open(path, false)) {
        FilmPicture picture;
        // Every third call asks for a time half a second past the last picture; the others pass
        // -1. The limit of 64 keeps a long film from holding up the run.
        for (int i = 0; i < 64 && reader.next(picture, i % 3 == 2 ? picture.time + 0.5 : -1) != FilmReader::Read::End;
             ++i) {
            // The sides are widened before they are multiplied, so that large sizes do not
            // overflow an int.
            if (!picture.rgba.empty() && picture.rgba.size() != size_t(picture.width) * size_t(picture.height) * 4)
                std::abort();
        }
    }
    // Sound is read from the path on its own, so it is tried even when the reader could not open
    // the film.
    FilmSound sound;
    FilmReader::readSound(path, false, sound);
    fuzz::endOfInput();
    return 0;
}
