// The frame time of a full 200 x 60 screen of coloured text (every cell its
// own foreground, every other row a background), at content scale 1 and 2:
// the frame drawn from rebuilt cells and read back into the frame the view
// shows, and the same with every row rebuilt first; and the frame handed
// over as a texture (zero-copy, where the device shares objects with the
// toolkit's) against the read-back. Reported in cells per second (12,000 a
// frame) and frame bytes read back per second. Beside them, a key's echo on
// that screen: one cell changed, its row rebuilt, drawn and read back; and
// a letter typed and erased, over and over.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/allocator.h"
#include "engine/base/bench_scale.h"
#include "engine/configuration/record/config.h"
#include "engine/font/fontconfig_test_util.h"
#include "engine/font/shared_grid_set.h"
#include "engine/renderer/cell_rebuild.h"
#include "engine/renderer/frame_draw.h"
#include "engine/runtime/renderer_derived_config.h"
#include "engine/terminal/render/render_state.h"
#include "engine/terminal/stream_terminal_bench_util.h"
#include "platform/metal/device.h"

namespace plinket::renderer {
namespace {

// 80 x 24 in the smoke run, its rows still of both kinds.
uint16_t screen_cols() { return bench_size<uint16_t>(200, 80); }
uint16_t screen_rows() { return bench_size<uint16_t>(60, 24); }

std::string coloured_screen() {
  const uint16_t cols = screen_cols();
  const uint16_t rows = screen_rows();
  std::string text;
  for (int y = 0; y < rows; ++y) {
    if (y % 2 == 1) text += "\x1b[48;5;" + std::to_string(16 + y) + "m";
    for (int x = 0; x < cols; ++x) {
      text += "\x1b[38;2;" + std::to_string((x * 5) % 256) + ";" + std::to_string((y * 9) % 256) + ";" +
              std::to_string((x + y) % 256) + "m";
      text += char('!' + (x * 7 + y) % 90);
    }
    text += "\x1b[0m";
    text += y + 1 < rows ? "\r\n" : "";
  }
  return text;
}

struct Frame {
  font::SharedGridSet set;
  font::Shaper shaper;
  terminal::BenchTerminal term{screen_cols(), screen_rows()};
  terminal::RenderState state;
  config::Config config = *config::config_default(c_allocator());
  CellRebuildConfig rebuild_config;
  CellRebuild rebuild;
  Renderer renderer;
  FrameDraw draw;
  std::string failure;

  Frame(uint16_t dpi, bool shared) {
    auto ref = font::shared_grid_set_ref(set, {}, {.points = 12, .xdpi = dpi, .ydpi = dpi});
    auto made = font::shaper_init(c_allocator(), {});
    auto derived = runtime::renderer_derived_config_init(c_allocator(), config);
    orvane::metal::Device* device = orvane::metal::device_create(&failure);
    if (!ref || !made || !derived || device == nullptr) {
      if (failure.empty()) failure = "set-up";
      if (made) shaper = *made;
      if (derived) renderer.config = *derived;
      return;
    }
    shaper = *made;
    rebuild = {.grid = ref->grid, .shaper = &shaper, .config = &rebuild_config};
    terminal::stream_next_slice(term.stream, coloured_screen());
    if (!terminal::render_state_update(state, c_allocator(), term.terminal)) failure = "render state";
    terminal::render_state_apply_row_spans(state);
    renderer.allocator = c_allocator();
    renderer.config = *derived;
    renderer.font_grid = ref->grid;
    renderer_take_grid_metrics(renderer);
    renderer_apply_config_uniforms(renderer);
    renderer.size.screen_width = screen_cols() * renderer.size.cell_width;
    renderer.size.screen_height = screen_rows() * renderer.size.cell_height;
    frame_draw_init(draw, c_allocator(), device);
    // The toolkit's side of a shared texture costs nothing here: no view
    // takes the frame.
    draw.device.frames_shared = shared;
    draw.cells = &rebuild;
    rebuild_all();
  }
  ~Frame() {
    renderer.active = false;
    futex_mutex_lock(&renderer.draw_mutex);
    frame_draw_release_frame_resources(draw, renderer);
    futex_mutex_unlock(&renderer.draw_mutex);
    frame_draw_deinit(draw);
    if (renderer.config != nullptr) runtime::renderer_derived_config_deinit(renderer.config);
    cell_rebuild_deinit(rebuild);
    terminal::render_state_deinit(state, c_allocator());
    font::shaper_deinit(shaper);
    font::shared_grid_set_deinit(set);
    config::config_deinit(config);
  }

  bool rebuild_all() {
    state.dirty = terminal::RenderDirty::full;
    const bool done = cell_rebuild_cells(rebuild, state, CellRebuildInput{}).has_value();
    renderer.marks.cells_rebuilt = true;
    return done;
  }

  // A synchronous draw: the frame is complete and read back on return.
  bool draw_frame() {
    futex_mutex_lock(&renderer.draw_mutex);
    auto drawn = renderer_draw_frame(draw, renderer, true);
    futex_mutex_unlock(&renderer.draw_mutex);
    return drawn.has_value();
  }

  // The renderer thread's draw: over a slot that holds an earlier screen,
  // completed and read back before it returns.
  bool draw_next() {
    futex_mutex_lock(&renderer.draw_mutex);
    auto drawn = renderer_draw_frame(draw, renderer, false);
    if (drawn) frame_draw_complete_in_flight(draw, renderer);
    futex_mutex_unlock(&renderer.draw_mutex);
    return drawn.has_value();
  }

  // A key's echo: one cell of a middle row changes, and the rows the
  // terminal marks are rebuilt.
  bool echo(uint64_t n) {
    const std::string at = "\x1b[" + std::to_string(screen_rows() / 2) + ";" + std::to_string(n % screen_cols() + 1) + "H";
    return output(at + char('a' + n % 26));
  }

  // Program output, and the rows the terminal marks rebuilt.
  bool output(const std::string& bytes) {
    terminal::stream_next_slice(term.stream, bytes);
    if (!terminal::render_state_update(state, c_allocator(), term.terminal)) return false;
    terminal::render_state_apply_row_spans(state);
    const bool done = cell_rebuild_cells(rebuild, state, CellRebuildInput{}).has_value();
    // As the frame update leaves it.
    state.dirty = terminal::RenderDirty::false_;
    renderer.marks.cells_rebuilt = true;
    return done;
  }
};

void run(benchmark::State& bench, bool rebuild, bool shared = false) {
  Frame frame(static_cast<uint16_t>(72 * bench.range(0)), shared);
  if (!frame.failure.empty()) return bench.SkipWithError(frame.failure.c_str());
  if (!frame.draw_frame()) return bench.SkipWithError("first frame");
  for (auto _ : bench) {
    if (rebuild) {
      if (!frame.rebuild_all()) return bench.SkipWithError("rebuild");
    } else {
      frame.renderer.marks.cells_rebuilt = true;
    }
    // A background a step apart: every pixel is drawn again.
    frame.renderer.uniforms.bg_color[0] ^= 1;
    if (!frame.draw_frame()) return bench.SkipWithError("frame");
  }
  const int64_t frames = static_cast<int64_t>(bench.iterations());
  bench.SetItemsProcessed(frames * screen_cols() * screen_rows());
  if (!shared) bench.SetBytesProcessed(frames * int64_t{frame.draw.width} * frame.draw.height * 4);
  bench.counters["frame_px"] = static_cast<double>(frame.draw.width) * frame.draw.height;
}

// An echo's frame: the cells of the one row that changed rebuilt, the frame
// drawn over the slot's earlier one where the rows differ, and read back
// there.
void BM_FrameEchoDrawReadBack(benchmark::State& bench) {
  Frame frame(static_cast<uint16_t>(72 * bench.range(0)), false);
  if (!frame.failure.empty()) return bench.SkipWithError(frame.failure.c_str());
  uint64_t n = 0;
  for (int i = 0; i < 4; ++i) {
    if (!frame.echo(n++) || !frame.draw_next()) return bench.SkipWithError("first frames");
  }
  for (auto _ : bench) {
    if (!frame.echo(n++)) return bench.SkipWithError("rebuild");
    if (!frame.draw_next()) return bench.SkipWithError("frame");
  }
  bench.counters["frame_px"] = static_cast<double>(frame.draw.width) * frame.draw.height;
}
BENCHMARK(BM_FrameEchoDrawReadBack)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A typist's echo at a prompt: a letter typed and erased again, so that
// the screen before it comes back after each one (its frame is shown again,
// not drawn); each letter's frame is drawn and read back.
void BM_FrameEchoEraseDrawReadBack(benchmark::State& bench) {
  Frame frame(static_cast<uint16_t>(72 * bench.range(0)), false);
  if (!frame.failure.empty()) return bench.SkipWithError(frame.failure.c_str());
  const std::string at = "\x1b[" + std::to_string(screen_rows() / 2) + ";1H";
  uint64_t n = 0;
  const auto type_and_erase = [&] {
    return frame.output(at + char('a' + n++ % 26)) && frame.draw_next() && frame.output(at + " " + at) &&
           frame.draw_next();
  };
  for (int i = 0; i < 4; ++i) {
    if (!type_and_erase()) return bench.SkipWithError("first frames");
  }
  for (auto _ : bench) {
    if (!type_and_erase()) return bench.SkipWithError("frame");
  }
  bench.counters["frame_px"] = static_cast<double>(frame.draw.width) * frame.draw.height;
}
BENCHMARK(BM_FrameEchoEraseDrawReadBack)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_FrameDrawReadBack(benchmark::State& bench) { run(bench, false); }
void BM_FrameRebuildDrawReadBack(benchmark::State& bench) { run(bench, true); }
void BM_FrameDrawZeroCopy(benchmark::State& bench) { run(bench, false, true); }
BENCHMARK(BM_FrameDrawReadBack)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDrawZeroCopy)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameRebuildDrawReadBack)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plinket::renderer
