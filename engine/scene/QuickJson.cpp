#include "engine/scene/QuickJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace engine {

namespace {

class QuickReader {
  public:
    QuickReader(std::string_view text, int maxDepth)
        : p_(text.data()), end_(text.data() + text.size()), max_(maxDepth) {}

    /// False when the text is outside what this reader knows; `out` is then of no use.
    bool Document(Json &out) {
        SkipSpace();
        if (!Value(out, 0))
            return false;
        SkipSpace();
        return p_ == end_;
    }

  private:
    void SkipSpace() {
        for (;;) {
            // Files are indented: most of their bytes are runs of spaces, taken eight at a time.
            constexpr std::uint64_t kSpaces = 0x2020202020202020ull;
            std::uint64_t eight = 0;
            while (end_ - p_ >= 8 && (std::memcpy(&eight, p_, 8), eight == kSpaces))
                p_ += 8;
            if (p_ == end_ || (*p_ != ' ' && *p_ != '\n' && *p_ != '\r' && *p_ != '\t'))
                return;
            ++p_;
        }
    }

    bool Literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        return true;
    }

    // `depth` counts the arrays and objects around the value.
    bool Value(Json &out, int depth) {
        if (p_ == end_)
            return false;
        switch (*p_) {
        case '{':
            return Object(out, depth + 1);
        case '[':
            return Array(out, depth + 1);
        case '"': {
            std::string s;
            if (!String(s))
                return false;
            out = std::move(s);
            return true;
        }
        case 't':
            out = true;
            return Literal("true");
        case 'f':
            out = false;
            return Literal("false");
        case 'n':
            out = nullptr;
            return Literal("null");
        default:
            return Number(out);
        }
    }

    /// An array or object at `depth`, from its opening bracket to `close`; `element` reads one member.
    template <class Element> bool Container(Json &out, Json empty, char close, int depth, Element element) {
        if (depth > max_)
            return false;
        ++p_; // the opening bracket
        out = std::move(empty);
        SkipSpace();
        if (p_ != end_ && *p_ == close) {
            ++p_;
            return true;
        }
        for (;;) {
            SkipSpace();
            if (!element())
                return false;
            SkipSpace();
            if (p_ == end_)
                return false;
            if (*p_ == close) {
                ++p_;
                return true;
            }
            if (*p_ != ',')
                return false;
            ++p_;
        }
    }

    // Members are gathered in a list kept for each depth and moved into the value once it is complete: the
    // value's own list is then allocated once at its size, and its keys are never copied as it grows.
    bool Object(Json &out, int depth) {
        auto &members = Scratch(objects_, depth);
        std::string key;
        const bool read = Container(out, Json::object(), '}', depth, [&] {
            if (p_ == end_ || *p_ != '"' || !String(key))
                return false;
            SkipSpace();
            if (p_ == end_ || *p_ != ':')
                return false;
            ++p_;
            SkipSpace();
            // A repeated key keeps its first place and takes the last value, as the general parser does.
            auto found = std::find_if(members.begin(), members.end(), [&](const auto &m) { return m.first == key; });
            if (found != members.end())
                return Value(found->second, depth);
            members.emplace_back(std::move(key), nullptr);
            return Value(members.back().second, depth);
        });
        if (!read)
            return false;
        Json::object_t &into = out.get_ref<Json::object_t &>();
        into.reserve(members.size());
        for (auto &[name, value] : members)
            into.emplace_back(std::move(name), std::move(value));
        members.clear();
        return true;
    }

    bool Array(Json &out, int depth) {
        auto &elements = Scratch(arrays_, depth);
        const bool read = Container(out, Json::array(), ']', depth, [&] {
            elements.emplace_back();
            return Value(elements.back(), depth);
        });
        if (!read)
            return false;
        Json::array_t &into = out.get_ref<Json::array_t &>();
        into.reserve(elements.size());
        std::move(elements.begin(), elements.end(), std::back_inserter(into));
        elements.clear();
        return true;
    }

    /// The empty list for one depth (references stay good while deeper ones are added).
    template <class List> typename List::value_type &Scratch(List &lists, int depth) {
        while (lists.size() <= static_cast<std::size_t>(depth))
            lists.emplace_back();
        auto &list = lists[static_cast<std::size_t>(depth)];
        list.clear();
        return list;
    }

    /// The bytes of one well-formed UTF-8 character starting at p_ (first byte 0x80 or above); 0 when malformed.
    int Utf8Length() const {
        const auto byte = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
        const std::ptrdiff_t left = end_ - p_;
        const unsigned char b0 = byte(0);
        auto tail = [&](std::ptrdiff_t i) { return i < left && (byte(i) & 0xC0) == 0x80; };
        if (b0 >= 0xC2 && b0 <= 0xDF)
            return tail(1) ? 2 : 0;
        if (b0 >= 0xE0 && b0 <= 0xEF) {
            if (!tail(1) || !tail(2))
                return 0;
            const unsigned char b1 = byte(1);
            if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 > 0x9F))
                return 0; // overlong, or a UTF-16 surrogate
            return 3;
        }
        if (b0 >= 0xF0 && b0 <= 0xF4) {
            if (!tail(1) || !tail(2) || !tail(3))
                return 0;
            const unsigned char b1 = byte(1);
            if ((b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 > 0x8F))
                return 0; // overlong, or past U+10FFFF
            return 4;
        }
        return 0;
    }

    bool String(std::string &out) {
        ++p_; // '"'
        out.clear();
        for (;;) {
            const char *run = p_;
            while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20 &&
                   static_cast<unsigned char>(*p_) < 0x80)
                ++p_;
            out.append(run, p_);
            if (p_ == end_)
                return false;
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c >= 0x80) {
                const int n = Utf8Length();
                if (n == 0)
                    return false;
                out.append(p_, static_cast<std::size_t>(n));
                p_ += n;
                continue;
            }
            // A backslash.
            if (++p_ == end_)
                return false;
            switch (*p_++) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            default:
                return false; // \u, or not an escape
            }
        }
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    bool Number(Json &out) {
        const char *start = p_;
        const bool negative = *p_ == '-';
        if (negative)
            ++p_;
        if (p_ == end_ || !Digit(*p_))
            return false;
        const char *digits = p_;
        if (*p_ == '0')
            ++p_; // no digit may follow a leading zero
        else
            while (p_ != end_ && Digit(*p_))
                ++p_;
        const std::ptrdiff_t whole = p_ - digits;
        bool integer = true;
        if (p_ != end_ && *p_ == '.') {
            integer = false;
            if (++p_ == end_ || !Digit(*p_))
                return false;
            while (p_ != end_ && Digit(*p_))
                ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            integer = false;
            if (++p_ != end_ && (*p_ == '+' || *p_ == '-'))
                ++p_;
            if (p_ == end_ || !Digit(*p_))
                return false;
            while (p_ != end_ && Digit(*p_))
                ++p_;
        }
        if (whole > 18)
            return false;
        if (integer) {
            std::uint64_t value = 0;
            for (const char *d = digits; d != p_; ++d)
                value = value * 10 + static_cast<std::uint64_t>(*d - '0');
            if (negative)
                out = -static_cast<std::int64_t>(value);
            else
                out = value;
            return true;
        }
        // Correctly rounded, as the general parser's strtod; a number too large or too small for a double goes to
        // that parser, which has its own answer for each.
        double value = 0;
        const auto [end, error] = std::from_chars(start, p_, value);
        if (error != std::errc() || end != p_ || !std::isfinite(value))
            return false;
        out = value;
        return true;
    }

    const char *p_;
    const char *end_;
    int max_;
    std::deque<std::vector<std::pair<std::string, Json>>> objects_;
    std::deque<std::vector<Json>> arrays_;
};

} // namespace

std::optional<Json> ReadQuickJson(std::string_view text, int maxDepth) {
    Json doc;
    if (!QuickReader(text, maxDepth).Document(doc))
        return std::nullopt;
    return doc;
}

} // namespace engine
