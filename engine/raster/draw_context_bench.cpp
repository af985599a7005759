// Shapes through the drawing context: a circle of radius 8 filled on a
// 32 × 32 `alpha8` surface by each converter, a rounded box stroked there,
// and the renderer's case, a 1,000 × 20 rectangle filled and bordered with a
// hairline on `abgr`; in shapes and pixels per second.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/raster/draw_context.h"

namespace plinket::raster {
namespace {

// The context points at the surface inside the same object, so a copied or moved Target would
// still refer to the old one. The destructor frees the path through the context before it releases
// the surface.
struct Target {
  Allocator allocator = c_allocator();
  RasterSurface surface;
  DrawContext c;
  Target(int32_t width, int32_t height, PixelFormat format) {
    surface = raster_surface_init(allocator, width, height, {0, format}).value();
    c.allocator = allocator;
    c.surface = &surface;
  }
  ~Target() {
    draw_context_deinit(c);
    raster_surface_deinit(surface, allocator);
  }
};

// kIsRate divides each total by the elapsed time. The pixel count is a nominal area supplied by
// the caller, not a count of pixels written.
void count(benchmark::State& state, double pixels) {
  state.counters["shapes"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["pixels"] = benchmark::Counter(double(state.iterations()) * pixels, benchmark::Counter::kIsRate);
}

void fill_circle(benchmark::State& state, AntiAliasMode mode) {
  Target t(32, 32, PixelFormat::alpha8);
  t.c.anti_alias = mode;
  (void)path_arc(path_arc_sink(t.c.path, t.allocator), {}, 16, 16, 8, 0, 2 * M_PI);
  (void)path_close(t.c.path, t.allocator);
  // The path is built once outside the loop because filling leaves it intact, so only the fill is
  // timed.
  for (auto _ : state) benchmark::DoNotOptimize(draw_context_fill(t.c));
  // The area of a circle of radius 8 is 64π, about 201 pixels.
  count(state, M_PI * 64);
}
BENCHMARK_CAPTURE(fill_circle, aliased, AntiAliasMode::none);
BENCHMARK_CAPTURE(fill_circle, sparse_spans, AntiAliasMode::sparse_spans);
BENCHMARK_CAPTURE(fill_circle, coverage_mask, AntiAliasMode::coverage_mask);

void stroke_rounded_box(benchmark::State& state) {
  Target t(32, 32, PixelFormat::alpha8);
  const ArcSink sink = path_arc_sink(t.c.path, t.allocator);
  const double r = 5, x0 = 6, y0 = 6, x1 = 26, y1 = 26;
  (void)path_arc(sink, {}, x1 - r, y0 + r, r, -M_PI / 2, 0);
  (void)path_arc(sink, {}, x1 - r, y1 - r, r, 0, M_PI / 2);
  (void)path_arc(sink, {}, x0 + r, y1 - r, r, M_PI / 2, M_PI);
  (void)path_arc(sink, {}, x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
  (void)path_close(t.c.path, t.allocator);
  t.c.line_width = 2;
  for (auto _ : state) benchmark::DoNotOptimize(draw_context_stroke(t.c));
  // Four sides of 20 at width 2 give 160 pixels, ignoring what the rounded corners save.
  count(state, 4 * 20 * 2);
}
BENCHMARK(stroke_rounded_box);

void renderer_rectangle(benchmark::State& state) {
  Target t(1000, 20, PixelFormat::abgr);
  t.c.anti_alias = AntiAliasMode::none;
  t.c.hairline = true;
  (void)path_move_to(t.c.path, t.allocator, 0, 0);
  (void)path_line_to(t.c.path, t.allocator, 1000, 0);
  (void)path_line_to(t.c.path, t.allocator, 1000, 20);
  (void)path_line_to(t.c.path, t.allocator, 0, 20);
  (void)path_close(t.c.path, t.allocator);
  // One iteration is a fill and a border in different colours, so the pixel is set again before
  // each. The pair counts as one shape, and its pixels as the 20,000 of the rectangle.
  for (auto _ : state) {
    t.c.pattern.pixel = {0xFF302010, PixelFormat::abgr};
    benchmark::DoNotOptimize(draw_context_fill(t.c));
    t.c.line_width = 1;
    t.c.pattern.pixel = {0xFFA0B0C0, PixelFormat::abgr};
    benchmark::DoNotOptimize(draw_context_stroke(t.c));
  }
  count(state, 1000 * 20);
}
BENCHMARK(renderer_rectangle);

}  // namespace
}  // namespace plinket::raster
