#include "agents/hook_output.h"

#include "core/text.h"

namespace orlu {
namespace {

constexpr const char* DENIED = "Denied from the Orlu island.";
constexpr const char* CHANGE_PLAN = "The user wants to change the plan: ";
constexpr const char* KEEP_PLANNING = "The user wants to keep planning. Ask what should change.";

Json deny_decision(std::string message) {
    Json decision = Json::object();
    decision["behavior"] = "deny";
    decision["message"] = std::move(message);
    return decision;
}

std::optional<Json> claude_decision(std::string_view d, const Json& input, const Json& reply) {
    Json tool_input = Json::object();
    if (input.is_object()) {
        auto found = input.find("tool_input");
        if (found != input.end()) tool_input = *found;
    }
    if (d == "allow" || d == "plan_ok") return allow_decision(tool_input);
    if (d == "always") {
        Json decision = allow_decision(tool_input);
        Json kept = kept_permission_suggestions(input);
        if (!kept.empty()) decision["updatedPermissions"] = std::move(kept);
        return decision;
    }
    if (d == "deny") return deny_decision(DENIED);
    if (d == "plan_no") {
        std::string note(trim(json_string(reply, "note").value_or("")));
        return deny_decision(note.empty() ? std::string(KEEP_PLANNING) : CHANGE_PLAN + note);
    }
    if (d == "answers") {
        if (!tool_input.is_object()) tool_input = Json::object();
        auto answers = reply.find("answers");
        tool_input["answers"] = answers == reply.end() ? Json::object() : *answers;
        Json decision = Json::object();
        decision["behavior"] = allow_decision_value();
        decision["updatedInput"] = std::move(tool_input);
        return decision;
    }
    return std::nullopt;
}

std::optional<Json> codex_decision(std::string_view d) {
    if (d == "deny" || d == "plan_no") return deny_decision(DENIED);
    if (d == "allow" || d == "always" || d == "plan_ok" || d == "answers") {
        Json decision = Json::object();
        decision["behavior"] = allow_decision_value();
        return decision;
    }
    return std::nullopt;
}

} // namespace

bool keep_permission_suggestion(const Json& suggestion) {
    auto type = json_string(suggestion, "type");
    if (!type) return false;
    if (*type == "addRules") return json_string(suggestion, "behavior") == "allow";
    if (*type == "addDirectories") return true;
    if (*type == "setMode") return json_string(suggestion, "mode") != "bypassPermissions";
    return false;
}

Json kept_permission_suggestions(const Json& input) {
    Json kept = Json::array();
    if (!input.is_object()) return kept;
    auto suggestions = input.find("permission_suggestions");
    if (suggestions == input.end() || !suggestions->is_array()) return kept;
    for (const auto& suggestion : *suggestions) {
        if (kept.size() == KEPT_SUGGESTION_LIMIT) break;
        if (keep_permission_suggestion(suggestion)) kept.push_back(suggestion);
    }
    return kept;
}

Json allow_decision(const Json& tool_input) {
    Json decision = Json::object();
    decision["behavior"] = allow_decision_value();
    decision["updatedInput"] = tool_input;
    return decision;
}

Json allow_decision_value() {
    return "allow";
}

std::optional<Json> build_hook_output(HookAgent agent, const Json& input, const Json& reply) {
    std::string d = json_string(reply, "d").value_or("");
    auto decision = agent == HookAgent::Codex ? codex_decision(d) : claude_decision(d, input, reply);
    if (!decision) return std::nullopt;
    Json specific = Json::object();
    specific["hookEventName"] = "PermissionRequest";
    specific["decision"] = std::move(*decision);
    Json output = Json::object();
    output["hookSpecificOutput"] = std::move(specific);
    return output;
}

std::optional<std::string> reply_text(const Json& answer) {
    auto reply = json_string(answer, "reply");
    if (!reply) return std::nullopt;
    return std::string(trim(*reply));
}

} // namespace orlu
