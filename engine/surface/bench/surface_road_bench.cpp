// The whole road of a real surface, timed inside one process: a program's
// output from the pty to the frame the host's layer shows, and a key press
// at the surface to the frame whose cells hold its echo. The surfaces run
// real programs on real ptys and draw with the real renderer (OpenGL through
// EGL; Mesa's software driver where there is no GPU); the main thread runs
// the GLib main context that the host's main queue is, as in the
// application. Needs no display.
//
//   make build-release && build/release/engine/surface/bench/plinket_surface_road_bench
//
// Each benchmark prints its figure against its target. This is a benchmark,
// not a test: CTest never runs it.
#include <benchmark/benchmark.h>
#include <glib.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <span>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/plinket.h"
#include "engine/renderer/frame_layer.h"
#include "engine/runtime/surface.h"
#include "engine/surface/surface_record.h"
#include "engine/termio/exec.h"
#include "engine/termio/pty.h"
#include "platform/appkit/View.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/iosurface/frame.h"
#include "platform/quartzcore/Layer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
namespace iosurface = orvane::iosurface;
using orvane::platform::DispatchQueue;

constexpr uint16_t kColumns = 80;
constexpr uint16_t kRows = 24;
constexpr size_t kOutputBytes = 32u << 20;
constexpr auto kLimit = std::chrono::seconds(60);

void print_against(const char* figure, double value, const char* unit, const char* target) {
  std::printf("%-44s %10.2f %-5s (target %s)\n", figure, value, unit, target);
}

double percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const size_t at = std::min(samples.size() - 1, static_cast<size_t>(p * static_cast<double>(samples.size())));
  return samples[at];
}

// The engine app, ticked on the main queue as the application ticks it.
struct Engine {
  plinket_config_t config = nullptr;
  plinket_app_t app = nullptr;
  std::atomic<bool> tick_queued{false};
  fs::path dir;

  Engine() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    signal(SIGPIPE, SIG_IGN);
    std::string pattern = (fs::temp_directory_path() / "plinket-road-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    std::ofstream(dir / "config") << "cursor-style-blink = false\nwindow-vsync = false\n";
    config = plinket_config_new();
    plinket_config_load_file(config, (dir / "config").c_str());
    plinket_config_finalize(config);
    plinket_host_runtime_s runtime{};
    runtime.userdata = this;
    runtime.wakeup_cb = [](void* userdata) {
      auto* engine = static_cast<Engine*>(userdata);
      if (engine->tick_queued.exchange(true)) return;
      DispatchQueue::main().async([engine] {
        engine->tick_queued = false;
        plinket_app_tick(engine->app);
      });
    };
    runtime.action_cb = [](plinket_app_t, plinket_target_s, plinket_action_s) { return false; };
    app = plinket_app_new(&runtime, config);
  }
  ~Engine() {
    if (app != nullptr) plinket_app_free(app);
    if (config != nullptr) plinket_config_free(config);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

Engine& engine() {
  static Engine* shared = [] {
    char name[] = "plinket_surface_road_bench";
    char* argv[] = {name, nullptr};
    plinket_init(1, argv);
    return new Engine;
  }();
  return *shared;
}

// Runs the main context until `done` holds; false past the limit. Every
// frame the renderer finishes arrives as main-queue work, so the loop
// sleeps until some comes.
bool run_main_until(const std::function<bool()>& done) {
  const auto deadline = Clock::now() + kLimit;
  const guint tick = g_timeout_add(100, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  bool met = true;
  while (!done()) {
    if (Clock::now() > deadline) {
      met = false;
      break;
    }
    g_main_context_iteration(nullptr, TRUE);
  }
  g_source_remove(tick);
  return met;
}

std::string write_script(const char* name, std::string_view text) {
  const fs::path path = engine().dir / name;
  std::ofstream(path) << text;
  return "sh " + path.string();
}

// One surface of kColumns x kRows cells running `command`, in a view whose
// layer its frames go to on the main thread, as in the application. With
// `shown` false the view keeps no size, so that the main thread drops every
// frame as one made for another size; the renderer's last frame is then
// read where it keeps it.
class RoadSurface {
 public:
  RoadSurface(const std::string& command, bool shown) : shown_(shown) {
    plinket_surface_config_s request = plinket_surface_config_new();
    request.platform_tag = PLINKET_PLATFORM_MACOS;
    request.nsview = &view_;
    request.command = command.c_str();
    surface_ = plinket_surface_new(engine().app, &request);
    if (surface_ == nullptr) return;
    const plinket_surface_metrics_s metrics = plinket_surface_size(surface_);
    const plinket::runtime::SurfaceSize& size = plinket::runtime::surface_from_handle(surface_)->size;
    const uint32_t width = metrics.cell_width_px * kColumns + size.padding_left + size.padding_right;
    const uint32_t height = metrics.cell_height_px * kRows + size.padding_top + size.padding_bottom;
    if (shown_) view_.setFrameSize({double(width), double(height)});
    plinket_surface_set_size(surface_, width, height);
    plinket_surface_set_focus(surface_, true);
  }
  ~RoadSurface() {
    if (surface_ != nullptr) plinket_surface_free(surface_);
  }
  RoadSurface(const RoadSurface&) = delete;
  RoadSurface& operator=(const RoadSurface&) = delete;

  bool ok() const { return surface_ != nullptr; }
  plinket_surface_t handle() const { return surface_; }

  // Frames the renderer has finished so far, shown or not.
  uint64_t frames_finished() const {
    plinket::runtime::Surface& surface = *plinket::runtime::surface_from_handle(surface_);
    plinket::renderer::FrameLayer& layer = plinket::runtime::surface_record(surface).cells.gpu.draw.layer;
    std::lock_guard lock(layer.mutex);
    return layer.presented;
  }

  // The frame shown now, or the one the renderer finished last when the
  // frames are dropped; with a reference for the caller.
  iosurface::Frame* frame() const {
    if (shown_) {
      iosurface::Frame* contents = view_.layer()->contents();
      return contents != nullptr ? iosurface::frame_retain(contents) : nullptr;
    }
    plinket::runtime::Surface& surface = *plinket::runtime::surface_from_handle(surface_);
    return plinket::renderer::frame_layer_copy_contents(
        plinket::runtime::surface_record(surface).cells.gpu.draw.layer);
  }

  // Whether cell (column, row) of the frame holds anything but background.
  bool cell_marked(const iosurface::Frame* frame, uint16_t column, uint16_t row, uint32_t background) const {
    const plinket::runtime::SurfaceSize& size = plinket::runtime::surface_from_handle(surface_)->size;
    std::span<const uint8_t> pixels = iosurface::frame_pixels(frame);
    const uint32_t width = iosurface::frame_width(frame);
    const uint32_t height = iosurface::frame_height(frame);
    const uint32_t x0 = size.padding_left + column * size.cell_width;
    const uint32_t y0 = size.padding_top + row * size.cell_height;
    for (uint32_t y = y0; y < std::min(y0 + size.cell_height, height); ++y) {
      for (uint32_t x = x0; x < std::min(x0 + size.cell_width, width); ++x) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, &pixels[(size_t{y} * width + x) * 4], 4);
        if (channel_distance(pixel, background) > 120) return true;
      }
    }
    return false;
  }

  static uint32_t background_of(const iosurface::Frame* frame) {
    uint32_t pixel = 0;
    std::span<const uint8_t> pixels = iosurface::frame_pixels(frame);
    if (pixels.size() >= 4) std::memcpy(&pixel, pixels.data(), 4);
    return pixel;
  }

 private:
  static int channel_distance(uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift : {0, 8, 16}) sum += std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
    return sum;
  }

  bool shown_ = true;
  orvane::platform::View view_;
  plinket_surface_t surface_ = nullptr;
};

// Reads a file of 79-column lines for each line the benchmark sends, then
// clears the screen and draws a full inverse bar on row 1 or row 2 by
// turns: a frame with that bar and the other row empty shows all the output
// applied.
constexpr std::string_view kCatScript =
    "printf '\\033[?25l'\n"
    "stty -echo\n"
    "n=0\n"
    "while read -r f; do\n"
    "  cat \"$f\"\n"
    "  n=$((1 - n))\n"
    "  printf '\\033[2J\\033[%dH\\033[7m%80s\\033[0m\\033[24;1H' $((n + 1)) ''\n"
    "done\n";

fs::path output_file() {
  const fs::path path = engine().dir / "output";
  if (fs::exists(path)) return path;
  std::string line;
  for (int i = 0; i < 79; ++i) line += static_cast<char>('!' + (i * 7) % 90);
  line += '\n';
  std::ofstream out(path, std::ios::binary);
  for (size_t written = 0; written < kOutputBytes; written += line.size()) out << line;
  return path;
}

bool shows_end_screen(const RoadSurface& surface, uint16_t bar_row) {
  iosurface::Frame* frame = surface.frame();
  if (frame == nullptr) return false;
  const uint32_t background = RoadSurface::background_of(frame);
  const bool end = surface.cell_marked(frame, 0, bar_row, background) &&
                   surface.cell_marked(frame, kColumns - 1, bar_row, background) &&
                   !surface.cell_marked(frame, 0, 1 - bar_row, background) &&
                   !surface.cell_marked(frame, 40, 1 - bar_row, background) &&
                   !surface.cell_marked(frame, 10, 5, background);
  iosurface::frame_release(frame);
  return end;
}

// The same `cat` on a pty opened as a surface opens its own, read by
// blocking reads whose bytes are dropped: what the kernel alone delivers,
// in MB/s. The road's rate is worth only as much as this one taken on the
// same machine at the same time, since other load moves both.
double null_reader_rate(const fs::path& data) {
  auto opened = plinket::termio::pty_open(plinket::termio::ExecSize{.columns = kColumns, .rows = kRows});
  if (!opened) return 0;
  plinket::termio::Pty pty = *opened;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pty.slave, STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pty.master);
  std::string path = data.string();
  char* argv[] = {const_cast<char*>("/bin/cat"), path.data(), nullptr};
  const auto start = Clock::now();
  pid_t pid = -1;
  const bool spawned = posix_spawn(&pid, "/bin/cat", &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(pty.slave);
  pty.slave = -1;
  std::vector<uint8_t> buffer(64u << 10);
  size_t bytes = 0;
  while (spawned) {
    const ssize_t n = read(pty.master, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes += size_t(n);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (spawned) waitpid(pid, nullptr, 0);
  plinket::termio::pty_close(pty);
  return bytes == 0 ? 0 : double(bytes) / seconds / 1e6;
}

// 32 MiB of `cat` through the pty, timed from the line that asks for it to
// the frame that shows it all applied.
void BM_OutputPath(benchmark::State& state, bool shown) {
  const fs::path data = output_file();
  RoadSurface surface(write_script("cat.sh", kCatScript), shown);
  if (!surface.ok()) return state.SkipWithError("no surface");
  const std::string request = data.string() + "\n";
  uint16_t bar_row = 1;
  std::vector<double> rates;
  std::vector<double> null_rates;
  std::vector<double> frame_rates;
  for (auto _ : state) {
    const uint64_t frames_before = surface.frames_finished();
    const auto start = Clock::now();
    plinket_surface_text(surface.handle(), request.data(), request.size());
    if (!run_main_until([&] { return shows_end_screen(surface, bar_row); })) {
      return state.SkipWithError("the output's last frame never came");
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    rates.push_back(double(kOutputBytes) / seconds / 1e6);
    frame_rates.push_back(double(surface.frames_finished() - frames_before) / seconds);
    bar_row = 1 - bar_row;
    state.PauseTiming();
    null_rates.push_back(null_reader_rate(data));
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kOutputBytes));
  const double road = percentile(rates, 0.5), kernel = percentile(null_rates, 0.5);
  state.counters["null_MB/s"] = kernel;
  state.counters["ratio"] = kernel > 0 ? road / kernel : 0;
  state.counters["frames/s"] = percentile(frame_rates, 0.5);
  print_against(shown ? "pty to frame shown, median" : "pty to frame, frames dropped, median", road, "MB/s",
                "none: see the ratio");
  print_against("null reader of the same output, median", kernel, "MB/s", "none: the kernel's pty alone");
  print_against(shown ? "pty to frame shown / null reader" : "pty to frame, frames dropped / null reader",
                state.counters["ratio"], "", ">= 0.95");
  print_against("frames finished during the output, median", state.counters["frames/s"], "/s", "none");
}
BENCHMARK_CAPTURE(BM_OutputPath, shown, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_OutputPath, dropped, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Echoes what it is typed, with no line editing and no cursor: the n-th
// key's echo lands on cell n of the screen.
constexpr std::string_view kEchoScript =
    "printf '\\033[?25l'\n"
    "stty -icanon\n"
    "exec cat >/dev/null\n";
constexpr std::string_view kFloodScript = "exec yes 'flooding output, flooding output, flooding output'\n";
// Keys that fit the screen without scrolling it.
constexpr int kKeys = kColumns * (kRows - 1);

bool cell_shown(const RoadSurface& surface, uint16_t column, uint16_t row, bool marked) {
  iosurface::Frame* frame = surface.frame();
  if (frame == nullptr) return false;
  const uint32_t width = iosurface::frame_width(frame), height = iosurface::frame_height(frame);
  uint32_t background = 0;
  std::span<const uint8_t> pixels = iosurface::frame_pixels(frame);
  if (pixels.size() >= size_t{width} * height * 4 && width > 0 && height > 0) {
    std::memcpy(&background, &pixels[(size_t{height - 1} * width + width - 1) * 4], 4);
  }
  const bool shown = surface.cell_marked(frame, column, row, background) == marked;
  iosurface::frame_release(frame);
  return shown;
}

// One key press at the surface (as the view hands it on) to the first frame
// shown whose cell holds its echo; beside a second pane flooding output
// when `flood`.
void BM_KeyToFrame(benchmark::State& state, bool flood) {
  RoadSurface surface(write_script("echo.sh", kEchoScript), true);
  std::unique_ptr<RoadSurface> flooding;
  if (flood) flooding = std::make_unique<RoadSurface>(write_script("flood.sh", kFloodScript), true);
  if (!surface.ok() || (flooding && !flooding->ok())) return state.SkipWithError("no surface");
  // The program has hidden the cursor: cell 0 is empty.
  if (!run_main_until([&] { return cell_shown(surface, 0, 0, false); })) {
    return state.SkipWithError("the echo program never drew");
  }
  std::vector<double> samples;
  int key = 0;
  for (auto _ : state) {
    if (key == kKeys) return state.SkipWithError("past the screen's keys");
    const uint16_t column = key % kColumns, row = key / kColumns;
    plinket_input_key_s press{};
    press.action = PLINKET_INPUT_ACTION_PRESS;
    press.keycode = 38;  // "a" as XKB numbers it
    press.text = "a";
    press.unshifted_codepoint = 'a';
    const auto start = Clock::now();
    plinket_surface_key(surface.handle(), press);
    if (!run_main_until([&] { return cell_shown(surface, column, row, true); })) {
      return state.SkipWithError("the echo never showed");
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    samples.push_back(seconds * 1e3);
    press.action = PLINKET_INPUT_ACTION_RELEASE;
    press.text = nullptr;
    plinket_surface_key(surface.handle(), press);
    ++key;
  }
  const double median = percentile(samples, 0.5), p99 = percentile(samples, 0.99);
  state.counters["median_ms"] = median;
  state.counters["p99_ms"] = p99;
  print_against(flood ? "key to echo frame beside a flood, median" : "key to echo frame, idle, median", median, "ms",
                "<= 8 ms");
  print_against(flood ? "key to echo frame beside a flood, p99" : "key to echo frame, idle, p99", p99, "ms",
                "<= 16 ms");
}
BENCHMARK_CAPTURE(BM_KeyToFrame, idle, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK_CAPTURE(BM_KeyToFrame, beside_flood, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);

}  // namespace
