#include "FilmEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

#include <cairo.h>

#include <cmath>

#include "BundleError.h"
#include "Picture.h"
#include "SoundSynth.h"

namespace bundle {

namespace {

class Encoder {
public:
    Encoder(const std::string& path, const FilmSpec& spec) : path_(path), spec_(spec) {}
    ~Encoder()
    {
        avcodec_free_context(&video_);
        avcodec_free_context(&audio_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        if (toYuv_)
            sws_freeContext(toYuv_);
        if (output_ && output_->pb)
            avio_closep(&output_->pb);
        avformat_free_context(output_);
    }

    void run()
    {
        av_log_set_level(AV_LOG_QUIET);
        if (avformat_alloc_output_context2(&output_, nullptr, "mp4", path_.c_str()) < 0)
            failHere("no mp4 muxer");
        output_->flags |= AVFMT_FLAG_BITEXACT;
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        openVideo();
        if (!spec_.sound.empty())
            openAudio();
        if (avio_open(&output_->pb, path_.c_str(), AVIO_FLAG_WRITE) < 0)
            failHere("cannot write the file");
        AVDictionary* options = nullptr;
        if (avformat_write_header(output_, &options) < 0)
            failHere("the muxer refused the header");
        av_dict_free(&options);
        writePictures();
        if (audio_)
            writeSound();
        if (av_write_trailer(output_) < 0)
            failHere("the muxer refused the trailer");
    }

private:
    [[noreturn]] void failHere(const std::string& why) { fail(path_, 0, why); }

    AVCodecContext* open(AVCodecID id, AVStream*& stream, const std::function<void(AVCodecContext*)>& configure)
    {
        const AVCodec* codec = avcodec_find_encoder(id);
        if (!codec)
            failHere(std::string("FFmpeg has no ") + avcodec_get_name(id) + " encoder");
        stream = avformat_new_stream(output_, nullptr);
        AVCodecContext* c = avcodec_alloc_context3(codec);
        if (!stream || !c)
            failHere("out of memory");
        c->thread_count = 1;
        c->flags |= AV_CODEC_FLAG_BITEXACT;
        configure(c);
        if (output_->oformat->flags & AVFMT_GLOBALHEADER)
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(c, codec, nullptr) < 0) {
            avcodec_free_context(&c);
            failHere(std::string("the ") + avcodec_get_name(id) + " encoder refused its settings");
        }
        avcodec_parameters_from_context(stream->codecpar, c);
        stream->time_base = c->time_base;
        return c;
    }

    void openVideo()
    {
        video_ = open(AV_CODEC_ID_MPEG4, videoStream_, [&](AVCodecContext* c) {
            c->width = spec_.width;
            c->height = spec_.height;
            c->time_base = AVRational{1, spec_.framesPerSecond};
            c->framerate = AVRational{spec_.framesPerSecond, 1};
            c->pix_fmt = AV_PIX_FMT_YUV420P;
            c->gop_size = spec_.framesPerSecond * 2;
            c->max_b_frames = 0;
            c->flags |= AV_CODEC_FLAG_QSCALE;
            c->global_quality = FF_QP2LAMBDA * 4;
        });
    }

    void openAudio()
    {
        audio_ = open(AV_CODEC_ID_AAC, audioStream_, [&](AVCodecContext* c) {
            c->sample_fmt = AV_SAMPLE_FMT_FLTP;
            c->sample_rate = SOUND_RATE;
            const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
            av_channel_layout_copy(&c->ch_layout, &mono);
            c->bit_rate = 96000;
            c->time_base = AVRational{1, SOUND_RATE};
        });
    }

    void encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame)
    {
        if (avcodec_send_frame(codec, frame) < 0)
            failHere("the encoder refused a frame");
        for (;;) {
            const int rc = avcodec_receive_packet(codec, packet_);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return;
            if (rc < 0)
                failHere("the encoder failed");
            if (codec == video_ && packet_->duration <= 0)
                packet_->duration = 1;
            av_packet_rescale_ts(packet_, codec->time_base, stream->time_base);
            packet_->stream_index = stream->index;
            if (av_interleaved_write_frame(output_, packet_) < 0)
                failHere("the muxer refused a packet");
        }
    }

    void writePictures()
    {
        const int w = spec_.width, h = spec_.height;
        toYuv_ = sws_getContext(w, h, AV_PIX_FMT_RGB24, w, h, AV_PIX_FMT_YUV420P,
                                SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
        if (!toYuv_)
            failHere("no colour converter");
        std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
        // The portrait canvas is the landscape picture stood on its side.
        Picture portrait(h, w);
        for (int n = 0; n < spec_.frames; ++n) {
            cairo_t* cr = portrait.newContext();
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
            if (spec_.drawPortrait)
                spec_.drawPortrait(cr, n);
            cairo_destroy(cr);
            portrait.flush();
            // A quarter counter-clockwise: the portrait's top edge becomes the picture's left edge.
            for (int py = 0; py < portrait.height(); ++py) {
                const uint32_t* row = portrait.row(py);
                for (int px = 0; px < portrait.width(); ++px) {
                    const int x = py, y = h - 1 - px;
                    uint8_t* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
                    p[0] = uint8_t(row[px] >> 16);
                    p[1] = uint8_t(row[px] >> 8);
                    p[2] = uint8_t(row[px]);
                }
            }
            av_frame_unref(frame_);
            frame_->format = AV_PIX_FMT_YUV420P;
            frame_->width = w;
            frame_->height = h;
            if (av_frame_get_buffer(frame_, 0) < 0)
                failHere("no frame buffer");
            const uint8_t* source[1] = {rgb.data()};
            const int stride[1] = {w * 3};
            sws_scale(toYuv_, source, stride, 0, h, frame_->data, frame_->linesize);
            frame_->pts = n;
            encode(video_, videoStream_, frame_);
        }
        encode(video_, videoStream_, nullptr);
    }

    void writeSound()
    {
        const int64_t total = int64_t(spec_.sound.size());
        const int chunk = audio_->frame_size > 0 ? audio_->frame_size : 1024;
        for (int64_t done = 0; done < total; done += chunk) {
            av_frame_unref(frame_);
            frame_->format = audio_->sample_fmt;
            frame_->sample_rate = audio_->sample_rate;
            av_channel_layout_copy(&frame_->ch_layout, &audio_->ch_layout);
            frame_->nb_samples = chunk;
            if (av_frame_get_buffer(frame_, 0) < 0)
                failHere("no sound buffer");
            float* samples = reinterpret_cast<float*>(frame_->data[0]);
            for (int i = 0; i < chunk; ++i)
                samples[i] = done + i < total ? spec_.sound[size_t(done + i)] : 0.0f;
            frame_->pts = done;
            encode(audio_, audioStream_, frame_);
        }
        encode(audio_, audioStream_, nullptr);
    }

    std::string path_;
    const FilmSpec& spec_;
    AVFormatContext* output_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* toYuv_ = nullptr;
};

} // namespace

void encodeFilm(const std::string& path, const FilmSpec& spec)
{
    if (spec.width <= 0 || spec.height <= 0 || spec.width % 2 || spec.height % 2 || spec.frames <= 0 ||
        spec.framesPerSecond <= 0)
        fail(path, 0, "a film needs even positive sides, frames and a frame rate");
    Encoder encoder(path, spec);
    encoder.run();
}

} // namespace bundle
