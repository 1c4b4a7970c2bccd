#pragma once
// JSON over nlohmann's ordered_json: objects keep their keys in insertion order when read
// and written back. Outside input is parsed with a nesting limit.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orlu {

using Json = nlohmann::ordered_json;

inline constexpr int JSON_MAX_DEPTH = 128;

// Skips every leading UTF-8 byte-order mark.
std::string_view skip_boms(std::string_view text);

// Exactly one value, white space around it allowed, after any leading byte-order marks.
// Nesting deeper than JSON_MAX_DEPTH is refused.
std::optional<Json> parse_json(std::string_view text);

// One value from the start of the text; the rest is left. `consumed` receives the bytes
// read, including leading byte-order marks and white space.
std::optional<Json> parse_json_prefix(std::string_view text, size_t* consumed = nullptr);

// Removes a key from an object by moving the last key into its place (the order that
// some peers' own writers produce). Returns whether the key was present.
bool remove_key_swap(Json& object, std::string_view key);

// Compact and two-space pretty output; invalid UTF-8 in strings becomes U+FFFD.
std::string dump_compact(const Json& value);
std::string dump_pretty(const Json& value);

// Small readers that never throw: the value when present and of the right type.
std::optional<std::string> json_string(const Json& object, std::string_view key);
std::optional<double> json_number(const Json& object, std::string_view key);
std::optional<bool> json_bool(const Json& object, std::string_view key);

} // namespace orlu
