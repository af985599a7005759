// The affine map (x, y) → (a·x + b·y + tx, c·x + d·y + ty) that paths,
// strokes, the drawing context and gradients share.
#pragma once

#include <cmath>

namespace plinket::raster {

struct Transform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

struct Point {
  double x = 0, y = 0;
};

inline bool transform_is_identity(const Transform& t) {
  return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1 && t.tx == 0 && t.ty == 0;
}

inline Point transform_apply(const Transform& t, Point p) {
  return {t.a * p.x + t.b * p.y + t.tx, t.c * p.x + t.d * p.y + t.ty};
}

// The longer semi-axis of the ellipse a circle of radius r becomes under the
// linear part; r itself when that part is a rotation or reflection by a
// multiple of a quarter turn.
inline double transform_major_axis(const Transform& t, double r) {
  const double det = t.a * t.d - t.b * t.c;
  const double near = 1.0 / 256;
  if (std::fabs(det * det - 1) < near &&
      ((std::fabs(t.b) < near && std::fabs(t.c) < near) || (std::fabs(t.a) < near && std::fabs(t.d) < near))) {
    return r;
  }
  const double i = t.a * t.a + t.b * t.b, j = t.c * t.c + t.d * t.d, h = t.a * t.c + t.b * t.d;
  return r * std::sqrt((i + j) / 2 + std::hypot((i - j) / 2, h));
}

}  // namespace plinket::raster
