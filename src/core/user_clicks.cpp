#include "core/user_clicks.h"

namespace orlu {

bool reading_from_user(const PointerReading& reading) {
    return reading.at_cursor && reading.button && reading.origin != InputOrigin::None;
}

bool wheel_from_user(const WheelReading& reading) { return reading.at_cursor && reading.origin != InputOrigin::None; }

bool key_from_user(const KeyReading& reading) {
    return (reading.down_for_message && reading.down_on_device) || reading.origin == InputOrigin::Device;
}

void UserTyping::key_down(uint32_t key, const KeyReading& reading) {
    if (!key_from_user(reading)) return;
    press_ = Press{key, KEY_PRESS_UNITS};
    key_since_composition_ = true;
}

void UserTyping::key_up(uint32_t key, const KeyReading& reading) {
    // A posted key-up could only take the user's next unit away; the system's own ends the press.
    if (press_ && press_->key == key && reading.origin != InputOrigin::None) press_.reset();
}

bool UserTyping::take(char16_t unit, uint32_t key, const KeyReading& reading) {
    bool high = unit >= 0xD800 && unit <= 0xDBFF;
    bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    bool pressed = press_ && press_->key == key && press_->units_left > 0;
    bool taken = low ? high_taken_ : reading.origin == InputOrigin::Device || (pressed && reading.down_for_message);
    if (taken && pressed) --press_->units_left;
    high_taken_ = high && taken;
    return taken;
}

bool UserTyping::take_composition() {
    bool taken = key_since_composition_;
    key_since_composition_ = false;
    return taken;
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
