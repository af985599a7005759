// Where the renderer's thread and frame update hand over to the parts that
// own the GPU: the cell rebuild, the highlight spans, the frame draw, the
// swap chain, the display link, images and the background image. Each hook
// may be null, and a null hook does nothing (or succeeds), so a renderer
// without a GPU backend still updates its frame state; tests fill in
// recording hooks.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/error.h"
#include "engine/renderer/cursor_style.h"
#include "engine/runtime/renderer_state.h"
#include "engine/terminal/search/search_highlight.h"

namespace plinket::terminal {
struct Terminal;
}

namespace plinket::renderer {

struct Renderer;

// A viewport cell of the hovered-link set.
struct LinkCell {
  uint16_t x = 0;
  uint16_t y = 0;

  friend bool operator==(const LinkCell&, const LinkCell&) = default;
};

// What one frame update decided for the cell rebuild; the spans live in the
// update's arena until the rebuild returns.
struct FrameCells {
  std::span<const runtime::PreeditCell> preedit;
  bool preedit_present = false;
  bool cursor_visible = false;
  CursorStyle cursor_style = CursorStyle::block;
  std::span<const LinkCell> hovered_links;
};

struct RendererHooks {
  void* ctx = nullptr;
  // With draw_mutex held, after the cursor decision.
  Result<void> (*rebuild_cells)(void* ctx, Renderer& renderer, const FrameCells& cells) = nullptr;
  // Adds search highlight spans to the render state's rows (tag 0 viewport
  // matches, 1 the selected match).
  Result<void> (*add_highlights)(void* ctx, Renderer& renderer,
                                 std::span<const terminal::SearchHighlight> matches, uint8_t tag) = nullptr;
  // Draws one frame; the hook takes draw_mutex itself.
  Result<void> (*draw_now)(void* ctx, Renderer& renderer, bool synchronous) = nullptr;
  // With draw_mutex held: waits out frames in flight and frees the swap
  // chain; with the renderer no longer active, the pipelines too.
  void (*release_frame_resources)(void* ctx, Renderer& renderer) = nullptr;
  // With draw_mutex held, once drawing settled: the frames shown neither
  // now nor just before go.
  void (*release_unshown_frames)(void* ctx, Renderer& renderer) = nullptr;
  // At thread exit, with draw_mutex held: image textures and the background
  // image's texture.
  void (*release_images)(void* ctx, Renderer& renderer) = nullptr;
  bool (*display_link_running)(void* ctx, Renderer& renderer) = nullptr;
  // Runs or stops the link as the renderer's state needs; `stop` at exit.
  void (*display_link_sync)(void* ctx, Renderer& renderer) = nullptr;
  void (*display_link_stop)(void* ctx, Renderer& renderer) = nullptr;
  // With draw_mutex held, after the font grid, the size or the
  // configuration changed (atlas re-uploads, projection, pipelines).
  void (*font_grid_changed)(void* ctx, Renderer& renderer) = nullptr;
  void (*resized)(void* ctx, Renderer& renderer) = nullptr;
  void (*alpha_blending_changed)(void* ctx, Renderer& renderer) = nullptr;
  Result<void> (*background_image_prepare)(void* ctx, Renderer& renderer) = nullptr;
  // Empties the shaping cache (the shaper was replaced or the grid changed).
  void (*shaping_cache_clear)(void* ctx, Renderer& renderer) = nullptr;
  // With the terminal mutex held: kitty animations (before the render
  // state is refreshed; they set the animation deadline) and the image sync
  // (after it; the hook takes draw_mutex itself).
  void (*images_animate)(void* ctx, Renderer& renderer, terminal::Terminal& terminal) = nullptr;
  void (*images_sync)(void* ctx, Renderer& renderer, terminal::Terminal& terminal) = nullptr;
  // After the mutex is released: the inspector's overlay.
  void (*overlay_update)(void* ctx, Renderer& renderer) = nullptr;
  // From renderer_deinit: whatever the GPU side still owns.
  void (*deinit)(void* ctx, Renderer& renderer) = nullptr;
};

}  // namespace plinket::renderer
