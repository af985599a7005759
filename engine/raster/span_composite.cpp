/*
 * Composites a run of pixels through a list of steps, working in batches so that each batch is
 * read, computed and stored before the next. A pattern becomes one step, or two when a coverage
 * scales it first, and composite_operations picks the integer or the float path for the whole run.
 * Inside a batch, run_batch chains the steps in memory and writes the surface once at the end.
 * Clearing and plain colours that qualify leave before any step is built. The surface's pixels are
 * the only state that outlasts a call.
 */
#include "engine/raster/span_composite.h"

#include "engine/raster/float_ops.h"
#include "engine/raster/pixel_span.h"

namespace plinket::raster {
namespace {

// The offset counts from the span's first pixel, not from the surface's left edge. A count of
// kLanes selects the load, dither and store calls that take no count.
struct Batch {
  size_t offset;
  size_t count;
  bool full() const { return count == kLanes; }
};

// Channel 0 comes from the low byte and channel 3, the alpha, from the high one: 0xFF336699 fills
// channel 0 with 0x99 and channel 3 with 0xFF. The lanes are all equal, so the batch's count does
// not matter here.
IntBlock pixel_block(Pixel pixel) {
  const uint32_t v = pixel_to_format_abgr(pixel);
  IntBlock block;
  for (int ch = 0; ch < 4; ch++) {
    for (int i = 0; i < kLanes; i++) block.c[ch][i] = uint16_t((v >> (8 * ch)) & 0xFF);
  }
  return block;
}

IntBlock load(const PixelSpan& span, Batch b) {
  return b.full() ? pixel_span_load_full(span, b.offset) : pixel_span_load(span, b.offset, b.count);
}

FloatBlock dither_lanes(const CompositeOperand& o, Batch b) {
  // The dither is evaluated at the surface column, so where the batches fall does not shift it:
  // the batch at offset 16 of a run starting at x = 3 asks for column 19. The sum is taken in 64
  // bits before it is narrowed.
  const int32_t x = int32_t(o.x + int64_t(b.offset));
  return b.full() ? dither_span_full(o.dither, x, o.y) : dither_span(o.dither, x, o.y, b.count);
}

FloatBlock to_float(const IntBlock& block) {
  FloatBlock out;
  for (int ch = 0; ch < 4; ch++) {
    for (int i = 0; i < kLanes; i++) out.c[ch][i] = float(block.c[ch][i]) / 255.0f;
  }
  return out;
}

// Stops before channel 3, since the alpha is the factor and must reach the kernel unscaled.
FloatBlock premultiplied(FloatBlock block) {
  for (int ch = 0; ch < 3; ch++) {
    for (int i = 0; i < kLanes; i++) block.c[ch][i] = block.c[ch][i] * block.c[3][i];
  }
  return block;
}

IntBlock to_int(const FloatBlock& block) {
  IntBlock out;
  for (int ch = 0; ch < 4; ch++) {
    for (int i = 0; i < kLanes; i++) out.c[ch][i] = uint16_t(quantise_255(block.c[ch][i]) & 0xFF);
  }
  return out;
}

// Implicit operands are resolved by run_batch before it calls this, so that case only falls
// through to zero lanes. A null gradient gives the same transparent black.
IntBlock evaluate_int(const CompositeOperand& o, Batch b) {
  switch (o.kind) {
    case CompositeOperandKind::pixel: return pixel_block(o.pixel);
    case CompositeOperandKind::pixel_span: return load(o.span, b);
    case CompositeOperandKind::gradient:
      if (o.gradient == nullptr) return IntBlock{};
      return gradient_span_int(*o.gradient, o.x, o.y, b.offset, b.count);
    // Quantises first and multiplies by alpha afterwards, in integers: white at alpha 0.5 becomes
    // 255 and 128, then 255 × 128 ÷ 255 = 128 for the colour.
    case CompositeOperandKind::dither: {
      const FloatBlock f = dither_lanes(o, b);
      IntBlock out;
      for (int ch = 0; ch < 4; ch++) {
        for (int i = 0; i < kLanes; i++) out.c[ch][i] = uint16_t(quantise_255(f.c[ch][i]));
      }
      for (int ch = 0; ch < 3; ch++) {
        // The product is at most 255 × 255 = 65025, which still fits 16 bits. Channel 3 is not
        // written by this loop, so each colour channel sees the same alpha.
        for (int i = 0; i < kLanes; i++) out.c[ch][i] = uint16_t(div255(uint16_t(out.c[ch][i] * out.c[3][i])));
      }
      return out;
    }
    case CompositeOperandKind::implicit: break;
  }
  return IntBlock{};
}

FloatBlock evaluate_float(const CompositeOperand& o, Batch b) {
  switch (o.kind) {
    case CompositeOperandKind::pixel:
    // Pixels and spans are only rescaled to 0 to 1, with no multiply by alpha, whereas gradients
    // and dithers are multiplied below.
    case CompositeOperandKind::pixel_span: return to_float(evaluate_int(o, b));
    case CompositeOperandKind::gradient:
      if (o.gradient == nullptr) return FloatBlock{};
      return premultiplied(gradient_span_float(*o.gradient, o.x, o.y, b.offset, b.count));
    case CompositeOperandKind::dither: return premultiplied(dither_lanes(o, b));
    case CompositeOperandKind::implicit: break;
  }
  return FloatBlock{};
}

// Integer and float batches differ only in their blocks and their kernel.
struct IntPath {
  using Block = IntBlock;
  static Block load_dst(const PixelSpan& dst, Batch b) { return load(dst, b); }
  static Block evaluate(const CompositeOperand& o, Batch b) { return evaluate_int(o, b); }
  static Block kernel(const Block& d, const Block& s, CompositeOperator op) { return composite_block_int(d, s, op); }
  static IntBlock stored(const Block& r) { return r; }
};

struct FloatPath {
  using Block = FloatBlock;
  static Block load_dst(const PixelSpan& dst, Batch b) { return to_float(load(dst, b)); }
  static Block evaluate(const CompositeOperand& o, Batch b) { return evaluate_float(o, b); }
  static Block kernel(const Block& d, const Block& s, CompositeOperator op) { return composite_block_float(d, s, op); }
  static IntBlock stored(const Block& r) { return to_int(r); }
};

// Path supplies the block type and the load, evaluate, kernel and store conversions. The store
// comes after the last step, so an implicit destination reads the surface's old pixels in
// whichever step it appears.
template <class Path>
void run_batch(const PixelSpan& dst, const CompositeOperation* operations, size_t count, Batch b) {
  typename Path::Block previous{};
  for (size_t k = 0; k < count; k++) {
    const CompositeOperation& op = operations[k];
    const auto d = op.dst.kind == CompositeOperandKind::implicit ? Path::load_dst(dst, b) : Path::evaluate(op.dst, b);
    const auto s = op.src.kind == CompositeOperandKind::implicit ? previous : Path::evaluate(op.src, b);
    previous = Path::kernel(d, s, op.op);
  }
  const IntBlock out = Path::stored(previous);
  // The partial store is given the count, so the unused lanes of a short batch do not reach the
  // pixels after the run.
  if (b.full()) pixel_span_store_full(dst, b.offset, out);
  else pixel_span_store(dst, b.offset, b.count, out);
}

template <class Path>
void run_batches(const PixelSpan& dst, const CompositeOperation* operations, size_t count) {
  const size_t n = dst.count;
  size_t offset = 0;
  // A run of 40 gives full batches at offsets 0 and 16, then one of 8 at offset 32. A run that is
  // a multiple of kLanes has no short batch.
  for (; offset + kLanes <= n; offset += kLanes) run_batch<Path>(dst, operations, count, {offset, size_t(kLanes)});
  if (offset < n) run_batch<Path>(dst, operations, count, {offset, n - offset});
}

const Pixel kTransparent{0, PixelFormat::abgr};

// Clearing, and an opaque colour that replaces what is there, write pixels
// without evaluating anything.
bool paints_directly(CompositeOperator op, const Pattern& pattern) {
  if (pattern_kind(pattern) != PatternKind::opaque_pixel) return false;
  // With src the paint's alpha does not matter, because nothing of the old pixel is kept; src_over
  // ignores the old pixel only under an opaque paint.
  return op == CompositeOperator::src || (op == CompositeOperator::src_over && pixel_is_opaque(pattern.pixel));
}

IntPixel lanes_of(uint32_t abgr) {
  return {{uint16_t(abgr & 0xFF), uint16_t((abgr >> 8) & 0xFF), uint16_t((abgr >> 16) & 0xFF), uint16_t(abgr >> 24)}};
}

// Undoes lanes_of, with lane 0 back in the low byte.
uint32_t abgr_of(IntPixel p) {
  return uint32_t(p.c[0] & 0xFF) | uint32_t(p.c[1] & 0xFF) << 8 | uint32_t(p.c[2] & 0xFF) << 16 |
         uint32_t(p.c[3] & 0xFF) << 24;
}

// Anti-aliased edges of an opaque colour, pixel by pixel; the common
// formats are read and written in place, the others through their words.
void mask_shortcut(CompositeOperator op, RasterSurface& surface, Pixel pixel, int32_t x, int32_t y, size_t count,
                   uint8_t coverage) {
  // Leaving here also keeps a negative x or y from wrapping in the size_t arithmetic below.
  if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return;
  IntPixel s = lanes_of(pixel_to_format_abgr(pixel));
  if (coverage < 255) {
    // Alpha is scaled with the colour, so the pixel stays premultiplied: opaque red at coverage
    // 128 becomes red 128, alpha 128. The kernel then lets the old pixel show through where the
    // operator allows it. Coverage 255 would change nothing and is skipped.
    for (uint16_t& lane : s.c) lane = uint16_t(div255(uint32_t(lane) * coverage));
  }
  const size_t first = size_t(y) * size_t(surface.width) + size_t(x);
  if (surface.format == PixelFormat::abgr) {
    uint32_t* words = reinterpret_cast<uint32_t*>(surface.buffer) + first;
    for (size_t i = 0; i < count; i++) words[i] = abgr_of(composite_pixel_int(lanes_of(words[i]), s, op));
    return;
  }
  if (surface.format == PixelFormat::alpha8) {
    uint8_t* bytes = surface.buffer + first;
    // An alpha8 pixel has no colour, so it enters as zeros beside its alpha, and only the alpha of
    // the result is kept.
    for (size_t i = 0; i < count; i++) bytes[i] = uint8_t(composite_pixel_int({{0, 0, 0, bytes[i]}}, s, op).c[3]);
    return;
  }
  // The index counts pixels, not bytes, which lets formats that pack several pixels into a byte go
  // through the same loop. Each pixel is converted to abgr for the kernel and back to its own
  // format.
  for (size_t i = first; i < first + count; i++) {
    const IntPixel d = lanes_of(pixel_to_format_abgr({raster_surface_get(surface, i), surface.format}));
    const IntPixel r = composite_pixel_int(d, s, op);
    raster_surface_set(surface, i, pixel_to_format({abgr_of(r), PixelFormat::abgr}, surface.format));
  }
}

}  // namespace

void composite_operations(const PixelSpan& dst, const CompositeOperation* operations, size_t count,
                          CompositePrecision precision) {
  // With no steps, a batch would store its initial zeros over the surface, so an empty list has to
  // leave here.
  if (dst.count == 0 || count == 0) return;
  if (precision == CompositePrecision::floating) run_batches<FloatPath>(dst, operations, count);
  else run_batches<IntPath>(dst, operations, count);
}

// Copies the gradient's pointer, not the gradient, so the pattern's gradient must outlive the
// operand. Kinds other than a plain pixel and a gradient become dithers.
CompositeOperand composite_operand_of(const Pattern& pattern, int32_t x, int32_t y) {
  CompositeOperand o;
  o.x = x;
  o.y = y;
  switch (pattern_kind(pattern)) {
    case PatternKind::opaque_pixel:
      o.kind = CompositeOperandKind::pixel;
      o.pixel = pattern.pixel;
      break;
    case PatternKind::gradient:
      o.kind = CompositeOperandKind::gradient;
      o.gradient = pattern.gradient;
      break;
    default:
      o.kind = CompositeOperandKind::dither;
      o.dither = pattern.dither;
  }
  return o;
}

void composite_span(CompositeOperator op, RasterSurface& surface, const Pattern& pattern, int32_t x, int32_t y,
                    size_t count, CompositePrecision precision) {
  if (op == CompositeOperator::clear) return raster_surface_paint_span(surface, x, y, count, kTransparent);
  if (paints_directly(op, pattern)) return raster_surface_paint_span(surface, x, y, count, pattern.pixel);
  const PixelSpan dst = raster_surface_span(surface, x, y, count);
  if (dst.count == 0) return;
  // Its destination stays implicit, which makes run_batch read the surface's own pixels.
  CompositeOperation operation;
  operation.src = composite_operand_of(pattern, x, y);
  operation.op = op;
  composite_operations(dst, &operation, 1, precision);
}

void composite_mask_span(CompositeOperator op, RasterSurface& surface, const Pattern& pattern, int32_t x,
                         int32_t y, size_t count, CompositePrecision precision, uint8_t coverage) {
  if (op == CompositeOperator::clear) return raster_surface_paint_span(surface, x, y, count, kTransparent);
  if (paints_directly(op, pattern)) return mask_shortcut(op, surface, pattern.pixel, x, y, count, coverage);
  const PixelSpan dst = raster_surface_span(surface, x, y, count);
  if (dst.count == 0) return;
  CompositeOperation operations[2];
  // The first step has the paint as destination and the coverage as an alpha-only source, so
  // dst_in yields the paint times coverage ÷ 255. The second step leaves both operands implicit:
  // its source is that scaled paint and its destination the surface. With coverage 128, a paint
  // alpha of 255 reaches the operator as 128.
  operations[0].dst = composite_operand_of(pattern, x, y);
  operations[0].src.kind = CompositeOperandKind::pixel;
  operations[0].src.pixel = {coverage, PixelFormat::alpha8};
  operations[0].op = CompositeOperator::dst_in;
  operations[1].op = op;
  composite_operations(dst, operations, 2, precision);
}

}  // namespace plinket::raster
