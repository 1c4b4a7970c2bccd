// The hook child's compaction of an agent's hook input, and the island's reading of the
// event it sends: any input gives an event that serialises and reads back as it was.
#include "agents/hook_event.h"
#include "fuzz/fuzz_support.h"
#include "island/copydata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orlu;
    auto input = parse_json(fuzz::text_of(data, size));
    if (!input) return 0;
    for (HookAgent agent : {HookAgent::Claude, HookAgent::Codex}) {
        Json event = agent_hook_event(agent, *input);
        fuzz::require(event.is_object() && event["e"].is_string() && event["ag"].is_string());
        std::string bytes = dump_compact(event);
        auto back = parse_json(bytes);
        fuzz::require(back && *back == event);
        (void)answer_hook_event(bytes, [](const Json& value) { return value.is_object(); });
    }
    return 0;
}
