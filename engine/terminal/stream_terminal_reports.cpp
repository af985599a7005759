#include "engine/terminal/stream_terminal_reports.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <type_traits>

#include "engine/base/log.h"
#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/page_list_iterator.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/point.h"
#include "engine/terminal/page/style_set.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

ReplyWriter::~ReplyWriter() {
  if (on_heap) allocator->free(data, capacity, 1);
}

namespace {

Result<void> reply_reserve(ReplyWriter& writer, size_t extra) {
  if (writer.capacity - writer.length >= extra) return {};
  if (writer.allocator == nullptr) return fail(Error::NoSpaceLeft);
  size_t wanted = std::max(writer.capacity * 2, writer.length + extra);
  auto* grown = static_cast<uint8_t*>(writer.allocator->alloc(wanted, 1));
  if (grown == nullptr) return fail(Error::OutOfMemory);
  if (writer.length > 0) std::memcpy(grown, writer.data, writer.length);
  if (writer.on_heap) writer.allocator->free(writer.data, writer.capacity, 1);
  writer.data = grown;
  writer.capacity = wanted;
  writer.on_heap = true;
  return {};
}

}  // namespace

Result<void> reply_write(ReplyWriter& writer, std::span<const uint8_t> bytes) {
  if (Result<void> room = reply_reserve(writer, bytes.size()); !room) return room;
  if (!bytes.empty()) std::memcpy(writer.data + writer.length, bytes.data(), bytes.size());
  writer.length += bytes.size();
  return {};
}

Result<void> reply_write(ReplyWriter& writer, std::string_view text) {
  return reply_write(writer, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Result<void> reply_write_decimal(ReplyWriter& writer, uint64_t value) {
  std::array<char, 20> digits;
  auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  return reply_write(writer, std::string_view(digits.data(), end));
}

Result<void> reply_write_hex(ReplyWriter& writer, uint64_t value, int min_digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::array<char, 16> digits;
  int count = 0;
  do {
    digits[digits.size() - 1 - count++] = kHex[value & 0xF];
    value >>= 4;
  } while (value != 0);
  for (int pad = count; pad < min_digits; ++pad) {
    if (Result<void> zero = reply_write(writer, "0"); !zero) return zero;
  }
  return reply_write(writer, std::string_view(digits.data() + digits.size() - count, count));
}

Result<void> reply_write_base64(ReplyWriter& writer, std::span<const uint8_t> data) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::array<char, 1024> out;
  size_t used = 0;
  for (size_t i = 0; i < data.size(); i += 3) {
    const size_t n = std::min<size_t>(3, data.size() - i);
    uint32_t group = uint32_t(data[i]) << 16;
    if (n > 1) group |= uint32_t(data[i + 1]) << 8;
    if (n > 2) group |= data[i + 2];
    out[used++] = kAlphabet[(group >> 18) & 63];
    out[used++] = kAlphabet[(group >> 12) & 63];
    out[used++] = n > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    out[used++] = n > 2 ? kAlphabet[group & 63] : '=';
    if (used == out.size()) {
      if (Result<void> ok = reply_write(writer, std::string_view(out.data(), used)); !ok) return ok;
      used = 0;
    }
  }
  return reply_write(writer, std::string_view(out.data(), used));
}

void reply_send(StreamTerminalHandler& handler, ReplyWriter& writer) {
  static constexpr uint8_t kNul = 0;
  if (!reply_write(writer, std::span(&kNul, 1))) return;
  stream_terminal_write(handler, std::span<const uint8_t>(writer.data, writer.length - 1));
}

namespace {

// Every reply is built by a chain of writes: the first failure stops it.
template <typename... Parts>
Result<void> reply_parts(ReplyWriter& writer, const Parts&... parts) {
  Result<void> result;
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
    Result<void> built = request.question ? reply_parts(writer, "\x1b[?", pos.row, ";", pos.col, ";1R")
                                          : reply_parts(writer, "\x1b[", pos.row, ";", pos.col, "R");
    if (built) reply_send(handler, writer);
    return;
  }
  if (request.question && request.number == 996) {
    if (handler.callbacks.color_scheme == nullptr) return;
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
  std::span<const uint8_t> name;
  if (handler.callbacks.xtversion != nullptr) name = handler.callbacks.xtversion(handler);
  std::array<uint8_t, 288> buffer;
  ReplyWriter writer(buffer);
  Result<void> built = reply_write(writer, "\x1bP>|");
  if (built) built = name.empty() ? reply_write(writer, "libplinket") : reply_write(writer, name);
  if (built) built = reply_write(writer, "\x1b\\");
  if (built) reply_send(handler, writer);
}

Result<void> size_report_encode(ReplyWriter& writer, SizeReportKind kind, const TerminalSize& size) {
  uint64_t height = uint64_t{size.rows} * size.cell_height_px;
  uint64_t width = uint64_t{size.columns} * size.cell_width_px;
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
  if (kind == SizeReportKind::title) {
    if (!handler.title_report_enabled) return;
    std::string_view title = byte_list_text(handler.terminal->title);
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
  if (reply_parts(writer, "\x1b[?", flags.stack[flags.index & 7] & 0x1F, "u")) reply_send(handler, writer);
}

void stream_terminal_enquiry(StreamTerminalHandler& handler) {
  if (handler.callbacks.enquiry == nullptr) return;
  std::span<const uint8_t> answer = handler.callbacks.enquiry(handler);
  if (answer.empty() || answer.size() > 255) return;
  std::array<uint8_t, 256> buffer;
  ReplyWriter writer(buffer);
  if (reply_write(writer, answer)) reply_send(handler, writer);
}

Result<void> checksum_report_encode(ReplyWriter& writer, uint16_t id, uint16_t checksum) {
  Result<void> built = reply_parts(writer, "\x1bP", id, "!~");
  if (built) built = reply_write_hex(writer, checksum, 4);
  if (built) built = reply_write(writer, "\x1b\\");
  return built;
}

void stream_terminal_request_checksum(StreamTerminalHandler& handler, const ChecksumRequest& request) {
  if (!handler.checksum_reports_enabled) return;
  uint16_t checksum = terminal_rect_checksum(*handler.terminal, request);
  std::array<uint8_t, 16> buffer;
  ReplyWriter writer(buffer);
  if (checksum_report_encode(writer, request.id, checksum)) reply_send(handler, writer);
}

namespace {

// XTCHECKSUM option bits.
constexpr uint8_t kChecksumPositive = 1;
constexpr uint8_t kChecksumNoAttributes = 2;
constexpr uint8_t kChecksumBlanksAndGraphemes = 4;
constexpr uint8_t kChecksumEmptyAsBlank = 8;
constexpr uint8_t kChecksumWholeCodepoints = 16;

struct ChecksumWalk {
  uint32_t sum = 0;
  bool first = true;
};

// The 8-bit character value of a cell's first codepoint.
uint32_t checksum_codepoint_value(uint32_t v) {
  if (v == 0x7F || v == 0xFF) return 0;
  if ((v >= 0x20 && v <= 0x7E) || (v >= 0x80 && v <= 0x9F) || (v >= 0xA1 && v <= 0xFE)) return v & 0x7F;
  return 27;
}

void checksum_cell(ChecksumWalk& walk, const Page& page, const Cell& cell, uint8_t options) {
  uint32_t value = 0;
  if (cell.wide == Wide::spacer_tail) {
    if ((options & kChecksumWholeCodepoints) != 0) return;
    value = 27;
  } else if (!cell.has_codepoint() || cell.codepoint() == 0) {
    if ((options & (kChecksumBlanksAndGraphemes | kChecksumEmptyAsBlank)) == 0) return;
    value = 32;
  } else if ((options & kChecksumWholeCodepoints) != 0) {
    value = cell.codepoint();
  } else {
    value = checksum_codepoint_value(cell.codepoint());
  }

  static const Style kPlain{};
  const Style& style = cell.style_id != 0 ? page_style(page, cell.style_id) : kPlain;
  if ((options & kChecksumNoAttributes) == 0) {
    if (cell.protected_ != 0) value |= 4;
    if (style.flags.invisible != 0) value |= 8;
    if (style.flags.underline != Underline::none) value |= 16;
    if (style.flags.inverse != 0) value += 32;
    if (style.flags.blink != 0) value += 64;
    if (style.flags.bold != 0) value += 128;
  }

  if ((options & kChecksumBlanksAndGraphemes) != 0) {
    walk.sum += value;
    if ((options & kChecksumWholeCodepoints) == 0 && cell.content_tag == ContentTag::codepoint_grapheme) {
      if (auto extra = page_grapheme_lookup(page, cell)) {
        for (uint32_t cp : *extra) walk.sum += cp & 0xFFFF;
      }
    }
    return;
  }
  // After the first counted cell, plain blanks drop out.
  bool plain = style.flags.italic == 0 && style.flags.faint == 0 && style.flags.strikethrough == 0 &&
               style.flags.underline != Underline::double_;
  if (!((value & 0xFFFF) == 32 && !walk.first && plain)) walk.sum += value;
  walk.first = false;
}

}  // namespace

uint16_t terminal_rect_checksum(const Terminal& terminal, const ChecksumRequest& request) {
  const uint32_t rows = terminal.rows;
  const uint32_t cols = terminal.cols;
  if (rows == 0 || cols == 0) return 0;
  uint32_t row_offset = 0;
  uint32_t col_offset = 0;
  if (modes_get(terminal.modes, Mode::origin)) {
    row_offset = terminal.scroll_region.top;
    col_offset = terminal.scroll_region.left;
  }
  uint32_t top = std::min<uint32_t>(std::max<uint32_t>(request.top, 1) + row_offset, rows);
  uint32_t left = std::min<uint32_t>(std::max<uint32_t>(request.left, 1) + col_offset, cols);
  uint32_t bottom = std::min<uint32_t>((request.bottom != 0 ? request.bottom : rows) + row_offset, 65535);
  uint32_t right = std::min<uint32_t>((request.right != 0 ? request.right : cols) + col_offset, 65535);
  if (bottom < top || right < left) return 0;
  bottom = std::min(bottom, rows);
  right = std::min(right, cols);

  const uint8_t options = terminal.flags.checksum_flags;
  const PageList& pages = terminal.active->pages;
  std::optional<Pin> start = page_list_pin(pages, Point{0, top - 1, PointTag::active});
  if (!start) return 0;
  ChecksumWalk walk;
  const ChunkLimit rows_asked{.kind = ChunkLimitKind::count, .count = bottom - top + 1};
  PageChunkIterator chunks = page_chunk_iterator(*start, Direction::down, rows_asked);
  while (std::optional<PageChunk> chunk = page_list_page_iterator_next(chunks)) {
    const Page& page = page_node_page(*chunk->node);
    uint32_t end_col = std::min<uint32_t>(right, page.size.cols);
    for (uint32_t y = chunk->start; y < chunk->end; ++y) {
      const Cell* cells = row_cells(page, page_row(page, y));
      for (uint32_t x = left - 1; x < end_col; ++x) checksum_cell(walk, page, cells[x], options);
      walk.first = (options & kChecksumBlanksAndGraphemes) != 0;
    }
  }
  uint32_t result = (options & kChecksumPositive) != 0 ? walk.sum : 0u - walk.sum;
  return static_cast<uint16_t>(result & 0xFFFF);
}

}  // namespace plinket::terminal
