// The affine map (x, y) → (a·x + b·y + tx, c·x + d·y + ty) that paths,
// strokes, the drawing context and gradients share.
#pragma once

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

}  // namespace plinket::raster
