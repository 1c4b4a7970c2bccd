// Costs of the per-frame spring step and of reading and writing settings.txt.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/settings.h"
#include "core/springs.h"

namespace orlu {
namespace {

constexpr float FRAME = 1.0f / 60.0f;

// A page with its hover and press highlights: `keyed` springs in the map, every other one
// moving. Moving springs have no damping so that they never come to rest however long the
// benchmark runs; the arithmetic per sub-step is the same.
SpringMap busy_map(int keyed) {
    SpringMap map;
    for (int i = 0; i < keyed; ++i) {
        uint64_t key = 1000 + static_cast<uint64_t>(i) * 7;
        spring_target(map, key, 0, 400, 0.8f);
        if (i % 2 == 0) spring_target(map, key, 1, 400, 0.0f);
    }
    return map;
}

void BM_StepFrame(benchmark::State& state) {
    SpringMap map = busy_map(static_cast<int>(state.range(0)));
    FixedSprings fixed = initial_fixed_springs(LyricsView::Hidden);
    // The island opening: the morph and the panel size move, the rest are at rest.
    fixed[SPRING_OPEN] = Spring{0, 0, 1, 390, 0.0f};
    fixed[SPRING_EXPAND] = Spring{0, 0, 1, 300, 0.0f};
    for (auto _ : state) {
        for (Spring& spring : fixed)
            step_spring(spring, FRAME);
        step_springs(map, FRAME);
        benchmark::DoNotOptimize(map);
        benchmark::DoNotOptimize(fixed);
    }
}
BENCHMARK(BM_StepFrame)->Arg(16)->Arg(64)->Arg(256);

void BM_StepIdle(benchmark::State& state) {
    SpringMap map;
    for (int i = 0; i < state.range(0); ++i)
        spring_target(map, 1000 + static_cast<uint64_t>(i), 0, 400, 0.8f);
    FixedSprings fixed = initial_fixed_springs(LyricsView::Hidden);
    for (auto _ : state) {
        for (Spring& spring : fixed)
            step_spring(spring, FRAME);
        step_springs(map, FRAME);
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(BM_StepIdle)->Arg(64);

Settings sample_settings() {
    Settings settings;
    settings.lang = UiLanguage::Persian;
    settings.rest_left = {RestItem::Time, RestItem::Battery};
    settings.rest_right = {RestItem::Wifi, RestItem::Weather};
    settings.city = "Tehran";
    settings.pages_off = "music,ask";
    return settings;
}

void BM_FormatSettings(benchmark::State& state) {
    Settings settings = sample_settings();
    for (auto _ : state)
        benchmark::DoNotOptimize(format_settings(settings));
}
BENCHMARK(BM_FormatSettings);

void BM_ParseSettings(benchmark::State& state) {
    std::string text = format_settings(sample_settings());
    for (auto _ : state)
        benchmark::DoNotOptimize(parse_settings(text));
}
BENCHMARK(BM_ParseSettings);

std::filesystem::path bench_file() {
    return std::filesystem::temp_directory_path() / "orlu-core-bench" / "settings.txt";
}

void BM_LoadSettings(benchmark::State& state) {
    auto path = bench_file();
    (void)save_settings_to(sample_settings(), path);
    for (auto _ : state)
        benchmark::DoNotOptimize(load_settings_from(path));
    std::filesystem::remove_all(path.parent_path());
}
BENCHMARK(BM_LoadSettings);

// Whole atomic rewrite: temporary file, flush to disk, rename.
void BM_SaveSettings(benchmark::State& state) {
    auto path = bench_file();
    Settings settings = sample_settings();
    for (auto _ : state)
        benchmark::DoNotOptimize(save_settings_to(settings, path));
    std::filesystem::remove_all(path.parent_path());
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace orlu

BENCHMARK_MAIN();
