/*
 * Adds the cursor or the input method's preedit to cell contents whose rows are already laid out.
 * The preedit range is worked out separately and passed to cursor_cells_build, which resets the
 * cursor uniforms and then draws one of the two, never both. Glyphs come from the shared grid,
 * either as sprites or through a font lookup, and are appended as text records to a cursor list or
 * to the preedit's row. Nothing is returned to the caller, so a glyph that cannot be rendered does
 * not stop the rest of the frame.
 */
#include "engine/renderer/cursor_cells.h"

#include <cmath>
#include <shared_mutex>

#include "engine/base/log.h"
#include "engine/font/sprite/sprite_face.h"
#include "engine/renderer/glyph_render.h"
#include "engine/renderer/style_color.h"

namespace plinket::renderer {

using terminal::Wide;

namespace {

constexpr std::string_view kScope = "generic_renderer";
constexpr uint32_t kLockCodepoint = 0xF023;

// Has static lifetime because under_cursor keeps a pointer to it for cells without a style.
const terminal::Style kDefaultStyle{};

// The default case serves the block; quad_glyph picks the lock's sprite itself and does not ask
// here.
font::SpecialSprite cursor_sprite(CursorStyle style) {
  switch (style) {
    case CursorStyle::block_hollow: return font::SpecialSprite::cursor_hollow_rect;
    case CursorStyle::bar: return font::SpecialSprite::cursor_bar;
    case CursorStyle::underline: return font::SpecialSprite::cursor_underline;
    default: return font::SpecialSprite::cursor_rect;
  }
}

// The colours of the cell under the cursor, for cell-foreground and
// cell-background.
StyleColors under_cursor(const CellRebuild& r, const terminal::RenderState& state,
                         const terminal::RenderCursorViewport& at) {
  // The viewport row is counted from the top of the screen, but the list also holds the rows above
  // it: with 2 rows above, viewport row 3 is entry 5.
  const uint32_t index = uint32_t(state.rows_above) + at.y;
  terminal::Cell cell = state.cursor.cell;
  const terminal::Style* style = &kDefaultStyle;
  const terminal::RenderCells* row = index < state.row_list.count ? &state.row_list.cells[index] : nullptr;
  if (row != nullptr && at.x < row->count) {
    cell = row->raw[at.x];
    // The style entry is read only for a cell with a nonzero style id; otherwise the default style
    // stands. Outside the snapshot's rows or columns the cell kept in the cursor state is used.
    if (cell.style_id != 0) style = &row->style[at.x];
  }
  return {style_fg_color(*style, state.palette, state.foreground, r.config->bold_color),
          style_bg_color(cell, *style, state.palette), state.background, style->flags.inverse != 0};
}

Result<Glyph> quad_glyph(CellRebuild& r, CursorStyle style, const RenderOptions& options) {
  if (style == CursorStyle::lock) {
    // An error ends the attempt, a glyph is used as it is, and an empty result falls through to
    // the sprite.
    auto lock = cursor_cells_glyph(*r.grid, r.grid_allocator, kLockCodepoint, options);
    if (!lock) return fail(lock.error());
    if (*lock) return **lock;
  }
  // No font has the lock symbol: the drawn padlock stands in for it.
  const uint32_t sprite = style == CursorStyle::lock ? font::kCursorLockSprite : uint32_t(cursor_sprite(style));
  return grid_render_glyph(*r.grid, r.grid_allocator, font::kSpriteFontIndex, sprite, options);
}

void build_cursor(CellRebuild& r, const terminal::RenderState& state, const CellRebuildInput& input,
                  const terminal::RenderCursorViewport& at) {
  const bool tail = at.wide_tail || state.cursor.cell.wide == Wide::spacer_tail;
  const bool wide = tail || state.cursor.cell.wide == Wide::wide;
  // On the second half of a wide character the quad starts one column to the left and covers both:
  // a tail at column 5 gives a quad at 4, two cells wide. The test for 0 keeps the unsigned column
  // from wrapping.
  const auto x = uint16_t(tail && at.x > 0 ? at.x - 1 : at.x);
  const StyleColors cell = under_cursor(r, state, at);
  // A colour held in the terminal state wins over the configured one, and the foreground is used
  // when neither is set.
  config::Rgb color = state.foreground;
  if (state.cursor_color) {
    color = *state.cursor_color;
  } else if (r.config->cursor_color) {
    color = style_color_evaluate_or_default(*r.config->cursor_color, cell);
  }
  // The opacity counts only while focused; otherwise the quad is opaque. Rounding is upwards, so
  // 0.5 gives 127.5 and then 128, and the clamp keeps the value in range for the cast to a byte.
  const auto alpha = uint8_t(input.focused ? std::clamp(std::ceil(r.config->cursor_opacity * 255), 0.0, 255.0) : 255);
  const RenderOptions options{.metrics = r.grid->metrics, .cell_width = uint8_t(wide ? 2 : 1), .constraint_width = 1};

  if (r.contents.rows > 0) {
    auto glyph = quad_glyph(r, input.cursor_style, options);
    if (!glyph) {
      log_warn(kScope, "error rendering cursor glyph err={}", glyph.error());
    } else {
      CellText text = cell_text_from_glyph(*glyph, x, at.y, color, alpha);
      text.bools = kCellTextCursor;
      // A block would cover the character, so it goes in the list drawn behind the text; the other
      // shapes go in front.
      const size_t list = input.cursor_style == CursorStyle::block ? kCellListCursorBehind
                                                                   : cell_contents_cursor_front_list(r.contents);
      (void)cell_contents_append(r.contents, r.allocator, list, text);
    }
  }
  // The other shapes leave the character readable, so the position stays at the "no cursor" value
  // and no text is recoloured.
  if (input.cursor_style != CursorStyle::block) return;
  r.uniforms.cursor_pos[0] = x;
  r.uniforms.cursor_pos[1] = at.y;
  r.uniforms.cursor_wide = wide;
  const config::Rgb text = r.config->cursor_text ? style_color_evaluate_or_default(*r.config->cursor_text, cell)
                                                 : state.background;
  r.uniforms.cursor_color[0] = text.r;
  r.uniforms.cursor_color[1] = text.g;
  r.uniforms.cursor_color[2] = text.b;
  r.uniforms.cursor_color[3] = 255;
}

void build_preedit(CellRebuild& r, const terminal::RenderState& state, std::span<const PreeditEntry> preedit,
                   const PreeditRange& range) {
  const RenderOptions options{.metrics = r.grid->metrics,
                              .thicken = r.config->font_thicken,
                              .thicken_strength = r.config->font_thicken_strength};
  const size_t list = cell_contents_row_list(range.y);
  uint32_t x = range.first;
  for (size_t i = range.first_index; i < preedit.size() && x < r.contents.columns; ++i) {
    const PreeditEntry& entry = preedit[i];
    const auto column = uint16_t(x);
    // Advanced before anything can fail, so an entry that is skipped leaves its gap and the later
    // ones keep their columns.
    x += entry.wide ? 2 : 1;
    auto glyph = cursor_cells_glyph(*r.grid, r.grid_allocator, entry.codepoint, options);
    if (!glyph) {
      log_warn(kScope, "error rendering preedit glyph err={}", glyph.error());
      continue;
    }
    if (!*glyph) {
      log_warn(kScope, "failed to find font for preedit codepoint={:X}", entry.codepoint);
      continue;
    }
    Result<void> added;
    // An empty glyph, such as a space, adds no quad but is still underlined.
    if ((*glyph)->width != 0 && (*glyph)->height != 0) {
      added = cell_contents_append(r.contents, r.allocator, list,
                                   cell_text_from_glyph(**glyph, column, range.y, state.foreground, 255));
    }
    if (added) added = cell_add_underline(r, column, range.y, terminal::Underline::single, state.foreground, 255);
    // The underline sprite covers one cell, so a wide entry needs a second one, unless that would
    // fall past the last column.
    if (added && entry.wide && column + 1u < r.contents.columns) {
      added = cell_add_underline(r, uint16_t(column + 1), range.y, terminal::Underline::single, state.foreground,
                                 255);
    }
    if (!added) {
      log_warn(kScope, "error building preedit cell, will be invalid x={} y={}, err={}", column, range.y,
               added.error());
    }
  }
}

}  // namespace

// Walks back from the end of the preedit until the entries no longer fit right of the cursor; that
// entry is still kept and the range moves left to make room. With 10 columns, the cursor at 8 and
// five narrow entries, the room is 2 and the third step back reaches 3, so the first entry is
// index 2. The end would be column 10, one too far, and the range becomes 7 to 9.
PreeditRange cursor_cells_preedit_range(uint16_t cursor_x, uint16_t cursor_y, uint16_t columns,
                                        std::span<const PreeditEntry> preedit) {
  const int64_t room = int64_t(columns) - cursor_x;
  int64_t w = 0;
  size_t first_index = 0;
  for (size_t i = preedit.size(); i-- > 0;) {
    w += preedit[i].wide ? 2 : 1;
    if (w > room) {
      first_index = i;
      break;
    }
  }
  // The end is inclusive; an empty preedit gives the cursor's own cell.
  const int64_t end = cursor_x + (w > 0 ? w - 1 : 0);
  const int64_t overflow = std::max<int64_t>(0, end - (int64_t(columns) - 1));
  // The lower bound of 0 matters when an entry is wider than the grid, as with a wide one in a
  // single column.
  return {cursor_y, uint16_t(std::max<int64_t>(0, cursor_x - overflow)), uint16_t(std::max<int64_t>(0, end - overflow)),
          first_index};
}

Result<std::optional<Glyph>> cursor_cells_glyph(font::SharedGrid& grid, const Allocator& allocator,
                                                uint32_t codepoint, const RenderOptions& options) {
  auto index = font::shared_grid_index_for_codepoint(&grid, allocator, codepoint, font::FaceStyle::regular, {});
  if (!index) return fail(index.error());
  if (!*index) return std::optional<Glyph>{};
  const font::FontIndex font_index = **index;
  // Special indices, such as the sprite font's, have no face to ask for a glyph.
  if (font_index >= font::kFontIndexSpecialFirst) return fail(Error::SpecialHasNoFace);
  uint16_t glyph = 0;
  {
    // Held while the face is fetched and used; the block ends it before the glyph is rendered.
    std::shared_lock lock(grid.lock);
    auto face = font::collection_get_face(grid.resolver.collection, font_index);
    if (!face) return fail(face.error());
    uint16_t units[2];
    size_t count = 1;
    if (codepoint < 0x10000) {
      units[0] = uint16_t(codepoint);
    } else {
      // Core Text takes UTF-16, so codepoints from 0x10000 up become a surrogate pair: 0x1F600
      // less 0x10000 is 0xF600, giving 0xD83D and 0xDE00.
      units[0] = uint16_t(0xD800 + ((codepoint - 0x10000) >> 10));
      units[1] = uint16_t(0xDC00 + ((codepoint - 0x10000) & 0x3FF));
      count = 2;
    }
    uint16_t glyphs[2] = {0, 0};
    // A face without the glyph counts as "none", not as an error.
    if (!orvane::coretext::font_glyphs_for_characters((*face)->font, {units, count}, {glyphs, count})) {
      return std::optional<Glyph>{};
    }
    // For a surrogate pair the glyph is in the first slot.
    glyph = glyphs[0];
  }
  auto rendered = grid_render_glyph(grid, allocator, font_index, glyph, options);
  if (!rendered) return fail(rendered.error());
  return std::optional(*rendered);
}

void cursor_cells_build(CellRebuild& rebuild, const terminal::RenderState& state, const CellRebuildInput& input,
                        std::optional<PreeditRange> preedit) {
  // Reset on every call, or a block cursor that has since been hidden or changed shape would go on
  // recolouring the text at its old place.
  rebuild.uniforms.cursor_pos[0] = kNoCursorPos;
  rebuild.uniforms.cursor_pos[1] = kNoCursorPos;
  const auto& at = state.cursor.viewport;
  // A preedit hides the cursor even when no range came with it, in which case neither is drawn.
  // The row check keeps a cursor outside the current contents from being drawn.
  if (!input.preedit && input.cursor_visible && at && at->y < rebuild.contents.rows) build_cursor(rebuild, state, input, *at);
  if (input.preedit && preedit) build_preedit(rebuild, state, *input.preedit, *preedit);
}

}  // namespace plinket::renderer
