#include "engine/font/sprite/sprite_canvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <span>
#include <utility>

namespace plinket::font {

using raster::SpriteCanvas;

double sprite_round(double v) { return std::round(v); }

uint32_t sprite_band_far(uint32_t length, double f) { return uint32_t(sprite_round(double(length) * f)); }

uint32_t sprite_band_near(uint32_t length, double f) {
  return length - uint32_t(sprite_round(double(length) * (1 - f)));
}

void sprite_fill_rect(SpriteCanvas& canvas, int64_t x0, int64_t x1, int64_t y0, int64_t y1, uint8_t alpha) {
  // Only the surface can take pixels, so the loops stay short however far a
  // rectangle reaches.
  const int64_t px = canvas.padding_x, py = canvas.padding_y;
  x0 = std::max(x0, -px);
  y0 = std::max(y0, -py);
  x1 = std::min(x1, int64_t(canvas.surface.width) - px);
  y1 = std::min(y1, int64_t(canvas.surface.height) - py);
  for (int64_t y = y0; y < y1; y++) {
    for (int64_t x = x0; x < x1; x++) raster::raster_surface_put_pixel(canvas, int32_t(x), int32_t(y), alpha);
  }
}

raster::Point sprite_point(const SpriteCanvas& canvas, double x, double y) {
  const auto clamp = [](double v) { return std::fmax(std::fmin(v, 8388607.0), -8388608.0); };
  return {clamp(x) + double(canvas.padding_x), clamp(y) + double(canvas.padding_y)};
}

raster::Pattern sprite_pattern() {
  raster::Pattern p;
  p.kind = raster::PatternKind::opaque_pixel;
  p.pixel = {255, raster::PixelFormat::alpha8};
  return p;
}

raster::StrokeOptions sprite_stroke_options(double line_width) {
  raster::StrokeOptions o;
  o.line_width = line_width;
  return o;
}

Result<void> sprite_stroke(SpriteCanvas& canvas, const raster::PathNode* nodes, size_t count, double line_width) {
  return raster::stroke_plot(canvas.allocator, canvas.surface, sprite_pattern(), nodes, count,
                             sprite_stroke_options(line_width));
}

raster::DrawContext sprite_context(SpriteCanvas& canvas, double line_width) {
  raster::DrawContext c;
  c.allocator = canvas.allocator;
  c.surface = &canvas.surface;
  c.pattern = sprite_pattern();
  c.line_width = line_width;
  const raster::Transform shift{1, 0, 0, 1, double(canvas.padding_x), double(canvas.padding_y)};
  c.path.transform = shift;
  c.transform = shift;
  return c;
}

Result<void> sprite_path_polyline(raster::DrawContext& c, const raster::Point* points, size_t count) {
  bool first = true;
  raster::Point last{};
  for (size_t i = 0; i < count; i++) {
    const raster::Point& p = points[i];
    if (!first && p.x == last.x && p.y == last.y) continue;
    if (auto r = first ? raster::path_move_to(c.path, c.allocator, p.x, p.y)
                       : raster::path_line_to(c.path, c.allocator, p.x, p.y);
        !r) {
      return r;
    }
    first = false;
    last = p;
  }
  return {};
}

Result<void> sprite_fill_polygon(SpriteCanvas& canvas, std::initializer_list<raster::Point> points, uint8_t alpha) {
  return sprite_fill_points(canvas, points.begin(), points.size(), alpha);
}

Result<void> sprite_fill_points(SpriteCanvas& canvas, const raster::Point* points, size_t count, uint8_t alpha) {
  raster::DrawContext c = sprite_context(canvas, 1);
  c.pattern.pixel = {alpha, raster::PixelFormat::alpha8};
  Result<void> r = sprite_path_polyline(c, points, count);
  if (r) r = raster::path_close(c.path, c.allocator);
  if (r) r = raster::draw_context_fill(c);
  raster::draw_context_deinit(c);
  return r;
}

Result<void> sprite_stroke_polyline(SpriteCanvas& canvas, std::initializer_list<raster::Point> points,
                                    double line_width) {
  raster::DrawContext c = sprite_context(canvas, line_width);
  Result<void> r = sprite_path_polyline(c, points.begin(), points.size());
  if (r) r = raster::draw_context_stroke(c);
  raster::draw_context_deinit(c);
  return r;
}

Result<SpriteCanvas> sprite_canvas_init(Allocator allocator, uint32_t width, uint32_t height) {
  const uint64_t pad_x = width / 4, pad_y = height / 4;
  const uint64_t surface_w = width + 2 * pad_x, surface_h = height + 2 * pad_y;
  // A size past i32 is refused as the surface's own size checks would.
  if (width == 0 || surface_w > INT32_MAX) return std::unexpected(Error::InvalidWidth);
  if (height == 0 || surface_h > INT32_MAX) return std::unexpected(Error::InvalidHeight);
  auto surface = raster::raster_surface_init(allocator, int32_t(surface_w), int32_t(surface_h),
                                             {0, raster::PixelFormat::alpha8});
  if (!surface) return std::unexpected(surface.error());
  SpriteCanvas canvas;
  canvas.surface = *surface;
  canvas.allocator = allocator;
  canvas.padding_x = uint32_t(pad_x);
  canvas.padding_y = uint32_t(pad_y);
  return canvas;
}

void sprite_canvas_deinit(SpriteCanvas& canvas) { raster::raster_surface_deinit(canvas.surface, canvas.allocator); }

namespace {

bool row_blank(const SpriteCanvas& c, uint32_t y) {
  const uint32_t w = uint32_t(c.surface.width);
  for (uint32_t x = c.clip_left; x < w - c.clip_right; x++) {
    if (c.surface.buffer[size_t(y) * w + x] != 0) return false;
  }
  return true;
}

bool column_blank(const SpriteCanvas& c, uint32_t x) {
  const uint32_t w = uint32_t(c.surface.width), h = uint32_t(c.surface.height);
  for (uint32_t y = c.clip_top; y < h - c.clip_bottom; y++) {
    if (c.surface.buffer[size_t(y) * w + x] != 0) return false;
  }
  return true;
}

}  // namespace

void sprite_canvas_trim(SpriteCanvas& c) {
  const uint32_t w = uint32_t(c.surface.width), h = uint32_t(c.surface.height);
  // Margins a draw function set past the surface leave nothing.
  if (c.clip_left + uint64_t(c.clip_right) >= w || c.clip_top + uint64_t(c.clip_bottom) >= h) {
    c.clip_top = h;
    c.clip_bottom = 0;
    return;
  }
  while (c.clip_top + c.clip_bottom < h && row_blank(c, c.clip_top)) c.clip_top++;
  while (c.clip_top + c.clip_bottom < h && row_blank(c, h - 1 - c.clip_bottom)) c.clip_bottom++;
  if (c.clip_top + c.clip_bottom >= h) return;
  while (c.clip_left + c.clip_right < w && column_blank(c, c.clip_left)) c.clip_left++;
  while (c.clip_left + c.clip_right < w && column_blank(c, w - 1 - c.clip_right)) c.clip_right++;
}

Result<void> sprite_canvas_flip_horizontal(SpriteCanvas& c) {
  raster::RasterSurface& s = c.surface;
  if (s.width > 0 && s.height > 0) {
    const size_t w = size_t(s.width), length = w * size_t(s.height);
    const std::span<uint8_t> copy = c.allocator.alloc_array<uint8_t>(length);
    if (copy.empty()) return std::unexpected(Error::OutOfMemory);
    std::memcpy(copy.data(), s.buffer, length);
    for (size_t y = 0; y < size_t(s.height); y++) {
      for (size_t x = 0; x < w; x++) s.buffer[y * w + x] = copy[y * w + (w - 1 - x)];
    }
    c.allocator.free_array(copy);
  }
  std::swap(c.clip_left, c.clip_right);
  return {};
}

void sprite_canvas_invert(SpriteCanvas& canvas) {
  for (size_t i = 0; i < canvas.surface.buffer_length; i++) canvas.surface.buffer[i] = uint8_t(~canvas.surface.buffer[i]);
}

void sprite_canvas_clip_to_cell(SpriteCanvas& canvas) {
  canvas.clip_left = canvas.clip_right = canvas.padding_x;
  canvas.clip_top = canvas.clip_bottom = canvas.padding_y;
}

Result<void> sprite_path_circle(raster::DrawContext& c, double cx, double cy, double radius) {
  const double tolerance = std::fmax(c.tolerance, 0.001);
  if (auto arc = raster::path_arc(raster::path_arc_sink(c.path, c.allocator), c.path.transform, cx, cy, radius, 0,
                                  6.283185307179586, tolerance);
      !arc) {
    return arc;
  }
  return raster::path_close(c.path, c.allocator);
}

}  // namespace plinket::font
