#include "support/TestFilm.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <functional>

namespace testsupport {

namespace {

class FilmWriter {
public:
    ~FilmWriter()
    {
        avcodec_free_context(&video_);
        avcodec_free_context(&audio_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        if (output_ && output_->pb)
            avio_closep(&output_->pb);
        avformat_free_context(output_);
    }

    bool write(const std::string& path, const FilmRecipe& recipe)
    {
        av_log_set_level(AV_LOG_QUIET);
        if (avformat_alloc_output_context2(&output_, nullptr, "mp4", path.c_str()) < 0)
            return fail("no mp4 muxer");
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        if (recipe.frames > 0 && !openVideo(recipe))
            return false;
        if (recipe.toneHz > 0 && !openAudio(recipe))
            return false;
        if (avio_open(&output_->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
            return fail("cannot write " + path);
        if (avformat_write_header(output_, nullptr) < 0)
            return fail("header refused");
        if (video_ && !writePictures(recipe))
            return false;
        if (audio_ && !writeTone(recipe))
            return false;
        if (av_write_trailer(output_) < 0)
            return fail("trailer refused");
        return true;
    }

    std::string why;

private:
    bool fail(const std::string& reason)
    {
        why = reason;
        return false;
    }

    // An encoder for a new stream, set up by `configure`.
    bool addStream(AVCodecID id, const std::string& name, AVCodecContext*& context, AVStream*& stream,
                   const std::function<void(AVCodecContext*)>& configure)
    {
        const AVCodec* codec = avcodec_find_encoder(id);
        if (!codec)
            return fail("no " + name + " encoder");
        stream = avformat_new_stream(output_, nullptr);
        context = avcodec_alloc_context3(codec);
        if (!stream || !context)
            return fail("out of memory");
        configure(context);
        if (output_->oformat->flags & AVFMT_GLOBALHEADER)
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(context, codec, nullptr) < 0)
            return fail(name + " encoder refused the settings");
        avcodec_parameters_from_context(stream->codecpar, context);
        stream->time_base = context->time_base;
        return true;
    }

    bool openVideo(const FilmRecipe& recipe)
    {
        return addStream(AV_CODEC_ID_MPEG4, "MPEG-4", video_, videoStream_, [&](AVCodecContext* c) {
            c->width = recipe.width;
            c->height = recipe.height;
            c->time_base = AVRational{1, recipe.framesPerSecond};
            c->framerate = AVRational{recipe.framesPerSecond, 1};
            c->pix_fmt = AV_PIX_FMT_YUV420P;
            c->gop_size = 1;
            c->max_b_frames = 0;
            // Near-lossless, so that solid colours come back as they went in.
            c->flags |= AV_CODEC_FLAG_QSCALE;
            c->global_quality = FF_QP2LAMBDA * 2;
        });
    }

    bool openAudio(const FilmRecipe& recipe)
    {
        return addStream(AV_CODEC_ID_AAC, "AAC", audio_, audioStream_, [&](AVCodecContext* c) {
            c->sample_fmt = AV_SAMPLE_FMT_FLTP;
            c->sample_rate = recipe.soundRate;
            const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
            av_channel_layout_copy(&c->ch_layout, &mono);
            c->bit_rate = 96000;
            c->time_base = AVRational{1, recipe.soundRate};
        });
    }

    // Sends one frame (null: the end) and writes what the encoder hands back.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame)
    {
        if (avcodec_send_frame(codec, frame) < 0)
            return fail("encoder refused a frame");
        for (;;) {
            const int rc = avcodec_receive_packet(codec, packet_);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return true;
            if (rc < 0)
                return fail("encoder failed");
            // Without a duration the muxer's edit list would leave the last picture out.
            if (codec == video_ && packet_->duration <= 0)
                packet_->duration = 1;
            av_packet_rescale_ts(packet_, codec->time_base, stream->time_base);
            packet_->stream_index = stream->index;
            if (av_interleaved_write_frame(output_, packet_) < 0)
                return fail("muxer refused a packet");
        }
    }

    bool writePictures(const FilmRecipe& recipe)
    {
        const int w = recipe.width, h = recipe.height;
        SwsContext* toYuv = sws_getContext(w, h, AV_PIX_FMT_RGB24, w, h, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr,
                                           nullptr, nullptr);
        if (!toYuv)
            return fail("no colour converter");
        // The scaler reads its source in 16-byte blocks, past the last pixel.
        std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3 + 64);
        bool ok = true;
        for (int n = 0; ok && n < recipe.frames; ++n) {
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const Rgb c = recipe.pixel(n, x, y);
                    uint8_t* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
                    p[0] = c.r;
                    p[1] = c.g;
                    p[2] = c.b;
                }
            }
            av_frame_unref(frame_);
            frame_->format = AV_PIX_FMT_YUV420P;
            frame_->width = w;
            frame_->height = h;
            if (av_frame_get_buffer(frame_, 0) < 0) {
                ok = fail("no frame buffer");
                break;
            }
            const uint8_t* source[1] = {rgb.data()};
            const int stride[1] = {w * 3};
            sws_scale(toYuv, source, stride, 0, h, frame_->data, frame_->linesize);
            frame_->pts = n;
            ok = encode(video_, videoStream_, frame_);
        }
        sws_freeContext(toYuv);
        return ok && encode(video_, videoStream_, nullptr);
    }

    bool writeTone(const FilmRecipe& recipe)
    {
        const double seconds = recipe.frames > 0 ? double(recipe.frames) / recipe.framesPerSecond : recipe.soundSeconds;
        const int64_t total = int64_t(seconds * recipe.soundRate);
        const int chunk = audio_->frame_size > 0 ? audio_->frame_size : 1024;
        for (int64_t done = 0; done < total; done += chunk) {
            av_frame_unref(frame_);
            frame_->format = audio_->sample_fmt;
            frame_->sample_rate = audio_->sample_rate;
            av_channel_layout_copy(&frame_->ch_layout, &audio_->ch_layout);
            frame_->nb_samples = chunk;
            if (av_frame_get_buffer(frame_, 0) < 0)
                return fail("no sound buffer");
            float* samples = reinterpret_cast<float*>(frame_->data[0]);
            for (int i = 0; i < chunk; ++i) {
                const int64_t k = done + i;
                samples[i] = k < total ? float(0.5 * std::sin(2 * M_PI * recipe.toneHz * double(k) / recipe.soundRate)) : 0;
            }
            frame_->pts = done;
            if (!encode(audio_, audioStream_, frame_))
                return false;
        }
        return encode(audio_, audioStream_, nullptr);
    }

    AVFormatContext* output_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
};

} // namespace

bool writeFilm(const std::string& path, const FilmRecipe& recipe, std::string* why)
{
    FilmWriter writer;
    const bool ok = writer.write(path, recipe);
    if (!ok && why)
        *why = writer.why;
    return ok;
}

FilmRecipe solidColourFilm(const std::vector<Rgb>& colours, int framesPerSecond)
{
    FilmRecipe recipe;
    recipe.framesPerSecond = framesPerSecond;
    recipe.frames = int(colours.size());
    recipe.pixel = [colours](int frame, int, int) { return colours[size_t(frame)]; };
    return recipe;
}

} // namespace testsupport
