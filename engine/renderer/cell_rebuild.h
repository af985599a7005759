// The GPU cell rebuild: from the renderer's render-state snapshot, the
// settings the frame update hands over and the font grid, the backgrounds
// and glyph quads of every changed row, then the cursor and the preedit.
// It reads nothing else, so it runs (and is tested) without a renderer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/config/values/bold_color.h"
#include "engine/config/values/terminal_color.h"
#include "engine/font/shaper.h"
#include "engine/font/shared_grid.h"
#include "engine/renderer/cell_contents.h"
#include "engine/renderer/cell_link_set.h"
#include "engine/renderer/shaping_cache.h"
#include "engine/terminal/render/render_state.h"

namespace plinket::renderer {

enum class CursorStyle : uint8_t { block = 0, block_hollow = 1, bar = 2, underline = 3, lock = 4 };

// "background", "extend", "extend-always".
enum class PaddingColor : uint8_t { background, extend, extend_always };

// Bits of `padding_extend`.
inline constexpr uint8_t kPaddingExtendLeft = 1;
inline constexpr uint8_t kPaddingExtendRight = 2;
inline constexpr uint8_t kPaddingExtendUp = 4;
inline constexpr uint8_t kPaddingExtendDown = 8;

inline constexpr uint16_t kNoCursorPos = 0xFFFF;

// The configuration the rebuild acts on, derived by the renderer.
struct CellRebuildConfig {
  std::optional<config::BoldColor> bold_color;
  std::optional<config::TerminalColor> selection_background;
  std::optional<config::TerminalColor> selection_foreground;
  config::TerminalColor search_background{config::TerminalColorKind::color, {0xFF, 0xE0, 0x82}};
  config::TerminalColor search_foreground{config::TerminalColorKind::color, {0, 0, 0}};
  config::TerminalColor search_selected_background{config::TerminalColorKind::color, {0xF2, 0xA5, 0x7E}};
  config::TerminalColor search_selected_foreground{config::TerminalColorKind::color, {0, 0, 0}};
  double background_opacity = 1;
  bool background_opacity_cells = false;
  uint8_t faint_opacity = 128;
  PaddingColor window_padding_color = PaddingColor::background;
  bool shaping_break_at_cursor = true;
  bool font_thicken = false;
  uint8_t font_thicken_strength = 255;
  std::optional<config::TerminalColor> cursor_color;
  std::optional<config::TerminalColor> cursor_text;
  double cursor_opacity = 1;
};

struct PreeditEntry {
  uint32_t codepoint = 0;
  bool wide = false;  // two cells
};

// What the frame update decides for this rebuild.
struct CellRebuildInput {
  std::optional<std::span<const PreeditEntry>> preedit;
  CursorStyle cursor_style = CursorStyle::block;
  bool cursor_visible = true;
  bool focused = true;
  const CellLinkSet* link_cells = nullptr;  // none: no hovered link
};

// The uniform fields the rebuild writes; the renderer copies them into
// its uniforms.
struct CellUniforms {
  uint16_t grid_size[2] = {0, 0};
  uint8_t padding_extend = 0;
  uint16_t cursor_pos[2] = {kNoCursorPos, kNoCursorPos};
  uint8_t cursor_color[4] = {0, 0, 0, 0};
  bool cursor_wide = false;
};

// What the rebuild keeps across frames. `grid`, `shaper` and the config are
// the renderer's; `allocator` is the renderer's and `grid_allocator` the
// grid's own. `cells_changed` tells the draw to upload the store.
struct CellRebuild {
  Allocator allocator = c_allocator();
  Allocator grid_allocator = c_allocator();
  font::SharedGrid* grid = nullptr;
  font::Shaper* shaper = nullptr;
  const CellRebuildConfig* config = nullptr;
  CellContents contents;
  ShapingCache shaping_cache;
  CellUniforms uniforms;
  bool cells_changed = false;
};

// The preedit's place on the cursor row; `first_index` is its first entry
// drawn.
struct PreeditRange {
  uint16_t y = 0;
  uint16_t first = 0;
  uint16_t last = 0;
  size_t first_index = 0;
};

// Rebuilds what changed. Errors: OutOfMemory when the store cannot take a
// new size (the old one kept); a failing row, glyph or cursor is logged and
// left out instead.
Result<void> cell_rebuild_cells(CellRebuild& rebuild, terminal::RenderState& state, const CellRebuildInput& input);

// One row into list y + 1 and its backgrounds. Errors: those of the text-run
// iterator and the shaper.
Result<void> cell_rebuild_row(CellRebuild& rebuild, const terminal::RenderState& state,
                              const CellRebuildInput& input, uint16_t y, std::optional<PreeditRange> preedit);

// Appends the underline sprite of that kind (1 single ... 5 dashed) at the cell.
Result<void> cell_add_underline(CellRebuild& rebuild, uint16_t x, uint16_t y, terminal::Underline kind,
                                config::Rgb color, uint8_t alpha);

void cell_rebuild_deinit(CellRebuild& rebuild);

}  // namespace plinket::renderer
