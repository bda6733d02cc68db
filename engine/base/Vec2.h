// Vec2.h: 2-D point or vector in design units.
#pragma once

#include <cmath>

namespace engine {

// Plain float pairs and triples that start at zero. Arithmetic returns new values, except +=,
// which changes its left side; equality is exact, with no tolerance for rounding.
struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float px, float py) : x(px), y(py) {}

  constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
  float length() const { return std::sqrt(x * x + y * y); }
  // For (4, 5) and (1, 1) the difference is (3, 4), which gives 5.
  float distance(const Vec2& o) const { return (*this - o).length(); }

  static const Vec2 ZERO;
  static const Vec2 ANCHOR_MIDDLE;
};

// Defined after the struct because Vec2 is incomplete inside its own body; inline lets many
// sources include the header without duplicate definitions.
inline constexpr Vec2 Vec2::ZERO{0.0f, 0.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vec3() = default;
  constexpr Vec3(float px, float py, float pz) : x(px), y(py), z(pz) {}
  constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
};

}  // namespace engine
