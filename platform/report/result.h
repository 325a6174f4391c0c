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

    const std::string& Message() const { return std::get<Failure>(state_).messageGbk; }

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
