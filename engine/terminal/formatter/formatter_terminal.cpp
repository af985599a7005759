/*
 * Writes a whole terminal in four passes over one writer: state that must come before the content,
 * the content, state that must follow it, and last the cursor group. The first and third passes
 * count their bytes and fill the pin map afterwards, while the screen formatter is handed the map
 * itself. The order matters because writing tab stops or margins moves the cursor, so its final
 * position has to come at the end. The first failed write ends the run and is returned.
 */
#include "engine/terminal/formatter/formatter_terminal.h"

#include "engine/terminal/formatter/formatter_sink.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

namespace {

// The coordinate is a filler: write_counted's sink carries no coordinate list, and the pin map is
// filled from the byte count instead.
Result<void> write_text(FormatterSink& sink, std::string_view text) { return formatter_sink_write(sink, text, {}); }

// Entry 5 holding {0x12, 0xab, 0x00} becomes ESC "]4;5;rgb:12/ab/00" ESC "\" in VT form and
// "--vt-palette-5: #12ab00;" in HTML, where all entries sit in one :root rule.
Result<void> write_palette(FormatterSink& sink, const Palette& palette, FormatterFormat format) {
  bool html = format == FormatterFormat::html;
  if (html) {
    auto opened = write_text(sink, "<style>:root{");
    if (!opened) return opened;
  }
  for (size_t i = 0; i < palette.size(); ++i) {
    // A fresh buffer per entry keeps the text far below FormatterText's 512 bytes, whatever the
    // size of the palette.
    FormatterText text;
    text.add(html ? "--vt-palette-" : "\x1b]4;");
    text.add_decimal(i);
    text.add(html ? ": #" : ";rgb:");
    std::string_view separator = html ? "" : "/";
    text.add_hex(palette[i].r);
    text.add(separator);
    text.add_hex(palette[i].g);
    text.add(separator);
    text.add_hex(palette[i].b);
    text.add(html ? ";" : "\x1b\\");
    auto written = write_text(sink, text.view());
    if (!written) return written;
  }
  return html ? write_text(sink, "}</style>") : Result<void>{};
}

// A terminal starts (and resets) with cursor blinking as configured, not as
// the default mode bits say; that state is no change to write.
ModePacked mode_defaults(const Terminal& terminal) {
  ModePacked defaults = terminal.modes.default_;
  // With nothing configured the cursor counts as blinking, so a blinking cursor writes nothing and
  // a steady one is written as a mode reset.
  bool blink = terminal.default_cursor_blink.value_or(true);
  ModePacked bit = mode_bit(Mode::cursor_blinking);
  return blink ? defaults | bit : defaults & ~bit;
}

// Bit i of the packed values belongs to kModeTable[i], so the two orders must agree. Only
// differences from the defaults are written: bracketed paste switched on gives ESC "[?2004h",
// autowrap switched off gives ESC "[?7l".
Result<void> write_modes(FormatterSink& sink, const Terminal& terminal) {
  ModePacked defaults = mode_defaults(terminal);
  for (size_t i = 0; i < kModeCount; ++i) {
    // The 64-bit one matters: shifting a plain int would overflow at the higher mode indices.
    uint64_t bit = uint64_t{1} << i;
    bool now = (terminal.modes.values & bit) != 0;
    if (now == ((defaults & bit) != 0)) continue;
    Mode mode = kModeTable[i].mode;
    FormatterText text;
    text.add(mode_is_ansi(mode) ? "\x1b[" : "\x1b[?");
    text.add_decimal(mode_number(mode));
    text.add(now ? "h" : "l");
    auto written = write_text(sink, text.view());
    if (!written) return written;
  }
  return {};
}

// Clears every stop first, since the receiving terminal starts with stops of its own. Columns
// count from 0 here and from 1 in the sequence, so a stop at column 2 is ESC "[3G" ESC "H". The
// closing ESC "[H" brings the cursor back to the top left, where the content must start.
Result<void> write_tabstops(FormatterSink& sink, const Terminal& terminal) {
  auto written = write_text(sink, "\x1b[3g");
  for (uint32_t col = 0; written && col < terminal.cols; ++col) {
    if (!tab_stops_get(terminal.tabstops, col)) continue;
    FormatterText text;
    text.add("\x1b[");
    text.add_decimal(col + 1);
    text.add("G\x1bH");
    written = write_text(sink, text.view());
  }
  if (written) written = write_text(sink, "\x1b[H");
  return written;
}

// Margins are zero-based and inclusive: rows 1 to 2 of four give ESC "[2;3r". Full margins add
// nothing, so the text may be empty. This runs after the content because margins set earlier would
// confine its scrolling, and because setting them homes the cursor.
Result<void> write_region(FormatterSink& sink, const Terminal& terminal) {
  const ScrollRegion& region = terminal.scroll_region;
  FormatterText text;
  if (region.top != 0 || region.bottom != terminal.rows - 1) {
    text.add("\x1b[");
    text.add_decimal(region.top + 1);
    text.add(";");
    text.add_decimal(region.bottom + 1);
    text.add("r");
  }
  if (region.left != 0 || region.right != terminal.cols - 1) {
    text.add("\x1b[");
    text.add_decimal(region.left + 1);
    text.add(";");
    text.add_decimal(region.right + 1);
    text.add("s");
  }
  return write_text(sink, text.view());
}

// The palette is the only state here that HTML can carry; modes and tab stops are VT only. Modes
// go out before write_after's margins, since a terminal takes ESC "[...s" as left and right
// margins only while mode 69 is on.
Result<void> write_before(FormatterSink& sink, const TerminalFormatter& f) {
  const Terminal& terminal = *f.terminal;
  FormatterFormat format = f.options.format;
  Result<void> written;
  if (formatter_state_has(f.state, FormatterState::palette) && format != FormatterFormat::plain) {
    written = write_palette(sink, terminal.colors.palette.current, format);
  }
  if (format != FormatterFormat::vt) return written;
  if (written && formatter_state_has(f.state, FormatterState::modes)) written = write_modes(sink, terminal);
  if (written && formatter_state_has(f.state, FormatterState::tabstops)) written = write_tabstops(sink, terminal);
  return written;
}

Result<void> write_after(FormatterSink& sink, const TerminalFormatter& f) {
  const Terminal& terminal = *f.terminal;
  if (f.options.format != FormatterFormat::vt) return {};
  Result<void> written;
  if (formatter_state_has(f.state, FormatterState::scrolling_region)) written = write_region(sink, terminal);
  // The stored URL ends in a zero byte, which is no part of it.
  std::string_view pwd = byte_list_text(terminal.pwd);
  // Otherwise the zero byte would be sent inside the OSC 7 sequence. A URL that is empty after
  // this writes no sequence at all.
  if (pwd.ends_with('\0')) pwd.remove_suffix(1);
  if (written && formatter_state_has(f.state, FormatterState::pwd) && !pwd.empty()) {
    written = write_text(sink, "\x1b]7;");
    if (written) written = write_text(sink, pwd);
    if (written) written = write_text(sink, "\x1b\\");
  }
  // Only the "on" state is written, so the output counts on a receiver that starts with it off.
  if (written && formatter_state_has(f.state, FormatterState::keyboard) && terminal.flags.modify_other_keys_2) {
    written = write_text(sink, "\x1b[>4;2m");
  }
  return written;
}

// Bytes around the content take one coordinate, counted afterwards: (0, 0)
// of the first page before it, the last coordinate after it.
template <typename Piece>
Result<void> write_counted(const TerminalFormatter& f, ByteWriter& writer, bool before, Piece piece) {
  FormatterSink sink{.writer = &writer};
  auto written = piece(sink, f);
  // A failed piece leaves the map untouched, even if some of its bytes have reached the writer.
  if (!written || !f.pin_map) return written;
  PageNode* first = f.terminal->active->pages.first;
  FormatterPinMap& map = *f.pin_map->map;
  if (before) return formatter_pin_map_append(map, f.pin_map->allocator, Pin{.node = first}, sink.written);
  // `first` is used only if the map is still empty, as when the content wrote no bytes.
  return formatter_pin_map_repeat_last(map, f.pin_map->allocator, first, sink.written);
}

// Covers bits 6 to 11 only; the lower six are handled by write_before and write_after.
FormatterExtras extras_of(uint16_t state) {
  return {.cursor = formatter_state_has(state, FormatterState::cursor),
          .style = formatter_state_has(state, FormatterState::style),
          .hyperlink = formatter_state_has(state, FormatterState::hyperlink),
          .protection = formatter_state_has(state, FormatterState::protection),
          .kitty_keyboard = formatter_state_has(state, FormatterState::kitty_keyboard),
          .charsets = formatter_state_has(state, FormatterState::charsets)};
}

}  // namespace

Result<void> formatter_format_terminal(const TerminalFormatter& f, ByteWriter& writer) {
  Terminal& terminal = *f.terminal;
  auto written = write_counted(f, writer, true, write_before);
  if (!written) return written;
  // The extras stay at their defaults here; the requested ones are passed only to the last pass.
  ScreenFormatter content{.screen = terminal.active,
                          .options = f.options,
                          .selection = f.selection,
                          .content = f.content,
                          .pin_map = f.pin_map};
  written = formatter_format_screen(content, writer);
  if (!written) return written;
  written = write_counted(f, writer, false, write_after);
  if (!written) return written;

  // A second pass over the same screen with no content, for the extras alone. It shares the pin
  // map, so its bytes get coordinates too.
  ScreenFormatter cursor_group{.screen = terminal.active,
                               .options = f.options,
                               .content = FormatterContent::none,
                               .pin_map = f.pin_map,
                               .extras = extras_of(f.state)};
  // The cursor position may be given relative to the margins only if this output sets both the
  // modes and the margins. With origin mode on, a region starting at row 5, column 3 and the
  // cursor in its corner, the move is ESC "[1;1H"; with either state left out it is the absolute
  // ESC "[6;4H".
  bool margins = f.options.format == FormatterFormat::vt && formatter_state_has(f.state, FormatterState::modes) &&
                 formatter_state_has(f.state, FormatterState::scrolling_region);
  if (margins) {
    const ScrollRegion& region = terminal.scroll_region;
    if (modes_get(terminal.modes, Mode::origin)) {
      cursor_group.cursor_origin_x = region.left;
      cursor_group.cursor_origin_y = region.top;
    }
    // A cursor beyond the region's right edge is not bound by that margin, so right_margin stays
    // unset; one exactly on the edge still counts as inside.
    if (terminal.active->cursor.x <= region.right) cursor_group.right_margin = region.right;
  }
  return formatter_format_screen(cursor_group, writer);
}

}  // namespace plinket::terminal
