#pragma once
// Whether a click came from the user. Any program on the desktop can post or send a window
// the messages of a press and a release at any point; what it cannot do without injecting
// real input is move the real button, or give its message a source in the input system.
// So a click that answers an agent or changes a setting counts only when its press and its
// release each match the real pointer (what PointerReading holds, read by the window), and
// the release ends a press on the same target.
// Pure; UI thread only (one tracker per window).
#include <cstdint>
#include <optional>

namespace orlu {

// Where the input system says the message being handled came from, where it says so.
enum class InputOrigin : uint8_t {
    Unknown, // the system cannot tell (no such call before Windows 8, or it failed)
    Device,  // a device, or input injected through the input system (SendInput)
    None,    // no input at all: a posted or sent message
};

// What a window reads about one press or release of the left button as it handles it.
struct PointerReading {
    bool at_cursor = false; // the message's point is where the cursor is
    // A press: the button is down for this message, and by the device's own state it is
    // down or was pressed since it was last asked. A release: the button is up for this
    // message.
    bool button = false;
    InputOrigin origin = InputOrigin::Unknown;
};

// A reading that only the user's own input gives.
bool reading_from_user(const PointerReading& reading);

// The target a press or release lands on, as the window names its targets.
struct ClickTarget {
    uint64_t kind = 0;
    uint64_t value = 0;
    bool operator==(const ClickTarget&) const = default;
};

class UserClicks {
public:
    // A press: remembered when it came from the user, else any remembered press is dropped.
    void press(ClickTarget target, const PointerReading& reading);
    // A release: whether it ends the user's press on the same target. The press is spent
    // either way, so one press gives at most one click.
    bool release(ClickTarget target, const PointerReading& reading);

private:
    std::optional<ClickTarget> pressed_;
};

} // namespace orlu
