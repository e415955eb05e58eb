// Cost of showing a guide clip's frames: decoding alone, RGBA conversion alone, both
// together as a playing Video does, and opening a clip (what prepare() pays at once).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/Assets.h"
#include "platform/video/VideoDecoder.h"

namespace {

std::unique_ptr<engine::VideoDecoder> open_clip(benchmark::State& state, const char* clip) {
    std::string error;
    auto decoder = engine::VideoDecoder::open(engine::asset_path(clip), error);
    if (!decoder) state.SkipWithError(("cannot open " + std::string(clip) + ": " + error).c_str());
    return decoder;
}

/// Takes the next frame, going back to the start at the end of the clip.
void next_frame(engine::VideoDecoder& decoder) {
    if (!decoder.peek()) {
        decoder.rewind();
        decoder.peek();
    }
    decoder.take();
}

void BM_DecodeFrame(benchmark::State& state) {
    auto decoder = open_clip(state, "guides/girl.webm");
    if (!decoder) return;
    for (auto _ : state) next_frame(*decoder);
}
BENCHMARK(BM_DecodeFrame)->Unit(benchmark::kMillisecond);

void BM_ConvertFrame(benchmark::State& state) {
    auto decoder = open_clip(state, "guides/girl.webm");
    if (!decoder) return;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(decoder->width()) * decoder->height() * 4);
    next_frame(*decoder);
    for (auto _ : state) {
        decoder->convert(rgba.data());
        benchmark::DoNotOptimize(rgba.data());
    }
}
BENCHMARK(BM_ConvertFrame)->Unit(benchmark::kMillisecond);

void BM_DecodeAndConvertFrame(benchmark::State& state) {
    auto decoder = open_clip(state, "guides/girl.webm");
    if (!decoder) return;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(decoder->width()) * decoder->height() * 4);
    for (auto _ : state) {
        next_frame(*decoder);
        decoder->convert(rgba.data());
        benchmark::DoNotOptimize(rgba.data());
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeAndConvertFrame)->Unit(benchmark::kMillisecond);

void BM_OpenClip(benchmark::State& state) {
    for (auto _ : state) {
        auto decoder = open_clip(state, "guides/boy.webm");
        if (!decoder) return;
        benchmark::DoNotOptimize(decoder->peek());
    }
}
BENCHMARK(BM_OpenClip)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
