/*
 * Puts one codepoint on the screen at the cursor. A codepoint above 255 may first join the
 * character before it; otherwise a wrap left pending earlier is carried out, insert mode opens
 * blanks, the charset translates the codepoint, and terminal_print_cell writes one cell or a wide
 * head and its tail. Filling the column before right_limit sets pending_wrap in place of moving
 * on, so the row change waits for the next character. The cursor's x, page_pin and page_cell name
 * the same place and must move together.
 */
#include "engine/terminal/terminal_print.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/base/log.h"
#include "engine/terminal/screen/charset.h"
#include "engine/terminal/screen/charset_table.h"
#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/pin.h"
#include "engine/terminal/screen/screen_clear.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/screen/screen_grapheme.h"
#include "engine/terminal/screen/screen_hyperlink.h"
#include "engine/terminal/page/style_set.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_chars.h"
#include "engine/terminal/terminal_index.h"
#include "engine/terminal/unicode/unicode_props.h"

namespace plinket::terminal {
namespace {

constexpr uint32_t kVs15 = 0xFE0E;
constexpr uint32_t kVs16 = 0xFE0F;

// Blanks and spacers are written here with codepoint 0, so they do not count as text to join to.
bool cell_has_text(const Cell& cell) { return cell.has_codepoint() && cell.codepoint() != 0; }

Page& cursor_page(Screen& screen) { return page_node_page(*screen_cursor_node(screen)); }

// The row flag may drop only when no cell in the row has a grapheme left, so the whole row is
// scanned after one is removed.
void refresh_grapheme_flag(Page& page, Row& row) {
  const Cell* cells = row_cells(page, row);
  for (uint32_t x = 0; x < page.size.cols; ++x) {
    if (cells[x].content_tag == ContentTag::codepoint_grapheme) return;
  }
  row.grapheme = 0;
}

void refresh_hyperlink_flag(Page& page, Row& row) {
  const Cell* cells = row_cells(page, row);
  for (uint32_t x = 0; x < page.size.cols; ++x) {
    if (cells[x].hyperlink) return;
  }
  row.hyperlink = 0;
}

// The wide character a spacer head at the end of the row above announced
// is gone.
void narrow_spacer_head_above(Screen& screen) {
  if (screen.cursor.y == 0) return;
  Pin above = pin_up_overflow(*screen.cursor.page_pin, 1).pin;
  Page& page = page_node_page(*above.node);
  Cell& last = page_cell(page, above.y, page.size.cols - 1u);
  if (last.wide == Wide::spacer_head) last.wide = Wide::narrow;
}

void cursor_right(Screen& screen) {
  ScreenCursor& cursor = screen.cursor;
  cursor.x += 1;
  cursor.page_pin->x += 1;
  cursor.page_cell += 1;
}

void cursor_left_by(Screen& screen, uint16_t n) {
  ScreenCursor& cursor = screen.cursor;
  cursor.x -= n;
  cursor.page_pin->x -= n;
  cursor.page_cell -= n;
}

// Jumps instead of stepping, so the cached cell pointer is refreshed from the new position.
void cursor_to_column(Screen& screen, uint16_t x) {
  screen.cursor.x = x;
  screen.cursor.page_pin->x = x;
  screen_cursor_refresh(screen);
}

uint16_t right_margin_limit(const Terminal& terminal) { return uint16_t(terminal.scroll_region.right + 1u); }

// The cell `left` columns before the cursor, stepping over a spacer tail.
Cell* previous_cell(Screen& screen, uint16_t& left) {
  // `left` must not exceed the cursor's column. It grows by one when a tail is skipped, so
  // cursor.x - left remains the column of the returned cell: with the cursor at 6 behind a wide
  // character at 4 and 5, it goes from 1 to 2.
  Cell* cell = screen.cursor.page_cell - left;
  if (cell->wide == Wide::spacer_tail && screen.cursor.x > left) {
    cell -= 1;
    left += 1;
  }
  return cell;
}

// Copies the cell's base codepoint and grapheme into `out`; the count.
size_t cluster_codepoints(const Page& page, const Cell& cell, std::array<uint32_t, kMaxGraphemeCodepoints + 1>& out) {
  out[0] = cell.codepoint();
  size_t n = 1;
  if (cell.content_tag != ContentTag::codepoint_grapheme) return n;
  if (auto extra = page_grapheme_lookup(page, cell)) {
    for (uint32_t cp : *extra) {
      if (n == out.size()) break;
      out[n++] = cp;
    }
  }
  return n;
}

// Whether the columns from the left margin to the right limit hold a wide
// character.
bool region_holds_wide(const Terminal& terminal, uint16_t right_limit) {
  // Two columns are needed: a left margin of 3 with limit 5 leaves columns 3 and 4, while limit 4
  // leaves only one.
  return terminal.scroll_region.left + 1u < right_limit;
}

// A wide character that does not fit before the right limit moves to the
// left margin of the next row. The cell it leaves becomes a spacer head at
// the screen edge, a blank inside a margin. Whether the character fits
// there: in a one-column region it cannot, and the spacer head would
// announce nothing.
Result<bool> print_wrap_for_wide(Terminal& terminal, uint16_t& right_limit) {
  // The character lands between the margins even if the cursor was right of them, so the region's
  // own limit decides here, not the caller's right_limit, which may be the screen edge.
  // right_limit is brought up to date after the wrap.
  const bool fits = region_holds_wide(terminal, right_margin_limit(terminal));
  const bool at_edge = right_limit == terminal.cols;
  if (at_edge) terminal.active->cursor.page_row->wrap = 1;
  terminal_print_cell(terminal, 0, at_edge && fits ? Wide::spacer_head : Wide::narrow);
  if (Result<void> wrapped = terminal_print_wrap(terminal); !wrapped) return fail(wrapped.error());
  right_limit = right_margin_limit(terminal);
  return fits;
}

enum class Joined : uint8_t { no, done };

// Grapheme joining under mode 2027: Joined::done when c was joined to (or
// dropped at) the previous cluster.
Result<Joined> print_join_grapheme(Terminal& terminal, uint32_t c, uint16_t props, uint16_t& right_limit) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  const bool wraparound = modes_get(terminal.modes, Mode::wraparound);
  const uint16_t last_col = uint16_t(right_limit - 1u);
  uint16_t left = 1;
  // `left` is 0 when the cursor still rests on the last character instead of past it. With
  // wraparound the pending wrap tells this; without it, text in the last column does.
  if (wraparound) {
    left = cursor.pending_wrap ? 0 : 1;
  } else if (cursor.x == last_col) {
    left = cell_has_text(*cursor.page_cell) ? 0 : 1;
  }
  Cell* prev = previous_cell(screen, left);
  if (!cell_has_text(*prev)) return Joined::no;

  std::array<uint32_t, kMaxGraphemeCodepoints + 1> cluster;
  size_t count = cluster_codepoints(cursor_page(screen), *prev, cluster);
  if (!grapheme_continues(std::span<const uint32_t>(cluster.data(), count), c)) return Joined::no;

  const uint32_t last = cluster[count - 1];
  // A variation selector after a codepoint that cannot take one is swallowed: it counts as handled
  // and the cluster stays unchanged.
  if ((c == kVs15 || c == kVs16) && !properties_emoji_vs_base(codepoint_properties(last))) return Joined::done;

  const bool widen = (c == kVs16 || (properties_width(props) != 0 && !properties_zero_width_in_grapheme(props))) &&
                     prev->wide != Wide::wide;
  if (widen) {
    // The cursor goes back to the cluster's head, which is then widened in place or, in the last
    // column, moved to the next row.
    cursor_left_by(screen, left);
    if (cursor.x == last_col) {
      if (!wraparound) return Joined::done;
      // A cluster turned wide is placed as a wide character printed where
      // the cluster began: a one-column region shows it as a blank.
      if (!region_holds_wide(terminal, right_limit)) {
        terminal_print_cell(terminal, 0, Wide::narrow);
        cursor.pending_wrap = true;
        return Joined::done;
      }
      // The wrap overwrites this cell, so the base is read first. The rest of the cluster is
      // already in the local array and is attached again after the move.
      const uint32_t base = cursor.page_cell->codepoint();
      Result<bool> fits = print_wrap_for_wide(terminal, right_limit);
      if (!fits) return fail(fits.error());
      if (!*fits) {
        terminal_print_cell(terminal, 0, Wide::narrow);
        cursor.pending_wrap = true;
        return Joined::done;
      }
      terminal_print_cell(terminal, base, Wide::wide);
      if (count > 1) {
        Result<void> set = screen_set_grapheme(screen, *cursor.page_cell,
                                               std::span<const uint32_t>(cluster.data() + 1, count - 1));
        if (!set) return fail(set.error());
      }
    } else {
      // Changing only the width keeps the cell's style and grapheme.
      cursor.page_cell->wide = Wide::wide;
    }
    cursor_right(screen);
    terminal_print_cell(terminal, 0, Wide::spacer_tail);
    if (cursor.x == uint16_t(right_limit - 1u)) {
      cursor.pending_wrap = true;
    } else {
      cursor_right(screen);
    }
    // The cluster now sits left of the cursor (or under it with pending wrap).
    left = cursor.pending_wrap ? 1 : 2;
    // The cluster may be on another row now, so the earlier pointer is replaced.
    prev = cursor.page_cell - left;
  } else if (c == kVs15 && prev->wide == Wide::wide) {
    // Narrowing frees the cluster's second cell. With a wide character at 4 and 5 and the cursor
    // at 6, the cursor steps back to 5. At the right edge the pending wrap is dropped, since the
    // last column is free again.
    prev->wide = Wide::narrow;
    const uint16_t prev_x = uint16_t(cursor.x - left);
    if (prev_x + 1u < terminal.cols) (prev + 1)->wide = Wide::narrow;
    cursor.pending_wrap = false;
    cursor_to_column(screen, uint16_t(std::min<uint32_t>(prev_x + 1u, last_col)));
  }
  cursor.page_row->dirty = 1;
  if (Result<void> appended = screen_append_grapheme(screen, *prev, c); !appended) return fail(appended.error());
  return Joined::done;
}

// Without mode 2027 a zero-width codepoint joins the previous character.
Result<void> print_attach_zero_width(Terminal& terminal, uint32_t c) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  uint16_t left = modes_get(terminal.modes, Mode::wraparound) && cursor.pending_wrap ? 0 : 1;
  if (cursor.x == 0 && left == 1) {
    log_warn("terminal", "zero-width character with no prior character, ignoring");
    return {};
  }
  Cell* prev = previous_cell(screen, left);
  if (!cell_has_text(*prev)) {
    log_warn("terminal", "zero-width character with no prior character, ignoring");
    return {};
  }
  if ((c == kVs15 || c == kVs16) &&
      properties_break_class(codepoint_properties(prev->codepoint())) != GraphemeBreakClass::extended_pictographic) {
    return {};
  }
  return screen_append_grapheme(screen, *prev, c);
}

}  // namespace

void terminal_print_cell(Terminal& terminal, uint32_t codepoint, Wide wide) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  Page& page = cursor_page(screen);
  Row& row = *cursor.page_row;
  Cell& cell = *cursor.page_cell;
  row.dirty = 1;
  row.cleared = 0;
  // Overwriting half of a wide character would orphan the other half, so that half is blanked.
  // When the kinds match nothing is blanked: a wide head written over a wide head is followed by
  // its own tail.
  if (cell.wide != wide) {
    bool broke = false;
    if (cell.wide == Wide::spacer_tail && cursor.x > 0) {
      screen_clear_cells(screen, page, row, cursor.x - 1u, 1);
      broke = true;
    } else if (cell.wide == Wide::wide && cursor.x + 1u < terminal.cols) {
      screen_clear_cells(screen, page, row, cursor.x + 1u, 1);
      broke = true;
    }
    // A character broken at columns 0 and 1 may be the one that a spacer head in the row above
    // stands for.
    if (broke && cursor.x < 2) narrow_spacer_head_above(screen);
  }
  if (cell.content_tag == ContentTag::codepoint_grapheme) {
    page_grapheme_remove(page, cell);
    refresh_grapheme_flag(page, row);
  }
  const bool style_changed = cell.style_id != cursor.style_id;
  // A style is released and taken only when the cell's style changes, and style 0 is not counted.
  if (style_changed && cell.style_id != 0) page_style_release(page, uint16_t(cell.style_id));
  // When the cursor has a link too, the old one is left in place here. Its flag is carried into
  // the new cell, and screen_set_cell_hyperlink takes over at the end.
  if (cell.hyperlink && cursor.hyperlink_id == 0) {
    page_clear_hyperlink(page, cell);
    refresh_hyperlink_flag(page, row);
  }
  const bool had_hyperlink = cell.hyperlink;
  cell = Cell{.content_tag = ContentTag::codepoint,
              .content = codepoint & 0x1FFFFF,
              .style_id = cursor.style_id,
              .wide = wide,
              .protected_ = cursor.protected_,
              .hyperlink = had_hyperlink,
              .semantic_content = cursor.semantic_content};
  if (style_changed && cursor.style_id != 0) {
    page_style_use(page, cursor.style_id);
    row.styled = 1;
  }
  if (codepoint == kKittyPlaceholder) row.kitty_virtual_placeholder = 1;
  if (cursor.hyperlink_id != 0) {
    // Growth may replace the page: page, row and cell are not used after.
    Result<void> linked = screen_set_cell_hyperlink(screen);
    // The character is already written, so a failure costs only its link.
    if (!linked) {
      log_warn("terminal", "error reallocating for more hyperlink space, ignoring hyperlink err={}",
               error_name(linked.error()));
    }
  }
}

Result<void> terminal_print_wrap(Terminal& terminal) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  // Only a wrap at the screen's last column marks the two rows as one line; at an inner margin
  // neither flag is set. The first flag must be set before terminal_index moves the cursor off the
  // row, the second after it.
  const bool soft = cursor.x + 1u == terminal.cols;
  if (soft) cursor.page_row->wrap = 1;
  const uint8_t semantic_content = cursor.semantic_content;
  const bool semantic_flag = cursor.semantic_flag;
  if (Result<void> indexed = terminal_index(terminal); !indexed) return indexed;
  cursor_to_column(screen, terminal.scroll_region.left);
  cursor.semantic_content = semantic_content;
  cursor.semantic_flag = semantic_flag;
  if (semantic_content == 2) cursor.page_row->semantic_prompt = SemanticPrompt::prompt_continuation;
  if (soft) cursor.page_row->wrap_continuation = 1;
  return {};
}

bool terminal_print_modes_plain(const Terminal& terminal) {
  constexpr ModePacked kMask = mode_bit(Mode::wraparound) | mode_bit(Mode::insert);
  // One comparison checks two modes: wraparound must be on and insert off.
  return (terminal.modes.values & kMask) == mode_bit(Mode::wraparound) &&
         terminal.status_display != StatusDisplay::status_line && !terminal.active->charset.single_shift;
}

// The result is cached, so this must run again when a mode, the right margin, the charset or the
// status display changes. terminal_print does so after using up a single shift.
void terminal_refresh_plain_print(Terminal& terminal) {
  const CharsetState& charset = terminal.active->charset;
  terminal.plain_print = terminal_print_modes_plain(terminal) && terminal.scroll_region.right + 1u == terminal.cols &&
                         charset_table(charset.charsets[size_t(charset.gl)]) == nullptr;
}

Result<void> terminal_print(Terminal& terminal, uint32_t c) {
  c &= 0x1FFFFF;
  if (terminal.status_display == StatusDisplay::status_line) return {};
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  CharsetSlot slot = screen.charset.gl;
  if (screen.charset.single_shift) [[unlikely]] {
    slot = *screen.charset.single_shift;
    screen.charset.single_shift.reset();
    terminal_refresh_plain_print(terminal);
  }
  const Charset charset = screen.charset.charsets[size_t(slot)];
  const bool wraparound = modes_get(terminal.modes, Mode::wraparound);

  // With 10 columns and the right margin at 5, a cursor at 4 has the limit 6, while a cursor at 7
  // is already outside the region and may print up to the limit 10.
  uint16_t right_limit = cursor.x > terminal.scroll_region.right ? terminal.cols : right_margin_limit(terminal);
  uint8_t width = 1;
  if (c > 255) {
    const uint16_t props = codepoint_properties(c);
    width = properties_width(props);
    const bool clusters = modes_get(terminal.modes, Mode::grapheme_cluster);
    if (clusters && cursor.x > 0) {
      Result<Joined> joined = print_join_grapheme(terminal, c, props, right_limit);
      if (!joined) return fail(joined.error());
      if (*joined == Joined::done) return {};
    }
    if (width == 0) {
      // In this mode joining was the codepoint's one chance, so it is dropped.
      if (clusters) return {};
      return print_attach_zero_width(terminal, c);
    }
  }

  // Stored before charset translation, and left unchanged by codepoints that joined or were
  // dropped above.
  terminal.previous_char = c;
  if (cursor.pending_wrap) {
    if (wraparound) {
      if (Result<void> wrapped = terminal_print_wrap(terminal); !wrapped) return wrapped;
      right_limit = right_margin_limit(terminal);
    } else {
      cursor.pending_wrap = false;
    }
  }
  // Comes after the pending wrap so that the blanks open on the row where the character lands.
  if (modes_get(terminal.modes, Mode::insert) && cursor.x + width < terminal.cols) {
    terminal_insert_blanks(terminal, width);
  }
  c = charset_translate(charset, c);

  if (width == 1) {
    terminal_print_cell(terminal, c, Wide::narrow);
  } else if (!region_holds_wide(terminal, right_limit)) {
    terminal_print_cell(terminal, 0, Wide::narrow);
  } else {
    bool fits = true;
    if (cursor.x + 1u == right_limit) {
      // Without wraparound, a wide character that has only the last column left is not printed at
      // all.
      if (!wraparound) return {};
      Result<bool> wrapped = print_wrap_for_wide(terminal, right_limit);
      if (!wrapped) return fail(wrapped.error());
      fits = *wrapped;
    }
    if (fits) {
      terminal_print_cell(terminal, c, Wide::wide);
      cursor_right(screen);
      terminal_print_cell(terminal, 0, Wide::spacer_tail);
    } else {
      terminal_print_cell(terminal, 0, Wide::narrow);
    }
  }

  if (cursor.x + 1u == right_limit) {
    cursor.pending_wrap = true;
  } else {
    cursor_right(screen);
  }
  return {};
}

}  // namespace plinket::terminal
