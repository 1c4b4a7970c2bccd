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

// What a window reads about a turn of the wheel as it handles it: a wheel has no button to
// read, so a turn counts as the user's when its point is where the cursor is and the input
// system does not say that no input made it (a posted or sent message).
struct WheelReading {
    bool at_cursor = false;
    InputOrigin origin = InputOrigin::Unknown;
};
bool wheel_from_user(const WheelReading& reading);

// The target a press or release lands on, as the window names its targets.
struct ClickTarget {
    uint64_t kind = 0;
    uint64_t value = 0;
    bool operator==(const ClickTarget&) const = default;
};

// What a window reads about a key as it handles the key's message (WM_KEYDOWN, WM_KEYUP or
// the WM_CHAR it made).
struct KeyReading {
    // The key is down for this message: the thread's key state follows the key messages it
    // has taken from its queue, and a posted message leaves it as the last real key did.
    bool down_for_message = false;
    // By the device's own state the key is down, or was pressed since it was last asked.
    bool down_on_device = false;
    InputOrigin origin = InputOrigin::Unknown;
};

// A key press that only the user's own key gives, read as a click is: down for the message
// and on the device, or a message whose source the input system names.
bool key_from_user(const KeyReading& reading);

// Typed text, unit by unit, as the island's text inputs take it. Anyone can post a window
// WM_CHAR (text, Backspace, Enter) while it has the keyboard, which is exactly while the user
// types into it, and a program that shares the window's input state can even make a key look
// down for the message. So a unit counts only when a real press of its key went down before it
// and is still down for its message: each press of the user's (its WM_KEYDOWN, read as a
// click is read) lets at most KEY_PRESS_UNITS units of that key through, until the key is let
// go. The device's state is read as the key goes down, not for each unit: the same key pressed
// twice in quick succession may show up on the device by the time the second unit comes.
// Text an input method composes (its result, read from the input context, which only this
// thread's input method writes) counts once for each real key pressed since the last one, so
// that a forged composition message cannot repeat it.
inline constexpr uint8_t KEY_PRESS_UNITS = 2; // a surrogate pair, or a dead key and its letter
class UserTyping {
public:
    // A key went down or was let go (WM_KEYDOWN, WM_KEYUP, as read for them).
    void key_down(uint32_t key, const KeyReading& reading);
    void key_up(uint32_t key, const KeyReading& reading);
    // Whether a typed unit that key `key` made counts: the input system names its source, or
    // the user's press of that key has units left and the key is down for the unit's message.
    bool take(char16_t unit, uint32_t key, const KeyReading& reading);
    // Whether an input method's result counts.
    bool take_composition();

private:
    struct Press {
        uint32_t key = 0;
        uint8_t units_left = 0;
    };
    std::optional<Press> press_;
    bool high_taken_ = false;
    bool key_since_composition_ = false;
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
