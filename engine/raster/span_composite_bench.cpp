// Compositing 1,000-pixel rows: the opaque shortcut, a two-stop gradient at
// both precisions, and an opaque colour at coverage 128, onto `abgr` and
// `alpha8`, in pixels per second.
#include <benchmark/benchmark.h>

#include "engine/raster/span_composite.h"

namespace plinket::raster {
namespace {

// Not a multiple of 16: the gradient cases run 62 full batches and one of 8 per row, so the short
// batch is part of what is timed.
constexpr int32_t kRow = 1000;
constexpr int32_t kRows = 64;

enum class Paint { opaque, gradient_int, gradient_float, coverage };

// Surface and gradient are built once, before the timed loop, so allocation stays out of the
// figures.
void composite_rows(benchmark::State& state, PixelFormat format, Paint paint) {
  const Allocator allocator = c_allocator();
  RasterSurface surface = raster_surface_init(allocator, kRow, kRows, {0x40, format}).value();
  // The ramp is as long as the row, so one row crosses both stops. The second stop is half
  // transparent.
  Gradient gradient = gradient_linear(0, 0, kRow, 0, {}, {});
  (void)gradient_add_stop(gradient, allocator, {{1, 0, 0, 1}}, 0);
  (void)gradient_add_stop(gradient, allocator, {{0, 0, 1, 0.5f}}, 1);
  // Alpha 0xFF under src_over meets the condition for the direct paths, so this colour does not
  // reach the batches.
  const Pattern colour{PatternKind::opaque_pixel, {0xFF336699, PixelFormat::abgr}};
  const Pattern shaded{PatternKind::gradient, {}, &gradient};
  int32_t y = 0;
  for (auto _ : state) {
    switch (paint) {
      case Paint::opaque:
        composite_span(CompositeOperator::src_over, surface, colour, 0, y, kRow, CompositePrecision::integer);
        break;
      case Paint::gradient_int:
        composite_span(CompositeOperator::src_over, surface, shaded, 0, y, kRow, CompositePrecision::integer);
        break;
      case Paint::gradient_float:
        composite_span(CompositeOperator::src_over, surface, shaded, 0, y, kRow, CompositePrecision::floating);
        break;
      case Paint::coverage:
        composite_mask_span(CompositeOperator::src_over, surface, colour, 0, y, kRow, CompositePrecision::integer, 128);
        break;
    }
    // Returns to row 0 after row 63. The surface is not reset, so later passes composite onto the
    // results of earlier ones.
    y = (y + 1) % kRows;
    // Makes the compiler treat the pixels as read, so the writes cannot be dropped.
    benchmark::ClobberMemory();
  }
  // Each iteration paints one row, and kIsRate divides the total by the elapsed time.
  state.counters["pixels"] = benchmark::Counter(double(state.iterations()) * kRow, benchmark::Counter::kIsRate);
  gradient_deinit(gradient, allocator);
  raster_surface_deinit(surface, allocator);
}

BENCHMARK_CAPTURE(composite_rows, abgr_opaque, PixelFormat::abgr, Paint::opaque);
BENCHMARK_CAPTURE(composite_rows, abgr_gradient_int, PixelFormat::abgr, Paint::gradient_int);
BENCHMARK_CAPTURE(composite_rows, abgr_gradient_float, PixelFormat::abgr, Paint::gradient_float);
BENCHMARK_CAPTURE(composite_rows, abgr_coverage_128, PixelFormat::abgr, Paint::coverage);
// The same four paints onto one byte per pixel; the coverage case takes the byte loop of the mask
// shortcut rather than the word loop.
BENCHMARK_CAPTURE(composite_rows, alpha8_opaque, PixelFormat::alpha8, Paint::opaque);
BENCHMARK_CAPTURE(composite_rows, alpha8_gradient_int, PixelFormat::alpha8, Paint::gradient_int);
BENCHMARK_CAPTURE(composite_rows, alpha8_gradient_float, PixelFormat::alpha8, Paint::gradient_float);
BENCHMARK_CAPTURE(composite_rows, alpha8_coverage_128, PixelFormat::alpha8, Paint::coverage);

}  // namespace
}  // namespace plinket::raster
