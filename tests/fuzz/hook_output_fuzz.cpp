// What a waiting child prints from the agent's input and the island's answer: the input
// and the answer are two parts of the fuzz input, cut at a "--" line.
#include "agents/hook_output.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orlu;
    auto pieces = fuzz::parts(fuzz::text_of(data, size), 2);
    auto input = parse_json(pieces[0]);
    auto reply = parse_json(pieces[1]);
    if (!reply) return 0;
    (void)reply_text(*reply);
    for (HookAgent agent : {HookAgent::Claude, HookAgent::Codex}) {
        auto output = build_hook_output(agent, input.value_or(Json()), *reply);
        if (!output) continue;
        auto back = parse_json(dump_compact(*output));
        fuzz::require(back && (*back)["hookSpecificOutput"]["decision"]["behavior"].is_string());
    }
    return 0;
}
