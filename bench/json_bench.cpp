// Parsing outside input with many keys: a PostToolUse whose tool response is one object of
// n keys (100,000 keys is about 1.1 MB), as the hook child reads it and compacts it. The
// baseline is nlohmann's own ordered parse, which looks every key up in the object first.
#include <benchmark/benchmark.h>

#include <string>

#include "agents/hook_event.h"
#include "core/json.h"

namespace orlu {
namespace {

std::string post_tool_use(int64_t keys) {
    std::string text = R"({"hook_event_name":"PostToolUse","session_id":"bench","tool_name":"Read",)"
                       R"("tool_input":{"file_path":"C:/work/big.json"},"tool_response":{)";
    for (int64_t i = 0; i < keys; ++i) {
        if (i) text += ',';
        text += "\"key" + std::to_string(i) + "\":" + std::to_string(i % 10);
    }
    return text + "}}";
}

void BM_ParseManyKeys(benchmark::State& state) {
    std::string text = post_tool_use(state.range(0));
    for (auto _ : state) {
        auto value = parse_json(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseManyKeys)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

// What the hook child does with the input before it looks for the island.
void BM_CompactManyKeys(benchmark::State& state) {
    std::string text = post_tool_use(state.range(0));
    for (auto _ : state) {
        auto event = agent_hook_event(HookAgent::Claude, parse_json(text).value());
        benchmark::DoNotOptimize(event);
    }
}
BENCHMARK(BM_CompactManyKeys)->Arg(100000)->Unit(benchmark::kMillisecond);

// nlohmann's ordered parse: quadratic in the keys of one object.
void BM_OrderedLookupParseManyKeys(benchmark::State& state) {
    std::string text = post_tool_use(state.range(0));
    for (auto _ : state) {
        auto value = Json::parse(text, nullptr, false);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_OrderedLookupParseManyKeys)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orlu

BENCHMARK_MAIN();
