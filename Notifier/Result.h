#pragma once

#include <utility>
#include <variant>

namespace vestril::notifier {

// A value, or the error that kept it from being made.
template <typename Value, typename Error> class Result {
public:
    Result(Value value) : m_content(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_content(std::in_place_index<1>, std::move(error)) {}

    // Shorthand for a failure built from the error's fields (for most errors, its message).
    template <typename... Fields> static Result failure(Fields&&... fields) {
        return Result(Error{std::forward<Fields>(fields)...});
    }

    bool hasValue() const { return m_content.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    const Value& value() const { return std::get<0>(m_content); }
    const Error& error() const { return std::get<1>(m_content); }

private:
    std::variant<Value, Error> m_content;
};

} // namespace vestril::notifier
