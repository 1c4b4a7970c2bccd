#pragma once
// Where each web service lives, in one place, and the loopback seam for tests: when
// ORLU_WEB_BASE is "http://127.0.0.1:PORT" (any 127.x.y.z) or "http://[::1]:PORT", every
// service request goes to that base with the service's own path and query; any other value
// is ignored (one event-log line says so), so the seam can never send a request off the
// machine in plain http.
// Pure but for reading the environment; any thread.
#include <optional>
#include <string>
#include <string_view>

namespace orlu {

// Answers "/v6/latest/USD" without a key.
inline constexpr std::string_view EXCHANGE_RATES_BASE = "https://open.er-api.com";
// The MyMemory translation service.
inline constexpr std::string_view TRANSLATION_BASE = "https://api.mymemory.translated.net";
inline constexpr std::string_view LYRICS_BASE = "https://lrclib.net";
inline constexpr std::string_view WEATHER_BASE = "https://wttr.in";
inline constexpr std::string_view CALENDAR_BASE = "https://api.time.ir";

// The seam's base when `value` is an acceptable one (scheme http, a loopback IP literal
// host, a port, nothing after the port but an optional "/"), without a trailing "/".
std::optional<std::string> loopback_web_base(std::string_view value);

// `base` + `path_and_query`, or the seam's base + `path_and_query` while ORLU_WEB_BASE holds
// an acceptable value. `path_and_query` starts with "/".
std::string service_url(std::string_view base, std::string_view path_and_query);

} // namespace orlu
