/*
 * Encodes a film's pictures and mono sound into an mp4 file with FFmpeg. writeMp4 builds a Writer
 * and calls write(), which sets up the streams, opens the file, writes the header, sends all
 * pictures and then all sound through encode(), and ends with the trailer. One frame and one
 * packet are shared and refilled throughout. A step that fails leaves its reason in `why` and
 * returns false, and the destructor releases whatever had been made by then.
 */
#include "Mp4Writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

namespace bundle {

namespace {

// Good for one write(). It keeps a reference to the film, not a copy, so the film must outlive it.
class Writer {
public:
    Writer(const std::string& path, const Mp4Film& film) : path_(path), film_(film) {}
    // Also runs after a half-finished write(): the FFmpeg free calls accept null, and the file is
    // closed first because its handle lives inside output_, which is freed last.
    ~Writer()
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

    bool write()
    {
        // This setting holds for the whole process, so `why` is what tells the caller about a
        // failure.
        av_log_set_level(AV_LOG_QUIET);
        if (avformat_alloc_output_context2(&output_, nullptr, "mp4", path_.c_str()) < 0)
            return fail("no mp4 muxer");
        if (film_.bitExact)
            output_->flags |= AVFMT_FLAG_BITEXACT;
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        // Both streams must exist before the header is written, since the header describes them. A
        // film without frames or without sound gets no such stream, and its context stays null,
        // which skips the matching step below.
        if (film_.frames > 0 && !openVideo())
            return false;
        if (!film_.sound.empty() && !openAudio())
            return false;
        if (avio_open(&output_->pb, path_.c_str(), AVIO_FLAG_WRITE) < 0)
            return fail("cannot write the file");
        if (avformat_write_header(output_, nullptr) < 0)
            return fail("the muxer refused the header");
        if (video_ && !writePictures())
            return false;
        if (audio_ && !writeSound())
            return false;
        if (av_write_trailer(output_) < 0)
            return fail("the muxer refused the trailer");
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
    bool addStream(AVCodecID id, AVCodecContext*& context, AVStream*& stream,
                   const std::function<void(AVCodecContext*)>& configure)
    {
        const AVCodec* codec = avcodec_find_encoder(id);
        if (!codec)
            return fail(std::string("FFmpeg has no ") + avcodec_get_name(id) + " encoder");
        stream = avformat_new_stream(output_, nullptr);
        context = avcodec_alloc_context3(codec);
        if (!stream || !context)
            return fail("out of memory");
        // One thread and the bit-exact flags keep the output the same from run to run.
        if (film_.bitExact) {
            context->thread_count = 1;
            context->flags |= AV_CODEC_FLAG_BITEXACT;
        }
        configure(context);
        // mp4 keeps the decoder's settings in the file header, not in the stream. The encoder must
        // know this before it is opened.
        if (output_->oformat->flags & AVFMT_GLOBALHEADER)
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(context, codec, nullptr) < 0)
            return fail(std::string("the ") + avcodec_get_name(id) + " encoder refused its settings");
        // Copied only after opening, because the encoder fills in its header data then.
        avcodec_parameters_from_context(stream->codecpar, context);
        stream->time_base = context->time_base;
        return true;
    }

    bool openVideo()
    {
        return addStream(AV_CODEC_ID_MPEG4, video_, videoStream_, [&](AVCodecContext* c) {
            c->width = film_.width;
            c->height = film_.height;
            // One tick is one picture, so picture n has the timestamp n.
            c->time_base = AVRational{1, film_.framesPerSecond};
            c->framerate = AVRational{film_.framesPerSecond, 1};
            c->pix_fmt = AV_PIX_FMT_YUV420P;
            c->gop_size = film_.keyInterval;
            // Without B-frames the packets leave the encoder in the order the pictures are shown.
            c->max_b_frames = 0;
            // Fixed quality in place of a bit rate: the flag makes the encoder use global_quality,
            // which is the quantiser in FFmpeg's lambda units.
            c->flags |= AV_CODEC_FLAG_QSCALE;
            c->global_quality = FF_QP2LAMBDA * film_.quantiser;
        });
    }

    bool openAudio()
    {
        return addStream(AV_CODEC_ID_AAC, audio_, audioStream_, [&](AVCodecContext* c) {
            // Planar floats with one channel mean that all samples lie in data[0], which
            // writeSound relies on.
            c->sample_fmt = AV_SAMPLE_FMT_FLTP;
            c->sample_rate = film_.soundRate;
            const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
            av_channel_layout_copy(&c->ch_layout, &mono);
            c->bit_rate = 96000;
            c->time_base = AVRational{1, film_.soundRate};
        });
    }

    // Sends one frame (null: the end) and writes what the encoder hands back.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame)
    {
        if (avcodec_send_frame(codec, frame) < 0)
            return fail("the encoder refused a frame");
        // One frame may yield no packet or several. EAGAIN means the encoder wants more input, EOF
        // that it is drained after the null frame; both end the loop well.
        for (;;) {
            const int rc = avcodec_receive_packet(codec, packet_);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return true;
            if (rc < 0)
                return fail("the encoder failed");
            // Without a duration the muxer's edit list would leave the last picture out.
            if (codec == video_ && packet_->duration <= 0)
                packet_->duration = 1;
            // The muxer may choose its own time base when the header is written. From 1/30 to
            // 1/15360, for example, timestamp 3 becomes 1536. The duration is scaled too, so it
            // has to be set before this.
            av_packet_rescale_ts(packet_, codec->time_base, stream->time_base);
            packet_->stream_index = stream->index;
            // Takes over the packet's data and leaves packet_ blank, ready for the next round.
            if (av_interleaved_write_frame(output_, packet_) < 0)
                return fail("the muxer refused a packet");
        }
    }

    bool writePictures()
    {
        const int w = film_.width, h = film_.height;
        const int flags = film_.smoothConversion ? SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT : SWS_POINT;
        toYuv_ = sws_getContext(w, h, AV_PIX_FMT_RGB24, w, h, AV_PIX_FMT_YUV420P, flags, nullptr, nullptr, nullptr);
        if (!toYuv_)
            return fail("no colour converter");
        // The scaler reads its source in 16-byte blocks, past the last pixel.
        std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3 + 64);
        // The buffer starts black and is not cleared between pictures: a film without a picture
        // callback comes out black, and a callback that fills only part of it keeps the rest of
        // the previous picture.
        for (int n = 0; n < film_.frames; ++n) {
            if (film_.picture)
                film_.picture(n, rgb.data());
            // The encoder may still hold the last picture, so each one gets a fresh buffer instead
            // of being drawn over it.
            av_frame_unref(frame_);
            frame_->format = AV_PIX_FMT_YUV420P;
            frame_->width = w;
            frame_->height = h;
            if (av_frame_get_buffer(frame_, 0) < 0)
                return fail("no frame buffer");
            const uint8_t* source[1] = {rgb.data()};
            const int stride[1] = {w * 3};
            sws_scale(toYuv_, source, stride, 0, h, frame_->data, frame_->linesize);
            frame_->pts = n;
            if (!encode(video_, videoStream_, frame_))
                return false;
        }
        // The null frame makes the encoder hand over what it still holds; without it the last
        // packets could be lost.
        return encode(video_, videoStream_, nullptr);
    }

    bool writeSound()
    {
        const int64_t total = int64_t(film_.sound.size());
        // AAC takes frames of a fixed size, which the encoder states once it is open; 1024 stands
        // in if it states none.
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
            // The last frame is filled up with silence. With 2500 samples and a chunk of 1024, the
            // third frame starts at 2048 and holds 452 samples and 572 zeros.
            for (int i = 0; i < chunk; ++i)
                samples[i] = done + i < total ? film_.sound[size_t(done + i)] : 0.0f;
            // The time base is one sample, so the count of samples already sent is the timestamp.
            frame_->pts = done;
            if (!encode(audio_, audioStream_, frame_))
                return false;
        }
        return encode(audio_, audioStream_, nullptr);
    }

    std::string path_;
    const Mp4Film& film_;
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

// `why` is set only on failure; on success the caller's string stays as it was.
bool writeMp4(const std::string& path, const Mp4Film& film, std::string& why)
{
    Writer writer(path, film);
    if (writer.write())
        return true;
    why = writer.why;
    return false;
}

} // namespace bundle
