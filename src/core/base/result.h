#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace corpgather {

// Why an operation failed, in words fit for a log line or a message box.
struct Failure {
    std::string message;
};

// Thrown by Result::value() on a failure: reading a value without looking at the outcome
// first is a programming error, not a failure to carry on with.
class BadResultAccess final : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

template <typename T>
class [[nodiscard]] Result;

template <typename T>
inline constexpr bool kIsResult = false;
template <typename T>
inline constexpr bool kIsResult<Result<T>> = true;

// The outcome of an operation that can fail: its value, or the failure with its message. An
// operation that answers with a Result never reports a failure as an empty value.
template <typename T>
class [[nodiscard]] Result final {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : error_(std::move(failure.message)) {}

    bool ok() const noexcept { return value_.has_value(); }
    explicit operator bool() const noexcept { return ok(); }

    const T& value() const& { return checked(*this); }
    T& value() & { return checked(*this); }
    T&& value() && { return std::move(checked(*this)); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

    // The failure's message; empty for a value.
    const std::string& error() const noexcept { return error_; }
    // The same failure, to hand on as the outcome of a caller of another type.
    Failure failure() const { return Failure{error_}; }

    // Holds a value equal to `other`, as std::optional compares.
    template <typename U>
    requires(!kIsResult<U>) && requires(const T& value, const U& other) { value == other; }
    friend bool operator==(const Result& result, const U& other) {
        return result.ok() && *result.value_ == other;
    }

private:
    template <typename Self>
    static auto& checked(Self& self) {
        if (!self.value_)
            throw BadResultAccess("no value: " + self.error_);
        return *self.value_;
    }

    std::optional<T> value_;
    std::string error_;
};

// The outcome of an operation that yields nothing but can fail.
template <>
class [[nodiscard]] Result<void> final {
public:
    Result() = default;
    Result(Failure failure) : failed_(true), error_(std::move(failure.message)) {}

    bool ok() const noexcept { return !failed_; }
    explicit operator bool() const noexcept { return ok(); }

    const std::string& error() const noexcept { return error_; }
    Failure failure() const { return Failure{error_}; }

private:
    bool failed_ = false;
    std::string error_;
};

}  // namespace corpgather
