/*
 * Answers queries with escape sequences: an entry point takes its values from the terminal or a
 * host callback, writes the parts through a ReplyWriter over a stack buffer, and calls reply_send
 * only if the writes succeeded. Replies with fixed text skip the writer and go out through
 * send_text. The encode functions just fill the writer they are given and return the result, which
 * leaves sending, logging or dropping to their caller. Callback pointers are tested before use, as
 * a host may leave them unset.
 */
#include "engine/terminal/stream_terminal_reports.h"

#include <array>
#include <type_traits>

#include "engine/base/log.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_checksum.h"

namespace plinket::terminal {

namespace {

// Every reply is built by a chain of writes: the first failure stops it.
template <typename... Parts>
Result<void> reply_parts(ReplyWriter& writer, const Parts&... parts) {
  Result<void> result;
  // Integers are written in decimal and everything else as text. Separators have to be string
  // literals: a char is integral too, so ';' would come out as 59.
  auto one = [&](const auto& part) {
    if (!result) return;
    if constexpr (std::is_integral_v<std::decay_t<decltype(part)>>) {
      result = reply_write_decimal(writer, part);
    } else {
      result = reply_write(writer, std::string_view(part));
    }
  };
  (one(parts), ...);
  return result;
}

// The length comes from the view, so the NUL that ends a string literal is not part of what is
// written.
void send_text(StreamTerminalHandler& handler, std::string_view text) {
  stream_terminal_write(handler, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// 1-based, counted from the margins under origin mode; a cursor before a
// margin counts as 1.
CursorPos cursor_report_position(const Terminal& terminal) {
  const ScreenCursor& cursor = terminal.active->cursor;
  uint16_t row = cursor.y;
  uint16_t col = cursor.x;
  if (modes_get(terminal.modes, Mode::origin)) {
    // With top at 2, a cursor on row 5 becomes 3 here and is reported as 4. The comparison comes
    // first because the result is stored in 16 bits: row 1 under a top of 3 would otherwise wrap
    // to 65534.
    row = row >= terminal.scroll_region.top ? row - terminal.scroll_region.top : 0;
    col = col >= terminal.scroll_region.left ? col - terminal.scroll_region.left : 0;
  }
  return {.row = static_cast<uint16_t>(row + 1), .col = static_cast<uint16_t>(col + 1)};
}

}  // namespace

void stream_terminal_device_status(StreamTerminalHandler& handler, DeviceStatusRequest request) {
  const Terminal& terminal = *handler.terminal;
  if (!request.question && request.number == 5) return send_text(handler, "\x1b[0n");
  if (request.number == 6) {
    CursorPos pos = cursor_report_position(terminal);
    std::array<uint8_t, 64> buffer;
    ReplyWriter writer(buffer);
    // Both forms carry the same position, and the `?` form adds a constant 1 as third parameter. A
    // cursor at x 4, y 2 without origin mode gives ESC [ 3 ; 5 R, or ESC [ ? 3 ; 5 ; 1 R.
    Result<void> built = request.question ? reply_parts(writer, "\x1b[?", pos.row, ";", pos.col, ";1R")
                                          : reply_parts(writer, "\x1b[", pos.row, ";", pos.col, "R");
    if (built) reply_send(handler, writer);
    return;
  }
  if (request.question && request.number == 996) {
    if (handler.callbacks.color_scheme == nullptr) return;
    // The host can also decline by returning no scheme, and then nothing is sent. Dark is reported
    // as 1, any other scheme as 2.
    std::optional<ColorScheme> scheme = handler.callbacks.color_scheme(handler);
    if (!scheme) return;
    return send_text(handler, *scheme == ColorScheme::dark ? "\x1b[?997;1n" : "\x1b[?997;2n");
  }
  if (request.question && request.number == 998) stream_terminal_visibility_report(handler);
}

void stream_terminal_visibility_report(StreamTerminalHandler& handler) {
  send_text(handler, handler.terminal->flags.visible != 0 ? "\x1b[?999;1n" : "\x1b[?999;2n");
}

void stream_terminal_device_attributes(StreamTerminalHandler& handler, DeviceAttributesRequest request) {
  if (handler.callbacks.device_attributes == nullptr) return;
  const DeviceAttributes attributes = handler.callbacks.device_attributes(handler);
  std::array<uint8_t, 128> buffer;
  ReplyWriter writer(buffer, &handler.terminal->active->allocator);
  Result<void> built;
  switch (request) {
    case DeviceAttributesRequest::primary:
      built = reply_parts(writer, "\x1b[?", attributes.primary.conformance_level);
      // Each feature adds its own separator, so an empty list still gives a well-formed reply.
      // Level 62 with feature 22 reads ESC [ ? 62 ; 22 c.
      for (uint16_t feature : attributes.primary.features) {
        if (built) built = reply_parts(writer, ";", feature);
      }
      if (built) built = reply_write(writer, "c");
      break;
    case DeviceAttributesRequest::secondary:
      built = reply_parts(writer, "\x1b[>", attributes.secondary.device_type, ";",
                          attributes.secondary.firmware_version, ";", attributes.secondary.rom_cartridge, "c");
      break;
    case DeviceAttributesRequest::tertiary:
      built = reply_write(writer, "\x1bP!|");
      if (built) built = reply_write_hex(writer, attributes.tertiary.unit_id, 8);
      if (built) built = reply_write(writer, "\x1b\\");
      break;
  }
  if (built) reply_send(handler, writer);
}

void stream_terminal_xtversion(StreamTerminalHandler& handler) {
  // Stays empty when there is no callback or when the callback returns nothing. Both cases lead to
  // the built-in name below, so this query is answered even without a host callback.
  std::span<const uint8_t> name;
  if (handler.callbacks.xtversion != nullptr) name = handler.callbacks.xtversion(handler);
  // The introducer takes 4 bytes, the terminator 2 and the closing NUL 1, which leaves 281 for the
  // name.
  std::array<uint8_t, 288> buffer;
  ReplyWriter writer(buffer);
  Result<void> built = reply_write(writer, "\x1bP>|");
  if (built) built = name.empty() ? reply_write(writer, "libplinket") : reply_write(writer, name);
  if (built) built = reply_write(writer, "\x1b\\");
  if (built) reply_send(handler, writer);
}

Result<void> size_report_encode(ReplyWriter& writer, SizeReportKind kind, const TerminalSize& size) {
  // Widened before multiplying, so the pixel totals are computed in 64 bits. 24 rows of 20 pixels
  // give a height of 480. In the reports, height comes before width and rows before columns.
  uint64_t height = uint64_t{size.rows} * size.cell_height_px;
  uint64_t width = uint64_t{size.columns} * size.cell_width_px;
  // Tested ahead of the switch because this kind is a cast value with no enumerator to use as a
  // case label.
  if (kind == kSizeReportInBand) {
    return reply_parts(writer, "\x1b[48;", size.rows, ";", size.columns, ";", height, ";", width, "t");
  }
  switch (kind) {
    case SizeReportKind::text_area_pixels:
      return reply_parts(writer, "\x1b[4;", height, ";", width, "t");
    case SizeReportKind::cell_pixels:
      return reply_parts(writer, "\x1b[6;", size.cell_height_px, ";", size.cell_width_px, "t");
    case SizeReportKind::text_area_chars:
      return reply_parts(writer, "\x1b[8;", size.rows, ";", size.columns, "t");
    case SizeReportKind::screen_chars:
      return reply_parts(writer, "\x1b[9;", size.rows, ";", size.columns, "t");
    // A title has no dimensions to encode, so it ends in InvalidValue, as does a value outside the
    // enumerators.
    case SizeReportKind::title:
      break;
  }
  return fail(Error::InvalidValue);
}

Result<void> title_report_encode(ReplyWriter& writer, std::string_view title) {
  return reply_parts(writer, "\x1b]l", title, "\x1b\\");
}

void stream_terminal_size_report(StreamTerminalHandler& handler, SizeReportKind kind) {
  std::array<uint8_t, 256> buffer;
  ReplyWriter writer(buffer, &handler.terminal->active->allocator);
  // Handled before the size callback is looked at, so a title report works for a host that
  // provides no sizes. It has its own switch, title_report_enabled.
  if (kind == SizeReportKind::title) {
    if (!handler.title_report_enabled) return;
    std::string_view title = byte_list_text(handler.terminal->title);
    // Drops a single trailing NUL so that it does not end up inside the reply. The empty check
    // must come first, as back() on an empty view is undefined.
    if (!title.empty() && title.back() == '\0') title.remove_suffix(1);
    if (title_report_encode(writer, title)) reply_send(handler, writer);
    return;
  }
  if (handler.callbacks.size == nullptr) return;
  std::optional<TerminalSize> size = handler.callbacks.size(handler);
  if (!size) return;
  if (Result<void> built = size_report_encode(writer, kind, *size); !built) {
    log_warn(StreamTerminalHandler::kLogScope, "error encoding size report err={}", built.error());
    return;
  }
  reply_send(handler, writer);
}

void stream_terminal_kitty_keyboard_query(StreamTerminalHandler& handler) {
  const KittyKeyboardFlags& flags = handler.terminal->active->kitty_keyboard;
  std::array<uint8_t, 32> buffer;
  ReplyWriter writer(buffer);
  // The masks keep the stack index within 0 to 7 and the reported value within 0 to 31, whatever
  // the stored fields hold.
  if (reply_parts(writer, "\x1b[?", flags.stack[flags.index & 7] & 0x1F, "u")) reply_send(handler, writer);
}

void stream_terminal_enquiry(StreamTerminalHandler& handler) {
  if (handler.callbacks.enquiry == nullptr) return;
  std::span<const uint8_t> answer = handler.callbacks.enquiry(handler);
  if (answer.empty() || answer.size() > 255) return;
  // The longest accepted answer, 255 bytes, fills this buffer together with the closing NUL.
  std::array<uint8_t, 256> buffer;
  ReplyWriter writer(buffer);
  if (reply_write(writer, answer)) reply_send(handler, writer);
}

Result<void> checksum_report_encode(ReplyWriter& writer, uint16_t id, uint16_t checksum) {
  // Id 7 with checksum 0x1A2B has the id in decimal and the checksum as four hex digits: ESC P 7 !
  // ~ 1A2B ESC \.
  Result<void> built = reply_parts(writer, "\x1bP", id, "!~");
  if (built) built = reply_write_hex(writer, checksum, 4);
  if (built) built = reply_write(writer, "\x1b\\");
  return built;
}

void stream_terminal_request_checksum(StreamTerminalHandler& handler, const ChecksumRequest& request) {
  if (!handler.checksum_reports_enabled) return;
  uint16_t checksum = terminal_rect_checksum(*handler.terminal, request);
  // Exactly the longest reply: 2 bytes of introducer, up to 5 digits of id, 2 for `!~`, 4 of
  // checksum, 2 of terminator and the NUL make 16. A longer format needs a larger buffer, or
  // replies with large ids are dropped.
  std::array<uint8_t, 16> buffer;
  ReplyWriter writer(buffer);
  if (checksum_report_encode(writer, request.id, checksum)) reply_send(handler, writer);
}

}  // namespace plinket::terminal
