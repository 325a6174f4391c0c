#pragma once
// The one form in which a call reports a failure its caller or the user must hear about: a
// value, or the message saying why there is none. A failed call has changed nothing stored.
#include <string>
#include <utility>
#include <variant>

namespace qv {

// Why a call failed, in the program's text encoding (GBK), ready for the output bar or a box.
struct Failure {
    std::string messageGbk;
};

template <class T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Failure failure) : state_(std::move(failure)) {}

    bool Ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return Ok(); }

    T& Value() & { return std::get<T>(state_); }
    const T& Value() const& { return std::get<T>(state_); }
    T&& Value() && { return std::get<T>(std::move(state_)); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }

    // The value, or `fallback` for a caller to whom the reason does not matter.
    T ValueOr(T fallback) const& { return Ok() ? Value() : std::move(fallback); }
    T ValueOr(T fallback) && { return Ok() ? std::move(*this).Value() : std::move(fallback); }


    // Empty for a value, so a test may print it either way.
    const std::string& Message() const
    {
        static const std::string none;
        const Failure* failure = std::get_if<Failure>(&state_);
        return failure != nullptr ? failure->messageGbk : none;
    }


private:
    std::variant<T, Failure> state_;
};

// A call with nothing to give back but its success.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : failure_(std::move(failure)), failed_(true) {}

    bool Ok() const { return !failed_; }
    explicit operator bool() const { return Ok(); }
    const std::string& Message() const { return failure_.messageGbk; }

private:
    Failure failure_;
    bool failed_ = false;
};

inline Result<void> Done() { return {}; }

} // namespace qv
