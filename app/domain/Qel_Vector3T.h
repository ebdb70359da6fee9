// A vector of three coordinates with the few operations the application's
// geometry needs: sums, scaling, dot and cross products, length.
#pragma once
#include <cmath>

template <class T, class U>
class Qel_Vector3T {
 public:
  T x{}, y{}, z{};

  constexpr Qel_Vector3T() = default;
  constexpr Qel_Vector3T(T ax, T ay, T az) : x(ax), y(ay), z(az) {}

  // Queries
  constexpr Qel_Vector3T operator+(const Qel_Vector3T& o) const {
    return {x + o.x, y + o.y, z + o.z};
  }
  constexpr Qel_Vector3T operator-(const Qel_Vector3T& o) const {
    return {x - o.x, y - o.y, z - o.z};
  }
  constexpr Qel_Vector3T operator-() const { return {-x, -y, -z}; }
  constexpr Qel_Vector3T operator*(U s) const { return {x * s, y * s, z * s}; }
  constexpr U Dot(const Qel_Vector3T& o) const { return x * o.x + y * o.y + z * o.z; }
  constexpr Qel_Vector3T Cross(const Qel_Vector3T& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
  U Length() const { return std::sqrt(Dot(*this)); }
  // The unit vector of this one; the zero vector stays zero.
  Qel_Vector3T Unit() const {
    const U l = Length();
    return l > 0 ? *this * (U(1) / l) : *this;
  }
};
