#pragma once

#include <string>
#include <utility>
#include <variant>

namespace pemi::core {

// A failure as a value: every call that can fail returns Result<T>.
struct Error {
    std::string message;
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    T& value() { return std::get<T>(m_state); }
    const T& value() const { return std::get<T>(m_state); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const { return std::get<Error>(m_state); }

private:
    std::variant<T, Error> m_state;
};

struct Done {};

// For calls that return nothing but may fail.
using Status = Result<Done>;

inline Status done() { return Done{}; }
inline Error fail(std::string message) { return Error{std::move(message)}; }

}  // namespace pemi::core

// Propagates a failure. With a name, declares `name` as the value of
// `expression`, a Result, or returns the error from the enclosing function,
// whose own Result takes it:
//
//     PEMI_TRY(width, size_field(args, "width"));
//     return LogicalSize{width, ...};
//
// Without one, for a Status or any result whose value is not needed, it only
// returns the error:
//
//     PEMI_TRY(check_number(value, name));
//
// It expands to several statements, so it stands only where a declaration may.
#define PEMI_TRY(...) PEMI_TRY_PICK(__VA_ARGS__, PEMI_TRY_VALUE, PEMI_TRY_STATUS, )(__VA_ARGS__)
#define PEMI_TRY_PICK(first, second, chosen, ...) chosen

#define PEMI_TRY_VALUE(name, expression)              \
    auto name##_result = (expression);                \
    if (!name##_result) return name##_result.error(); \
    auto& name = *name##_result

#define PEMI_TRY_STATUS(expression)                                  \
    do {                                                             \
        if (auto pemi_try_checked = (expression); !pemi_try_checked) \
            return pemi_try_checked.error();                         \
    } while (false)
