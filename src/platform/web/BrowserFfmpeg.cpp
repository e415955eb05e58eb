// The browser build links its small FFmpeg (WebM demuxer, VP8 decoder, swscale) into the
// game: there is nothing to load at run time, and a page has no dlopen for it.
#include "platform/video/FfmpegLibrary.h"

namespace engine {

namespace {

FfmpegLibrary linked_library() {
    FfmpegLibrary f;
    f.av_strerror = &::av_strerror;
    f.av_frame_alloc = &::av_frame_alloc;
    f.av_frame_free = &::av_frame_free;
    f.av_frame_unref = &::av_frame_unref;
    f.av_frame_move_ref = &::av_frame_move_ref;
    f.avformat_open_input = &::avformat_open_input;
    f.avformat_find_stream_info = &::avformat_find_stream_info;
    f.avformat_close_input = &::avformat_close_input;
    f.av_find_best_stream = &::av_find_best_stream;
    f.av_guess_frame_rate = &::av_guess_frame_rate;
    f.av_read_frame = &::av_read_frame;
    f.av_seek_frame = &::av_seek_frame;
    f.avcodec_find_decoder = &::avcodec_find_decoder;
    f.avcodec_alloc_context3 = &::avcodec_alloc_context3;
    f.avcodec_free_context = &::avcodec_free_context;
    f.avcodec_parameters_to_context = &::avcodec_parameters_to_context;
    f.avcodec_open2 = &::avcodec_open2;
    f.avcodec_send_packet = &::avcodec_send_packet;
    f.avcodec_receive_frame = &::avcodec_receive_frame;
    f.avcodec_flush_buffers = &::avcodec_flush_buffers;
    f.av_packet_alloc = &::av_packet_alloc;
    f.av_packet_free = &::av_packet_free;
    f.av_packet_unref = &::av_packet_unref;
    f.sws_getCachedContext = &::sws_getCachedContext;
    f.sws_freeContext = &::sws_freeContext;
    f.sws_scale = &::sws_scale;
    return f;
}

}  // namespace

void preload_ffmpeg() {}

const FfmpegLibrary* ffmpeg(std::string& error) {
    static const FfmpegLibrary library = linked_library();
    error.clear();
    return &library;
}

}  // namespace engine
