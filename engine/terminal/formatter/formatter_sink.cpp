#include "engine/terminal/formatter/formatter_sink.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace plinket::terminal {

namespace {

Result<void> coordinate_list_reserve(CellCoordinateList& list, const Allocator& allocator, size_t needed) {
  if (needed <= list.capacity) return {};
  size_t capacity = std::max({needed, list.capacity * 2, size_t{64}});
  void* grown = allocator.realloc(list.items, list.capacity * sizeof(CellCoordinate), alignof(CellCoordinate),
                                  capacity * sizeof(CellCoordinate));
  if (grown == nullptr) return fail(Error::OutOfMemory);
  list.items = static_cast<CellCoordinate*>(grown);
  list.capacity = capacity;
  return {};
}

}  // namespace

Result<void> coordinate_list_append(CellCoordinateList& list, const Allocator& allocator, CellCoordinate at,
                                    size_t count) {
  if (count == 0) return {};
  auto reserved = coordinate_list_reserve(list, allocator, list.length + count);
  if (!reserved) return reserved;
  std::fill_n(list.items + list.length, count, at);
  list.length += count;
  return {};
}

Result<void> coordinate_list_append_all(CellCoordinateList& list, const Allocator& allocator,
                                        std::span<const CellCoordinate> coordinates) {
  if (coordinates.empty()) return {};
  auto reserved = coordinate_list_reserve(list, allocator, list.length + coordinates.size());
  if (!reserved) return reserved;
  std::copy(coordinates.begin(), coordinates.end(), list.items + list.length);
  list.length += coordinates.size();
  return {};
}

Result<void> formatter_sink_write_bytes(FormatterSink& sink, std::string_view bytes) {
  auto written = byte_writer_write_text(*sink.writer, bytes);
  if (!written) return written;
  sink.written += bytes.size();
  return {};
}

Result<void> formatter_sink_write(FormatterSink& sink, std::string_view bytes, CellCoordinate at) {
  if (sink.coordinates) {
    auto appended = coordinate_list_append(*sink.coordinates->list, sink.coordinates->allocator, at, bytes.size());
    if (!appended) return appended;
  }
  return formatter_sink_write_bytes(sink, bytes);
}

CellCoordinate formatter_sink_last(const FormatterSink& sink) {
  if (!sink.coordinates) return {};
  const CellCoordinateList& list = *sink.coordinates->list;
  if (list.length <= sink.coordinates->call_start) return {};
  return list.items[list.length - 1];
}

namespace {

size_t utf8_encode(uint32_t cp, char* out) {
  if (cp >= 0xD800 && (cp <= 0xDFFF || cp > 0x10FFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

void html_escape(FormatterText& text, uint32_t cp) {
  switch (cp) {
    case '"': text.add("&quot;"); return;
    case '&': text.add("&amp;"); return;
    case '\'': text.add("&#39;"); return;
    case '<': text.add("&lt;"); return;
    case '>': text.add("&gt;"); return;
    default: break;
  }
  if (cp <= 0x7F) {
    text.data[text.length++] = static_cast<char>(cp);
    return;
  }
  text.add("&#");
  text.add_decimal(cp);
  text.add(";");
}

}  // namespace

void formatter_add_codepoint(FormatterText& text, FormatterFormat format, uint32_t cp) {
  if (format == FormatterFormat::html) {
    html_escape(text, cp);
  } else {
    text.length += utf8_encode(cp, text.data + text.length);
  }
}

namespace {

// Keeps room for the longest escape of one codepoint.
constexpr size_t kCodepointRoom = 16;

Result<void> flush_if_full(FormatterSink& sink, FormatterText& text, CellCoordinate at) {
  if (text.length + kCodepointRoom <= sizeof text.data) return {};
  auto written = formatter_sink_write(sink, text.view(), at);
  text.length = 0;
  return written;
}

}  // namespace

void FormatterText::add(std::string_view text) {
  std::memcpy(data + length, text.data(), text.size());
  length += text.size();
}

void FormatterText::add_decimal(uint64_t value) {
  length = static_cast<size_t>(std::to_chars(data + length, data + sizeof data, value).ptr - data);
}

void FormatterText::add_hex(uint8_t value) {
  constexpr char kDigits[] = "0123456789abcdef";
  data[length++] = kDigits[value >> 4];
  data[length++] = kDigits[value & 0xF];
}

uint32_t formatter_utf8_next(std::string_view& text) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t lead = byte(0);
  size_t count = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (count == 0 || count > text.size()) {
    text.remove_prefix(1);
    return 0xFFFD;
  }
  uint32_t cp = count == 1 ? lead : lead & (0x7F >> count);
  for (size_t i = 1; i < count; ++i) {
    if ((byte(i) & 0xC0) != 0x80) {
      text.remove_prefix(i);
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  text.remove_prefix(count);
  return cp;
}

Result<void> formatter_write_codepoint(FormatterSink& sink, const FormatterOptions& options, uint32_t codepoint,
                                       CellCoordinate at) {
  FormatterText text;
  const auto& map = options.codepoint_map;
  for (size_t i = map.size(); i-- > 0;) {
    if (codepoint < map[i].first || codepoint > map[i].last) continue;
    if (const auto* single = std::get_if<uint32_t>(&map[i].replacement)) {
      formatter_add_codepoint(text, options.format, *single);
      return formatter_sink_write(sink, text.view(), at);
    }
    std::string_view rest = std::get<std::string_view>(map[i].replacement);
    while (!rest.empty()) {
      formatter_add_codepoint(text, options.format, formatter_utf8_next(rest));
      auto flushed = flush_if_full(sink, text, at);
      if (!flushed) return flushed;
    }
    return formatter_sink_write(sink, text.view(), at);
  }
  formatter_add_codepoint(text, options.format, codepoint);
  return formatter_sink_write(sink, text.view(), at);
}

Result<void> formatter_write_html_text(FormatterSink& sink, std::string_view rest, CellCoordinate at) {
  FormatterText text;
  while (!rest.empty()) {
    html_escape(text, formatter_utf8_next(rest));
    auto flushed = flush_if_full(sink, text, at);
    if (!flushed) return flushed;
  }
  return formatter_sink_write(sink, text.view(), at);
}

}  // namespace plinket::terminal
