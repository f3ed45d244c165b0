#pragma once
// FFmpeg's libraries, opened with dlopen when the first film is opened rather than linked into the
// program: a launch that shows no film pays nothing for them. The table holds the functions the
// film reader and its scaler call, under FFmpeg's own names. Only the .cpp files that use FFmpeg
// include this (it brings FFmpeg's headers).
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace platform {
namespace movie {

struct FFmpegApi {
#define WUMPET_FFMPEG_FUNCTION(name) decltype(&::name) name = nullptr;
#include "platform/movie/FFmpegFunctions.inc"
#undef WUMPET_FFMPEG_FUNCTION
};

// The file names dlopen is given, one per library.
struct FFmpegLibraryNames {
    std::string avutil, swresample, swscale, avcodec, avformat;
    // The versions the headers we build with describe.
    static FFmpegLibraryNames system();
};

// The loaded table, or null when a library or one of its functions is missing; `why` then says
// which. Loaded once and kept; safe from any thread.
const FFmpegApi* ffmpeg(std::string& why);

// Tests: load from these names from now on. A table handed out before stays valid (tables and
// libraries are kept for the life of the process).
void useFFmpegLibraryNames(const FFmpegLibraryNames& names);

} // namespace movie
} // namespace platform
