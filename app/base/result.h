#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace keyquill {

// The outcome of an operation that can fail for reasons outside the program's control
// (a malformed file, a refused request, a full disk): either a value or an error text for the
// log. It is the one way the program reports such failures: the program throws only in its
// JSON readers (json::JsonError), and each file's loader turns that into a Result.
//
// - A value converts implicitly (`return value;`); a failure is made with failure(text).
// - value() (and * and ->) of a failure and error() of a success are programming errors.
// - Move-only values are kept and handed out by moving: `std::move(result).value()`.
// - `if (result)` asks whether it succeeded, even where T itself tests as a bool (a
//   Result<bool> or Result<std::optional<X>> that holds false or none is still a success).
// - Result<void> (below) is the form for operations that give nothing back.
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

// The outcome of an operation that gives nothing back: success() or failure(text).
template <> class Result<void> {
public:
    static Result success() { return Result(false, QString()); }
    static Result failure(QString error) { return Result(true, std::move(error)); }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const QString& error() const { return error_; }

private:
    Result(bool failed, QString error)
        : failed_(failed)
        , error_(std::move(error)) {}
    bool failed_;
    QString error_;
};

} // namespace keyquill
