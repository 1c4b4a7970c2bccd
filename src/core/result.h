#pragma once
// The one result type for operations that can fail: a value or an Error. Windows and COM
// failures carry their HRESULT; a Windows error code e becomes 0x80070000 | (e & 0xFFFF).
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace orlu {

struct Error {
    int32_t code = 0; // an HRESULT, or 0 for errors that are not Windows'
    std::string message;

    static Error from_hresult(int32_t hresult, std::string message = {}) { return Error{hresult, std::move(message)}; }
    static Error from_win32(uint32_t win32_code, std::string message = {}) {
        return Error{hresult_from_win32(win32_code), std::move(message)};
    }
    static Error text(std::string message) { return Error{0, std::move(message)}; }

    static constexpr int32_t hresult_from_win32(uint32_t code) {
        return static_cast<int32_t>(0x80070000u | (code & 0xFFFFu));
    }

    // "0x80070005: Access is denied." or the message alone.
    std::string describe() const;
};

template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool is_ok() const { return state_.index() == 0; }
    bool is_error() const { return state_.index() == 1; }
    explicit operator bool() const { return is_ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T release_value() { return std::get<0>(std::move(state_)); }
    const Error& error() const { return std::get<1>(state_); }
    Error release_error() { return std::get<1>(std::move(state_)); }

    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() { return value(); }

private:
    std::variant<T, Error> state_;
};

struct Ok {};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Ok) {}
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    bool is_ok() const { return !failed_; }
    bool is_error() const { return failed_; }
    explicit operator bool() const { return is_ok(); }
    void value() const {}
    void release_value() {}
    const Error& error() const { return error_; }
    Error release_error() { return std::move(error_); }

private:
    Error error_;
    bool failed_ = false;
};

} // namespace orlu

// Unwraps a Result or returns its error from the enclosing function (GCC/Clang statement
// expression; MinGW's g++ accepts it).
#define TRY(expression)                                                                                      \
    ({                                                                                                       \
        auto _try_result = (expression);                                                                     \
        if (_try_result.is_error()) return _try_result.release_error();                                      \
        _try_result.release_value();                                                                         \
    })
