#pragma once
// A cell that one thread borrows a value from, one borrower at a time. The UI thread keeps
// its App in one: every message handler and every frame borrows it for its own run, and a
// message that finds the cell empty or already borrowed is dropped (the neutral result is
// returned and nothing happens).
// Single-threaded by design: the cell is not locked.
#include <cstdlib>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace orlu {

template <typename T> class BorrowCell {
public:
    bool has_value() const { return value_ != nullptr; }
    bool borrowed() const { return borrowed_; }
    // Present and not borrowed: a borrow would succeed now.
    bool available() const { return value_ && !borrowed_; }

    // Runs `handler(T&)` with the value borrowed. Returns its result, or `neutral` when the
    // cell is empty or the value is already borrowed.
    template <typename Handler, typename Result = std::invoke_result_t<Handler, T&>>
        requires(!std::is_void_v<Result>)
    Result with(Handler&& handler, Result neutral) {
        if (!available()) return neutral;
        Guard guard(*this);
        return handler(*value_);
    }
    // The same for handlers that return nothing; answers whether the handler ran.
    template <typename Handler>
        requires std::is_void_v<std::invoke_result_t<Handler, T&>>
    bool with(Handler&& handler) {
        if (!available()) return false;
        Guard guard(*this);
        handler(*value_);
        return true;
    }

    // Stores a new value; one already present is handed back for the caller to drop.
    // Installing while borrowed breaks the cell's contract and ends the process.
    std::unique_ptr<T> install(std::unique_ptr<T> value) {
        if (borrowed_) std::abort();
        return std::exchange(value_, std::move(value));
    }

    // Takes the value out, leaving the cell empty; nothing when empty or borrowed.
    std::unique_ptr<T> take() {
        if (borrowed_) return nullptr;
        return std::move(value_);
    }

private:
    struct Guard {
        explicit Guard(BorrowCell& cell) : cell(cell) { cell.borrowed_ = true; }
        ~Guard() { cell.borrowed_ = false; }
        BorrowCell& cell;
    };

    std::unique_ptr<T> value_;
    bool borrowed_ = false;
};

} // namespace orlu
