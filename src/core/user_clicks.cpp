#include "core/user_clicks.h"

namespace orlu {

bool reading_from_user(const PointerReading& reading) {
    return reading.at_cursor && reading.button && reading.origin != InputOrigin::None;
}

void UserClicks::press(ClickTarget target, const PointerReading& reading) {
    if (reading_from_user(reading)) pressed_ = target;
    else pressed_.reset();
}

bool UserClicks::release(ClickTarget target, const PointerReading& reading) {
    std::optional<ClickTarget> pressed = pressed_;
    pressed_.reset();
    return pressed && *pressed == target && reading_from_user(reading);
}

} // namespace orlu
