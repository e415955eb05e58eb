/*
 * Fills one process-wide table of FFmpeg function pointers by opening four shared libraries at run
 * time. preload_ffmpeg() starts that work on a thread, and ffmpeg() either does it itself or waits
 * for it, since both go through load_once(). Once loaded, the table and its error text are only
 * read, so callers share them without a lock.
 */
#include "platform/video/FfmpegLibrary.h"

#include <mutex>
#include <thread>

#include "platform/services/SharedLibrary.h"

namespace engine {

namespace {

// The libraries the headers were built against, by their major version.
std::string soname(const char* name, int major) {
    // For example, "avutil" with major version 59 gives "libavutil.so.59".
    return std::string("lib") + name + ".so." + std::to_string(major);
}

struct Loaded {
    FfmpegLibrary library;
    std::string error;
};

void load(Loaded& out) {
    FfmpegLibrary& f = out.library;
    SharedLibrary util("FFmpeg", out.error), format("FFmpeg", out.error), codec("FFmpeg", out.error),
        scale("FFmpeg", out.error);
    // The first library that fails to open ends the load, which leaves the function pointers null;
    // ffmpeg() then hands out no table as long as the error text is not empty.
    if (!util.open(soname("avutil", LIBAVUTIL_VERSION_MAJOR)) ||
        !codec.open(soname("avcodec", LIBAVCODEC_VERSION_MAJOR)) ||
        !format.open(soname("avformat", LIBAVFORMAT_VERSION_MAJOR)) ||
        !scale.open(soname("swscale", LIBSWSCALE_VERSION_MAJOR)))
        return;
    util.find(f.av_strerror, "av_strerror");
    util.find(f.av_frame_alloc, "av_frame_alloc");
    util.find(f.av_frame_free, "av_frame_free");
    util.find(f.av_frame_unref, "av_frame_unref");
    util.find(f.av_frame_move_ref, "av_frame_move_ref");
    format.find(f.avformat_open_input, "avformat_open_input");
    format.find(f.avformat_find_stream_info, "avformat_find_stream_info");
    format.find(f.avformat_close_input, "avformat_close_input");
    format.find(f.av_find_best_stream, "av_find_best_stream");
    format.find(f.av_guess_frame_rate, "av_guess_frame_rate");
    format.find(f.av_read_frame, "av_read_frame");
    format.find(f.av_seek_frame, "av_seek_frame");
    codec.find(f.avcodec_find_decoder, "avcodec_find_decoder");
    codec.find(f.avcodec_alloc_context3, "avcodec_alloc_context3");
    codec.find(f.avcodec_free_context, "avcodec_free_context");
    codec.find(f.avcodec_parameters_to_context, "avcodec_parameters_to_context");
    codec.find(f.avcodec_open2, "avcodec_open2");
    codec.find(f.avcodec_send_packet, "avcodec_send_packet");
    codec.find(f.avcodec_receive_frame, "avcodec_receive_frame");
    codec.find(f.avcodec_flush_buffers, "avcodec_flush_buffers");
    codec.find(f.av_packet_alloc, "av_packet_alloc");
    codec.find(f.av_packet_free, "av_packet_free");
    codec.find(f.av_packet_unref, "av_packet_unref");
    scale.find(f.sws_getCachedContext, "sws_getCachedContext");
    scale.find(f.sws_freeContext, "sws_freeContext");
    scale.find(f.sws_scale, "sws_scale");
}

std::once_flag loaded_once;
Loaded loaded;

// Waits for a load still running when the game ends, before `loaded` goes away.
struct Preloader {
    std::thread thread;
    ~Preloader() {
        if (thread.joinable()) thread.join();
    }
};
// Defined after `loaded` because statics of one file are destroyed in reverse order: the join
// comes first, so the thread cannot write to a destroyed table.
Preloader preloader;

void load_once() {
    // A second caller blocks here until the first has finished, so on return `loaded` is complete
    // and visible to the calling thread.
    std::call_once(loaded_once, [] { load(loaded); });
}

}  // namespace

void preload_ffmpeg() {
    // A flag apart from loaded_once: it guards the thread object, as assigning to a std::thread
    // that is still joinable ends the program.
    static std::once_flag started;
    std::call_once(started, [] { preloader.thread = std::thread(load_once); });
}

const FfmpegLibrary* ffmpeg(std::string& error) {
    load_once();
    error = loaded.error;
    return loaded.error.empty() ? &loaded.library : nullptr;
}

}  // namespace engine
