// What the welcome window's demonstration costs the application per slide:
// gathering a frame's values at each tick (30 a second while it plays),
// how many of those ticks bring a frame that differs from the one before
// (only those are drawn), painting one such frame into the stage's 640 ×
// 360 image whole, and redrawing the loop as the stage view does, each
// frame only where it differs from the one before, and so the frames of
// the two costliest motions alone, and the loop drawn through the
// window's renderer into the tiles it gives the toolkit. The toolkit's own
// work for a drawn frame (compositing, the X server) is left out: the
// display benchmark measures the whole.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <gtk/gtk.h>

#include <memory>
#include <vector>

#include "OrvaneApp/welcome/WelcomeDemoDrawing.h"
#include "OrvaneApp/welcome/WelcomeStageImage_test_util.h"
#include "OrvaneApp/welcome/WelcomeStageView.h"
#include "OrvaneApp/welcome/WelcomeView.h"
#include "platform/appkit/RendererWindowBackend_test_util.h"
#include "platform/appkit/ViewTreeRenderer.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace {

WelcomeDemo demoAt(WelcomeSlide slide, double elapsed) {
  WelcomeDemo demo;
  demo.slide = slide;
  demo.elapsed = elapsed;
  return demo;
}

size_t ticksPerLoop(WelcomeSlide slide) {
  return static_cast<size_t>(welcome::info(slide).animationDuration / WelcomeView::frameInterval);
}

// The frames one loop of the slide draws at 30 ticks a second: each that
// differs from the one before.
std::vector<WelcomeDemoFrame> drawnFrames(WelcomeSlide slide) {
  std::vector<WelcomeDemoFrame> drawn;
  for (size_t tick = 0; tick < ticksPerLoop(slide); ++tick) {
    WelcomeDemoFrame frame = WelcomeDemoDrawing::frame(demoAt(slide, double(tick) * WelcomeView::frameInterval));
    if (drawn.empty() || frame != drawn.back()) drawn.push_back(std::move(frame));
  }
  return drawn;
}

WelcomeSlide slideOf(const benchmark::State& state) { return static_cast<WelcomeSlide>(state.range(0)); }

void BM_WelcomeDemoFrameValues(benchmark::State& state) {
  const WelcomeSlide slide = slideOf(state);
  size_t tick = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(WelcomeDemoDrawing::frame(demoAt(slide, double(tick) * WelcomeView::frameInterval)));
    tick = (tick + 1) % ticksPerLoop(slide);
  }
  state.SetLabel(std::string(welcome::info(slide).title));
}
BENCHMARK(BM_WelcomeDemoFrameValues)->DenseRange(0, 9)->Unit(benchmark::kMicrosecond);

void BM_WelcomeStagePaint(benchmark::State& state) {
  const WelcomeSlide slide = slideOf(state);
  const std::vector<WelcomeDemoFrame> frames = drawnFrames(slide);
  const platform::Size size = WelcomeDemo::tourSize;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(size.width), int(size.height));
  size_t next = 0;
  for (auto _ : state) {
    cairo_t* cr = cairo_create(image);
    WelcomeDemoDrawing::stage(cr, frames[next], {{0, 0}, size});
    cairo_destroy(cr);
    cairo_surface_flush(image);
    next = (next + 1) % frames.size();
  }
  cairo_surface_destroy(image);
  const double loop = welcome::info(slide).animationDuration;
  state.counters["drawn_per_s"] = double(frames.size()) / loop;
  state.counters["ticks_per_s"] = double(ticksPerLoop(slide)) / loop;
  state.SetLabel(std::string(welcome::info(slide).title));
}
BENCHMARK(BM_WelcomeStagePaint)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

// The loop's drawn frames, each painted over the one before only where the
// stage view marks it: the drawing's share of the window's cost per slide.
void BM_WelcomeStageRedraw(benchmark::State& state) {
  const WelcomeSlide slide = slideOf(state);
  const std::vector<WelcomeDemoFrame> frames = drawnFrames(slide);
  const platform::Rect bounds{{0, 0}, WelcomeDemo::tourSize};
  WelcomeStageView view(bounds);
  WelcomeStageImage image(bounds, 1);
  WelcomeStageImage before(bounds, 1);
  size_t next = 0;
  double redrawn = 0, unchanged = 0;
  for (auto _ : state) {
    view.show({frames[next], {0.1, 0.1, 0.1, 1}, {1, 1, 1, 0.2}});
    const platform::Rect dirty = view.dirtyRect();
    redrawn += dirty.size.width * dirty.size.height;
    state.PauseTiming();
    before.copy(image);
    state.ResumeTiming();
    image.draw(view, dirty);
    state.PauseTiming();
    unchanged += image == before ? 1 : 0;
    state.ResumeTiming();
    view.setNeedsDisplay(false);
    next = (next + 1) % frames.size();
  }
  const double loop = welcome::info(slide).animationDuration;
  state.counters["drawn_per_s"] = double(frames.size()) / loop;
  // The share of the stage a drawn frame redraws, on average.
  state.counters["area_drawn"] =
      redrawn / double(state.iterations()) / (bounds.size.width * bounds.size.height);
  // The share of drawn frames that paint the pixels of the one before.
  state.counters["unchanged"] = unchanged / double(state.iterations());
  state.SetLabel(std::string(welcome::info(slide).title));
}
BENCHMARK(BM_WelcomeStageRedraw)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

// The frames of one motion alone, each drawn over the one before where
// the stage view marks it: the costliest frames of two slides, the
// overview as it zooms (0) and the first slide's columns as they pan (1).
void BM_WelcomeMotionRedraw(benchmark::State& state) {
  const bool pan = state.range(0) == 1;
  std::vector<WelcomeDemoFrame> frames;
  const std::vector<WelcomeDemoFrame> drawn = drawnFrames(pan ? WelcomeSlide::extend : WelcomeSlide::overview);
  for (size_t i = 1; i < drawn.size(); ++i) {
    const auto& overview = drawn[i].window ? drawn[i].window->overview : std::nullopt;
    const bool moves = pan ? drawn[i].window && drawn[i].window->pan != drawn[i - 1].window->pan
                           : overview && overview->motion.amount > 0 && overview->motion.amount < 1;
    if (moves) frames.push_back(drawn[i]);
  }
  const platform::Rect bounds{{0, 0}, WelcomeDemo::tourSize};
  WelcomeStageView view(bounds);
  WelcomeStageImage image(bounds, 1);
  size_t next = 0;
  for (auto _ : state) {
    view.show({frames[next], {0.1, 0.1, 0.1, 1}, {1, 1, 1, 0.2}});
    image.draw(view, view.dirtyRect());
    view.setNeedsDisplay(false);
    next = (next + 1) % frames.size();
  }
  state.counters["frames"] = double(frames.size());
  state.SetLabel(pan ? "pan" : "zoom");
}
BENCHMARK(BM_WelcomeMotionRedraw)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The loop's drawn frames as the welcome window shows them: each drawn
// where the stage view marks it, then the renderer's tiles brought up to
// the stage's pixels for the toolkit.
void BM_WelcomeStageTiles(benchmark::State& state) {
  const WelcomeSlide slide = slideOf(state);
  const std::vector<WelcomeDemoFrame> frames = drawnFrames(slide);
  g_type_ensure(GSK_TYPE_CAIRO_NODE);
  platform::ViewTreeRenderer renderer;
  renderer.setComposedByCairo(true);
  const platform::Rect bounds{{0, 0}, WelcomeDemo::tourSize};
  platform::windowBackendSetFactory([&](platform::Window&) { return std::make_unique<platform::RendererWindowBackend>(renderer); });
  auto window = std::make_unique<platform::Window>(bounds);
  window->orderFront();
  platform::windowBackendSetFactory({});
  auto view = std::make_shared<WelcomeStageView>(bounds);
  window->contentView()->addSubview(view);
  const auto snapshot = [&] {
    window->displayIfNeeded();
    GtkSnapshot* snapshot = gtk_snapshot_new();
    renderer.snapshot(snapshot, *window->contentView(), bounds.size.height);
    if (GskRenderNode* node = gtk_snapshot_free_to_node(snapshot)) gsk_render_node_unref(node);
  };
  snapshot();
  size_t next = 0;
  for (auto _ : state) {
    view->show({frames[next], {0.1, 0.1, 0.1, 1}, {1, 1, 1, 0.2}});
    snapshot();
    next = (next + 1) % frames.size();
  }
  state.counters["drawn_per_s"] = double(frames.size()) / welcome::info(slide).animationDuration;
  state.SetLabel(std::string(welcome::info(slide).title));
}
BENCHMARK(BM_WelcomeStageTiles)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane
