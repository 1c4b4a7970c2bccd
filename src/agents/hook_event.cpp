#include "agents/hook_event.h"

#include "agents/hook_output.h"
#include "core/text.h"

#include <algorithm>
#include <array>

namespace orlu {
namespace {

constexpr std::string_view ELLIPSIS = "\xE2\x80\xA6"; // U+2026

const Json& field(const Json& value, std::string_view key) {
    static const Json null_value;
    if (!value.is_object()) return null_value;
    auto found = value.find(key);
    return found == value.end() ? null_value : *found;
}

std::string first_non_blank_line(std::string_view text) {
    for (auto line : split_lines(text))
        if (!trim(line).empty()) return std::string(line);
    return {};
}

enum class DetailRule { None, FileName, Command, Pattern, Description, SpawnAgent, Query, Host, Patch };

struct ToolDetail {
    std::string_view tool;
    DetailRule rule;
};

constexpr std::array TOOL_DETAILS{
    ToolDetail{"Edit", DetailRule::FileName},         ToolDetail{"Read", DetailRule::FileName},
    ToolDetail{"Write", DetailRule::FileName},        ToolDetail{"MultiEdit", DetailRule::FileName},
    ToolDetail{"NotebookEdit", DetailRule::FileName}, ToolDetail{"Bash", DetailRule::Command},
    ToolDetail{"PowerShell", DetailRule::Command},    ToolDetail{"Grep", DetailRule::Pattern},
    ToolDetail{"Glob", DetailRule::Pattern},          ToolDetail{"Task", DetailRule::Description},
    ToolDetail{"Agent", DetailRule::Description},     ToolDetail{"spawn_agent", DetailRule::SpawnAgent},
    ToolDetail{"WebSearch", DetailRule::Query},       ToolDetail{"WebFetch", DetailRule::Host},
    ToolDetail{"apply_patch", DetailRule::Patch},
};

DetailRule detail_rule(std::string_view tool) {
    for (const auto& entry : TOOL_DETAILS)
        if (entry.tool == tool) return entry.rule;
    return DetailRule::None;
}

std::string tool_detail(std::string_view tool, const Json& tool_input, size_t command_clip) {
    auto text = [&](std::string_view key) { return str_field_or_empty(tool_input, key); };
    switch (detail_rule(tool)) {
    case DetailRule::None: return {};
    case DetailRule::FileName: {
        std::string path = text("file_path");
        if (path.empty()) path = text("notebook_path");
        return path.empty() ? std::string() : std::string(file_name_of(path));
    }
    case DetailRule::Command: return clip_text(text("command"), command_clip);
    case DetailRule::Pattern: return clip_text(text("pattern"), SHORT_DETAIL_CLIP);
    case DetailRule::Description: return clip_text(text("description"), SHORT_DETAIL_CLIP);
    case DetailRule::SpawnAgent: {
        std::string detail = clip_text(text("description"), SHORT_DETAIL_CLIP);
        return detail.empty() ? clip_text(text("prompt"), SHORT_DETAIL_CLIP) : detail;
    }
    case DetailRule::Query: return clip_text(text("query"), SHORT_DETAIL_CLIP);
    case DetailRule::Host: return std::string(url_host(text("url")));
    case DetailRule::Patch: return patch_file_name(text("command"));
    }
    return {};
}

struct TodoCounts {
    uint64_t done = 0;
    uint64_t total = 0;
    std::string now;
};

TodoCounts count_todos(const Json& tool_input) {
    TodoCounts counts;
    if (!tool_input.is_object()) return counts;
    auto list = tool_input.find("todos");
    if (list == tool_input.end()) list = tool_input.find("plan");
    if (list == tool_input.end() || !list->is_array()) return counts;
    counts.total = list->size();
    bool found_current = false;
    for (const auto& item : *list) {
        std::string status = str_field_or_empty(item, "status");
        if (status == "completed") ++counts.done;
        if (status == "in_progress" && !found_current) {
            found_current = true;
            for (auto key : {"activeForm", "content", "step"}) {
                std::string text = str_field_or_empty(item, key);
                if (text.empty()) continue;
                counts.now = clip_text(text, TODO_NOW_CLIP);
                break;
            }
        }
    }
    return counts;
}

Json compact_question(const Json& question) {
    Json options = Json::array();
    const Json& given = field(question, "options");
    if (given.is_array()) {
        for (size_t i = 0; i < given.size() && i < OPTION_LIMIT; ++i)
            options.push_back(clip_text(str_field_or_empty(given[i], "label"), OPTION_CLIP));
    }
    const Json& multi = field(question, "multiSelect");
    Json out = Json::object();
    out["q"] = clip_text(str_field_or_empty(question, "question"), QUESTION_CLIP);
    out["h"] = clip_text(str_field_or_empty(question, "header"), HEADER_CLIP);
    out["multi"] = multi.is_boolean() && multi.get<bool>();
    out["opts"] = std::move(options);
    return out;
}

// FNV-1a, 64 bits, over the bytes.
uint64_t fnv1a(std::string_view bytes, uint64_t hash = 0xcbf29ce484222325ull) {
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

} // namespace

std::string tool_call_key(std::string_view tool, const Json& tool_input) {
    if (tool.empty()) return {};
    // Keys sorted, so that the same input written in another order names the same call.
    nlohmann::json sorted = tool_input.is_null() ? nlohmann::json() : nlohmann::json::parse(dump_compact(tool_input), nullptr, false);
    uint64_t hash = fnv1a(sorted.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), fnv1a(tool));
    static constexpr char HEX[] = "0123456789abcdef";
    std::string key(16, '0');
    for (size_t i = 0; i < 16; ++i) key[15 - i] = HEX[(hash >> (4 * i)) & 0xF];
    return key;
}

std::string str_field_or_empty(const Json& value, std::string_view key) {
    const Json& found = field(value, key);
    return found.is_string() ? found.get<std::string>() : std::string();
}

std::string clip_text(std::string_view text, size_t n) {
    std::string folded = collapse_white_space(text);
    if (utf8_char_count(folded) <= n) return folded;
    std::string out(utf8_prefix_chars(folded, n - 1));
    out += ELLIPSIS;
    return out;
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (true) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string_view file_name_of(std::string_view path) {
    size_t end = path.size();
    while (end > 0) {
        size_t start = path.find_last_of("/\\", end - 1);
        size_t piece_start = start == std::string_view::npos ? 0 : start + 1;
        if (piece_start < end) return path.substr(piece_start, end - piece_start);
        if (start == std::string_view::npos) break;
        end = start;
    }
    return path;
}

std::string_view url_host(std::string_view url) {
    size_t slashes = url.find("//");
    if (slashes != std::string_view::npos) url.remove_prefix(slashes + 2);
    return url.substr(0, url.find('/'));
}

std::string patch_file_name(std::string_view patch) {
    constexpr std::array<std::string_view, 3> HEADERS{
        "*** Add File: ", "*** Update File: ", "*** Delete File: "};
    for (auto line : split_lines(patch)) {
        for (auto header : HEADERS) {
            if (!line.starts_with(header)) continue;
            std::string_view path = trim(line.substr(header.size()));
            return path.empty() ? std::string() : std::string(file_name_of(path));
        }
    }
    return {};
}

std::vector<std::string> plan_summary_lines(std::string_view plan) {
    std::vector<std::string> out;
    for (auto line : split_lines(plan)) {
        std::string_view text = trim(line);
        while (text.starts_with('#'))
            text.remove_prefix(1);
        while (text.starts_with('-') || text.starts_with('*'))
            text.remove_prefix(1);
        text = trim(text);
        if (!text.empty()) out.push_back(clip_text(text, PLAN_LINE_CLIP));
    }
    return out;
}

Json compact_questions(const Json& questions, size_t limit) {
    Json out = Json::array();
    if (!questions.is_array()) return out;
    for (size_t i = 0; i < questions.size() && i < limit; ++i)
        out.push_back(compact_question(questions[i]));
    return out;
}

std::optional<std::string> island_reply_in_prompt(std::string_view prompt) {
    if (!trim(prompt).starts_with("<task-notification>")) return std::nullopt;
    size_t at = prompt.find(REPLY_PREFIX);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view reply = trim(split_lines(prompt.substr(at + REPLY_PREFIX.size())).front());
    if (reply.empty()) return std::nullopt;
    return std::string(reply);
}

bool client_wake_prompt(std::string_view prompt) {
    return trim(prompt).starts_with("<task-notification>") && !island_reply_in_prompt(prompt);
}

bool claude_session_attended(std::optional<std::string_view> attended, std::optional<std::string_view> entrypoint) {
    if (attended) return trim(*attended) != "0";
    return !(entrypoint && entrypoint->starts_with("sdk-"));
}

Json compact_hook_event(const Json& input) {
    const Json& tool_input = field(input, "tool_input");
    std::string tool = str_field_or_empty(input, "tool_name");
    std::string event_name = str_field_or_empty(input, "hook_event_name");
    bool permission = event_name == "PermissionRequest";
    TodoCounts todos = count_todos(tool_input);

    Json event = Json::object();
    event["e"] = event_name;
    event["sid"] = str_field_or_empty(input, "session_id");
    event["cwd"] = str_field_or_empty(input, "cwd");
    event["tool"] = tool;
    event["detail"] = tool_detail(tool, tool_input, permission ? PERMISSION_COMMAND_CLIP : COMMAND_CLIP);
    event["msg"] = clip_text(str_field_or_empty(input, "message"), MESSAGE_CLIP);
    event["ntype"] = str_field_or_empty(input, "notification_type");
    std::string prompt = str_field_or_empty(input, "prompt");
    std::optional<std::string> reply = island_reply_in_prompt(prompt);
    event["prompt"] = clip_text(reply ? *reply : first_non_blank_line(prompt), PROMPT_CLIP);
    event["todo_done"] = todos.done;
    event["todo_total"] = todos.total;
    event["todo_now"] = todos.now;
    // Which tool call and which sub-agent the event belongs to: a prompt is released only by
    // its own call's end and by its own agent's events.
    if (std::string id = clip_text(str_field_or_empty(input, "tool_use_id"), CALL_ID_CLIP); !id.empty()) event["tuid"] = id;
    bool tool_call = permission || event_name == "PreToolUse" || event_name == "PostToolUse" ||
                     event_name == "PostToolUseFailure";
    if (std::string call = tool_call ? tool_call_key(tool, tool_input) : std::string(); !call.empty()) event["call"] = call;
    if (std::string id = clip_text(str_field_or_empty(input, "agent_id"), CALL_ID_CLIP); !id.empty()) {
        event["aid"] = id;
        event["atype"] = clip_text(str_field_or_empty(input, "agent_type"), SHORT_DETAIL_CLIP);
    }
    if (client_wake_prompt(prompt)) {
        event["prompt"] = "";
        event["wake"] = true;
    }
    if (!permission) return event;

    const Json& suggestions = field(input, "permission_suggestions");
    event["always"] = suggestions.is_array() && !suggestions.empty();
    // What the answer passes on decides its label: a folder or mode for this session only
    // ("addDirectories" comes that way) is not a rule kept for good.
    Json kept = kept_permission_suggestions(input);
    bool session_only = !kept.empty() && std::all_of(kept.begin(), kept.end(), [](const Json& suggestion) {
        return json_string(suggestion, "destination") == "session";
    });
    if (session_only) event["always_session"] = true;
    if (tool == "ExitPlanMode") {
        auto lines = plan_summary_lines(str_field_or_empty(tool_input, "plan"));
        if (lines.size() > PLAN_LINES) lines.resize(PLAN_LINES);
        bool without_plan = lines.empty();
        event["plan"] = std::move(lines);
        // The model may call the tool before it wrote the plan file: the terminal shows the plan.
        std::string file = str_field_or_empty(tool_input, "planFilePath");
        if (file.empty()) file = str_field_or_empty(input, "planFilePath");
        if (without_plan && !file.empty()) event["plan_file"] = clip_text(file_name_of(file), SHORT_DETAIL_CLIP);
    } else if (tool == "AskUserQuestion") {
        event["ask"] = compact_questions(field(tool_input, "questions"), QUESTION_LIMIT);
    }
    return event;
}

std::string_view agent_name(HookAgent agent) {
    return agent == HookAgent::Codex ? "codex" : "claude";
}

Json agent_hook_event(HookAgent agent, const Json& input) {
    Json event = compact_hook_event(input);
    event["ag"] = agent_name(agent);
    return event;
}

Json reply_wait_event(std::string_view session_id, int64_t answer_window) {
    Json event = Json::object();
    event["e"] = "ReplyWait";
    event["sid"] = session_id;
    event["rh"] = answer_window;
    return event;
}

} // namespace orlu
