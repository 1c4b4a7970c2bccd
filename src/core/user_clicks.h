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

// What a window reads about the key behind one typed unit (WM_CHAR) as it handles it.
struct KeyReading {
    // The key is down for this message: the thread's key state follows the key messages it
    // has taken from its queue, and a posted WM_CHAR leaves it as the last real key did.
    bool down_for_message = false;
    // By the device's own state the key is down, or was pressed since it was last asked.
    bool down_on_device = false;
    InputOrigin origin = InputOrigin::Unknown;
};

// A reading that only the user's own key gives: down for the message and on the device, or a
// message whose source the input system names.
bool key_from_user(const KeyReading& reading);

// Typed text, unit by unit, as the island's text inputs take it. Anyone can post a window
// WM_CHAR (text, Backspace, Enter) while it has the keyboard, which is exactly while the user
// types into it; a unit counts only when a real key made it. The low half of a surrogate pair
// counts as its high half did: one key makes both, and by the second the device may have let
// the key go. Text an input method composes (its result, read from the input context, which
// only this thread's input method writes) counts once for each real key pressed since the
// last one, so that a forged composition message cannot repeat it.
class UserTyping {
public:
    // A key went down (WM_KEYDOWN, as read for it).
    void key_down(const KeyReading& reading);
    // Whether a typed unit counts.
    bool take(char16_t unit, const KeyReading& reading);
    // Whether an input method's result counts.
    bool take_composition();

private:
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
