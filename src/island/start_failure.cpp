#include "island/start_failure.h"

#include <string>

namespace orlu {

Error drawing_step_failure(std::string_view step, Error error) {
    std::string text = "Orlu could not " + std::string(step) + ", so it cannot draw the island";
    if (!error.message.empty()) text += " (" + error.message + ")";
    return Error{error.code, text + "."};
}

} // namespace orlu
