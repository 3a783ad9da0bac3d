#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace keyquill {

// The outcome of an operation that can fail for reasons outside the program's control
// (a malformed file, a refused request): either a value or an error text for the log.
template <class T> class Result {
public:
    Result(T value)
        : state_(std::in_place_index<0>, std::move(value)) {}
    static Result failure(QString error) { return Result(Error{std::move(error)}); }

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }
    const QString& error() const { return std::get<1>(state_).text; }

private:
    struct Error {
        QString text;
    };
    explicit Result(Error e)
        : state_(std::in_place_index<1>, std::move(e)) {}
    std::variant<T, Error> state_;
};

} // namespace keyquill
