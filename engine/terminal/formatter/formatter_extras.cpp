/*
 * Replays the cursor state of a screen as escape sequences through a sink that has no coordinate
 * list. Each extra is written only if its flag is set, and most are skipped when the state is
 * already the default. The cursor comes first, because reprinting a cell there emits style and
 * link sequences of its own that would undo extras written earlier. The first failed write stops
 * the rest. Once all is written, the pin map is extended by the number of bytes the sink counted.
 */
#include "engine/terminal/formatter/formatter_extras.h"

#include <algorithm>

#include "engine/terminal/formatter/formatter_sink.h"
#include "engine/terminal/formatter/formatter_style.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/screen/screen.h"
#include "engine/tui/cursor_position.h"

namespace plinket::terminal {

namespace {

// Subtracts in int so that a value left of or above the origin clamps instead of wrapping: 5 with
// origin 2 gives 4, 1 with origin 2 gives 1.
uint16_t one_based(uint16_t value, uint16_t origin) {
  return static_cast<uint16_t>(std::max(int{value} - int{origin}, 0) + 1);
}

Result<void> write_text(FormatterSink& sink, std::string_view text) { return formatter_sink_write(sink, text, {}); }

Result<void> write_position(FormatterSink& sink, const ScreenFormatter& f, uint16_t x, uint16_t y) {
  FormatterText text;
  ByteWriter into = byte_writer_fixed({reinterpret_cast<uint8_t*>(text.data), sizeof text.data});
  // Row before column, the order the cursor position sequence takes.
  auto written = tui::write_cursor_position(into, one_based(y, f.cursor_origin_y), one_based(x, f.cursor_origin_x));
  if (!written) return written;
  text.length = into.end;
  return write_text(sink, text.view());
}

// With a pending wrap at the last column the cell under the cursor is
// printed again, so that the reading terminal ends in the same state.
Result<void> write_cursor(FormatterSink& sink, const ScreenFormatter& f) {
  const Screen& screen = *f.screen;
  const ScreenCursor& cursor = screen.cursor;
  uint16_t last = f.right_margin.value_or(static_cast<uint16_t>(screen.pages.cols - 1));
  // Without a pending wrap at the last column, moving the cursor is enough to restore its place.
  if (!cursor.pending_wrap || cursor.x != last) return write_position(sink, f, cursor.x, cursor.y);
  const Cell& cell = *cursor.page_cell;
  bool tail = cell.wide == Wide::spacer_tail;
  // On the tail of a wide character, start one column earlier, so that printing both halves ends
  // at the last column.
  auto written = write_position(sink, f, tail ? static_cast<uint16_t>(last - 1) : last, cursor.y);
  if (!written) return written;
  // An empty cell has nothing to reprint. A space raises the pending wrap; saving the cursor,
  // erasing the cell and restoring then removes the space while keeping the wrap.
  if (!tail && !(cell.has_codepoint() && cell.codepoint() != 0)) return write_text(sink, " \x1b" "7\x1b[X\x1b" "8");
  const Pin& pin = *cursor.page_pin;
  // A range of one cell. If it is a spacer tail, the page formatter steps back to the wide
  // character itself.
  FormatterPageRange range{.start_x = cursor.x, .start_y = pin.y, .end_x = cursor.x, .end_y = pin.y};
  auto cell_written = formatter_format_page_into(sink, page_node_page(*pin.node), f.options, range, std::nullopt);
  if (!cell_written) return fail(cell_written.error());
  return {};
}

// The link is left open, so text printed afterwards carries it. Without an explicit id the
// parameter field stays empty: "ESC ] 8 ; ; uri ESC \".
Result<void> write_hyperlink(FormatterSink& sink, const Hyperlink& link) {
  bool explicit_id = link.kind == HyperlinkKind::explicit_id;
  auto written = write_text(sink, explicit_id ? "\x1b]8;id=" : "\x1b]8;");
  if (written && explicit_id) written = write_text(sink, link.explicit_id);
  if (written) written = write_text(sink, ";");
  if (written) written = write_text(sink, link.uri);
  if (written) written = write_text(sink, "\x1b\\");
  return written;
}

Result<void> write_charsets(FormatterSink& sink, const CharsetState& state) {
  constexpr char kIntermediates[] = {'(', ')', '*', '+'};
  constexpr char kFinals[] = {'B', 'B', 'A', '0'};  // indexed by Charset
  CharsetState defaults{};
  FormatterText text;
  for (size_t slot = 0; slot < 4; ++slot) {
    Charset charset = state.charsets[slot];
    // Slots that match a default-constructed state are left out.
    if (charset == defaults.charsets[slot]) continue;
    text.add("\x1b");
    text.data[text.length++] = kIntermediates[slot];
    text.data[text.length++] = kFinals[static_cast<size_t>(charset)];
  }
  // Locking shifts select the set for the left half; G0 is the starting choice and needs no byte.
  switch (state.gl) {
    case CharsetSlot::g1: text.add("\x0e"); break;
    case CharsetSlot::g2: text.add("\x1bn"); break;
    case CharsetSlot::g3: text.add("\x1bo"); break;
    case CharsetSlot::g0: break;
  }
  if (state.gr == CharsetSlot::g3) {
    text.add("\x1b|");
  } else if (state.gr != CharsetSlot::g2) {
    text.add("\x1b~");
  }
  return write_text(sink, text.view());
}

Result<void> write_all(FormatterSink& sink, const ScreenFormatter& f) {
  const Screen& screen = *f.screen;
  const ScreenCursor& cursor = screen.cursor;
  Result<void> written;
  if (f.extras.cursor) written = write_cursor(sink, f);
  if (written && f.extras.style) {
    FormatterText text;
    formatter_add_sgr(text, cursor.style, nullptr);
    written = write_text(sink, text.view());
  }
  if (written && f.extras.hyperlink && cursor.hyperlink != nullptr) written = write_hyperlink(sink, *cursor.hyperlink);
  if (written && f.extras.protection && cursor.protected_) written = write_text(sink, "\x1b[1\"q");
  // The mask keeps the index within slots 0 to 7, and 0x1F keeps the five low flag bits.
  uint8_t kitty = screen.kitty_keyboard.stack[screen.kitty_keyboard.index & 7] & 0x1F;
  if (written && f.extras.kitty_keyboard && kitty != 0) {
    FormatterText text;
    text.add("\x1b[=");
    text.add_decimal(kitty);
    // Mode 1 replaces the reader's flags instead of adding to them: flags 5 give "ESC [ = 5 ; 1
    // u".
    text.add(";1u");
    written = write_text(sink, text.view());
  }
  if (written && f.extras.charsets) written = write_charsets(sink, screen.charset);
  return written;
}

}  // namespace

Result<void> formatter_write_extras(const ScreenFormatter& formatter, ByteWriter& writer) {
  FormatterSink sink{.writer = &writer};
  auto written = write_all(sink, formatter);
  // After a failed write the map is left as it was, without entries for the extras already
  // written.
  if (!written || !formatter.pin_map) return written;
  return formatter_pin_map_repeat_last(*formatter.pin_map->map, formatter.pin_map->allocator,
                                       formatter.screen->pages.first, sink.written);
}

}  // namespace plinket::terminal
