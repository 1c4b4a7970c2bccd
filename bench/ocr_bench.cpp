// The screen-text capture's pixel passes: the dimmed copy of a whole 1920 × 1080 screen,
// made once between the hotkey and the overlay showing, and the light-on-dark test and
// preparation of a selection scaled for the engines (a 600 × 80 drag at scale 2), made on
// release. Both stand between the user's action and what they see next.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "tools/ocr.h"

namespace orlu {
namespace {

std::vector<uint8_t> screen(size_t width, size_t height) {
    std::vector<uint8_t> pixels(width * height * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 31 % 251);
    return pixels;
}

void BM_DimTheScreen(benchmark::State& state) {
    const std::vector<uint8_t> shot = screen(1920, 1080);
    std::vector<uint8_t> dimmed(shot.size());
    for (auto _ : state) {
        dim_pixels(shot, dimmed);
        benchmark::DoNotOptimize(dimmed.data());
    }
}
BENCHMARK(BM_DimTheScreen)->Unit(benchmark::kMillisecond);

void BM_PrepareASelection(benchmark::State& state) {
    const std::vector<uint8_t> scaled = screen(1200, 160);
    for (auto _ : state) {
        std::vector<uint8_t> pixels = scaled;
        prepare_ocr_pixels(pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_PrepareASelection)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace orlu

BENCHMARK_MAIN();
