/*
 * Decodes one video stream through the FFmpeg function table and converts frames to RGBA on
 * request. open() builds a State that owns the FFmpeg objects; peek() then decodes into `next`,
 * take() moves that frame to `current`, and convert() draws `current`. Packets are read only when
 * the decoder asks for more input. rewind() seeks and clears the decoding state, so the same cycle
 * can start again.
 */
#include "platform/video/VideoDecoder.h"

#include "platform/video/FfmpegLibrary.h"

namespace engine {

namespace {

std::string describe(const FfmpegLibrary& f, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    f.av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

struct VideoDecoder::State {
    explicit State(const FfmpegLibrary& library) : f(library) {}
    const FfmpegLibrary& f;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* current = nullptr;
    AVFrame* next = nullptr;
    SwsContext* scaler = nullptr;
    // True while `next` holds a decoded frame that take() has not moved yet.
    bool next_ready = false;
    bool input_ended = false;  // every packet has been sent; the decoder is draining
    // Also set when decoding fails, so peek() does not try again until rewind() clears it.
    bool stream_ended = false;
    double frame_duration = 1.0 / 25;
    // The stream's first timestamp, in its time base units; subtracting it makes the clip start at
    // 0 s.
    std::int64_t start_pts = 0;
    std::string error;

    // Also runs after an open() that failed halfway: the FFmpeg free functions accept pointers
    // that are still null. `stream` is not freed here because `format` owns it.
    ~State() {
        f.sws_freeContext(scaler);
        f.av_frame_free(&next);
        f.av_frame_free(&current);
        f.av_packet_free(&packet);
        f.avcodec_free_context(&codec);
        f.avformat_close_input(&format);
    }

    // Returns false so that a caller can record the error and leave in one statement.
    bool fail(const std::string& what, int code) {
        error = what + ": " + describe(f, code);
        return false;
    }

    bool open(const std::filesystem::path& file) {
        if (int r = f.avformat_open_input(&format, file.string().c_str(), nullptr, nullptr); r < 0)
            return fail("cannot open the file", r);
        if (int r = f.avformat_find_stream_info(format, nullptr); r < 0)
            return fail("cannot read the streams", r);
        const int index = f.av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (index < 0) return fail("no video stream", index);
        stream = format->streams[index];
        const AVCodec* decoder = f.avcodec_find_decoder(stream->codecpar->codec_id);
        if (!decoder) return fail("no decoder for its codec", AVERROR_DECODER_NOT_FOUND);
        codec = f.avcodec_alloc_context3(decoder);
        if (!codec) return fail("cannot make a decoder", AVERROR(ENOMEM));
        if (int r = f.avcodec_parameters_to_context(codec, stream->codecpar); r < 0)
            return fail("cannot set up the decoder", r);
        // The game starts no threads of its own; the clips are small enough for one.
        codec->thread_count = 1;
        if (int r = f.avcodec_open2(codec, decoder, nullptr); r < 0)
            return fail("cannot open the decoder", r);
        packet = f.av_packet_alloc();
        current = f.av_frame_alloc();
        next = f.av_frame_alloc();
        if (!packet || !current || !next) return fail("out of memory", AVERROR(ENOMEM));
        const AVRational rate = f.av_guess_frame_rate(format, stream, nullptr);
        // The duration is the inverse of the rate: 30000/1001 frames a second gives 1001/30000,
        // about 0.0334 s. An unknown rate has a zero in it and keeps the default.
        if (rate.num > 0 && rate.den > 0) frame_duration = av_q2d(av_inv_q(rate));
        if (stream->start_time != AV_NOPTS_VALUE) start_pts = stream->start_time;
        return true;
    }

    /// Feeds packets until the decoder gives a frame into `next`.
    bool decode_next() {
        for (;;) {
            // Output is asked for before input is sent, because one packet may yield no frame or
            // several. AVERROR(EAGAIN) means the decoder needs another packet.
            const int got = f.avcodec_receive_frame(codec, next);
            if (got == 0) return true;
            if (got == AVERROR_EOF) return false;
            if (got != AVERROR(EAGAIN)) return fail("cannot decode a frame", got);
            if (input_ended) return false;
            if (!send_packet()) return false;
        }
    }

    // Sends the decoder one packet of the chosen stream, skipping packets of other streams such as
    // sound. Reaching the end of the file also returns true, since the decoder may still hold
    // frames to collect.
    bool send_packet() {
        for (;;) {
            const int read = f.av_read_frame(format, packet);
            if (read == AVERROR_EOF) {
                input_ended = true;
                f.avcodec_send_packet(codec, nullptr);  // drain the frames still inside
                return true;
            }
            if (read < 0) return fail("cannot read the file", read);
            const bool ours = packet->stream_index == stream->index;
            // decode_next() comes here only after the decoder has asked for input, so it has room
            // for this packet.
            const int sent = ours ? f.avcodec_send_packet(codec, packet) : 0;
            // Released before the result is checked, so the packet's data is freed on the failure
            // path too.
            f.av_packet_unref(packet);
            if (sent < 0) return fail("cannot decode a packet", sent);
            if (ours) return true;
        }
    }

    // With a time base of 1/1000, a start of 40 and a timestamp of 1040, the result is 1.0 s. A
    // frame without a timestamp counts as time 0 and is therefore due at once.
    double seconds_of(const AVFrame* frame) const {
        const std::int64_t pts = frame->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) return 0;
        return static_cast<double>(pts - start_pts) * av_q2d(stream->time_base);
    }
};

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::filesystem::path& file, std::string& error) {
    const FfmpegLibrary* library = ffmpeg(error);
    if (!library) return nullptr;
    auto state = std::make_unique<State>(*library);
    if (!state->open(file)) {
        // Copied out because the State, and its error text with it, is destroyed on return.
        error = state->error;
        return nullptr;
    }
    return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(state)));
}

void VideoDecoder::preload() {
    preload_ffmpeg();
}

VideoDecoder::VideoDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
VideoDecoder::~VideoDecoder() = default;

int VideoDecoder::width() const {
    return state_->codec->width;
}
int VideoDecoder::height() const {
    return state_->codec->height;
}
double VideoDecoder::frame_duration() const {
    return state_->frame_duration;
}
const std::string& VideoDecoder::error() const {
    return state_->error;
}

std::optional<double> VideoDecoder::peek() {
    State& s = *state_;
    // Repeated calls without take() decode nothing more and give the same time.
    if (!s.next_ready && !s.stream_ended) {
        s.next_ready = s.decode_next();
        s.stream_ended = !s.next_ready;
    }
    if (!s.next_ready) return std::nullopt;
    return s.seconds_of(s.next);
}

void VideoDecoder::take() {
    State& s = *state_;
    if (!s.next_ready) return;
    // av_frame_move_ref() overwrites its target without releasing it, so the old picture would
    // leak without this. The move leaves `next` blank for the next decode.
    s.f.av_frame_unref(s.current);
    s.f.av_frame_move_ref(s.current, s.next);
    s.next_ready = false;
}

void VideoDecoder::convert(std::uint8_t* rgba) {
    State& s = *state_;
    const AVFrame* frame = s.current;
    // Before the first take() there is no picture, and the caller's buffer stays as it was.
    if (!frame->data[0]) return;
    // The scaler is reused while sizes and format stay the same and rebuilt when they change, so
    // it must be stored back each time.
    s.scaler = s.f.sws_getCachedContext(s.scaler, frame->width, frame->height,
                                        static_cast<AVPixelFormat>(frame->format), width(), height(),
                                        AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!s.scaler) {
        s.error = "cannot convert its pixel format";
        return;
    }
    std::uint8_t* planes[4] = {rgba, nullptr, nullptr, nullptr};
    // Rows are packed without padding: a width of 640 gives 2560 bytes a row, which matches a
    // buffer of width() * height() * 4 bytes.
    const int strides[4] = {width() * 4, 0, 0, 0};
    s.f.sws_scale(s.scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
}

bool VideoDecoder::rewind() {
    State& s = *state_;
    // The flag picks a keyframe at or before the start, from which decoding can begin.
    if (int r = s.f.av_seek_frame(s.format, s.stream->index, s.start_pts, AVSEEK_FLAG_BACKWARD); r < 0)
        return s.fail("cannot go back to the start", r);
    // A drained decoder accepts no new packets until it is flushed; flushing also drops frames
    // from the old position.
    s.f.avcodec_flush_buffers(s.codec);
    // The frame decoded ahead belongs to the old position. `current` is kept, so convert() can
    // still draw it.
    s.f.av_frame_unref(s.next);
    s.next_ready = s.input_ended = s.stream_ended = false;
    return true;
}

}  // namespace engine
