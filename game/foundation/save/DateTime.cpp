/*
 * Converts between a tick count from 0001-01-01, calendar dates, Unix time and ISO 8601 text.
 * Calendar work goes through day numbers counted from 1970-01-01, and kUnixEpochDays moves between
 * that origin and the tick origin. Ticks hold the wall-clock reading: a Local value has its offset
 * already added in, so date parts and text use ticks directly, while Unix seconds and differences
 * first subtract the offset. Unspecified values are counted as UTC there.
 */
#include "game/foundation/save/DateTime.h"

#include <charconv>
#include <chrono>
#include <ctime>

#include <fmt/format.h>

namespace game {
namespace {

// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochDays = 719162;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so the leap day falls at its end and month lengths follow
    // one formula. For 2020-01-01, y becomes 2019, era 5, yoe 19, doy 306 and doe 7245, which
    // gives 5 * 146097 + 7245 - 719468 = 18262.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t y;
    unsigned m, d;
};

// Inverse of DaysFromCivil, with the same March-based year. Day 18262 gives doe 7245, yoe 19, doy
// 306 and mp 10, so January 1, and the year 2019 goes up by one because January belongs to the
// previous March year.
constexpr Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

// Expects ticks of zero or more, since the division truncates toward zero.
Civil CivilOf(std::int64_t ticks) {
    std::int64_t days = ticks / DateTime::kTicksPerDay;
    return CivilFromDays(days - kUnixEpochDays);
}

// Accepts digits alone, so a sign or space fails instead of reaching from_chars; out is left
// untouched on failure.
bool ReadInt(std::string_view s, size_t pos, size_t len, int &out) {
    if (pos + len > s.size())
        return false;
    for (size_t i = pos; i < pos + len; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    std::from_chars(s.data() + pos, s.data() + pos + len, out);
    return true;
}

} // namespace

DateTime DateTime::FromDate(int year, int month, int day) {
    DateTime t;
    t.ticks =
        (DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kUnixEpochDays) * kTicksPerDay;
    return t;
}

DateTime DateTime::UtcNow() {
    using namespace std::chrono;
    auto since = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    DateTime t;
    t.ticks = kUnixEpochDays * kTicksPerDay + since / 100;
    t.kind = DateTimeKind::Utc;
    return t;
}

DateTime DateTime::Now() {
    DateTime t = UtcNow();
    // Must run while t is still Utc: ToUnixSeconds would subtract the offset from a Local value.
    std::time_t now = static_cast<std::time_t>(t.ToUnixSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    t.offsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
    t.ticks += static_cast<std::int64_t>(t.offsetMinutes) * 60 * kTicksPerSecond;
    t.kind = DateTimeKind::Local;
    return t;
}

std::int64_t DateTime::ToUnixSeconds() const {
    std::int64_t utcTicks = ticks;
    if (kind == DateTimeKind::Local)
        utcTicks -= static_cast<std::int64_t>(offsetMinutes) * 60 * kTicksPerSecond;
    std::int64_t rel = utcTicks - kUnixEpochDays * kTicksPerDay;
    // Rounds down, not toward zero, so times before 1970 land in the right second: rel of -1 tick
    // gives -1, not 0.
    return rel >= 0 ? rel / kTicksPerSecond : -((-rel + kTicksPerSecond - 1) / kTicksPerSecond);
}

DateTime DateTime::FromUnixSeconds(std::int64_t seconds) {
    DateTime t;
    t.ticks = kUnixEpochDays * kTicksPerDay + seconds * kTicksPerSecond;
    t.kind = DateTimeKind::Utc;
    return t;
}

int DateTime::Year() const { return static_cast<int>(CivilOf(ticks).y); }
int DateTime::Month() const { return static_cast<int>(CivilOf(ticks).m); }
int DateTime::Day() const { return static_cast<int>(CivilOf(ticks).d); }

DateTime DateTime::Date() const {
    DateTime t = *this;
    t.ticks -= ticks % kTicksPerDay;
    return t;
}

DateTime DateTime::AddSeconds(double seconds) const {
    DateTime t = *this;
    // Fractions of a tick are cut off toward zero; 1.5 seconds add 15,000,000 ticks.
    t.ticks += static_cast<std::int64_t>(seconds * static_cast<double>(kTicksPerSecond));
    return t;
}

double DateTime::SecondsSince(const DateTime &other) const {
    auto utc = [](const DateTime &d) {
        return d.kind == DateTimeKind::Local
                   ? d.ticks - static_cast<std::int64_t>(d.offsetMinutes) * 60 * kTicksPerSecond
                   : d.ticks;
    };
    return static_cast<double>(utc(*this) - utc(other)) / static_cast<double>(kTicksPerSecond);
}

std::string DateTime::ToIso() const {
    Civil c = CivilOf(ticks);
    std::int64_t inDay = ticks % kTicksPerDay;
    std::int64_t secs = inDay / kTicksPerSecond;
    std::int64_t frac = inDay % kTicksPerSecond;
    std::string out =
        fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", c.y, c.m, c.d, secs / 3600, secs / 60 % 60, secs % 60);
    if (frac != 0) {
        // Padded to seven digits to keep leading zeros: 5,000,000 ticks become .5 and 1,200 become
        // .00012.
        std::string digits = fmt::format("{:07}", frac);
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        out += "." + digits;
    }
    if (kind == DateTimeKind::Utc) {
        out += "Z";
    } else if (kind == DateTimeKind::Local) {
        // The sign is written apart, so -210 minutes gives -03:30.
        int off = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
        out += fmt::format("{}{:02}:{:02}", offsetMinutes < 0 ? '-' : '+', off / 60, off % 60);
    }
    return out;
}

std::optional<DateTime> DateTime::ParseIso(std::string_view s) {
    int y, mo, d, h, mi, se;
    // The size test comes before the first direct index into s, so short-circuit evaluation keeps
    // those reads in bounds.
    if (!ReadInt(s, 0, 4, y) || s.size() < 19 || s[4] != '-' || !ReadInt(s, 5, 2, mo) || s[7] != '-' ||
        !ReadInt(s, 8, 2, d) || s[10] != 'T' || !ReadInt(s, 11, 2, h) || s[13] != ':' || !ReadInt(s, 14, 2, mi) ||
        s[16] != ':' || !ReadInt(s, 17, 2, se))
        return std::nullopt;
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 59)
        return std::nullopt;
    // A day past the month's end rolls into the next month, so Day no longer matches: February 30,
    // 2020 becomes March 1.
    DateTime t = FromDate(y, mo, d);
    if (t.Day() != d)
        return std::nullopt; // e.g. February 30
    t.ticks += (static_cast<std::int64_t>(h) * 3600 + mi * 60 + se) * kTicksPerSecond;
    size_t pos = 19;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        std::int64_t frac = 0;
        int digits = 0;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            // Digits past the seventh are skipped, being finer than a tick; shorter fractions are
            // scaled up below, so .5 becomes 5,000,000.
            if (digits < 7) {
                frac = frac * 10 + (s[pos] - '0');
                ++digits;
            }
            ++pos;
        }
        if (digits == 0)
            return std::nullopt;
        for (; digits < 7; ++digits)
            frac *= 10;
        t.ticks += frac;
    }
    if (pos == s.size())
        return t;
    if (s[pos] == 'Z' && pos + 1 == s.size()) {
        t.kind = DateTimeKind::Utc;
        return t;
    }
    int oh, om;
    if ((s[pos] == '+' || s[pos] == '-') && pos + 6 == s.size() && ReadInt(s, pos + 1, 2, oh) && s[pos + 3] == ':' &&
        ReadInt(s, pos + 4, 2, om)) {
        t.kind = DateTimeKind::Local;
        // Ticks stay as the wall time and the offset is recorded beside them; +05:30 gives 330.
        t.offsetMinutes = (oh * 60 + om) * (s[pos] == '-' ? -1 : 1);
        return t;
    }
    return std::nullopt;
}

} // namespace game
