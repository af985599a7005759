// Gradients: linear, radial and conic, with colour stops kept sorted by
// offset and no extend modes (the parameter is clamped and the end stops'
// colours continue beyond them). A pixel a gradient does not reach is
// transparent black.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/raster/growable.h"
#include "engine/raster/paint_color.h"
#include "engine/raster/planar_block.h"
#include "engine/raster/transform.h"

namespace plinket::raster {

enum class GradientKind : uint8_t {
  linear = 0,
  radial = 1,
  conic = 2,
};

struct GradientStop {
  PaintColor color;
  float offset = 0;
};

struct LinearGeometry {
  double start_x, start_y, end_x, end_y;
};

// The cached values are derived from the two circles by gradient_radial.
struct RadialGeometry {
  double inner_x, inner_y, inner_radius, outer_x, outer_y, outer_radius;
  double cdx, cdy, dr, min_dr, a, inv_a;
};

struct ConicGeometry {
  double center_x, center_y, start_angle;
};

// `transform` maps device pixel centres into the gradient's own space. The
// stops are kept sorted by offset (equal offsets in the order added) and are
// owned by the gradient.
struct Gradient {
  GradientKind kind = GradientKind::linear;
  union {
    LinearGeometry linear;
    RadialGeometry radial;
    ConicGeometry conic;
  };
  Transform transform;
  Growable<GradientStop> stops;
  InterpolationMethod interpolation;

  Gradient() : linear{0, 0, 0, 0} {}
};

Gradient gradient_linear(double start_x, double start_y, double end_x, double end_y,
                         const Transform& transform, InterpolationMethod interpolation);
Gradient gradient_radial(double inner_x, double inner_y, double inner_radius, double outer_x,
                         double outer_y, double outer_radius, const Transform& transform,
                         InterpolationMethod interpolation);
Gradient gradient_conic(double center_x, double center_y, double start_angle, const Transform& transform,
                        InterpolationMethod interpolation);
Result<void> gradient_add_stop(Gradient& gradient, Allocator allocator, PaintColor color, float offset);
void gradient_deinit(Gradient& gradient, Allocator allocator);

struct StopPair {
  PaintColor first;
  PaintColor second;
  float t = 0;
};

// t in [0, 1] of pixel (x, y), or −1 where the gradient paints nothing.
float gradient_parameter_at(const Gradient& gradient, int32_t x, int32_t y);
StopPair gradient_stop_pair(const Gradient& gradient, float t);

// The stop pairs of `count` lanes from (x + offset, y); the rest all zero.
struct GradientLanes {
  PaintColors first;
  PaintColors second;
  LaneParameters t{};
};
GradientLanes gradient_lanes(const Gradient& gradient, int32_t x, int32_t y, size_t offset, size_t count);

// Premultiplied linear RGB, 8-bit; lanes past `count` transparent black.
IntBlock gradient_span_int(const Gradient& gradient, int32_t x, int32_t y, size_t offset, size_t count);
// Straight-alpha linear RGB floats.
FloatBlock gradient_span_float(const Gradient& gradient, int32_t x, int32_t y, size_t offset, size_t count);

}  // namespace plinket::raster
