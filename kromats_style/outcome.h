#pragma once
// What a step of a command gives: its value, or the reason it was refused, worded for
// standard error ("COLORS is in use"). Failures travel as values, never as exceptions.
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace kromats_style {

// A refusal's message, without the program's name in front.
struct Refusal {
    std::string message;
    std::string reason = {};  // a driver's refusal: its error text alone ("Access Denied")
};

template <class T = std::monostate>
class [[nodiscard]] Outcome {
public:
    Outcome(T value) : value_(std::move(value)) {}
    Outcome(Refusal refusal) : refusal_(std::move(refusal)) {}
    template <class U = T, class = std::enable_if_t<std::is_same_v<U, std::monostate>>>
    Outcome() : value_(std::monostate{}) {}

    explicit operator bool() const { return value_.has_value(); }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    const std::string& refusal() const { return refusal_.message; }
    const std::string& reason() const { return refusal_.reason; }
    Refusal take_refusal() const { return refusal_; }

private:
    std::optional<T> value_;
    Refusal refusal_;
};

using Done = Outcome<>;

}  // namespace kromats_style
