/*
 * Connects a renderer to the cell store in SurfaceCells through plain function pointers that share
 * one `ctx`. surface_renderer_hooks fills the table and points the draw state at the rebuild. From
 * then on a frame's decisions come in through rebuild_cells, which refreshes the settings,
 * converts preedit and links, runs the rebuild and passes changed padding bits back to the
 * renderer. The draw and display link hooks work on the `gpu` of the same SurfaceCells, so they
 * draw from the store the rebuild fills. A hook that uses `ctx` casts it back unchecked, so it
 * must point to a SurfaceCells.
 */
#include "engine/surface/surface_renderer_hooks.h"

#include "engine/renderer/frame_image_draw.h"
#include "engine/renderer/frame_image_hooks.h"
#include "engine/renderer/highlight_spans.h"
#include "engine/runtime/renderer_derived_config.h"
#include "engine/surface/surface_record.h"

namespace plinket::runtime {

namespace {

using renderer::CellRebuildInput;
using renderer::FrameCells;
using renderer::PreeditEntry;
using renderer::Renderer;

// The renderer replaces its snapshot, shaper and grid on configuration and
// font changes; the rebuild follows them at the next frame.
void follow_renderer(SurfaceCells& cells, Renderer& renderer) {
  // The settings are converted again only when the renderer holds another snapshot. Just the
  // address is compared, so a snapshot edited in place would go unnoticed.
  if (cells.config_source != renderer.config) {
    cells.config = surface_cell_rebuild_config(*renderer.config);
    cells.config_source = renderer.config;
    // The rebuild hands its padding bits back to the renderer: bits kept
    // from the old setting would undo the new setting's.
    cells.rebuild.uniforms.padding_extend = renderer.uniforms.padding_extend;
  }
  // Taken anew on each call, since a font change replaces the grid without touching the snapshot.
  // A renderer without a shaper gives null.
  cells.rebuild.config = &cells.config;
  cells.rebuild.grid = renderer.font_grid;
  cells.rebuild.shaper = renderer.shaper ? &*renderer.shaper : nullptr;
  cells.rebuild.allocator = renderer.allocator;
}

// Refills the set from this frame's link cells. Clearing first drops cells that are no longer
// hovered. The first failed insert ends the loop with its error and leaves the set partly filled
// until the next call clears it.
Result<void> hovered_links(SurfaceCells& cells, const Allocator& allocator, const FrameCells& frame) {
  renderer::cell_link_set_clear(cells.links);
  for (const renderer::LinkCell& cell : frame.hovered_links) {
    if (auto inserted = renderer::cell_link_set_insert(cells.links, allocator, cell.x, cell.y); !inserted) {
      return inserted;
    }
  }
  return {};
}

Result<void> rebuild(SurfaceCells& cells, Renderer& renderer, const FrameCells& frame,
                     std::span<PreeditEntry> preedit) {
  // `preedit` must be as long as `frame.preedit`, because the loop runs over the one and indexes
  // the other.
  for (size_t i = 0; i < preedit.size(); ++i) {
    preedit[i] = PreeditEntry{frame.preedit[i].codepoint, frame.preedit[i].wide != 0};
  }
  if (auto linked = hovered_links(cells, renderer.allocator, frame); !linked) return linked;
  CellRebuildInput input{.cursor_style = frame.cursor_style,
                         .cursor_visible = frame.cursor_visible,
                         .focused = renderer.focused.load(std::memory_order_relaxed),
                         .link_cells = frame.hovered_links.empty() ? nullptr : &cells.links};
  // Presence is separate from length: a preedit that is present but empty still sets the field,
  // while an absent one leaves it at its default.
  if (frame.preedit_present) input.preedit = std::span<const PreeditEntry>(preedit);
  return renderer::cell_rebuild_cells(cells.rebuild, renderer.render_state, input);
}

Result<void> rebuild_cells(void* ctx, Renderer& renderer, const FrameCells& frame) {
  auto& cells = *static_cast<SurfaceCells*>(ctx);
  // Without a font grid the frame succeeds but does not count as a rebuild.
  if (renderer.font_grid == nullptr) return {};
  follow_renderer(cells, renderer);
  std::span<PreeditEntry> preedit = renderer.allocator.alloc_array<PreeditEntry>(frame.preedit.size());
  // A failed allocation shows as a span shorter than the one asked for. An empty preedit asks for
  // 0 entries and passes.
  if (preedit.size() != frame.preedit.size()) return fail(Error::OutOfMemory);
  Result<void> rebuilt = rebuild(cells, renderer, frame, preedit);
  // Freed before the result is examined, so that a failed rebuild does not leak it.
  renderer.allocator.free_array(preedit);
  if (!rebuilt) return rebuilt;
  // Reached only after a successful rebuild. The flag is cleared once the renderer has the padding
  // bits and the mark, so a later frame that changes no cells does not hand them over again.
  if (cells.rebuild.cells_changed) {
    renderer.uniforms.padding_extend = cells.rebuild.uniforms.padding_extend;
    renderer.marks.cells_rebuilt = true;
    cells.rebuild.cells_changed = false;
  }
  // Counted even when no cell changed. The release order lets a thread that reads the new count
  // with acquire also see the writes made before it.
  cells.rebuilds.fetch_add(1, std::memory_order_release);
  return {};
}

// The search's matches coloured in the rows they cover.
Result<void> add_highlights(void*, Renderer& renderer, std::span<const terminal::SearchHighlight> matches,
                            uint8_t tag) {
  return renderer::highlight_spans_add(renderer.render_state, renderer.allocator, tag, matches);
}

void shaping_cache_clear(void* ctx, Renderer&) {
  auto& cells = *static_cast<SurfaceCells*>(ctx);
  renderer::shaping_cache_clear(cells.rebuild.shaping_cache, cells.rebuild.allocator);
}

renderer::RendererGpu& gpu_of(void* ctx) { return static_cast<SurfaceCells*>(ctx)->gpu; }

Result<void> draw_now(void* ctx, Renderer& renderer, bool synchronous) {
  return renderer::renderer_draw_now(gpu_of(ctx), renderer, synchronous);
}

void release_frame_resources(void* ctx, Renderer& renderer) {
  renderer::renderer_gpu_release_frame_resources(gpu_of(ctx), renderer);
}

void release_unshown_frames(void* ctx, Renderer&) { (void)renderer::frame_draw_release_unshown_frames(gpu_of(ctx).draw); }

bool display_link_running(void* ctx, Renderer&) { return renderer::display_link_running(gpu_of(ctx).link); }

void display_link_sync(void* ctx, Renderer& renderer) {
  renderer::renderer_gpu_display_link_sync(gpu_of(ctx), renderer);
}

void display_link_stop(void* ctx, Renderer&) { renderer::display_link_stop_request(gpu_of(ctx).link); }

void font_grid_changed(void* ctx, Renderer&) { renderer::frame_draw_font_grid_changed(gpu_of(ctx).draw); }

void overlay_update(void* ctx, Renderer& renderer) {
  renderer::frame_overlay_update(static_cast<SurfaceCells*>(ctx)->overlay, renderer);
}

}  // namespace

// Copies field by field, so a setting added to CellRebuildConfig keeps its default until it is
// also listed here, in the order of its declaration.
renderer::CellRebuildConfig surface_cell_rebuild_config(const RendererDerivedConfig& config) {
  return renderer::CellRebuildConfig{.bold_color = config.bold_color,
                                     .selection_background = config.selection_background,
                                     .selection_foreground = config.selection_foreground,
                                     .search_background = config.search_background,
                                     .search_foreground = config.search_foreground,
                                     .search_selected_background = config.search_selected_background,
                                     .search_selected_foreground = config.search_selected_foreground,
                                     .background_opacity = config.background_opacity,
                                     .background_opacity_cells = config.background_opacity_cells,
                                     .faint_opacity = config.faint_opacity,
                                     .window_padding_color = config.window_padding_color,
                                     .shaping_break_at_cursor = config.font_shaping_break_cursor,
                                     .font_thicken = config.font_thicken,
                                     .font_thicken_strength = config.font_thicken_strength,
                                     .cursor_color = config.cursor_color,
                                     .cursor_text = config.cursor_text,
                                     .cursor_opacity = config.cursor_opacity};
}

// The table keeps the raw address of `cells`, so that object must neither move nor go away while a
// renderer can still call the hooks.
renderer::RendererHooks surface_renderer_hooks(SurfaceCells& cells) {
  renderer::RendererHooks hooks;
  hooks.ctx = &cells;
  hooks.rebuild_cells = rebuild_cells;
  hooks.add_highlights = add_highlights;
  hooks.shaping_cache_clear = shaping_cache_clear;
  // The image side fills in its hooks at this point; for a field that is also assigned below, the
  // later assignment wins.
  renderer::frame_image_hooks_install(hooks);
  cells.gpu.draw.cells = &cells.rebuild;
  cells.gpu.draw.allocator = cells.rebuild.allocator;
  cells.gpu.draw.images = renderer::frame_image_draw_hooks();
  hooks.draw_now = draw_now;
  hooks.release_frame_resources = release_frame_resources;
  hooks.release_unshown_frames = release_unshown_frames;
  hooks.display_link_running = display_link_running;
  hooks.display_link_sync = display_link_sync;
  hooks.display_link_stop = display_link_stop;
  hooks.font_grid_changed = font_grid_changed;
  hooks.overlay_update = overlay_update;
  return hooks;
}

// The GPU side goes first because its draw state holds a pointer to `cells.rebuild`.
void surface_cells_deinit(SurfaceCells& cells) {
  renderer::renderer_gpu_deinit(cells.gpu);
  renderer::frame_overlay_deinit(cells.overlay, cells.rebuild.allocator);
  renderer::cell_rebuild_deinit(cells.rebuild);
  renderer::cell_link_set_deinit(cells.links, cells.rebuild.allocator);
}

}  // namespace plinket::runtime
