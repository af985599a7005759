// The per-surface renderer record: the render state copied from the
// terminal, the renderer's configuration snapshot, the font grid and shaper,
// the values the frame draw turns into uniforms, and the marks by which the
// renderer thread, the frame update and the frame draw tell each other what
// changed. The GPU side (cells, glyphs, swap chain, pipelines, display link)
// is reached through `hooks`.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/base/async.h"
#include "engine/base/error.h"
#include "engine/base/futex.h"
#include "engine/base/surface_size.h"
#include "engine/config/color.h"
#include "engine/font/font_metrics.h"
#include "engine/font/shaper.h"
#include "engine/font/shared_grid.h"
#include "engine/renderer/frame_images.h"
#include "engine/renderer/renderer_hooks.h"
#include "engine/runtime/app_mailbox.h"
#include "engine/runtime/renderer_derived_config.h"
#include "engine/runtime/search_matches.h"
#include "engine/terminal/render/render_state.h"

namespace plinket::renderer {

// Edges to which the padding takes the neighbouring cells' colours.
enum PaddingExtend : uint8_t {
  kPadExtendNone = 0,
  kPadExtendLeft = 1,
  kPadExtendRight = 2,
  kPadExtendUp = 4,
  kPadExtendDown = 8,
  kPadExtendAll = 15,
};

// What the renderer sets of the built-in shaders' uniform block; the GPU
// side derives the rest (projection, grid size and padding) from `size`.
struct RendererUniforms {
  std::array<uint32_t, 2> cell_size{};
  uint8_t padding_extend = kPadExtendNone;
  float min_contrast = 1;
  std::array<uint8_t, 4> bg_color{};  // RGBA
  bool use_display_p3 = false;
  bool use_linear_blending = false;
  bool use_linear_correction = false;
};

// The custom shaders' colour inputs, each channel value / 255 with alpha 1.
using ShaderColor = std::array<float, 4>;
struct CustomShaderColors {
  std::array<ShaderColor, 256> palette{};
  ShaderColor background{};
  ShaderColor foreground{};
  std::optional<ShaderColor> cursor_color;
  std::optional<ShaderColor> cursor_text;
  std::optional<ShaderColor> selection_background;
  std::optional<ShaderColor> selection_foreground;
  bool cursor_visible = false;
  uint8_t current_cursor_style = 0;  // block 0, hollow block 1, bar 2, underline 3
  uint8_t previous_cursor_style = 0;
};

struct ScrollbarReport {
  uint64_t total = 0;
  uint64_t offset = 0;
  uint64_t len = 0;

  friend bool operator==(const ScrollbarReport&, const ScrollbarReport&) = default;
};

// The last row of the active screen when output last scrolled the viewport.
struct ScrollBottomMark {
  terminal::PageNode* node = nullptr;
  uint16_t row = 0;

  friend bool operator==(const ScrollBottomMark&, const ScrollBottomMark&) = default;
};

// Position bits 0-3, fit bits 4-5, repeat bit 6.
struct BackgroundImageParams {
  float opacity = 1;
  uint8_t packed = 0;
  uint64_t version = 0;
};

// One byte each, except the three the main thread also reads.
struct RendererMarks {
  bool images_changed = false;
  bool scrollbar_pending = false;
  bool cells_rebuilt = false;
  // Set by the first draw that finds cells rebuilt: before then a frame
  // would show none of the terminal, only the clear colour.
  bool cells_drawable = false;
  bool search_highlights_dirty = false;
  bool shaders_stale = true;
  bool custom_shaders_present = false;
  bool focus_changed = false;
  // A draw built pipelines or made frame-sized targets, freeing what they
  // replaced and what building took: the pages go back once drawing settles.
  bool blocks_freed = false;
};

// Invariants: `config` is the renderer's own snapshot and never null after
// renderer_init; `render_state` is only touched on the renderer thread; the
// fields the frame draw reads are changed under `draw_mutex`.
struct Renderer {
  Allocator allocator;
  RendererUniforms uniforms;
  std::optional<int64_t> animation_clock_start;  // ns on the monotonic clock
  terminal::RenderState render_state;
  // The overlays an attached inspector switched on (runtime::kInspectorOverlay*
  // bits), copied at each frame update for the overlay hook.
  uint8_t inspector_overlays = 0;
  CustomShaderColors shader_colors;
  font::FontMetrics grid_metrics;
  std::optional<uint64_t> animation_deadline;  // ms since animation_clock_start
  uint64_t frame_count = 0;
  // Whether the last frame update showed a cursor that blinks (renderer
  // thread only); until the first, taken to.
  bool cursor_blinks = true;
  runtime::RendererDerivedConfig* config = nullptr;
  std::optional<ScrollBottomMark> scroll_bottom_mark;
  std::optional<runtime::SearchMatches> search_matches;
  std::optional<runtime::SearchMatches> search_selected_match;
  uint64_t pipeline_generation = 0;
  runtime::SurfaceMailboxRoute app;
  font::SharedGrid* font_grid = nullptr;
  std::optional<font::Shaper> shaper;
  ScrollbarReport scrollbar;
  BackgroundImageParams background_image;
  FrameImages images;  // the frame draw reads it under draw_mutex
  FutexMutex draw_mutex;
  runtime::SurfaceSize size;
  RendererMarks marks;
  std::atomic<bool> active{true};
  std::atomic<bool> visible{true};
  std::atomic<bool> focused{true};
  std::atomic<uint32_t> stored_value{0};
  // When the view was last handed a frame it did not show already, on the
  // uptime clock; 0 before the first.
  std::atomic<int64_t> last_frame_ns{0};
  Async* draw_now = nullptr;  // the thread's, for the display link to notify
  RendererHooks hooks;
};

// The refresh interval the renderer assumes of its display (60 Hz): a view
// shows at most one new frame in it.
inline constexpr int64_t kFrameIntervalNs = 16'666'667;

struct RendererOptions {
  Allocator allocator;
  runtime::RendererDerivedConfig* config = nullptr;  // taken over, also on failure
  font::SharedGrid* font_grid = nullptr;
  runtime::SurfaceSize size;
  runtime::SurfaceMailboxRoute app;
  RendererHooks hooks;
};

// Builds the record in place (it must not move afterwards) with a shaper
// for the configuration's font features. The shaper's error is returned.
Result<void> renderer_init(Renderer* renderer, const RendererOptions& options);

// Frees what the renderer owns after its thread has ended: the render
// state, the search results, the shaper, the configuration.
void renderer_deinit(Renderer* renderer);

// The cell size of `size` and of the uniforms from the grid's metrics.
void renderer_take_grid_metrics(Renderer& renderer);

// The uniforms that follow the configuration.
void renderer_apply_config_uniforms(Renderer& renderer);

// Layer display callback (main thread): while visible, one synchronous draw.
void renderer_layer_display(Renderer& renderer);

// Nanoseconds on the monotonic clock, the animation clock's time base.
int64_t renderer_uptime_ns();

// Whether the view was handed a new frame less than a refresh interval
// before `now_ns`: a change after a quiet interval is drawn at once, and
// only the frames of a change that follows it closely wait for the display
// link.
bool renderer_frame_recent(const Renderer& renderer, int64_t now_ns);

template <typename F>
void renderer_with_draw_mutex(Renderer& renderer, F&& body) {
  futex_mutex_lock(&renderer.draw_mutex);
  body();
  futex_mutex_unlock(&renderer.draw_mutex);
}

}  // namespace plinket::renderer
