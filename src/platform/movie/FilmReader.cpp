/*
 * Opens films with FFmpeg and hands out their pictures one at a time, or a whole sound track at
 * once. All of it rests on one helper that opens an address for a single kind of stream and then
 * yields decoded frames. Pictures and sound each get an opening of their own, so reading one does
 * not move the other. For pictures, frames are pulled from the opening made by open(), their times
 * are mended against the picture before, and those still wanted are converted to RGBA. Sound is
 * decoded to its end or to a length limit and resampled to 16 bits.
 */
#include "platform/movie/FilmReader.h"

#include "platform/movie/RgbaScaler.h"

#include "platform/movie/FFmpegLibrary.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace platform {
namespace movie {

namespace {

// A picture further than this from the one before is taken as a damaged time stamp: the film
// would otherwise stand still for as long as the stamp says.
const double MAX_GAP_SECONDS = 5.0;
// Silence put before a sound track that starts late, at most.
const double MAX_LEAD_SECONDS = 5.0;

void quietFFmpeg(const FFmpegApi* av)
{
    // Our reasons go to stderr once each; FFmpeg's own chatter would repeat them many times.
    static std::once_flag once;
    std::call_once(once, [av] {
        av->av_log_set_level(AV_LOG_QUIET);
        av->avformat_network_init();
    });
}

std::string errorText(const FFmpegApi* av, int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av->av_strerror(code, text, sizeof text);
    return text;
}

// Web addresses may carry private parts; only files are named.
void say(const std::string& address, bool web, const std::string& why)
{
    std::fprintf(stderr, "film: %s: %s\n", web ? "(web address)" : address.c_str(), why.c_str());
}

// The path must be longer than the suffix, which also keeps the subtraction from wrapping: "a.mp4"
// matches, ".mp4" alone does not.
bool namedMp4(const std::string& path)
{
    static const std::string suffix = ".mp4";
    return path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// FFmpeg calls this while it waits on input; a nonzero result makes the blocked call give up.
// Without an abort flag it answers 0 and the wait goes on.
int interrupted(void* opaque)
{
    const auto* abort = static_cast<const std::atomic<bool>*>(opaque);
    return abort && abort->load() ? 1 : 0;
}

// One opening of a film with one of its streams decoded; the others are not even demuxed.
struct Decoding {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    // Points into `format` and is freed with it; the four pointers above are owned and freed by
    // the destructor.
    AVStream* stream = nullptr;
    // Set once the input has ended: no more packets are read, and only frames the decoder still
    // holds come out.
    bool draining = false;
    // A read error other than the end of the file.
    std::string readError;
    // The film libraries, once open() has loaded them.
    const FFmpegApi* av = nullptr;

    Decoding() = default;
    Decoding(const Decoding&) = delete;
    Decoding& operator=(const Decoding&) = delete;
    ~Decoding()
    {
        // Without the table nothing was allocated. Otherwise open() may have stopped at any step,
        // which is fine because these FFmpeg calls accept pointers that are still null.
        if (!av)
            return;
        av->av_frame_free(&frame);
        av->av_packet_free(&packet);
        av->avcodec_free_context(&codec);
        av->avformat_close_input(&format);
    }

    bool open(const std::string& address, bool web, AVMediaType type, const std::atomic<bool>* abort,
              std::string& why)
    {
        av = ffmpeg(why);
        if (!av)
            return false;
        quietFFmpeg(av);
        format = av->avformat_alloc_context();
        if (!format) {
            why = "out of memory";
            return false;
        }
        format->interrupt_callback.callback = interrupted;
        // The context keeps this pointer for later reads too, so the flag must outlive the
        // Decoding. The const_cast only satisfies the void* type; interrupted() just reads it.
        format->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(abort);
        AVDictionary* options = nullptr;
        av->av_dict_set(&options, "protocol_whitelist", web ? "http,https,tcp,tls" : "file", 0);
        if (web)
            av->av_dict_set(&options, "rw_timeout", std::to_string(FilmReader::kWebReadTimeoutMs * 1000).c_str(), 0); // microseconds
        else if (namedMp4(address))
            // Downloaded films are named .mp4: whatever else a server sent (a playlist, a page)
            // must not reach another demuxer.
            av->av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2", 0);
        // With the prefix, a path such as "a:b.mp4" is taken as a file and not as protocol "a".
        const std::string url = web ? address : "file:" + address;
        int rc = av->avformat_open_input(&format, url.c_str(), nullptr, &options);
        // The open call leaves the options it did not use in the dictionary, so it is freed on
        // success and failure alike.
        av->av_dict_free(&options);
        if (rc < 0) {
            why = "cannot be opened (" + errorText(av, rc) + ")";
            return false; // avformat_open_input freed the context
        }
        rc = av->avformat_find_stream_info(format, nullptr);
        if (rc < 0) {
            why = "not a film that can be read (" + errorText(av, rc) + ")";
            return false;
        }
        const AVCodec* decoder = nullptr;
        // Also picks the decoder. The index is negative when the film has no stream of this type
        // or none that can be decoded.
        const int index = av->av_find_best_stream(format, type, -1, -1, &decoder, 0);
        if (index < 0 || !decoder) {
            why = type == AVMEDIA_TYPE_VIDEO ? "no picture stream that can be decoded"
                                              : "no sound track that can be decoded";
            return false;
        }
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            if (int(i) != index)
                format->streams[i]->discard = AVDISCARD_ALL;
        }
        stream = format->streams[index];
        codec = av->avcodec_alloc_context3(decoder);
        packet = av->av_packet_alloc();
        frame = av->av_frame_alloc();
        if (!codec || !packet || !frame) {
            why = "out of memory";
            return false;
        }
        rc = av->avcodec_parameters_to_context(codec, stream->codecpar);
        if (rc >= 0) {
            // Tells the decoder the unit of the packets' time stamps; it has to be set before
            // avcodec_open2.
            codec->pkt_timebase = stream->time_base;
            rc = av->avcodec_open2(codec, decoder, nullptr);
        }
        if (rc < 0) {
            why = "its decoder refused it (" + errorText(av, rc) + ")";
            return false;
        }
        return true;
    }

    // The next decoded frame of the stream in `frame`; false at the end. Damaged packets are
    // passed over.
    bool nextFrame()
    {
        for (;;) {
            int rc = av->avcodec_receive_frame(codec, frame);
            if (rc == 0)
                return true;
            // EAGAIN means the decoder wants another packet before it can give a frame. Any other
            // code ends the stream, and while draining there is no packet left to give.
            if (rc != AVERROR(EAGAIN) || draining)
                return false;
            rc = av->av_read_frame(format, packet);
            if (rc < 0) {
                // The end of the file and a read given up through the abort flag are expected, so
                // neither counts as an error. The first real error is the one kept.
                if (rc != AVERROR_EOF && rc != AVERROR_EXIT && readError.empty())
                    readError = errorText(av, rc);
                draining = true;
                // A null packet tells the decoder that the input is over, so that it releases the
                // frames it held back for reordering.
                av->avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream->index)
                av->avcodec_send_packet(codec, packet);
            // av_read_frame hands over a reference with each packet; it must be dropped for
            // packets of other streams too, or their data would pile up.
            av->av_packet_unref(packet);
        }
    }

    // Seconds from the start of the film at which the frame in `frame` begins, or -1 when it
    // carries no time stamp.
    double frameTime() const
    {
        const int64_t pts = frame->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE)
            return -1;
        // The container's start time is taken off, so that films begin near 0. With a time base of
        // 1/90000, a stamp of 135000 is 1.5 s; a start_time of 500000 is 0.5 s, which leaves 1.0
        // s. Results below zero become 0, so that -1 can only mean a missing stamp.
        double origin = 0;
        if (format->start_time != AV_NOPTS_VALUE)
            origin = double(format->start_time) / AV_TIME_BASE;
        return std::max(0.0, double(pts) * av_q2d(stream->time_base) - origin);
    }
};

bool sideInRange(int side)
{
    return side > 0 && side <= FilmReader::kMaxSide;
}

} // namespace

struct FilmReader::Impl {
    std::string address;
    bool web = false;
    Decoding input;
    RgbaScaler scaler;
    // Seconds a picture lasts when its frame gives no duration of its own.
    double defaultDuration = 0;
    bool anyPicture = false;
    // Start of the last timed picture, skipped ones included; the next may not start earlier.
    double lastTime = 0;
    // End of that picture: the start given to one whose stamp is missing or too far ahead.
    double lastEnd = 0;
    // Keeps a read error from being reported again when next() is called after the end.
    bool endSaid = false;
};

FilmReader::FilmReader() = default;

FilmReader::~FilmReader() = default;

bool FilmReader::open(const std::string& address, bool web, const std::atomic<bool>* abort)
{
    // Any film opened before is closed here, even if the new one then fails to open.
    impl_.reset(new Impl);
    impl_->address = address;
    impl_->web = web;
    std::string why;
    if (!impl_->input.open(address, web, AVMEDIA_TYPE_VIDEO, abort, why)) {
        // Given up on purpose: nothing worth saying.
        if (!abort || !abort->load())
            say(address, web, why);
        impl_.reset();
        return false;
    }
    const AVCodecContext* codec = impl_->input.codec;
    if (!sideInRange(codec->width) || !sideInRange(codec->height)) {
        say(address, web,
            "picture size " + std::to_string(codec->width) + "x" + std::to_string(codec->height) +
                " is zero or too large");
        impl_.reset();
        return false;
    }
    const FFmpegApi* av = impl_->input.av;
    const AVRational rate = av->av_guess_frame_rate(impl_->input.format, impl_->input.stream, nullptr);
    // The inverse of the frame rate: 24/1 gives 1/24 s. With no usable rate, 0.04 s is taken.
    impl_->defaultDuration = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 25;
    return true;
}

int FilmReader::width() const
{
    return impl_ ? impl_->input.codec->width : 0;
}

int FilmReader::height() const
{
    return impl_ ? impl_->input.codec->height : 0;
}

// Loops until a frame can be returned; frames that cannot be used are passed over inside the loop.
// `out.rgba` and the size are written only on the way to Picture, so after Skipped they still
// belong to an earlier picture.
FilmReader::Read FilmReader::next(FilmPicture& out, double dropBefore)
{
    if (!impl_)
        return Read::End;
    Impl& in = *impl_;
    const FFmpegApi* av = in.input.av;
    AVFrame* frame = in.input.frame;
    for (;;) {
        if (!in.input.nextFrame()) {
            if (!in.input.readError.empty() && !in.endSaid)
                say(in.address, in.web, "read error, the film ends here (" + in.input.readError + ")");
            in.endSaid = true;
            return Read::End;
        }
        // The size was checked at opening, but it can change within a stream, so each frame is
        // checked again.
        if (!sideInRange(frame->width) || !sideInRange(frame->height) || frame->format < 0)
            continue;

        double time = in.input.frameTime();
        if (time < 0)
            time = in.lastEnd;
        // Times may not run backwards or leap ahead. After a picture from 2.00 to 2.04, a stamp of
        // 1.50 becomes 2.00, and one of 9.00, being past 7.04, becomes 2.04. The first picture has
        // nothing to compare with and keeps its stamp.
        if (in.anyPicture) {
            time = std::max(time, in.lastTime);
            if (time > in.lastEnd + MAX_GAP_SECONDS)
                time = in.lastEnd;
        }
        double duration = in.defaultDuration;
        if (frame->pkt_duration > 0)
            duration = double(frame->pkt_duration) * av_q2d(in.input.stream->time_base);
        duration = std::min(std::max(duration, 0.0), MAX_GAP_SECONDS);
        // Noted before the skip test and the conversion, so that pictures not shown still move the
        // clock on.
        in.anyPicture = true;
        in.lastTime = time;
        in.lastEnd = time + duration;

        out.time = time;
        out.duration = duration;
        // With dropBefore at 1.0, a picture from 0.90 to 0.94 is skipped and one from 0.98 to 1.02
        // is converted. Skipping saves only the conversion: the frame had to be decoded, as later
        // ones may build on it.
        if (time + duration <= dropBefore)
            return Read::Skipped;

        if (!in.scaler.convert(*frame, out.rgba))
            continue;
        out.width = frame->width;
        out.height = frame->height;
        // The film is shown opaque whatever its pixels say.
        const AVPixFmtDescriptor* desc = av->av_pix_fmt_desc_get(AVPixelFormat(frame->format));
        if (desc && (desc->flags & AV_PIX_FMT_FLAG_ALPHA)) {
            for (size_t i = 3; i < out.rgba.size(); i += 4)
                out.rgba[i] = 255;
        }
        return Read::Picture;
    }
}

// Makes two openings, one after the other: the inner block closes the picture side before the
// sound side starts. A film without a sound track fails here, though it can be opened for its
// pictures.
bool FilmReader::check(const std::string& path, std::string& why)
{
    why.clear();
    {
        Decoding pictures;
        if (!pictures.open(path, false, AVMEDIA_TYPE_VIDEO, nullptr, why))
            return false;
        const AVCodecContext* codec = pictures.codec;
        if (!sideInRange(codec->width) || !sideInRange(codec->height)) {
            why = "picture size " + std::to_string(codec->width) + "x" + std::to_string(codec->height) +
                  " is zero or too large";
            return false;
        }
        const AVFrame* frame = pictures.frame;
        bool decoded = false;
        // `decoded` is tested first, so no further frame is read once a good one is in `frame`,
        // which the conversion below still needs.
        while (!decoded && pictures.nextFrame())
            decoded = sideInRange(frame->width) && sideInRange(frame->height) && frame->format >= 0;
        if (!decoded) {
            why = "no picture decodes" +
                  (pictures.readError.empty() ? std::string() : " (" + pictures.readError + ")");
            return false;
        }
        RgbaScaler scaler;
        std::vector<uint8_t> rgba;
        if (!scaler.convert(*frame, rgba)) {
            why = "its first picture cannot be converted";
            return false;
        }
    }
    Decoding sound;
    if (!sound.open(path, false, AVMEDIA_TYPE_AUDIO, nullptr, why)) {
        why = "sound track: " + why;
        return false;
    }
    if (!sound.nextFrame()) {
        why = "sound track: no sound decodes" +
              (sound.readError.empty() ? std::string() : " (" + sound.readError + ")");
        return false;
    }
    return true;
}

bool FilmReader::readSound(const std::string& address, bool web, FilmSound& out, const std::atomic<bool>* abort)
{
    out = FilmSound();
    Decoding input;
    std::string why;
    // A film without a sound track is normal; only other failures are worth a word.
    if (!input.open(address, web, AVMEDIA_TYPE_AUDIO, abort, why)) {
        // The codec exists only once a sound stream and its decoder were found. A null one
        // therefore covers a film without sound, but also a file that did not open, and both stay
        // quiet.
        if (input.codec && (!abort || !abort->load()))
            say(address, web, "sound track: " + why);
        return false;
    }
    const FFmpegApi* av = input.av;
    AVCodecContext* codec = input.codec;
    const int rate = codec->sample_rate;
    const int inChannels = codec->ch_layout.nb_channels;
    if (rate < 4000 || rate > 384000 || inChannels < 1) {
        say(address, web, "sound track: rate " + std::to_string(rate) + " or " + std::to_string(inChannels) +
                              " channels cannot be played");
        return false;
    }
    // Mono stays mono; anything wider, such as six channels, is mixed down to two.
    const int channels = std::min(inChannels, 2);
    // av_channel_layout_copy frees what the destination held first: it must start empty.
    AVChannelLayout inLayout = {};
    // Some tracks give only a channel count and no order. The resampler needs a real layout, so
    // the usual one for that count is used.
    if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av->av_channel_layout_default(&inLayout, inChannels);
    else
        av->av_channel_layout_copy(&inLayout, &codec->ch_layout);
    AVChannelLayout outLayout = {};
    av->av_channel_layout_default(&outLayout, channels);
    SwrContext* resampler = nullptr;
    // The rate is the same on both sides: only the sample format and the channel layout are
    // converted.
    int rc = av->swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_S16, rate, &inLayout, codec->sample_fmt,
                                 rate, 0, nullptr);
    if (rc >= 0)
        rc = av->swr_init(resampler);
    av->av_channel_layout_uninit(&inLayout);
    av->av_channel_layout_uninit(&outLayout);
    if (rc < 0) {
        av->swr_free(&resampler);
        say(address, web, "sound track cannot be converted (" + errorText(av, rc) + ")");
        return false;
    }

    // Counts single values, not moments in time: 600 s at 48000 Hz in stereo is 57,600,000.
    const size_t maxSamples = size_t(kMaxSoundSeconds * rate) * size_t(channels);
    bool first = true;
    bool cut = false;
    // Converts `count` input samples (null: what the resampler still holds) onto the end.
    auto convert = [&](const uint8_t** data, int count) {
        // An upper bound, so the vector is grown by that much and then cut to what was really
        // made. In stereo, room for 1024 with 1000 made grows it by 2048 values and keeps 2000. A
        // failed conversion returns a negative number and adds nothing.
        const int room = av->swr_get_out_samples(resampler, count);
        if (room <= 0)
            return;
        const size_t old = out.samples.size();
        out.samples.resize(old + size_t(room) * size_t(channels));
        uint8_t* target = reinterpret_cast<uint8_t*>(out.samples.data() + old);
        const int made = av->swr_convert(resampler, &target, room, data, count);
        out.samples.resize(old + size_t(std::max(made, 0)) * size_t(channels));
    };
    AVFrame* frame = input.frame;
    while (!cut && input.nextFrame()) {
        // A frame the resampler was not made for (the track changed its layout) is left out.
        if (frame->format != codec->sample_fmt || frame->sample_rate != rate ||
            frame->ch_layout.nb_channels != inChannels)
            continue;
        if (first) {
            first = false;
            // A late track is padded with silence to stay in step with the pictures: 0.5 s at
            // 48000 Hz in stereo puts 48000 zeros in front. A missing time stamp gives -1 and so
            // no padding.
            const double lead = std::min(input.frameTime(), MAX_LEAD_SECONDS);
            if (lead > 0)
                out.samples.assign(size_t(lead * rate) * size_t(channels), 0);
        }
        convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        if (out.samples.size() >= maxSamples)
            cut = true;
    }
    // The resampler may still hold a tail at the end of the track; after a cut that tail would lie
    // past the limit anyway.
    if (!cut)
        convert(nullptr, 0);
    av->swr_free(&resampler);
    // The last frame or the tail can overshoot the limit. A track that ends exactly on it is
    // neither trimmed nor reported.
    if (out.samples.size() > maxSamples) {
        out.samples.resize(maxSamples);
        say(address, web, "sound track cut after " + std::to_string(int(kMaxSoundSeconds)) + " seconds");
    }
    if (out.samples.empty()) {
        out = FilmSound();
        return false;
    }
    // Filled in last, so that each failing return leaves `out` as an empty FilmSound.
    out.frequency = rate;
    out.channels = channels;
    return true;
}

} // namespace movie
} // namespace platform
