// A state probe for tests of terminal operations: a script of operations in,
// each active row's text, flags and cell widths and the cursor out, so that
// cases read as tables.
#pragma once

#include <gtest/gtest.h>

#include <bit>

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_memory.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_chars.h"
#include "engine/terminal/terminal_erase.h"
#include "engine/terminal/terminal_index.h"
#include "engine/terminal/terminal_lines.h"
#include "engine/terminal/terminal_print.h"

namespace plinket::terminal {

// Checks at the end that deinit gave back every byte.
struct TestTerminal {
  // The allocators are declared before the terminal, so they are built first and destroyed after
  // it. Each keeps its own count of live bytes, which tells a leak of page memory from a leak of
  // anything else.
  FailingAllocator pages{.parent = page_block_allocator()};
  FailingAllocator general;
  Terminal terminal;

  // The result is unwrapped without a check, so cols and rows must be a size a terminal can be set
  // up with.
  TestTerminal(uint16_t cols, uint16_t rows) {
    TerminalOptions options;
    options.cols = cols;
    options.rows = rows;
    terminal = terminal_init_from_options(pages.allocator(), general.allocator(), options).value();
  }
  // The body runs before the members are destroyed, so the counts are read after deinit but while
  // both allocators still exist. A test that resizes or switches screens must pass `general` too,
  // or the second count is off.
  ~TestTerminal() {
    terminal_deinit(terminal, general.allocator());
    EXPECT_EQ(pages.live_bytes, 0u);
    EXPECT_EQ(general.live_bytes, 0u);
  }
  // A copy would hold the same screens and free them a second time.
  TestTerminal(const TestTerminal&) = delete;
  TestTerminal& operator=(const TestTerminal&) = delete;
};

enum class ProbeOpKind : uint8_t { print, mode, cursor, index, charset, single_shift, insert_blanks, margins, erase_line, protect, delete_lines };

// One operation as a flat record: `kind` decides which fields are read, and the rest keep their
// defaults. The op_ functions below fill in the fields that belong to each kind.
struct ProbeOp {
  ProbeOpKind kind = ProbeOpKind::print;
  std::u32string text;
  Mode mode = Mode::wraparound;
  // The new state for mode and protect; for erase_line it says whether the erase is selective.
  bool on = false;
  uint16_t x = 0;
  uint16_t y = 0;
  CharsetSlot slot = CharsetSlot::g0;
  Charset charset = Charset::utf8;
  uint16_t n = 0;
  ScrollRegion region;
  EraseLineMode erase_line = EraseLineMode::right;
};

// The text is copied into the operation, so a script may outlive the view it was built from.
inline ProbeOp op_print(std::u32string_view text) { return {.kind = ProbeOpKind::print, .text = std::u32string(text)}; }
inline ProbeOp op_mode(Mode mode, bool on) { return {.kind = ProbeOpKind::mode, .mode = mode, .on = on}; }
inline ProbeOp op_cursor(uint16_t x, uint16_t y) { return {.kind = ProbeOpKind::cursor, .x = x, .y = y}; }
inline ProbeOp op_index() { return {.kind = ProbeOpKind::index}; }
inline ProbeOp op_charset(CharsetSlot slot, Charset charset) {
  return {.kind = ProbeOpKind::charset, .slot = slot, .charset = charset};
}
inline ProbeOp op_single_shift(CharsetSlot slot) { return {.kind = ProbeOpKind::single_shift, .slot = slot}; }
inline ProbeOp op_insert_blanks(uint16_t n) { return {.kind = ProbeOpKind::insert_blanks, .n = n}; }
inline ProbeOp op_delete_lines(uint16_t n) { return {.kind = ProbeOpKind::delete_lines, .n = n}; }
// The scroll region as it stands after DECSTBM and DECSLRM.
inline ProbeOp op_margins(ScrollRegion region) { return {.kind = ProbeOpKind::margins, .region = region}; }
// EL, or DECSEL when `selective` is set.
inline ProbeOp op_erase_line(EraseLineMode mode, bool selective = false) {
  return {.kind = ProbeOpKind::erase_line, .on = selective, .erase_line = mode};
}
// The cursor's protection, as DECSCA sets it.
inline ProbeOp op_protect(bool on) { return {.kind = ProbeOpKind::protect, .on = on}; }

// Stops at the first operation that fails and reports it.
inline void probe_run(Terminal& terminal, const std::vector<ProbeOp>& script) {
  for (const ProbeOp& op : script) {
    // Starts out as a success, and the operations that return nothing leave it so; only print and
    // index can put an error here.
    Result<void> result;
    switch (op.kind) {
      case ProbeOpKind::print:
        for (char32_t c : op.text) {
          result = terminal_print(terminal, uint32_t(c));
          // Leaves only the loop over the characters. The check after the switch then sees the
          // failed result and ends the script.
          if (!result) break;
        }
        break;
      case ProbeOpKind::mode:
        if (op.on) {
          // Only the mode's bit changes. A script that also needs the cursor moved has to say so
          // with op_cursor.
          terminal.modes.values |= mode_bit(op.mode);
        } else {
          terminal.modes.values &= ~mode_bit(op.mode);
        }
        break;
      case ProbeOpKind::cursor:
        // A wrap still pending from a print in the last column would send the next character to
        // the following line instead of to x, y.
        terminal.active->cursor.pending_wrap = false;
        screen_cursor_absolute(*terminal.active, op.x, op.y);
        break;
      case ProbeOpKind::index:
        result = terminal_index(terminal);
        break;
      case ProbeOpKind::charset:
        charset_state_configure(terminal.active->charset, op.slot, op.charset);
        break;
      case ProbeOpKind::single_shift:
        charset_state_invoke(terminal.active->charset, CharsetBank::gl, op.slot, true);
        break;
      case ProbeOpKind::insert_blanks:
        terminal_insert_blanks(terminal, op.n);
        break;
      case ProbeOpKind::delete_lines:
        terminal_delete_lines(terminal, op.n);
        break;
      case ProbeOpKind::margins:
        // Stored as given, with 0-based inclusive edges: on a 10x5 grid the full region is 0, 4,
        // 0, 9. The cursor stays where it is.
        terminal.scroll_region = op.region;
        break;
      case ProbeOpKind::erase_line:
        terminal_erase_line(terminal, op.erase_line, op.on);
        break;
      case ProbeOpKind::protect:
        terminal.active->cursor.protected_ = op.on;
        break;
    }
    if (!result) {
      ADD_FAILURE() << "operation failed: " << error_name(result.error());
      return;
    }
  }
}

// Appends one code point as one to four bytes, the lead byte taking the top bits and each
// following byte six more. U+00E9 gives C3 A9, U+4E00 gives E4 B8 80 and U+1F600 gives F0 9F 98
// 80.
inline void probe_append_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// "text|flags|widths": the text with each cell's grapheme and an empty cell
// as a blank (spacer cells add nothing); the row flags by name; one mark per
// cell, 1 narrow, 2 wide, t spacer tail, h spacer head. Text and widths stop
// after the last non-zero cell.
inline std::string probe_row(const Page& page, const Row& row) {
  const Cell* cells = row_cells(page, row);
  // Cells are compared as raw 64-bit values, so a cell without text but with any other bit set,
  // such as a style, still counts and shows as a blank.
  uint32_t end = page.size.cols;
  while (end > 0 && std::bit_cast<uint64_t>(cells[end - 1]) == 0) --end;
  std::string text;
  std::string widths;
  for (uint32_t x = 0; x < end; ++x) {
    const Cell& cell = cells[x];
    // Indexed by the value of Wide, so its enumerators must stay in the order narrow, wide, spacer
    // tail, spacer head. An "a" followed by a wide character gives the widths "12t" but only two
    // characters of text.
    widths += "12th"[size_t(cell.wide)];
    if (cell.wide == Wide::spacer_tail || cell.wide == Wide::spacer_head) continue;
    if (!cell.has_codepoint() || cell.codepoint() == 0) {
      text += ' ';
      continue;
    }
    probe_append_utf8(text, cell.codepoint());
    // The cell holds only the first code point of a grapheme; the others are kept in the page and
    // are appended after it in their stored order.
    if (cell.content_tag == ContentTag::codepoint_grapheme) {
      if (auto extra = page_grapheme_lookup(page, cell)) {
        for (uint32_t cp : *extra) probe_append_utf8(text, cp);
      }
    }
  }
  std::string flags;
  // Joins the names of the set flags with single spaces, as in "wrap cont". A row without flags
  // leaves the middle field empty, so both bars are still there.
  auto flag = [&flags](bool set, std::string_view name) {
    if (!set) return;
    if (!flags.empty()) flags += ' ';
    flags += name;
  };
  flag(row.wrap, "wrap");
  flag(row.wrap_continuation, "cont");
  flag(row.grapheme, "grapheme");
  flag(row.styled, "styled");
  flag(row.hyperlink, "link");
  flag(row.semantic_prompt == SemanticPrompt::prompt, "prompt");
  flag(row.semantic_prompt == SemanticPrompt::prompt_continuation, "prompt_cont");
  flag(row.kitty_virtual_placeholder, "placeholder");
  return text + "|" + flags + "|" + widths;
}

struct ProbeState {
  std::vector<std::string> rows;
  std::string cursor;  // "x,y", with " pending" while a wrap is pending
  // Rows above the active area.
  uint64_t history = 0;
};

inline ProbeState probe_state(Terminal& terminal) {
  Screen& screen = *terminal.active;
  ProbeState state;
  for (uint16_t y = 0; y < terminal.rows; ++y) {
    // Resolved for each row, since the active area can span several pages. From here on pin.y, the
    // row within its own page, is the index to use, not y.
    Pin pin = page_list_pin(screen.pages, Point{0, y, PointTag::active}).value();
    const Page& page = page_node_page(*pin.node);
    state.rows.push_back(probe_row(page, page_row(page, pin.y)));
  }
  const ScreenCursor& cursor = screen.cursor;
  state.cursor = std::to_string(cursor.x) + "," + std::to_string(cursor.y) + (cursor.pending_wrap ? " pending" : "");
  // The total includes the active rows: 30 rows in the list of a 5-row terminal are 25 rows of
  // history.
  state.history = screen.pages.total_rows - terminal.rows;
  return state;
}

}  // namespace plinket::terminal
