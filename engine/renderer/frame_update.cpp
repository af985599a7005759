// renderer_update_frame: the copy under the terminal mutex, then the work on
// the renderer's own copies, in the order the frame depends on.
#include "engine/renderer/frame_update.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/config/values/arena.h"
#include "engine/input/trigger.h"
#include "engine/runtime/inspector.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_list_viewport.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/screen/modes.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/terminal.h"

namespace plinket::renderer {

namespace {

constexpr std::string_view kScope = "generic_renderer";

// Cursor shapes as the terminal stores them.
constexpr uint8_t kShapeBar = 0;
// The shader has numbers of its own for these shapes, see `shader_cursor_style`; a value outside
// the three is drawn as a hollow block.
constexpr uint8_t kShapeBlock = 1;
constexpr uint8_t kShapeUnderline = 2;

// What the update copied while it held the terminal mutex, in its arena.
struct FrameCopy {
  // Backs `preedit` and `hovered`, so both end with `finish`; whoever receives them during the
  // rebuild must copy what it wants to keep.
  config::Arena arena;
  std::span<const runtime::PreeditCell> preedit;
  // Kept apart from the span: a preedit that is set but has no cells still counts as present and
  // still decides the cursor's style.
  bool preedit_present = false;
  std::optional<runtime::PointerCell> pointer;
  uint16_t mods = 0;
  // Filled in two steps: the OSC 8 link while the mutex is held, then the configured links' cells
  // once it is released.
  config::List<LinkCell> hovered;
  ScrollbarReport scrollbar;

  Allocator allocator() { return config::arena_allocator(arena); }
};

// The mutex is released before the wake, so a woken thread can take it. The count goes up before
// the wake as well: a thread about to wait on the old value then finds it changed and does not
// sleep through this release.
void unlock(runtime::RendererState& state) {
  futex_mutex_unlock(state.mutex);
  state.lock_releases.fetch_add(1);
  futex_word_wake_all(&state.lock_releases);
}

// The count covers the time spent waiting for the mutex, not the time holding it, so other threads
// can tell that a renderer wants in.
void lock(runtime::RendererState& state) {
  state.renderers_waiting.fetch_add(1);
  futex_mutex_lock(state.mutex);
  state.renderers_waiting.fetch_sub(1);
}

void call(void (*hook)(void*, Renderer&), Renderer& renderer) {
  if (hook != nullptr) hook(renderer.hooks.ctx, renderer);
}

// The mark is the last page and the index of its last row. Output that rewrites an existing row
// leaves it equal, so a user who scrolled up stays there; an added row moves it, as from index 2
// to 3 in the same page, and the viewport goes to the bottom.
void scroll_to_bottom_on_output(Renderer& renderer, terminal::Screen& screen) {
  terminal::PageNode* last = screen.pages.last;
  uint16_t rows = terminal::page_node_rows(*last);
  // Without the test for zero, an empty page would wrap the index to 65535.
  ScrollBottomMark mark{last, static_cast<uint16_t>(rows == 0 ? 0 : rows - 1)};
  if (renderer.scroll_bottom_mark == mark) return;
  renderer.scroll_bottom_mark = mark;
  terminal::viewport_scroll(screen, terminal::ScreenScroll{.tag = terminal::ScreenScrollTag::bottom});
}

// Rows between the top of the list and the viewport's pin: with pages of 100 and 50 rows before
// the pin's page and `pin.y` at 7 the result is 157. The walk is linear in pages, so the sum is
// stored in the list until its valid flag is cleared. It writes to the terminal's list and
// therefore needs the mutex; the pin must not be null.
uint64_t viewport_offset(terminal::PageList& list) {
  if (list.viewport_row_offset_valid) return list.viewport_row_offset;
  uint64_t offset = 0;
  const terminal::Pin& pin = *list.viewport_pin;
  for (terminal::PageNode* node = list.first; node != nullptr && node != pin.node; node = node->next) {
    offset += terminal::page_node_rows(*node);
  }
  offset += pin.y;
  list.viewport_row_offset = offset;
  list.viewport_row_offset_valid = true;
  return offset;
}

ScrollbarReport scrollbar_of(terminal::PageList& list) {
  ScrollbarReport report{.total = list.total_rows, .len = list.rows};
  switch (list.viewport_kind) {
    case terminal::ViewportKind::active:
      // Of 11 rows with 3 on screen, 8 lie above. The subtraction relies on the total being no
      // smaller than the screen.
      report.offset = list.total_rows - list.rows;
      break;
    case terminal::ViewportKind::top:
      report.offset = 0;
      break;
    case terminal::ViewportKind::pin:
      report.offset = list.viewport_pin != nullptr ? viewport_offset(list) : 0;
      break;
  }
  return report;
}

// The copy lets the cell rebuild read the preedit after the mutex is released, when the state's
// own array may change.
Result<void> copy_preedit(FrameCopy& copy, const runtime::RendererState& state) {
  copy.preedit_present = state.preedit != nullptr;
  if (state.preedit == nullptr || state.preedit_len == 0) return {};
  std::span<const runtime::PreeditCell> preedit(state.preedit, state.preedit_len);
  std::span<runtime::PreeditCell> out =
      copy.allocator().alloc_array<runtime::PreeditCell>(preedit.size());
  // The length is nonzero here, so an empty span can mean nothing but a failed allocation.
  if (out.empty()) return fail(Error::OutOfMemory);
  std::copy(preedit.begin(), preedit.end(), out.begin());
  copy.preedit = out;
  return {};
}

// The modifiers must match exactly: the link modifier together with shift finds nothing. A failed
// search costs the highlight and not the frame, and the cells found so far are dropped so that no
// half link is underlined.
void hovered_hyperlink(FrameCopy& copy, const terminal::RenderState& render_state) {
  if (!copy.pointer || copy.mods != input::kModCommandClick) return;
  if (auto found = frame_hovered_hyperlink(copy.hovered, copy.allocator(), render_state, *copy.pointer);
      !found) {
    config::list_clear(copy.hovered);
    log_warn(kScope, "error searching for OSC8 links err={}", found.error());
  }
}

// Everything that needs the terminal; an error leaves the mutex released.
Result<void> copy_locked(Renderer& renderer, runtime::RendererState& state, FrameCopy& copy) {
  terminal::Terminal& terminal = *state.terminal;
  renderer.inspector_overlays = state.inspector != nullptr ? state.inspector->overlay_features : 0;
  // Scrolling comes before the render state update, so that the state captured below already shows
  // the new viewport.
  if (renderer.config->scroll_to_bottom_output) scroll_to_bottom_on_output(renderer, *terminal.active);
  const RendererHooks& hooks = renderer.hooks;
  if (hooks.images_animate != nullptr) hooks.images_animate(hooks.ctx, renderer, terminal);
  if (Result<void> updated =
          terminal::render_state_update(renderer.render_state, renderer.allocator, terminal);
      !updated) {
    return updated;
  }
  // A composition that came, changed or went is drawn over the cells of
  // the cursor's row, wherever the cursor stood: every row is built again.
  if (state.preedit_changed) {
    // Cleared after the render state update has succeeded: had that failed, the flag would still
    // be set for the next update.
    state.preedit_changed = false;
    renderer.render_state.dirty = terminal::RenderDirty::full;
  }
  // Tested after the preedit has had its say, so a changed composition marks the search as dirty
  // too.
  if (renderer.render_state.dirty != terminal::RenderDirty::false_) terminal.flags.search_dirty = 1;
  copy.scrollbar = scrollbar_of(terminal.active->pages);
  if (Result<void> copied = copy_preedit(copy, state); !copied) return copied;
  if (hooks.images_sync != nullptr) hooks.images_sync(hooks.ctx, renderer, terminal);
  // The configured links are matched after the mutex is released and need the pointer and
  // modifiers of this same moment.
  copy.pointer = state.pointer;
  copy.mods = state.mods;
  hovered_hyperlink(copy, renderer.render_state);
  return {};
}

// Empties the highlights of each captured row that has some and marks those rows dirty, so that
// they are rebuilt without the old spans. Rows that had none keep their state. The whole state is
// raised from clean to partial at most; a full rebuild already due stays full.
void mark_rows_dirty_for_highlights(terminal::RenderState& state) {
  terminal::CapturedRows captured = terminal::render_state_captured_rows(state);
  bool changed = false;
  for (uint32_t i = captured.first; i < captured.end; ++i) {
    terminal::ArenaList<terminal::Highlight>& spans = state.row_list.highlights[i];
    if (spans.count == 0) continue;
    spans.count = 0;
    state.row_list.dirty[i] = true;
    changed = true;
  }
  if (changed && state.dirty == terminal::RenderDirty::false_) state.dirty = terminal::RenderDirty::partial;
}

// Old highlights are removed before the matches are added again, otherwise they would pile up with
// each update. With a clean state and unchanged results nothing is done, and the rows keep the
// highlights they have.
void search_highlights(Renderer& renderer) {
  if (!renderer.marks.search_highlights_dirty && renderer.render_state.dirty == terminal::RenderDirty::false_)
    return;
  // Cleared before the hook runs: a failed addition is logged and not tried again until the
  // results or the screen change.
  renderer.marks.search_highlights_dirty = false;
  mark_rows_dirty_for_highlights(renderer.render_state);
  auto add = renderer.hooks.add_highlights;
  if (add == nullptr) return;
  // The selected match goes in first, with tag 1, then the matches with tag 0.
  if (renderer.search_selected_match) {
    if (auto added = add(renderer.hooks.ctx, renderer, renderer.search_selected_match->span(), 1); !added) {
      log_warn(kScope, "error updating search selected highlight err={}", added.error());
    }
  }
  if (renderer.search_matches) {
    if (auto added = add(renderer.hooks.ctx, renderer, renderer.search_matches->span(), 0); !added) {
      log_warn(kScope, "error updating search highlights err={}", added.error());
    }
  }
}

ShaderColor shader_color(config::Rgb rgb) {
  return ShaderColor{rgb.r / 255.0f, rgb.g / 255.0f, rgb.b / 255.0f, 1.0f};
}

// Accepts a literal colour and nothing else; for another kind the caller leaves its field as it
// was.
std::optional<ShaderColor> shader_color(const std::optional<config::TerminalColor>& color) {
  if (!color || color->kind != config::TerminalColorKind::color) return std::nullopt;
  return shader_color(color->rgb);
}

// Block 0, hollow block 1, bar 2, underline 3.
uint8_t shader_cursor_style(uint8_t shape) {
  // From the terminal's numbers to the shader's: 0 becomes 2, 1 becomes 0, 2 becomes 3 and the
  // rest 1.
  switch (shape) {
    case kShapeBar:
      return 2;
    case kShapeBlock:
      return 0;
    case kShapeUnderline:
      return 3;
    default:
      return 1;
  }
}

void custom_shader_colors(Renderer& renderer) {
  const terminal::RenderState& state = renderer.render_state;
  const runtime::RendererDerivedConfig& config = *renderer.config;
  CustomShaderColors& colors = renderer.shader_colors;
  for (size_t i = 0; i < colors.palette.size(); ++i) colors.palette[i] = shader_color(state.palette[i]);
  colors.background = shader_color(state.background);
  colors.foreground = shader_color(state.foreground);
  if (state.cursor_color) colors.cursor_color = shader_color(*state.cursor_color);
  if (auto text = shader_color(config.cursor_text)) colors.cursor_text = text;
  if (auto bg = shader_color(config.selection_background)) colors.selection_background = bg;
  if (auto fg = shader_color(config.selection_foreground)) colors.selection_foreground = fg;
  colors.cursor_visible = state.cursor.visible;
  // Must precede the next assignment, which overwrites the current style. After a bar turns into a
  // block the pair is 2 and 0; another refresh with the same shape makes it 0 and 0.
  colors.previous_cursor_style = colors.current_cursor_style;
  colors.current_cursor_style = shader_cursor_style(state.cursor.shape);
}

void rebuild_cells(Renderer& renderer, const FrameCopy& copy, bool blink_visible) {
  // Read once, so that the blink decision and the style agree even if the focus changes meanwhile.
  const bool focused = renderer.focused.load(std::memory_order_relaxed);
  renderer.cursor_blinks = frame_cursor_blinks(renderer.render_state, copy.preedit_present, focused);
  std::optional<CursorStyle> cursor =
      frame_cursor_style(renderer.render_state, copy.preedit_present, focused, blink_visible);
  // Without a cursor the style falls back to block as a mere filler; `cursor_visible` says whether
  // it counts.
  FrameCells cells{.preedit = copy.preedit,
                   .preedit_present = copy.preedit_present,
                   .cursor_visible = cursor.has_value(),
                   .cursor_style = cursor.value_or(CursorStyle::block),
                   .hovered_links = copy.hovered.span()};
  if (renderer.hooks.rebuild_cells == nullptr) return;
  if (auto rebuilt = renderer.hooks.rebuild_cells(renderer.hooks.ctx, renderer, cells); !rebuilt) {
    log_warn(kScope, "error rebuilding GPU cells err={}", rebuilt.error());
  }
}

// Steps under draw_mutex: the decisions the frame draw reads.
void update_drawn(Renderer& renderer, const FrameCopy& copy, bool blink_visible) {
  rebuild_cells(renderer, copy, blink_visible);
  if (copy.scrollbar != renderer.scrollbar) {
    renderer.scrollbar = copy.scrollbar;
    renderer.marks.scrollbar_pending = true;
  }
  renderer.uniforms.bg_color = frame_background_color(renderer.render_state.background, *renderer.config);
  // Depends on the render state's dirty mark, which is why `renderer_update_frame` resets it after
  // this step.
  if (renderer.marks.custom_shaders_present && renderer.render_state.dirty != terminal::RenderDirty::false_) {
    custom_shader_colors(renderer);
  }
}

// Each way out of `renderer_update_frame` passes here once the arena exists; the spans in `copy`
// are dead afterwards.
void finish(Renderer& renderer, FrameCopy& copy) {
  config::arena_deinit(copy.arena);
  if (renderer.shaper) font::shaper_release_pool_flush(*renderer.shaper);
}

}  // namespace

// True when the phase alone is left to decide: a preedit, a password prompt, a lost focus or a
// hidden cursor settles the matter without it.
bool frame_cursor_blinks(const terminal::RenderState& state, bool preedit, bool focused) {
  const terminal::RenderCursor& cursor = state.cursor;
  return cursor.viewport && !preedit && !cursor.password_input && cursor.visible && focused && cursor.blinking;
}

// The order of the tests is their precedence. A preedit outranks a password prompt, and both
// outrank visibility and focus, so a hidden cursor in an unfocused window still shows the lock at
// a password prompt. Being outside the viewport beats them all.
std::optional<CursorStyle> frame_cursor_style(const terminal::RenderState& state, bool preedit,
                                                   bool focused, bool cursor_blink_visible) {
  const terminal::RenderCursor& cursor = state.cursor;
  if (!cursor.viewport) return std::nullopt;
  if (preedit) return CursorStyle::block;
  if (cursor.password_input) return CursorStyle::lock;
  if (!cursor.visible) return std::nullopt;
  if (!focused) return CursorStyle::block_hollow;
  if (frame_cursor_blinks(state, preedit, focused) && !cursor_blink_visible) return std::nullopt;
  switch (cursor.shape) {
    case kShapeBar:
      return CursorStyle::bar;
    case kShapeBlock:
      return CursorStyle::block;
    case kShapeUnderline:
      return CursorStyle::underline;
    default:
      return CursorStyle::block_hollow;
  }
}

std::array<uint8_t, 4> frame_background_color(config::Rgb background,
                                              const runtime::RendererDerivedConfig& config) {
  using Kind = config::BackgroundBlurKind;
  Kind blur = config.background_blur.kind;
  bool glass = blur == Kind::macos_glass_regular || blur == Kind::macos_glass_clear;
  // Rounded to nearest: 0.5 gives 127.5 and so 128. The cast needs an opacity from 0 to 1 to fit
  // the byte.
  auto alpha = glass ? uint8_t{0} : static_cast<uint8_t>(std::lround(config.background_opacity * 255.0));
  return {background.r, background.g, background.b, alpha};
}

Result<void> renderer_update_frame(Renderer& renderer, runtime::RendererState& state,
                                   bool cursor_blink_visible) {
  // Tested before the count goes up: update 100000 still uses the old state, the next one frees it
  // and counts as 1. A fresh state comes out fully dirty, so that update rebuilds everything. This
  // happens before the mutex is taken, and the terminal does not wait for it.
  if (renderer.frame_count >= kRenderStateRefreshFrames) {
    terminal::render_state_deinit(renderer.render_state, renderer.allocator);
    renderer.render_state = terminal::RenderState{};
    renderer.frame_count = 0;
  }
  renderer.frame_count++;
  FrameCopy copy{.arena = config::Arena{.parent = renderer.allocator}};
  lock(state);
  // While the program holds back its output, the update succeeds without touching the render
  // state. What was written meanwhile is picked up by the first update after the mode is reset.
  if (terminal::modes_get(state.terminal->modes, terminal::Mode::synchronized_output)) {
    unlock(state);
    finish(renderer, copy);
    return {};
  }
  Result<void> copied = copy_locked(renderer, state, copy);
  // Released before the result is looked at, so that success and failure share one unlock.
  unlock(state);
  if (!copied) {
    finish(renderer, copy);
    return copied;
  }
  terminal::render_state_apply_row_spans(renderer.render_state);
  if (auto linked = frame_configured_links(copy.hovered, copy.allocator(), renderer.render_state,
                                           *renderer.config, copy.pointer, copy.mods);
      !linked) {
    log_warn(kScope, "error searching for regex links err={}", linked.error());
  }
  // Precedes the rebuild because it marks rows dirty, and the rebuild has to see those marks.
  search_highlights(renderer);
  call(renderer.hooks.overlay_update, renderer);
  // `update_drawn` changes what the frame draw reads, hence the draw mutex; the searches above
  // stay outside it to keep the hold short.
  renderer_with_draw_mutex(renderer, [&] { update_drawn(renderer, copy, cursor_blink_visible); });
  call(renderer.hooks.display_link_sync, renderer);
  // Last, since the highlights, the rebuild and the shader colours all depend on the mark. An
  // update that returned early has not come here and leaves it alone.
  renderer.render_state.dirty = terminal::RenderDirty::false_;
  finish(renderer, copy);
  return {};
}

}  // namespace plinket::renderer
