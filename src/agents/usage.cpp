/*
 * Turns the rate limits reported by the two agents into Usage events, and reads windows back out
 * of them. Claude's windows pass through parse_limit_window while the event is built, so they are
 * already clamped and in seconds. Codex's numbers are copied as they stand and get that treatment
 * when the event is read. A missing window becomes a null field rather than failing the event, but
 * Codex text without a readable marker gives no event.
 */
#include "agents/usage.h"

#include "core/numeric.h"
#include "core/text.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace orlu {
namespace {

// The value of the first key present; null for neither.
const Json* first_present(const Json& object, std::string_view first, std::string_view second) {
    // Presence alone decides: a first key that holds null or the wrong type still hides the
    // second. Callers make sure the value is an object.
    auto found = object.find(first);
    if (found == object.end()) found = object.find(second);
    return found == object.end() ? nullptr : &*found;
}

std::optional<double> finite_number(const Json* value) {
    if (!value || !value->is_number()) return std::nullopt;
    double number = value->get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

const Json* member(const Json& value, std::string_view key) {
    if (!value.is_object()) return nullptr;
    auto found = value.find(key);
    return found == value.end() ? nullptr : &*found;
}

} // namespace

std::optional<LimitWindow> parse_limit_window(const Json* value) {
    if (!value || !value->is_object()) return std::nullopt;
    const Json* used = first_present(*value, "used", "used_percentage");
    if (!used || !used->is_number()) return std::nullopt;
    LimitWindow window;
    // Out-of-range shares are pulled in rather than refused: 130 is kept as 100 and -5 as 0.
    window.used = static_cast<float>(std::clamp(used->get<double>(), 0.0, 100.0));
    const Json* resets = first_present(*value, "resets", "resets_at");
    if (resets && resets->is_number()) {
        double seconds = resets->get<double>();
        // The size tells the unit: 1700000000000 is taken as milliseconds and becomes 1700000000,
        // while 1700000000 is kept as it is. A reset that is not a number leaves the window valid
        // without one.
        if (seconds > MILLISECOND_RESET_ABOVE) seconds /= 1000;
        window.resets = saturating_cast<int64_t>(std::trunc(seconds));
    }
    return window;
}

Json status_line_window(const Json* rate_limits, std::string_view name) {
    auto window = parse_limit_window(rate_limits ? member(*rate_limits, name) : nullptr);
    if (!window) return nullptr;
    double used = window->used; // widened from the 32-bit share
    Json out = Json::object();
    // The trip through float shows in the event: 23.4 is written as about 23.3999996.
    out["used"] = std::isfinite(used) ? Json(used) : Json(nullptr);
    out["resets"] = window->resets ? Json(*window->resets) : Json(nullptr);
    return out;
}

Json codex_limit_window(const Json& rate_limits, std::string_view name) {
    const Json* window = member(rate_limits, name);
    if (!window || !window->is_object()) return nullptr;
    const Json* used = member(*window, "used_percent");
    if (!used || !used->is_number()) return nullptr;
    const Json* resets = member(*window, "resets_at");
    Json out = Json::object();
    out["used"] = used->get<double>();
    out["resets"] = resets && resets->is_number() ? Json(resets->get<double>()) : Json(nullptr);
    return out;
}

std::optional<Json> codex_usage_from_text(std::string_view text) {
    constexpr std::string_view MARKER = "\"rate_limits\":";
    // The last marker is the newest report in a transcript that grows at its end. If the value
    // after it does not parse, earlier ones are not tried. The marker includes the colon, so a
    // space before the colon would hide it.
    size_t at = text.rfind(MARKER);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = text.substr(at + MARKER.size());
    while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t' || rest[0] == '\n' || rest[0] == '\r'))
        rest.remove_prefix(1);
    // More transcript follows the value, so only the leading JSON value is parsed. If that value
    // is not an object, both windows come out null and the event is still returned.
    auto value = parse_json_prefix(rest);
    if (!value) return std::nullopt;
    Json event = Json::object();
    event["e"] = "Usage";
    event["ag"] = "codex";
    event["five"] = codex_limit_window(*value, "primary");
    event["week"] = codex_limit_window(*value, "secondary");
    return event;
}

std::optional<Json> read_codex_usage(const std::filesystem::path& transcript) {
    // Opened at its end, so that the first position read is the file's length.
    std::ifstream in(transcript, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    std::streamoff length = in.tellg();
    if (length < 0) return std::nullopt;
    // A file of 600000 bytes is read from 75712; one shorter than the tail is read whole.
    std::streamoff start =
        std::max<std::streamoff>(0, length - static_cast<std::streamoff>(CODEX_TRANSCRIPT_TAIL));
    in.seekg(start);
    if (!in) return std::nullopt;
    std::string tail(static_cast<size_t>(length - start), '\0');
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    // The file can shrink between measuring and reading, so only the bytes that arrived are kept.
    // Such a short read sets the fail and end flags but not bad, and its text is still used.
    tail.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
    if (in.bad()) return std::nullopt;
    // The cut may fall inside a line or a multi-byte character, so the bytes are made valid UTF-8
    // before the search, which needs no whole lines.
    return codex_usage_from_text(sanitize_utf8(tail));
}

Json status_line_event(const Json& input) {
    const Json* rate_limits = member(input, "rate_limits");
    const Json* context = member(input, "context_window");
    auto context_used = finite_number(context ? member(*context, "used_percentage") : nullptr);
    std::string model;
    if (const Json* model_object = member(input, "model"); model_object && model_object->is_object()) {
        // The id stands in only when display_name is absent; a display_name that is not text
        // leaves the model empty.
        const Json* chosen = first_present(*model_object, "display_name", "id");
        if (chosen && chosen->is_string()) model = chosen->get<std::string>();
    }
    Json event = Json::object();
    event["e"] = "Usage";
    event["ag"] = "claude";
    event["sid"] = json_string(input, "session_id").value_or("");
    event["five"] = status_line_window(rate_limits, "five_hour");
    event["week"] = status_line_window(rate_limits, "seven_day");
    event["ctx"] = context_used ? Json(*context_used) : Json(nullptr);
    event["model"] = model;
    return event;
}

std::string status_line_text(const Json& event) {
    std::string line = "Orlu";
    // A part without a number is left out together with its separator: a five-hour share of 42.5,
    // no week and a context of 10 give "Orlu · 5h 43% · context 10%".
    auto add = [&](std::string_view label, const Json* value) {
        if (!value || !value->is_number()) return;
        int64_t rounded = saturating_cast<int64_t>(std::round(value->get<double>())); // half away from zero
        line += " \xC2\xB7 ";
        line += label;
        line += std::to_string(rounded);
        line += '%';
    };
    auto used_of = [&](std::string_view window) {
        const Json* found = member(event, window);
        return found ? member(*found, "used") : nullptr;
    };
    add("5h ", used_of("five"));
    add("week ", used_of("week"));
    add("context ", member(event, "ctx"));
    line += '\n';
    return line;
}

} // namespace orlu
