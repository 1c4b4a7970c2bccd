// Parsing outside input with many keys: a PostToolUse whose tool response is one object of
// n keys (100,000 keys is about 1.1 MB), as the hook child reads it and compacts it. The
// baseline is nlohmann's own ordered parse, which looks every key up in the object first.
// Then the removal of a top-level key from a settings.json of many keys.
#include <benchmark/benchmark.h>

#include <string>

#include "agents/hook_event.h"
#include "agents/integration.h"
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

// --disconnect on a settings.json whose own status line comes first, before n keys of the
// user's: the last key moves into the freed place.
void BM_RemoveStatusLineBeforeManyKeys(benchmark::State& state) {
    Json settings = Json::object();
    Json status = Json::object();
    status["type"] = "command";
    status["command"] = "\"C:/Program Files/Orlu/orlu.exe\" --status";
    settings["statusLine"] = status;
    auto& pairs = static_cast<Json::object_t::Container&>(settings.get_ref<Json::object_t&>());
    for (int64_t i = 0; i < state.range(0); ++i) pairs.emplace_back("key" + std::to_string(i), Json(i % 10));
    for (auto _ : state) {
        state.PauseTiming();
        Json copy = settings;
        state.ResumeTiming();
        Json removed = remove_claude_from(std::move(copy), std::nullopt, OwnPaths{});
        benchmark::DoNotOptimize(removed);
        state.PauseTiming();
        removed = Json(); // its release is not the removal's
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveStatusLineBeforeManyKeys)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orlu

BENCHMARK_MAIN();
