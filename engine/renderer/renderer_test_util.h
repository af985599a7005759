// A renderer over a real terminal for tests, with hooks that record what the
// frame update and the renderer thread handed over, and a way to wait for
// the renderer thread to reach a state without sleeping.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/configuration/record/config_test_util.h"
#include "engine/renderer/renderer.h"
#include "engine/runtime/renderer_derived_config.h"
#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::renderer {

// One call of the cell-rebuild hook.
struct RecordedCells {
  bool cursor_visible = false;
  CursorStyle cursor_style = CursorStyle::block;
  std::vector<LinkCell> hovered;
  terminal::RenderDirty dirty = terminal::RenderDirty::false_;
  bool preedit_present = false;
  size_t preedit_len = 0;
};

// What the hooks saw; read on the test's thread under `lock`.
struct HookRecord {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<RecordedCells> cells;
  std::vector<std::pair<uint8_t, size_t>> highlights;  // tag, count
  size_t draws = 0;
  size_t synchronous_draws = 0;
  size_t releases = 0;
  size_t resizes = 0;
  size_t resizes_at_last_draw = 0;  // so that a wait can tell a draw after a resize
  size_t grid_changes = 0;
  size_t shaping_clears = 0;

  template <typename F>
  void note(F&& change) {
    {
      std::lock_guard guard(lock);
      change();
    }
    changed.notify_all();
  }

  // Waits (bounded, to fail rather than hang) until `done` holds.
  bool wait(const std::function<bool()>& done) {
    std::unique_lock guard(lock);
    return changed.wait_for(guard, std::chrono::seconds(20), done);
  }

  template <typename T>
  T read(const std::function<T()>& get) {
    std::lock_guard guard(lock);
    return get();
  }
};

inline RendererHooks recording_hooks(HookRecord& record) {
  RendererHooks hooks;
  hooks.ctx = &record;
  hooks.rebuild_cells = [](void* ctx, Renderer& renderer, const FrameCells& cells) -> Result<void> {
    auto& r = *static_cast<HookRecord*>(ctx);
    r.note([&] {
      r.cells.push_back(RecordedCells{cells.cursor_visible,
                                      cells.cursor_style,
                                      {cells.hovered_links.begin(), cells.hovered_links.end()},
                                      renderer.render_state.dirty,
                                      cells.preedit_present,
                                      cells.preedit.size()});
    });
    return {};
  };
  hooks.add_highlights = [](void* ctx, Renderer&, std::span<const terminal::SearchHighlight> matches,
                            uint8_t tag) -> Result<void> {
    auto& r = *static_cast<HookRecord*>(ctx);
    r.note([&] { r.highlights.emplace_back(tag, matches.size()); });
    return {};
  };
  hooks.draw_now = [](void* ctx, Renderer&, bool synchronous) -> Result<void> {
    auto& r = *static_cast<HookRecord*>(ctx);
    r.note([&] {
      (synchronous ? r.synchronous_draws : r.draws)++;
      r.resizes_at_last_draw = r.resizes;
    });
    return {};
  };
  hooks.release_frame_resources = [](void* ctx, Renderer&) {
    auto& r = *static_cast<HookRecord*>(ctx);
    r.note([&] { r.releases++; });
  };
  hooks.resized = [](void* ctx, Renderer&) {
    auto& r = *static_cast<HookRecord*>(ctx);
    r.note([&] { r.resizes++; });
  };
  hooks.font_grid_changed = [](void* ctx, Renderer&) {
    auto& r = *static_cast<HookRecord*>(ctx);
    r.note([&] { r.grid_changes++; });
  };
  hooks.shaping_cache_clear = [](void* ctx, Renderer&) {
    auto& r = *static_cast<HookRecord*>(ctx);
    r.note([&] { r.shaping_clears++; });
  };
  return hooks;
}

// A terminal fed through a stream, its mutex and shared state, and a
// renderer over them built from a test configuration.
struct TestRenderer {
  terminal::StreamTerminalTest term;
  FutexMutex mutex;
  runtime::RendererState state;
  HookRecord record;
  Renderer renderer;

  TestRenderer(uint16_t cols, uint16_t rows,
               std::initializer_list<std::pair<std::string_view, std::string_view>> values = {},
               Allocator allocator = c_allocator())
      : term(cols, rows) {
    state.mutex = &mutex;
    state.terminal = &term.terminal();
    config::TestConfig config;
    config.load(values);
    RendererOptions options{.allocator = allocator,
                            .config = *runtime::renderer_derived_config_init(allocator, config.config),
                            .size = runtime::SurfaceSize{.screen_width = 800, .screen_height = 600},
                            .hooks = recording_hooks(record)};
    EXPECT_TRUE(renderer_init(&renderer, options));
  }
  ~TestRenderer() { renderer_deinit(&renderer); }
  TestRenderer(const TestRenderer&) = delete;
  TestRenderer& operator=(const TestRenderer&) = delete;

  // Bytes from the program, as the io-reader applies them.
  void feed(std::string_view bytes) {
    futex_mutex_lock(&mutex);
    term.feed(bytes);
    futex_mutex_unlock(&mutex);
  }

  RecordedCells last_cells() {
    return record.read<RecordedCells>(
        [&] { return record.cells.empty() ? RecordedCells{} : record.cells.back(); });
  }
};

}  // namespace plinket::renderer
