#include "core/json.h"

#include <sstream>

namespace orlu {
namespace {

// Deepest nesting of the first value in the text (strings skipped). Stops after the first
// complete value so that a prefix parse ignores what follows.
int nesting_depth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > JSON_MAX_DEPTH) return deepest;
        } else if (c == ']' || c == '}') {
            if (--depth <= 0) return deepest;
        }
    }
    return deepest;
}

} // namespace

std::string_view skip_boms(std::string_view text) {
    while (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text;
}

std::optional<Json> parse_json(std::string_view text) {
    text = skip_boms(text);
    if (nesting_depth(text) > JSON_MAX_DEPTH) return std::nullopt;
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::optional<Json> parse_json_prefix(std::string_view text, size_t* consumed) {
    std::string_view body = skip_boms(text);
    size_t bom_bytes = text.size() - body.size();
    if (nesting_depth(body) > JSON_MAX_DEPTH) return std::nullopt;
    std::istringstream stream{std::string(body)};
    Json value;
    try {
        stream >> value;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
    if (consumed) {
        auto position = stream.tellg();
        *consumed = bom_bytes + (position < 0 ? body.size() : static_cast<size_t>(position));
    }
    return value;
}

bool remove_key_swap(Json& object, std::string_view key) {
    if (!object.is_object()) return false;
    auto found = object.find(key);
    if (found == object.end()) return false;
    size_t index = static_cast<size_t>(std::distance(object.begin(), found));
    size_t last = object.size() - 1;
    if (index == last) {
        object.erase(found);
        return true;
    }
    Json rebuilt = Json::object();
    auto& items = object.get_ref<Json::object_t&>();
    for (size_t i = 0; i < last; ++i) {
        auto& source = (i == index) ? *(items.begin() + static_cast<std::ptrdiff_t>(last))
                                    : *(items.begin() + static_cast<std::ptrdiff_t>(i));
        rebuilt[source.first] = std::move(source.second);
    }
    object = std::move(rebuilt);
    return true;
}

std::string dump_compact(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string dump_pretty(const Json& value) { return value.dump(2, ' ', false, Json::error_handler_t::replace); }

std::optional<std::string> json_string(const Json& object, std::string_view key) {
    if (!object.is_object()) return std::nullopt;
    auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

std::optional<double> json_number(const Json& object, std::string_view key) {
    if (!object.is_object()) return std::nullopt;
    auto found = object.find(key);
    if (found == object.end() || !found->is_number()) return std::nullopt;
    return found->get<double>();
}

std::optional<bool> json_bool(const Json& object, std::string_view key) {
    if (!object.is_object()) return std::nullopt;
    auto found = object.find(key);
    if (found == object.end() || !found->is_boolean()) return std::nullopt;
    return found->get<bool>();
}

} // namespace orlu
