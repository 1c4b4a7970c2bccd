// The island's intake of one hook event as the window procedure runs it: parse the
// payload, update the session, rebuild the page list and lay out the agent page's hot areas
// (the frame itself is timed by agents_page_winbench under Wine); then the option chips of a
// question with very many options.
#include <benchmark/benchmark.h>

#include "../tests/render/fake_measurer.h"
#include "agents/claude_ui.h"
#include "island/island_state.h"

namespace orlu {
namespace {

constexpr const char* PRE_TOOL_USE =
    R"({"e":"PreToolUse","sid":"9b2f6c1e-4d3a-4f8e-a1b7-2c5d8e0f3a61","cwd":"C:\\Users\\sara\\src\\orbit","tool":"Bash","detail":"ctest --test-dir build --output-on-failure","msg":"","ntype":"","prompt":"","todo_done":0,"todo_total":0,"todo_now":"","ag":"claude"})";

void BM_IntakePreToolUse(benchmark::State& state) {
    std::vector<AgentSession> sessions;
    IslandState island;
    FakeMeasurer measure;
    Instant now{};
    auto sessions_count = static_cast<int>(state.range(0));
    for (int i = 0; i < sessions_count; ++i) {
        Json other = *parse_json(PRE_TOOL_USE);
        other["sid"] = "other-" + std::to_string(i);
        (void)apply_hook_event(sessions, other, now);
    }
    for (auto _ : state) {
        auto event = parse_json(PRE_TOOL_USE);
        EventOutcome outcome = apply_hook_event(sessions, *event, now);
        PageInputs inputs;
        for (const AgentSession& s : sessions)
            if (s.pending) inputs.forced.push_back(PageKind::ClaudeCode);
        bool changed = rebuild_pages(island, inputs);
        AgentView view;
        view.sessions = &sessions;
        view.page_agent = AgentKind::Claude;
        view.now = now;
        auto areas = prompt_hit_regions(view, measure);
        auto dots = session_dot_regions(view, measure);
        benchmark::DoNotOptimize(outcome);
        benchmark::DoNotOptimize(changed);
        benchmark::DoNotOptimize(areas);
        benchmark::DoNotOptimize(dots);
        if (sessions[0].history.size() >= HISTORY_LIMIT) sessions[0].history.clear();
    }
}
BENCHMARK(BM_IntakePreToolUse)->Arg(1)->Arg(8);

// The chips of a question of n options, single and multi-select, as the hit test and the
// painter lay them out on every pointer move and frame: only two rows ever show.
void BM_QuestionOptionLayout(benchmark::State& state) {
    PendingPrompt prompt;
    prompt.kind = PromptKind::Questions;
    Question question{"Which?", "Pick", {}, state.range(1) != 0};
    for (int64_t i = 0; i < state.range(0); ++i) question.opts.push_back("option " + std::to_string(i));
    prompt.questions.push_back(std::move(question));
    FakeMeasurer measure;
    for (auto _ : state) {
        auto chips = question_option_layout(prompt, UiLanguage::English, false, measure);
        benchmark::DoNotOptimize(chips);
    }
}
BENCHMARK(BM_QuestionOptionLayout)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace orlu

BENCHMARK_MAIN();
