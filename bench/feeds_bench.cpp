// Costs of the feeds' per-poll work: a notification poll that finds only known toasts (every
// 1.2 s), a status pass's snapshot comparison (every 4 s) and reading a j1 weather answer.
#include <benchmark/benchmark.h>

#include "core/json.h"
#include "feeds/notif.h"
#include "feeds/status.h"

namespace orlu {
namespace {

class KnownToasts final : public NotificationListener {
public:
    explicit KnownToasts(size_t count) : count_(count) {}
    bool refresh() override { return true; }
    size_t count() const override { return count_; }
    std::optional<uint32_t> id(size_t index) const override { return static_cast<uint32_t>(index * 7 + 1); }
    ToastTexts texts(size_t) override { return {"Chat", "", std::vector<std::string>{"Title", "Body"}}; }
    std::vector<uint8_t> app_icon(std::string_view) override { return {}; }

private:
    size_t count_;
};

void BM_NotificationPollOfKnownToasts(benchmark::State& state) {
    NotificationWatcher watcher(std::make_unique<KnownToasts>(static_cast<size_t>(state.range(0))),
                                NotificationWatcher::Replay::No);
    watcher.poll();
    for (auto _ : state) benchmark::DoNotOptimize(watcher.poll());
}
BENCHMARK(BM_NotificationPollOfKnownToasts)->Arg(20)->Arg(200);

void BM_SnapshotComparison(benchmark::State& state) {
    StatusSnapshot a;
    a.wifi = a.bluetooth = RadioState::On;
    a.network = NetworkLink{"Home network", true, 4};
    for (int i = 0; i < 4; ++i) a.devices.push_back({"Device " + std::to_string(i), static_cast<uint8_t>(50 + i)});
    a.weather = WeatherReport{"Tehran", 13, 14, 4, 116, true};
    StatusSnapshot b = a;
    for (auto _ : state) benchmark::DoNotOptimize(snapshots_differ(a, b));
}
BENCHMARK(BM_SnapshotComparison);

void BM_ReadWeatherAnswer(benchmark::State& state) {
    // The j1 answer's shape: the poller reads three fields of a few kilobytes of JSON.
    std::string text = R"({"current_condition":[{"temp_C":"13","weatherCode":"116","humidity":"41"}],"weather":[)";
    for (int day = 0; day < 3; ++day) {
        if (day) text += ",";
        text += R"({"maxtempC":"14","mintempC":"4","hourly":[)";
        for (int hour = 0; hour < 8; ++hour) text += std::string(hour ? "," : "") + R"({"tempC":"9","chanceofrain":"0"})";
        text += "]}";
    }
    text += "]}";
    for (auto _ : state) {
        std::optional<Json> answer = parse_json(text);
        benchmark::DoNotOptimize(parse_weather_j1(*answer, "Tehran", 12));
    }
}
BENCHMARK(BM_ReadWeatherAnswer);

} // namespace
} // namespace orlu
BENCHMARK_MAIN();
