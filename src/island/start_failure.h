#pragma once
// The error a start-up ends with when the island cannot draw: the failed drawing step in
// plain words, with the step's own HRESULT and the system's message for it.
// Pure; any thread.
#include <string_view>

#include "core/result.h"

namespace orlu {

// `step` completes "Orlu could not …" ("start Direct2D"); the code stays the step's.
Error drawing_step_failure(std::string_view step, Error error);

} // namespace orlu
