// The outline stroker: each sub-path (or each of its dashes) becomes closed
// contours around its band, two sides built point by point with joins at
// the corners and caps at open ends, all gathered into one polygon that is
// filled once with the non-zero rule. Hairlines are hairline.cpp's.
#include "engine/raster/stroke.h"

#include <algorithm>
#include <cmath>

#include "engine/raster/fill.h"
#include "engine/raster/hairline.h"
#include "engine/raster/stroke_geometry.h"

namespace plinket::raster {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The largest difference at which join_at treats two direction components as equal.
constexpr double kSnap = 2.220446049250313e-16;

bool same(Point a, Point b) { return a.x == b.x && a.y == b.y; }
Point add(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point times(Point a, double k) { return {a.x * k, a.y * k}; }
double cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }

// Axis-aligned directions exactly, others through the overflow-safe hypot.
Point unit(Point d) {
  // A zero vector also ends here, as (0, −1), so the division below does not meet a zero length.
  if (d.x == 0) return {0, d.y > 0 ? 1.0 : -1.0};
  if (d.y == 0) return {d.x > 0 ? 1.0 : -1.0, 0};
  const double length = std::hypot(d.x, d.y);
  return {d.x / length, d.y / length};
}

double wrap_angle(double a) {
  // fmod keeps the sign of its dividend, so negative angles need a turn added: −π/2 becomes 3π/2.
  a = std::fmod(a, 2 * kPi);
  return a < 0 ? a + 2 * kPi : a;
}

// Turns sub-paths into edges of one polygon. Once the fields are set, on_subpath is called for
// each sub-path and appends its contours; plus, minus, contour and swept are scratch lists that
// are emptied and reused, while the pen and the polygon last until free().
struct Stroker {
  Allocator allocator;
  Polygon polygon;
  Transform transform;
  LinearMap inverse{1, 0, 0, 1};
  bool identity = true;
  double half = 1;
  double width = 2;
  double miter_limit = 10;
  double tolerance = 0.1;
  LineCap cap = LineCap::butt;
  LineJoin join = LineJoin::miter;
  std::span<const double> dashes;
  double dash_offset = 0;
  bool dashing = false;
  Growable<Point> pen;
  Growable<Point> plus, minus, contour;
  // A pen vertex with its angle from the start of a sweep, which is the sort key.
  struct Swept {
    double delta;
    Point offset;
  };
  Growable<Swept> swept;

  void free() {
    polygon_deinit(polygon, allocator);
    pen.free(allocator);
    plus.free(allocator);
    minus.free(allocator);
    contour.free(allocator);
    swept.free(allocator);
  }

  // Negative when the transform mirrors, in which case the turning direction is reversed between
  // user and device space.
  double det() const { return transform.a * transform.d - transform.b * transform.c; }
  // Leaves the translation out, as it is applied to offsets and not to positions.
  Point linear(Point p) const { return LinearMap{transform.a, transform.b, transform.c, transform.d}.apply(p); }

  Result<void> build_pen() {
    // Built once and kept, so sweep can ask for it when a curve needs round joins although neither
    // the cap nor the join option is round.
    if (pen.length > 0) return {};
    const double major = transform_major_axis(transform, half);
    size_t n;
    if (tolerance >= 4 * major) {
      n = 1;
    } else if (tolerance >= major) {
      n = 4;
    } else {
      // Picks the vertex count from the tolerance: a major axis of 10 and a tolerance of 0.1 give
      // a step of about 0.1415 radians, so 45 vertices, raised to 46. The even count gives each
      // vertex an opposite one.
      const double step = std::acos(1 - tolerance / major);
      const double count = step == 0 ? 4 : std::ceil(2 * kPi / step);
      n = count > 1e6 ? 1000000 : size_t(count);
      if (n % 2 == 1) n++;
      if (n < 4) n = 4;
    }
    if (!pen.reserve(allocator, n)) return fail(Error::OutOfMemory);
    for (size_t k = 0; k < n; k++) {
      double theta = 2 * kPi * double(k) / double(n);
      // A mirroring transform would reverse the order of the vertices; negating the angle keeps
      // the pen turning the same way in device space.
      if (det() < 0) theta = -theta;
      pen.data[pen.length++] = linear({half * std::cos(theta), half * std::sin(theta)});
    }
    return {};
  }

  // The perpendicular half-width offset of a segment with device direction s.
  Point offset(Point s) const {
    if (identity) return {-s.y * half, s.x * half};
    // The line's width is measured in user space, where the pen is a circle, so the direction is
    // taken back there, turned by a right angle and mapped forward again. Turning it in device
    // space would give the wrong width under uneven scaling. The turn flips under a mirroring
    // transform so that plus stays on the same side.
    const Point u = unit(inverse.apply(s));
    const Point r = det() >= 0 ? Point{-u.y, u.x} : Point{u.y, -u.x};
    return linear(times(r, half));
  }

  // Half the width along the segment, for square caps.
  Point extension(Point s) const {
    if (identity) return times(s, half);
    return linear(times(unit(inverse.apply(s)), half));
  }

  static Result<void> put(Growable<Point>& side, Allocator a, Point p) {
    if (!side.append(a, p)) return fail(Error::OutOfMemory);
    return {};
  }

  // The pen vertices strictly between two offsets, sweeping from `from`
  // towards `toward` (a direction, to pick the way round), added to centre.
  Result<void> sweep(Growable<Point>& side, Point centre, Point from, Point to, Point toward) {
    if (auto r = build_pen(); !r) return r;
    // Chooses the rotation that leaves `from` towards `toward`; the angles below are measured in
    // that sense, so they grow along the sweep.
    const double sign = cross(from, toward) >= 0 ? 1 : -1;
    const double a0 = std::atan2(from.y, from.x), a1 = std::atan2(to.y, to.x);
    double span = wrap_angle(sign * (a1 - a0));
    // Two offsets at the same angle mean a full turn, not an empty one.
    if (span == 0) span = 2 * kPi;
    swept.length = 0;
    for (const Point& v : pen) {
      const double d = wrap_angle(sign * (std::atan2(v.y, v.x) - a0));
      // Both ends are excluded because the callers add those points themselves.
      if (d > 0 && d < span && !swept.append(allocator, {d, v})) return fail(Error::OutOfMemory);
    }
    // The sweep can start at any pen vertex and run against the pen's order, so the vertices are
    // sorted by angle.
    std::sort(swept.begin(), swept.end(), [](const Swept& x, const Swept& y) { return x.delta < y.delta; });
    for (const Swept& s : swept) {
      if (auto r = put(side, allocator, add(centre, s.offset)); !r) return r;
    }
    return {};
  }

  Result<void> join_at(Point v, Point in, Point out, LineJoin type) {
    const auto snap = [](Point& a, Point b) {
      if (std::fabs(a.x - b.x) <= kSnap) a.x = b.x;
      if (std::fabs(a.y - b.y) <= kSnap) a.y = b.y;
    };
    // Removes rounding noise between nearly equal directions, so a straight continuation gives a
    // turn of exactly 0 and needs no join.
    snap(out, in);
    const double turn = cross(in, out);
    // Only a continuation forward is skipped. A reversal also has a turn of 0, but goes on with
    // plus taken as the outer side.
    if (turn == 0 && dot(in, out) > 0) return {};
    const Point oi = offset(in), oo = offset(out);
    // The outer side is the one whose offset points away from the new direction. For in (1, 0),
    // out (0, 1) and half 1 under the identity, the plus offset is (0, 1), its dot product with
    // out is 1, so minus is outer.
    const bool plus_outer = turn == 0 ? true : dot(oi, out) < 0;
    const double sigma = plus_outer ? 1 : -1;
    Growable<Point>& outer = plus_outer ? plus : minus;
    Growable<Point>& inner = plus_outer ? minus : plus;
    const Point corner_in = add(v, times(oi, sigma)), corner_out = add(v, times(oo, sigma));
    // The inner side passes through the vertex itself instead of cutting across to where the
    // offset lines meet, which may lie beyond a short segment. The overlaps are absorbed by the
    // non-zero fill.
    for (Point p : {sub(v, times(oi, sigma)), v, sub(v, times(oo, sigma))}) {
      if (auto r = put(inner, allocator, p); !r) return r;
    }
    // Compares the miter's length with the limit without an angle: at a right angle the dot
    // product is 0, so a limit of 1.5 passes with 2.25 and 1.4 fails with 1.96. A failed miter
    // falls through to the bevel below.
    if (type == LineJoin::miter && turn != 0 && miter_limit * miter_limit * (1 + dot(in, out)) >= 2) {
      const double x1 = corner_in.x, y1 = corner_in.y, x2 = corner_out.x, y2 = corner_out.y;
      // Intersects the two outer offset lines; the divisor is the turn, which is not 0 here. For
      // the corner above at the origin, (0, −1) and (1, 0) give my = −1 and mx = 1.
      const double my = ((x2 - x1) * in.y * out.y - y2 * out.x * in.y + y1 * in.x * out.y) / (in.x * out.y - out.x * in.y);
      // Uses the line with the larger y component, which cannot be 0 because the directions are
      // not parallel.
      const double mx = std::fabs(in.y) >= std::fabs(out.y) ? x1 + (my - y1) * in.x / in.y : x2 + (my - y2) * out.x / out.y;
      return put(outer, allocator, {mx, my});
    }
    // These two corners alone make a bevel; a round join puts the pen's vertices between them.
    if (auto r = put(outer, allocator, corner_in); !r) return r;
    if (type == LineJoin::round) {
      if (auto r = sweep(outer, v, times(oi, sigma), times(oo, sigma), in); !r) return r;
    }
    return put(outer, allocator, corner_out);
  }

  // The cap's points between end + o and end − o, for a face of direction s.
  Result<void> cap_at(Growable<Point>& into, Point end, Point s) {
    const Point o = offset(s);
    switch (cap) {
      case LineCap::butt: return {};
      case LineCap::round: return sweep(into, end, o, times(o, -1), s);
      case LineCap::square: {
        const Point e = extension(s);
        if (auto r = put(into, allocator, add(add(end, o), e)); !r) return r;
        return put(into, allocator, add(sub(end, o), e));
      }
    }
    return {};
  }

  Result<void> emit(const Growable<Point>& points, bool reversed = false) {
    const size_t n = points.length;
    for (size_t i = 0; i < n; i++) {
      const Point a = points.data[reversed ? n - 1 - i : i];
      // The last edge returns to the first point in either order: with 4 points reversed, the
      // edges run 3 to 2, 2 to 1, 1 to 0 and 0 to 3.
      const Point b = points.data[reversed ? (2 * n - 2 - i) % n : (i + 1) % n];
      if (auto r = polygon_add_edge(polygon, allocator, a.x, a.y, b.x, b.y); !r) return r;
    }
    return {};
  }

  // A corner leading into a curved point is rounded whatever the join option, so flattened curves
  // stay smooth.
  LineJoin join_before(const StrokePoint& next) const { return next.curved ? LineJoin::round : join; }

  Result<void> dot_at(Point p) {
    if (auto r = build_pen(); !r) return r;
    contour.length = 0;
    for (const Point& v : pen) {
      if (auto r = put(contour, allocator, add(p, v)); !r) return r;
    }
    return emit(contour);
  }

  // Needs at least two points. The contour goes along plus, around the end cap, back along minus
  // and around the start cap.
  Result<void> open(const Growable<StrokePoint>& pts) {
    const size_t n = pts.length;
    plus.length = minus.length = contour.length = 0;
    const Point first_dir = unit(sub(pts.data[1].p, pts.data[0].p));
    const Point o0 = offset(first_dir);
    if (auto r = put(plus, allocator, add(pts.data[0].p, o0)); !r) return r;
    if (auto r = put(minus, allocator, sub(pts.data[0].p, o0)); !r) return r;
    Point in = first_dir;
    for (size_t i = 1; i + 1 < n; i++) {
      const Point out = unit(sub(pts.data[i + 1].p, pts.data[i].p));
      if (auto r = join_at(pts.data[i].p, in, out, join_before(pts.data[i + 1])); !r) return r;
      in = out;
    }
    const Point end = pts.data[n - 1].p, oe = offset(in);
    if (auto r = put(plus, allocator, add(end, oe)); !r) return r;
    if (auto r = put(minus, allocator, sub(end, oe)); !r) return r;
    for (const Point& p : plus) {
      if (auto r = put(contour, allocator, p); !r) return r;
    }
    if (auto r = cap_at(contour, end, in); !r) return r;
    for (size_t i = minus.length; i-- > 0;) {
      if (auto r = put(contour, allocator, minus.data[i]); !r) return r;
    }
    // Negating the direction negates the offset as well, so this cap runs from the minus side to
    // the plus side and closes the ring.
    if (auto r = cap_at(contour, pts.data[0].p, times(first_dir, -1)); !r) return r;
    return emit(contour);
  }

  Result<void> closed(const Growable<StrokePoint>& pts) {
    size_t n = pts.length;
    // A repeated first point would add a segment of zero length, which has no direction.
    if (n > 1 && same(pts.data[n - 1].p, pts.data[0].p)) n--;
    if (n == 1) return cap == LineCap::round ? dot_at(pts.data[0].p) : Result<void>{};
    // Two points enclose nothing, so they are stroked as an open line with caps. The list borrows
    // the points of pts and must not be freed.
    if (n == 2) {
      Growable<StrokePoint> two{pts.data, 2, 2};
      return open(two);
    }
    plus.length = minus.length = 0;
    const auto dir = [&](size_t i) { return unit(sub(pts.data[(i + 1) % n].p, pts.data[i % n].p)); };
    // Starts at point 1 and ends with the join at point 0. Adding n − 1 instead of subtracting 1
    // keeps the unsigned index from wrapping there.
    for (size_t k = 1; k <= n; k++) {
      const size_t i = k % n;
      if (auto r = join_at(pts.data[i].p, dir(i + n - 1), dir(i), join_before(pts.data[(i + 1) % n])); !r) return r;
    }
    // The two sides become separate rings wound in opposite directions, so the non-zero rule
    // leaves the middle empty.
    if (auto r = emit(plus); !r) return r;
    return emit(minus, true);
  }

  Result<void> piece(const Growable<StrokePoint>& pts, Point direction) {
    // A dash reduced to one point still shows with round caps, as the pen's shape, or with square
    // caps, as a box turned to the given direction; butt caps draw nothing.
    if (pts.length >= 2) return open(pts);
    if (cap == LineCap::round) return dot_at(pts.data[0].p);
    if (cap != LineCap::square) return {};
    const Point o = offset(direction), e = extension(direction), p = pts.data[0].p;
    contour.length = 0;
    for (Point q : {add(sub(p, e), o), add(add(p, e), o), sub(add(p, e), o), sub(sub(p, e), o)}) {
      if (auto r = put(contour, allocator, q); !r) return r;
    }
    return emit(contour);
  }

  static Result<void> on_piece(void* context, const Growable<StrokePoint>& pts, Point direction) {
    return static_cast<Stroker*>(context)->piece(pts, direction);
  }

  static Result<void> on_subpath(void* context, const Growable<StrokePoint>& pts, bool is_closed) {
    Stroker& s = *static_cast<Stroker*>(context);
    if (s.dashing) {
      bool whole = false;
      const DashPieceSink sink{&s, on_piece};
      if (auto r = stroke_dash_subpath(s.allocator, pts, is_closed, s.inverse, s.dashes, s.dash_offset, sink, &whole); !r) {
        return r;
      }
      // When the dasher reports the sub-path as whole, it is stroked below as if undashed, so a
      // closed one keeps its join at the start.
      if (!whole) return {};
    }
    if (is_closed) return s.closed(pts);
    return pts.length >= 2 ? s.open(pts) : Result<void>{};
  }
};

}  // namespace

Result<void> stroke_plot(Allocator allocator, RasterSurface& surface, const Pattern& pattern, const PathNode* nodes,
                         size_t node_count, const StrokeOptions& options) {
  if (auto r = pattern_check_premultiplied(pattern); !r) return r;
  // The directions are later mapped through the inverse, so a singular matrix is refused before
  // anything is allocated here.
  if (!transform_is_invertible(options.transform)) return fail(Error::InvalidMatrix);
  if (node_count == 0) return {};
  if (options.hairline) return hairline_plot(allocator, surface, pattern, nodes, node_count, options);

  const AntiAliasMode mode = anti_alias_mode_for(options.anti_alias, surface.format);
  Stroker s{allocator};
  s.polygon.scale = mode == AntiAliasMode::none ? 1 : 4;
  s.transform = options.transform;
  // The translation is zeroed for the test, so a merely shifted path still takes the quicker
  // identity branches.
  s.identity = transform_is_identity(Transform{options.transform.a, options.transform.b, options.transform.c,
                                               options.transform.d, 0, 0});
  s.inverse = linear_inverse(options.transform);
  s.width = options.line_width;
  s.miter_limit = options.miter_limit;
  s.cap = LineCap(uint8_t(options.cap) & 3);
  s.join = LineJoin(uint8_t(options.join) & 3);
  // Written as a negation so that a NaN width also gets the plain settings.
  if (!(s.width >= 2)) {
    s.miter_limit = 10;
    s.cap = LineCap::butt;
    s.join = LineJoin::miter;
  }
  // fmax returns the other argument for a NaN, so the half width ends up positive in that case
  // too.
  s.width = std::fmax(s.width, 0.00390625);
  s.half = s.width / 2;
  s.tolerance = std::fmax(options.tolerance, 0.001);
  s.dashes = options.dashes;
  s.dash_offset = options.dash_offset;
  s.dashing = DashState::usable(options.dashes);

  // Each stage runs only if the one before succeeded, and free() follows in either case. The
  // surface is handed over only in the last stage, so a failure while building the polygon leaves
  // it unchanged.
  Result<void> r;
  if (s.cap == LineCap::round || s.join == LineJoin::round) r = s.build_pen();
  if (r) r = stroke_walk_subpaths(allocator, nodes, node_count, s.tolerance, {&s, Stroker::on_subpath});
  if (r) r = scan_convert(mode, allocator, surface, pattern, s.polygon, FillRule::non_zero, options.op, options.precision);
  s.free();
  return r;
}

}  // namespace plinket::raster
