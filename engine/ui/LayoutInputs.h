// What a layout pass read, as plain words: two passes over equal words place every element the same way.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/math/MathTypes.h"

namespace engine {

/// The values a layout pass depends on, appended in walk order. Floats are kept by their bits (a change of sign of
/// zero counts as a change, which only costs one pass more).
class LayoutInputs {
  public:
    void Clear() { words_.clear(); }
    void Add(float v) { words_.push_back(std::bit_cast<uint32_t>(v)); }
    void Add(const Vector2 &v) {
        Add(v.x);
        Add(v.y);
    }
    void Add(int v) { words_.push_back(static_cast<uint32_t>(v)); }
    void Add(bool v) { words_.push_back(v ? 1u : 0u); }
    /// Identity of an object taking part (so that another element in its place counts as a change).
    void Add(const void *p) { words_.push_back(reinterpret_cast<uintptr_t>(p)); }
    template <class E>
    requires std::is_enum_v<E>
    void Add(E v) { Add(static_cast<int>(v)); }
    /// A string by its bytes, eight to a word.
    void Add(const std::string &s) {
        words_.push_back(s.size());
        for (size_t i = 0; i < s.size(); i += 8) {
            uint64_t word = 0;
            std::memcpy(&word, s.data() + i, std::min<size_t>(8, s.size() - i));
            words_.push_back(word);
        }
    }
    bool operator==(const LayoutInputs &other) const = default;

  private:
    std::vector<uint64_t> words_;
};

} // namespace engine
