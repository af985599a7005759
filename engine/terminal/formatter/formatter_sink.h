// Where the formatter's bytes go: the caller's writer, a running count of
// the bytes it took, and optionally one coordinate per byte. Also the
// writers of codepoints (through the codepoint map, as UTF-8 or escaped for
// HTML) and of the numbers the sequences carry.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/terminal/formatter/formatter.h"

namespace plinket::terminal {

struct FormatterSink {
  ByteWriter* writer = nullptr;
  std::optional<FormatterCoordinatesRef> coordinates;
  uint64_t written = 0;
};

// A sequence assembled on the stack before it is written; longer than any
// one sequence or HTML run opening gets.
struct FormatterText {
  char data[512];
  size_t length = 0;

  void add(std::string_view text);
  void add_decimal(uint64_t value);
  void add_hex(uint8_t value);  // two lower-case digits
  std::string_view view() const { return {data, length}; }
};

Result<void> coordinate_list_append(CellCoordinateList& list, const Allocator& allocator, CellCoordinate at,
                                    size_t count);
Result<void> coordinate_list_append_all(CellCoordinateList& list, const Allocator& allocator,
                                        std::span<const CellCoordinate> coordinates);

// `count` more coordinates equal to the map's last one; with none yet,
// (0, 0) of `fallback`. For state written around the content.
Result<void> formatter_pin_map_repeat_last(FormatterPinMap& map, const Allocator& allocator, PageNode* fallback,
                                           size_t count);

// Bytes whose coordinates the caller has appended already.
Result<void> formatter_sink_write_bytes(FormatterSink& sink, std::string_view bytes);

// The coordinates first, so a failed write of the bytes leaves none extra
// behind in the map.
Result<void> formatter_sink_write(FormatterSink& sink, std::string_view bytes, CellCoordinate at);

// The last coordinate this page call wrote, or (0, 0).
CellCoordinate formatter_sink_last(const FormatterSink& sink);

// Writes one codepoint of a cell through the map, as UTF-8 or HTML-escaped.
Result<void> formatter_write_codepoint(FormatterSink& sink, const FormatterOptions& options, uint32_t codepoint,
                                       CellCoordinate at);

// One codepoint without the map: UTF-8, or escaped in HTML form. The text
// needs room for 16 more bytes.
void formatter_add_codepoint(FormatterText& text, FormatterFormat format, uint32_t codepoint);

// Escapes each codepoint of UTF-8 text for HTML (invalid bytes as U+FFFD).
Result<void> formatter_write_html_text(FormatterSink& sink, std::string_view text, CellCoordinate at);


// Decodes one codepoint from the front of `text` and drops it there.
uint32_t formatter_utf8_next(std::string_view& text);

// The page formatter behind formatter_format_page, writing into a sink so
// that callers see how many bytes it wrote.
Result<FormatterTrailing> formatter_format_page_into(FormatterSink& sink, const Page& page,
                                                     const FormatterOptions& options, const FormatterPageRange& range,
                                                     std::optional<FormatterTrailing> incoming);

}  // namespace plinket::terminal
