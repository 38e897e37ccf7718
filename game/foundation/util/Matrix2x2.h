// A 2 x 2 matrix of floats, row-major, for turning points on the ground plane.
#pragma once

#include <array>
#include <stdexcept>

#include <glm/vec2.hpp>

namespace game {

/// Elements m11, m12, m21, m22 in that order.
class Matrix2x2 {
  public:
    std::array<float, 4> elments{};

    Matrix2x2() = default;
    Matrix2x2(float m11, float m12, float m21, float m22) : elments{m11, m12, m21, m22} {}

    /// Element by position 0 to 3; throws std::out_of_range outside.
    float &operator[](int i) { return elments.at(static_cast<size_t>(i)); }
    float operator[](int i) const { return elments.at(static_cast<size_t>(i)); }
    /// Element by row and column counted from 1: (r, c) is position r * 2 + c - 3; throws outside 1..2.
    float &operator()(int r, int c) { return elments.at(Index(r, c)); }
    float operator()(int r, int c) const { return elments.at(Index(r, c)); }

    glm::vec2 operator*(glm::vec2 v) const {
        return {elments[0] * v.x + elments[1] * v.y, elments[2] * v.x + elments[3] * v.y};
    }

  private:
    static size_t Index(int r, int c) {
        if (r < 1 || r > 2 || c < 1 || c > 2)
            throw std::out_of_range("Matrix2x2: row and column run from 1 to 2");
        return static_cast<size_t>(r * 2 + c - 3);
    }
};

} // namespace game
