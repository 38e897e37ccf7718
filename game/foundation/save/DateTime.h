// A calendar date and time of day, in 100 ns ticks from January 1 of the year 1, as the save file stores it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

/// Whether a date-time was taken from the local clock (and so carries an offset), from UTC, or neither.
enum class DateTimeKind { Unspecified, Utc, Local };

/// A date-time value; 64-bit ticks of 100 ns since 0001-01-01T00:00:00.
struct DateTime {
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

    std::int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;
    /// Offset from UTC in minutes of a local value (ignored otherwise).
    int offsetMinutes = 0;

    /// A date at midnight (Unspecified kind).
    static DateTime FromDate(int year, int month, int day);
    /// The local clock now, with the local offset.
    static DateTime Now();
    /// The UTC clock now.
    static DateTime UtcNow();
    /// Unix seconds (UTC) of this value.
    std::int64_t ToUnixSeconds() const;
    /// A UTC value from Unix seconds.
    static DateTime FromUnixSeconds(std::int64_t seconds);

    int Year() const;
    int Month() const;
    int Day() const;
    /// The value at midnight of its day.
    DateTime Date() const;
    DateTime AddSeconds(double seconds) const;
    /// Seconds from other to this.
    double SecondsSince(const DateTime &other) const;

    /// ISO 8601: date, time, fraction only when non-zero, offset only for local values.
    std::string ToIso() const;
    /// Reads the ISO 8601 forms ToIso writes (and "Z" for UTC); none when malformed.
    static std::optional<DateTime> ParseIso(std::string_view text);

    friend bool operator==(const DateTime &a, const DateTime &b) {
        return a.ticks == b.ticks && a.kind == b.kind &&
               (a.kind != DateTimeKind::Local || a.offsetMinutes == b.offsetMinutes);
    }
};

} // namespace game
