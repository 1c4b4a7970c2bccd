#pragma once
// What the island accepts by WM_COPYDATA from other processes: the documented tags with a
// payload of 1..65,535 bytes, nothing else.
// Pure; any thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace orlu {

inline constexpr uint32_t COPYDATA_EVENT = 0x4F524C55;       // "ORLU": a hook event, JSON
inline constexpr uint32_t COPYDATA_SHELF_PATHS = 0x4F524C44; // "ORLD": paths for the shelf
inline constexpr size_t COPYDATA_MAX_BYTES = 65535;

enum class CopyDataKind : uint8_t { Rejected, HookEvent, ShelfPaths };

CopyDataKind classify_copydata(uintptr_t tag, const void* data, size_t size);

// The shelf payload: UTF-8 (bad bytes replaced), one path per "\n", each trimmed, empty
// pieces dropped.
std::vector<std::string> split_shelf_paths(std::string_view payload);

// The answer to a hook event. An event whose child waits for an answer (it names its
// answer window, "rh") that `take` could not apply is answered FALSE, so the child exits at
// once and the agent asks on its own; so is a payload that is not JSON, which changes
// nothing (whoever sent it, a child that waits must not wait for nothing). Any other event
// is answered TRUE.
bool answer_hook_event(std::string_view payload, const std::function<bool(const Json&)>& take);

} // namespace orlu
