/*
 * Turns device pixels into pairs of stop colours with a blend factor, and hands blocks of them to
 * the colour interpolators. A constructor fills the geometry for one kind, and gradient_add_stop
 * then inserts stops in offset order, which the search in gradient_stop_pair relies on. For a
 * pixel, the geometry gives a parameter first, or -1 for no paint, and the stop pair is looked up
 * from that. Both span functions share this path and differ in the interpolator they call.
 */
#include "engine/raster/gradient.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "engine/raster/float_ops.h"

namespace plinket::raster {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// The union still holds the zeroed linear geometry on return; the caller must write the member
// that matches `kind`, because gradient_parameter_at picks the member to read by it.
Gradient gradient_of(GradientKind kind, const Transform& transform, InterpolationMethod interpolation) {
  Gradient g;
  g.kind = kind;
  g.transform = transform;
  g.interpolation = interpolation;
  return g;
}

GradientKind kind_of(const Gradient& g) {
  // Two bits are kept and 3 falls to conic, so the switch in gradient_parameter_at meets a named
  // kind: 5 becomes radial, 7 conic.
  const uint8_t v = uint8_t(g.kind) & 3;
  return v == 3 ? GradientKind::conic : GradientKind(v);
}

std::optional<double> linear_parameter(const LinearGeometry& l, double px, double py) {
  const double vx = l.end_x - l.start_x, vy = l.end_y - l.start_y;
  // This is the squared length, so the projection below is 0 at the start and 1 at the end. From
  // (0, 0) to (10, 0), the point (2.5, 7) gives 25 / 100 = 0.25.
  const double length = vx * vx + vy * vy;
  if (length == 0) return std::nullopt;
  return ((px - l.start_x) * vx + (py - l.start_y) * vy) * (1 / length);
}

// The tests are written so that a NaN fails them and leaves the pixel unpainted.
std::optional<double> radial_parameter(const RadialGeometry& r, double px, double py) {
  if (r.inner_radius == 0 && r.outer_radius == 0) return std::nullopt;
  const double pdx = px - r.inner_x, pdy = py - r.inner_y;
  // The circle at t has its centre at inner + t * (cdx, cdy) and the radius inner_radius + t * dr.
  // The point lies on it where a*t² - 2*b*t + c = 0; b is half the usual coefficient, so the
  // discriminant needs no factor 4.
  const double b = pdx * r.cdx + pdy * r.cdy + r.inner_radius * r.dr;
  const double c = pdx * pdx + pdy * pdy - r.inner_radius * r.inner_radius;
  if (r.a != 0) {
    const double disc = b * b - r.a * c;
    if (!(disc >= 0)) return std::nullopt;
    const double t0 = (b + std::sqrt(disc)) * r.inv_a;
    // The same as asking for a radius of at least 0 at t0. Concentric radii 0 and 10 with a point
    // 5 away give a = -100, b = 0, c = 25: t0 = -0.5 fails here and t1 = 0.5 is returned.
    if (t0 * r.dr >= r.min_dr) return t0;
    const double t1 = (b - std::sqrt(disc)) * r.inv_a;
    if (!(t1 * r.dr >= r.min_dr)) return std::nullopt;
    return t1;
  }
  // With a = 0 the equation is linear and t = c / (2b), which has no solution for b = 0.
  if (!(b != 0)) return std::nullopt;
  const double t = (c * 0.5) / b;
  if (!(t * r.dr >= r.min_dr)) return std::nullopt;
  return t;
}

double conic_parameter(const ConicGeometry& c, double px, double py) {
  const double theta = std::atan2(py - c.center_y, px - c.center_x);
  const double d = theta - c.start_angle;
  // fmod keeps the sign of its first operand, so a negative angle gets a full turn added: -π/2
  // becomes 3π/2, a parameter of 0.75.
  const double turn = d < 0 ? std::fmod(std::fmod(d, kTwoPi) + kTwoPi, kTwoPi) : std::fmod(d, kTwoPi);
  return turn / kTwoPi;
}

const PaintColor kTransparent{{0, 0, 0, 0}, ColorSpace::linear_rgb};

}  // namespace

Gradient gradient_linear(double start_x, double start_y, double end_x, double end_y,
                         const Transform& transform, InterpolationMethod interpolation) {
  Gradient g = gradient_of(GradientKind::linear, transform, interpolation);
  g.linear = {start_x, start_y, end_x, end_y};
  return g;
}

Gradient gradient_radial(double inner_x, double inner_y, double inner_radius, double outer_x,
                         double outer_y, double outer_radius, const Transform& transform,
                         InterpolationMethod interpolation) {
  Gradient g = gradient_of(GradientKind::radial, transform, interpolation);
  RadialGeometry r{inner_x, inner_y, inner_radius, outer_x, outer_y, outer_radius, 0, 0, 0, 0, 0, 0};
  r.cdx = outer_x - inner_x;
  r.cdy = outer_y - inner_y;
  r.dr = outer_radius - inner_radius;
  r.min_dr = -inner_radius;
  r.a = r.cdx * r.cdx + r.cdy * r.cdy - r.dr * r.dr;
  // Infinite when a is 0; radial_parameter tests a before it uses this.
  r.inv_a = 1 / r.a;
  g.radial = r;
  return g;
}

Gradient gradient_conic(double center_x, double center_y, double start_angle, const Transform& transform,
                        InterpolationMethod interpolation) {
  Gradient g = gradient_of(GradientKind::conic, transform, interpolation);
  g.conic = {center_x, center_y, start_angle};
  return g;
}

Result<void> gradient_add_stop(Gradient& g, Allocator allocator, PaintColor color, float offset) {
  // Reserving comes before any change, so a failed allocation leaves the stops as they were.
  if (!g.stops.reserve(allocator, 1)) return fail(Error::OutOfMemory);
  // After every stop of an equal offset: stops of one offset keep the order added.
  size_t at = g.stops.length;
  while (at > 0 && g.stops.data[at - 1].offset > offset) at--;
  // The ranges overlap, hence memmove. Stops move as raw bytes, so GradientStop has to stay
  // trivially copyable.
  std::memmove(g.stops.data + at + 1, g.stops.data + at, (g.stops.length - at) * sizeof(GradientStop));
  g.stops.data[at] = {color, offset};
  g.stops.length++;
  return {};
}

// Needs the allocator given to gradient_add_stop, as the gradient does not store it.
void gradient_deinit(Gradient& g, Allocator allocator) { g.stops.free(allocator); }

float gradient_parameter_at(const Gradient& g, int32_t x, int32_t y) {
  Point p{double(x) + 0.5, double(y) + 0.5};
  if (!transform_is_identity(g.transform)) p = transform_apply(g.transform, p);
  std::optional<double> t;
  switch (kind_of(g)) {
    case GradientKind::linear: t = linear_parameter(g.linear, p.x, p.y); break;
    case GradientKind::radial: t = radial_parameter(g.radial, p.x, p.y); break;
    case GradientKind::conic: return float(conic_parameter(g.conic, p.x, p.y));
  }
  if (!t) return -1;
  return float(max_num(min_num(*t, 1.0), 0.0));
}

StopPair gradient_stop_pair(const Gradient& g, float t) {
  const size_t n = g.stops.length;
  if (t < 0 || n == 0) return {kTransparent, kTransparent, 0};
  t = min_num(t, 1.0f);
  const GradientStop* stops = g.stops.data;
  size_t lo = 0, hi = n, mid = 0;
  // Ends at a stop whose offset and its successor's enclose t, at the last stop, or at stop 0 when
  // t lies before it. With offsets 0, 0.5, 1 and t = 0.7, mid = 1 fits at once and the factor is
  // 0.2 / 0.5 = 0.4.
  do {
    mid = lo + (hi - lo) / 2;
    const float s = stops[mid].offset;
    if (t >= s && (mid == n - 1 || t <= stops[mid + 1].offset)) break;
    if (t < s) hi = mid;
    else if (t > s) lo = mid + 1;
    else break;
  } while (lo < hi);
  // Has to precede the reads of stops[mid + 1]; it also catches a gradient with a single stop.
  if (mid == n - 1) return {stops[mid].color, stops[mid].color, t - stops[mid].offset};
  // t is not negative here, so an offset above it is positive and the division is defined.
  if (mid == 0 && t < stops[0].offset) return {stops[0].color, stops[0].color, t / stops[0].offset};
  const float s0 = stops[mid].offset, s1 = stops[mid + 1].offset;
  return {stops[mid].color, stops[mid + 1].color, s0 == s1 ? 0.0f : (t - s0) / (s1 - s0)};
}

// `count` must not exceed the number of lanes in the arrays.
GradientLanes gradient_lanes(const Gradient& g, int32_t x, int32_t y, size_t offset, size_t count) {
  GradientLanes lanes;
  for (size_t i = 0; i < count; i++) {
    const StopPair pair = gradient_stop_pair(g, gradient_parameter_at(g, int32_t(x + int64_t(offset + i)), y));
    lanes.first[i] = pair.first;
    lanes.second[i] = pair.second;
    lanes.t[i] = pair.t;
  }
  return lanes;
}

IntBlock gradient_span_int(const Gradient& g, int32_t x, int32_t y, size_t offset, size_t count) {
  const GradientLanes lanes = gradient_lanes(g, x, y, offset, count);
  return interpolate_span_int(g.interpolation.space, g.interpolation.hue, lanes.first, lanes.second, lanes.t);
}

FloatBlock gradient_span_float(const Gradient& g, int32_t x, int32_t y, size_t offset, size_t count) {
  const GradientLanes lanes = gradient_lanes(g, x, y, offset, count);
  return interpolate_span_float(g.interpolation.space, g.interpolation.hue, lanes.first, lanes.second, lanes.t);
}

}  // namespace plinket::raster
