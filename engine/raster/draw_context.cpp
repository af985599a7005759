/*
 * Translates a drawing record into the option structs of fill_plot and stroke_plot, and hands them
 * the record's path nodes. Both entry points build their paint afresh through
 * draw_context_pattern, so a changed dither or pattern takes effect at the next call. Enum fields
 * are masked to their low bits on the way.
 */
#include "engine/raster/draw_context.h"

namespace plinket::raster {

Pattern draw_context_pattern(const DrawContext& c) {
  if ((uint8_t(c.dither) & 3) == 0) return c.pattern;
  const PatternKind kind = pattern_kind(c.pattern);
  // A pattern that is already a dither keeps its own type and depth; it is not wrapped twice.
  if (kind == PatternKind::dither) return c.pattern;
  Pattern p;
  p.kind = PatternKind::dither;
  if (kind == PatternKind::opaque_pixel) {
    p.dither.source.kind = DitherSourceKind::pixel;
    p.dither.source.pixel = c.pattern.pixel;
  } else {
    p.dither.source.kind = DitherSourceKind::gradient;
    // The pointer is borrowed, so the gradient must outlive the returned pattern.
    p.dither.source.gradient = c.pattern.gradient;
  }
  p.dither.type = DitherType(uint8_t(c.dither) & 3);
  // A context without a surface can still be asked for its pattern and gets depth 8; filling and
  // stroking dereference the surface, so they need one.
  p.dither.bit_depth = c.surface != nullptr ? pixel_format_channel_bits(c.surface->format) : 8;
  return p;
}

Result<void> draw_context_fill(DrawContext& c) {
  FillOptions o;
  o.tolerance = c.tolerance;
  o.anti_alias = AntiAliasMode(uint8_t(c.anti_alias) & 3);
  o.rule = FillRule(uint8_t(c.fill_rule) & 1);
  o.op = CompositeOperator(uint8_t(c.op) & 0x1f);
  o.precision = CompositePrecision(uint8_t(c.precision) & 1);
  return fill_plot(c.allocator, *c.surface, draw_context_pattern(c), c.path.nodes.data, c.path.nodes.length, o);
}

Result<void> draw_context_stroke(DrawContext& c) {
  StrokeOptions o;
  o.dashes = c.dashes;
  o.dash_offset = c.dash_offset;
  o.line_width = c.line_width;
  o.miter_limit = c.miter_limit;
  o.tolerance = c.tolerance;
  o.transform = c.transform;
  o.anti_alias = AntiAliasMode(uint8_t(c.anti_alias) & 3);
  o.cap = LineCap(uint8_t(c.line_cap) & 3);
  o.join = LineJoin(uint8_t(c.line_join) & 3);
  o.op = CompositeOperator(uint8_t(c.op) & 0x1f);
  o.precision = CompositePrecision(uint8_t(c.precision) & 1);
  o.hairline = c.hairline;
  return stroke_plot(c.allocator, *c.surface, draw_context_pattern(c), c.path.nodes.data, c.path.nodes.length, o);
}

void draw_context_deinit(DrawContext& c) { path_deinit(c.path, c.allocator); }

}  // namespace plinket::raster
