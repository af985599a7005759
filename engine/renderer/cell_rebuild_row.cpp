// One row of the rebuild: the padding extension it decides, its text runs
// shaped (through the shaping cache), and per cell its background, its
// decorations and its glyphs, in drawing order.
#include <algorithm>

#include "engine/base/log.h"
#include "engine/font/sprite/sprite_face.h"
#include "engine/renderer/cell_codepoints.h"
#include "engine/renderer/cell_rebuild.h"
#include "engine/renderer/glyph_render.h"
#include "engine/renderer/style_color.h"

namespace plinket::renderer {

using terminal::Cell;
using terminal::RenderCells;
using terminal::Style;
using terminal::Wide;

namespace {

constexpr std::string_view kScope = "generic_renderer";

enum class SelectState : uint8_t { none, selected, match, selected_match };

const Style kDefaultStyle{};

// A cell with style id 0 gets the default style, and its entry in the style array is not read. The
// reference points into the snapshot or at a constant, so it lasts as long as the snapshot does.
const Style& style_at(const RenderCells& cells, uint32_t x) {
  return cells.raw[x].style_id != 0 ? cells.style[x] : kDefaultStyle;
}

// The cell's own codepoint; 0 for a background-colour cell.
uint32_t codepoint_of(Cell cell) { return cell.has_codepoint() ? cell.codepoint() : 0; }

bool is_bg_cell(Cell cell) { return !cell.has_codepoint(); }

// Whether the padding may take on this row's colours. One cell is enough to refuse: a powerline
// glyph, a character with no background or with the default one, or a colour-only cell whose
// colour equals the default. A row with a semantic prompt mark is refused before its cells are
// looked at.
bool row_may_extend(const terminal::RenderState& state, terminal::Row row, const RenderCells& cells) {
  if (row.semantic_prompt != terminal::SemanticPrompt::none) return false;
  for (uint32_t x = 0; x < cells.count; ++x) {
    const Cell cell = cells.raw[x];
    const std::optional<config::Rgb> bg = style_bg_color(cell, style_at(cells, x), state.palette);
    if (is_bg_cell(cell)) {
      if (bg == state.background) return false;
      continue;
    }
    if (cell_codepoint_is_powerline(cell.codepoint()) || !bg || *bg == state.background) return false;
  }
  return true;
}

// Only extend is decided row by row. Just the bits of the row's own edge change: row 0 sets or
// clears Up (4), the last row Down (8), and in a one-row grid the same row decides both, 12. Left
// and Right stay as the full pass set them.
void decide_padding(CellRebuild& r, const terminal::RenderState& state, uint16_t y) {
  if (r.config->window_padding_color != PaddingColor::extend) return;
  const bool top = y == 0;
  const bool bottom = y + 1 == r.contents.rows;
  if (!top && !bottom) return;
  const bool extend = row_may_extend(state, state.row_list.raw[state.rows_above + y],
                                     state.row_list.cells[state.rows_above + y]);
  const uint8_t bits = uint8_t((top ? kPaddingExtendUp : 0) | (bottom ? kPaddingExtendDown : 0));
  r.uniforms.padding_extend = extend ? (r.uniforms.padding_extend | bits) : (r.uniforms.padding_extend & ~bits);
}

// The last column the runs reach, exclusive.
uint32_t run_end(const RenderCells& cells) {
  // Trailing empty narrow cells are left out of shaping: in an 80-column row holding only "ls" the
  // result is 2. Their backgrounds are still painted, since the column loop does not stop here. A
  // cell that is not narrow ends the trimming whatever its codepoint.
  uint32_t end = cells.count;
  if (end > 0 && cells.raw[end - 1].wide == Wide::spacer_head) end -= 1;
  while (end > 0) {
    const Cell c = cells.raw[end - 1];
    if (c.wide != Wide::narrow || codepoint_of(c) != 0) break;
    end -= 1;
  }
  return end;
}

struct CellColors {
  config::Rgb bg;
  uint8_t bg_alpha = 0;
  config::Rgb fg;
  uint8_t fg_alpha = 255;
};

// Both ends are inclusive, so a span from 3 to 5 covers three cells. The selection wins over
// search highlights, and among overlapping highlights the first in the list wins.
SelectState select_state(const std::optional<terminal::SelectionSpan>& selection,
                         std::span<const terminal::Highlight> highlights, uint32_t position) {
  if (selection && position >= selection->start && position <= selection->end) return SelectState::selected;
  for (const terminal::Highlight& h : highlights) {
    if (position >= h.start && position <= h.end) return h.kind == 0 ? SelectState::match : SelectState::selected_match;
  }
  return SelectState::none;
}

CellColors resolve_colors(const CellRebuildConfig& config, const terminal::RenderState& state, Cell cell,
                          const Style& style, SelectState select) {
  const bool inverse = style.flags.inverse != 0;
  const StyleColors sc{style_fg_color(style, state.palette, state.foreground, config.bold_color),
                       style_bg_color(cell, style, state.palette), state.background, inverse};
  std::optional<config::Rgb> b;
  config::Rgb f;
  switch (select) {
    case SelectState::none: {
      const bool block = cell.has_codepoint() && cell.codepoint() == 0x2588;
      // Not-equal acts as exclusive or: a full block (U+2588) or inverse alone puts the foreground
      // colour in the background, and both together cancel out. White text on a cell with no
      // background of its own, inverted, gives a white background and text in the default
      // background colour.
      b = block != inverse ? std::optional(sc.fg) : sc.bg;
      f = inverse ? sc.bg.value_or(state.background) : sc.fg;
      break;
    }
    case SelectState::selected:
      // With no colours configured a selection swaps the terminal's defaults, whatever the cell's
      // own colours are.
      b = config.selection_background ? style_color_evaluate(*config.selection_background, sc) : state.foreground;
      f = config.selection_foreground ? style_color_evaluate_or_default(*config.selection_foreground, sc)
                                      : state.background;
      break;
    case SelectState::match:
      b = style_color_evaluate(config.search_background, sc);
      f = style_color_evaluate_or_default(config.search_foreground, sc);
      break;
    case SelectState::selected_match:
      b = style_color_evaluate(config.search_selected_background, sc);
      f = style_color_evaluate_or_default(config.search_selected_foreground, sc);
      break;
  }
  CellColors out{b.value_or(state.background), 0, f, uint8_t(style.flags.faint ? config.faint_opacity : 255)};
  // Selected, matched and inverse cells are opaque even when the configured opacity applies to
  // cells.
  if (select != SelectState::none || inverse) {
    out.bg_alpha = 255;
  } else if (sc.bg && config.background_opacity_cells) {
    // The clamp keeps the product within a byte: 0.5 gives 127.5, stored as 127.
    out.bg_alpha = uint8_t(std::clamp(config.background_opacity, 0.0, 1.0) * 255);
  } else {
    out.bg_alpha = sc.bg ? 255 : 0;
  }
  return out;
}

Result<void> add_sprite(CellRebuild& r, font::SpecialSprite code, uint16_t x, uint16_t y, config::Rgb color,
                        uint8_t alpha) {
  // One cell wide even for a wide character: the row loop also visits the spacer tail, which adds
  // its own quad when it carries the style.
  const RenderOptions options{.metrics = r.grid->metrics, .cell_width = 1, .constraint_width = 1};
  auto glyph = grid_render_glyph(*r.grid, r.grid_allocator, font::kSpriteFontIndex, uint32_t(code), options);
  if (!glyph) return fail(glyph.error());
  if (glyph->width == 0 || glyph->height == 0) return {};
  CellText text = cell_text_from_glyph(*glyph, x, y, color, alpha);
  text.atlas = CellTextAtlas::grayscale;
  return cell_contents_append(r.contents, r.allocator, cell_contents_row_list(y), text);
}

font::SpecialSprite underline_sprite(terminal::Underline kind) {
  switch (kind) {
    case terminal::Underline::double_: return font::SpecialSprite::underline_double;
    case terminal::Underline::curly: return font::SpecialSprite::underline_curly;
    case terminal::Underline::dotted: return font::SpecialSprite::underline_dotted;
    case terminal::Underline::dashed: return font::SpecialSprite::underline_dashed;
    // Covers single, and also none, which add_decorations_before filters out but a direct caller
    // of cell_add_underline could pass.
    default: return font::SpecialSprite::underline;
  }
}

// A palette colour keeps its index in the red field. With no colour set the underline follows fg,
// the text colour after selection and inverse were applied.
config::Rgb underline_color(const Style& style, const terminal::Palette& palette, config::Rgb fg) {
  switch (style.underline_color.tag) {
    case terminal::ColorTag::rgb:
      return {style.underline_color.red, style.underline_color.green, style.underline_color.blue};
    case terminal::ColorTag::palette: return palette[style.underline_color.red];
    case terminal::ColorTag::none: break;
  }
  return fg;
}

// The glyph's fit: constraint, cells it stands in and may span.
RenderOptions glyph_options(const CellRebuild& r, const RenderCells& cells, uint32_t x) {
  const Cell cell = cells.raw[x];
  const uint32_t cp = codepoint_of(cell);
  const bool symbol = cell_codepoint_is_symbol(cp);
  const GlyphConstraint* own = glyph_symbol_constraint(cp);
  RenderOptions o{.metrics = r.grid->metrics,
                  .constraint = own != nullptr ? *own : symbol ? kConstraintSymbol : kConstraintEmpty,
                  .cell_width = 1,
                  .constraint_width = 1,
                  .thicken = r.config->font_thicken,
                  .thicken_strength = r.config->font_thicken_strength};
  if (cell.wide == Wide::wide) {
    o.cell_width = 2;
    o.constraint_width = 2;
    return o;
  }
  if (!symbol) return o;
  if (x + 1 == cells.count) return o;
  // Two icons side by side keep the same one-cell width: the first is followed by a non-blank, the
  // second stops here. A graphics character before the icon does not count.
  if (x > 0) {
    const uint32_t previous = codepoint_of(cells.raw[x - 1]);
    if (cell_codepoint_is_symbol(previous) && !cell_codepoint_is_graphics(previous)) return o;
  }
  const Cell next = cells.raw[x + 1];
  const uint32_t next_cp = codepoint_of(next);
  // The symbol may spill into a neighbour that shows no character: a colour-only cell, an empty
  // one, a space or an en space.
  if (is_bg_cell(next) || next_cp == 0 || next_cp == 0x20 || next_cp == 0x2002) o.constraint_width = 2;
  return o;
}

// The current text run and how far its shaped glyphs are used.
struct Runs {
  font::RunIterator iterator;
  std::optional<font::TextRun> run;
  std::span<const font::ShapedCell> glyphs;
  size_t next = 0;
  bool done = false;
};

// Advances to the next run and points glyphs at its shaping, taken from the cache by hash or else
// from the shaper. The span owns nothing, so the storage behind it must stay as it is until the
// run is used up.
Result<void> fetch_run(CellRebuild& r, Runs& runs) {
  // The shaper's own lists grow here, so its allocator is the one to use.
  auto run = font::shaper_run_iterator_next(runs.iterator, r.shaper->allocator);
  if (!run) return fail(run.error());
  runs.next = 0;
  runs.glyphs = {};
  runs.run = *run;
  if (!*run) {
    runs.done = true;
    return {};
  }
  if (auto cached = shaping_cache_get(r.shaping_cache, (*run)->hash)) {
    runs.glyphs = *cached;
    return {};
  }
  auto shaped = font::shaper_shape_run(*r.shaper, r.grid, (*run)->font_index);
  if (!shaped) return fail(shaped.error());
  runs.glyphs = *shaped;
  if (auto put = shaping_cache_put(r.shaping_cache, r.allocator, (*run)->hash, *shaped); !put) {
    log_warn(kScope, "error caching font shaping results err={}", put.error());
  }
  return {};
}

// Runs fetched until one ends after column x.
Result<void> resync_runs(CellRebuild& r, Runs& runs, uint32_t x) {
  // A run at offset 10 with 5 cells covers 10 to 14, so it is kept for x = 14 and left behind for
  // x = 15.
  while (!runs.done && (!runs.run || uint32_t(runs.run->offset) + runs.run->cells <= x)) {
    if (auto fetched = fetch_run(r, runs); !fetched) return fetched;
  }
  return {};
}

Result<void> add_glyphs(CellRebuild& r, Runs& runs, const RenderCells& cells, uint16_t x, uint16_t y,
                        const CellColors& colors) {
  // Takes glyphs in column order, and several may share a cell. A glyph further right ends the
  // loop unconsumed and waits for its column; one further left belongs to a cell the row loop
  // skipped and is dropped.
  for (;;) {
    if (runs.done) return {};
    if (runs.next >= runs.glyphs.size()) {
      if (auto fetched = fetch_run(r, runs); !fetched) return fetched;
      continue;
    }
    const font::ShapedCell& shaped = runs.glyphs[runs.next];
    const uint32_t column = uint32_t(runs.run->offset) + shaped.cell_x;
    if (column > x) return {};
    runs.next += 1;
    if (column < x) continue;
    // A placeholder cell shows its image; its diacritics only number rows
    // and columns.
    if (codepoint_of(cells.raw[x]) == terminal::kKittyPlaceholder) continue;
    const RenderOptions options = glyph_options(r, cells, x);
    auto glyph = grid_render_glyph(*r.grid, r.grid_allocator, runs.run->font_index, shaped.glyph, options);
    Result<void> added;
    if (!glyph) {
      added = fail(glyph.error());
    } else if (glyph->width != 0 && glyph->height != 0) {
      CellText text = cell_text_from_glyph(*glyph, x, y, colors.fg, colors.fg_alpha);
      text.bearings[0] = int16_t(glyph->offset_x + shaped.offset_x);
      text.bearings[1] = int16_t(glyph->offset_y + shaped.offset_y);
      if (cell_codepoint_is_graphics(codepoint_of(cells.raw[x]))) text.bools |= kCellTextGraphics;
      added = cell_contents_append(r.contents, r.allocator, cell_contents_row_list(y), text);
    }
    if (!added) {
      log_warn(kScope, "error adding glyph to cell, will be invalid x={} y={}, err={}", x, y, added.error());
    }
  }
}

void add_decorations_before(CellRebuild& r, const terminal::RenderState& state, const CellRebuildInput& input,
                            const Style& style, uint16_t x, uint16_t y, const CellColors& colors) {
  terminal::Underline kind = style.flags.underline;
  if (input.link_cells != nullptr && cell_link_set_contains(*input.link_cells, x, y)) {
    // A link over single-underlined text turns double so that it still stands out; every other
    // kind, curly or none included, turns single.
    kind = kind == terminal::Underline::single ? terminal::Underline::double_ : terminal::Underline::single;
  }
  if (kind != terminal::Underline::none) {
    const config::Rgb color = underline_color(style, state.palette, colors.fg);
    if (auto added = cell_add_underline(r, x, y, kind, color, colors.fg_alpha); !added) {
      log_warn(kScope, "error adding underline to cell, will be invalid x={} y={}, err={}", x, y, added.error());
    }
  }
  if (style.flags.overline) {
    if (auto added = add_sprite(r, font::SpecialSprite::overline, x, y, colors.fg, colors.fg_alpha); !added) {
      log_warn(kScope, "error adding overline to cell, will be invalid x={} y={}, err={}", x, y, added.error());
    }
  }
}

}  // namespace

Result<void> cell_add_underline(CellRebuild& rebuild, uint16_t x, uint16_t y, terminal::Underline kind,
                                config::Rgb color, uint8_t alpha) {
  return add_sprite(rebuild, underline_sprite(kind), x, y, color, alpha);
}

// Expects row y's backgrounds and list to be cleared already and its index to be below the
// snapshot's row count; cell_rebuild_cells ensures both. On an error the row is left half built
// for the caller to clear.
Result<void> cell_rebuild_row(CellRebuild& r, const terminal::RenderState& state, const CellRebuildInput& input,
                              uint16_t y, std::optional<PreeditRange> preedit) {
  const uint32_t index = uint32_t(state.rows_above) + y;
  const RenderCells& cells = state.row_list.cells[index];
  const std::optional<terminal::SelectionSpan>& selection = state.row_list.selection[index];
  const std::span<const terminal::Highlight> highlights = state.row_list.highlights[index].span();
  decide_padding(r, state, y);

  Runs runs;
  runs.iterator = font::RunIterator{.shaper = r.shaper,
                                    .grid = r.grid,
                                    .cells = {cells.raw, cells.count},
                                    .graphemes = {cells.grapheme, cells.count},
                                    .styles = {cells.style, cells.count},
                                    .end = run_end(cells)};
  if (selection) runs.iterator.selection = font::RunSelection{selection->start, selection->end};
  const auto& cursor = state.cursor.viewport;
  if (r.config->shaping_break_at_cursor && cursor && cursor->y == y) runs.iterator.cursor_x = cursor->x;
  if (auto fetched = fetch_run(r, runs); !fetched) return fetched;

  const uint32_t n = std::min<uint32_t>(cells.count, r.contents.columns);
  const bool preedit_here = preedit && preedit->y == y;
  for (uint32_t column = 0; column < n; ++column) {
    const auto x = uint16_t(column);
    // Preedit cells keep their cleared background and get no quads here; cursor_cells_build is
    // handed the range afterwards.
    if (preedit_here && x >= preedit->first && x <= preedit->last) continue;
    // With a preedit over 4 to 6 this happens at x = 7: runs that ended under it are dropped
    // whole, and add_glyphs discards the covered glyphs of one that reaches past it.
    if (preedit_here && x == preedit->last + 1) {
      if (auto synced = resync_runs(r, runs, x); !synced) return synced;
    }
    const Cell cell = cells.raw[x];
    const Style& style = style_at(cells, x);
    // The tail of a wide character is judged by its first half's column, so a selection ending at
    // column 5 also colours the tail in 6.
    const uint32_t position = cell.wide == Wide::spacer_tail && x > 0 ? x - 1u : x;
    const CellColors colors =
        resolve_colors(*r.config, state, cell, style, select_state(selection, highlights, position));
    cell_contents_bg(r.contents, x, y) = CellBg{colors.bg.r, colors.bg.g, colors.bg.b, colors.bg_alpha};
    // The background is already stored. The hidden glyphs stay in runs until a later visible cell
    // drops them.
    if (style.flags.invisible) continue;
    add_decorations_before(r, state, input, style, x, y, colors);
    if (auto added = add_glyphs(r, runs, cells, x, y, colors); !added) return added;
    // Comes after the glyphs so that the line lies on top of them, unlike the underline and
    // overline.
    if (style.flags.strikethrough) {
      if (auto added = add_sprite(r, font::SpecialSprite::strikethrough, x, y, colors.fg, colors.fg_alpha); !added) {
        log_warn(kScope, "error adding strikethrough to cell, will be invalid x={} y={}, err={}", x, y,
                 added.error());
      }
    }
  }
  return {};
}

}  // namespace plinket::renderer
