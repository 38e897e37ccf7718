// Outcomes of operations that can fail: a value or the reason there is none.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace engine {

/// Success, or a failure with a readable reason.
class Status {
  public:
    /// A success.
    static Status Ok() { return Status(); }
    /// A failure with its reason.
    static Status Fail(std::string error) { return Status(std::move(error)); }

    /// True on success.
    bool IsOk() const { return !failed_; }
    explicit operator bool() const { return IsOk(); }
    /// The reason of a failure (empty on success).
    const std::string &Error() const { return error_; }

  private:
    Status() = default;
    explicit Status(std::string error) : failed_(true), error_(std::move(error)) {}
    bool failed_ = false;
    std::string error_;
};

/// A value, or a failure with a readable reason; never both.
template <class T> class Result {
  public:
    /// A result holding a value.
    static Result Ok(T value) {
        Result r;
        r.value_.emplace(std::move(value));
        return r;
    }
    /// A failed result with its reason.
    static Result Fail(std::string error) {
        Result r;
        r.error_ = std::move(error);
        return r;
    }
    /// A failed result carrying the reason of a failed status.
    static Result Fail(const Status &status) { return Fail(status.Error()); }

    /// True when a value is held.
    bool IsOk() const { return value_.has_value(); }
    explicit operator bool() const { return IsOk(); }
    /// The value; throws std::bad_optional_access on a failed result.
    const T &Value() const & { return value_.value(); }
    T &Value() & { return value_.value(); }
    T &&Value() && { return std::move(value_.value()); }
    /// The value, or the fallback on failure.
    T ValueOr(T fallback) const & { return value_ ? *value_ : std::move(fallback); }
    /// The reason of a failure (empty on success).
    const std::string &Error() const { return error_; }
    /// This outcome without its value.
    Status ToStatus() const { return IsOk() ? Status::Ok() : Status::Fail(error_); }

  private:
    Result() = default;
    std::optional<T> value_;
    std::string error_;
};

} // namespace engine
