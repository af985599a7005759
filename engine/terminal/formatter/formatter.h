// The screen formatter: writes a screen's content (the whole page list or a
// selection) as plain text, VT sequences or HTML, optionally with a pin map
// that names the cell behind every output byte. Text reads, copies, link
// detection, kept output and the search read the terminal through it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "engine/base/allocator.h"
#include "engine/base/byte_writer.h"
#include "engine/config/color.h"
#include "engine/terminal/screen/selection.h"
#include "engine/terminal/terminal_colors.h"

namespace plinket::terminal {

struct Screen;
struct PageNode;
struct Page;

enum class FormatterFormat : uint8_t { plain = 0, vt = 1, html = 2 };

// An inclusive codepoint range and what is written in its place: one
// codepoint or a valid UTF-8 string.
struct CodepointMapEntry {
  uint32_t first = 0;
  uint32_t last = 0;
  std::variant<uint32_t, std::string_view> replacement;
};

// Later map entries override earlier ones; an empty map is no map.
struct FormatterOptions {
  std::span<const CodepointMapEntry> codepoint_map;
  const Palette* palette = nullptr;
  std::optional<config::Rgb> background;
  std::optional<config::Rgb> foreground;
  FormatterFormat format = FormatterFormat::plain;
  bool unwrap = false;
  bool trim = false;
};

// y is the row inside the page named by the coordinate's segment.
struct CellCoordinate {
  uint16_t x = 0;
  uint32_t y = 0;

  friend bool operator==(const CellCoordinate&, const CellCoordinate&) = default;
};

struct CellCoordinateList {
  CellCoordinate* items = nullptr;
  size_t length = 0;
  size_t capacity = 0;
};

struct FormatterPinSegment {
  uint64_t first = 0;
  PageNode* node = nullptr;
};

struct FormatterPinSegmentList {
  FormatterPinSegment* items = nullptr;
  size_t length = 0;
  size_t capacity = 0;
};

// Coordinate k belongs to the last segment whose first index is at most k.
struct FormatterPinMap {
  CellCoordinateList coordinates;
  FormatterPinSegmentList segments;
};

struct FormatterPinMapRef {
  Allocator allocator;
  FormatterPinMap* map = nullptr;
};

enum class FormatterContent : uint8_t { none = 0, selection = 1 };

struct FormatterExtras {
  bool cursor = false;
  bool style = false;
  bool hyperlink = false;
  bool protection = false;
  bool kitty_keyboard = false;
  bool charsets = false;

  bool any() const { return cursor || style || hyperlink || protection || kitty_keyboard || charsets; }
};

struct ScreenFormatter {
  Screen* screen = nullptr;
  FormatterOptions options;
  std::optional<Selection> selection;  // none: the whole page list
  FormatterContent content = FormatterContent::selection;
  std::optional<FormatterPinMapRef> pin_map;
  uint16_t cursor_origin_x = 0;
  uint16_t cursor_origin_y = 0;
  std::optional<uint16_t> right_margin;  // none: the screen's last column
  FormatterExtras extras;
};

// Writes the content, then in VT form the extras. The first writer error or
// OutOfMemory of the pin map ends the call; what was written stays.
Result<void> formatter_format_screen(const ScreenFormatter& formatter, ByteWriter& writer);

Result<void> formatter_pin_map_begin_page(FormatterPinMap& map, const Allocator& allocator, PageNode* node);
Result<void> formatter_pin_map_append(FormatterPinMap& map, const Allocator& allocator, Pin pin, size_t count);
void formatter_pin_map_deinit(FormatterPinMap& map, const Allocator& allocator);

// The pin of output byte `index`, which must be below the coordinate count.
Pin formatter_pin_map_pin(const FormatterPinMap& map, size_t index);

// Blank rows and cells a page leaves for the next one.
struct FormatterTrailing {
  uint64_t line_breaks = 0;
  uint64_t blank_cells = 0;
};

// The rows of one page to write; columns start and end apply to the first
// and last row (every row with `rectangle`). Ends are inclusive.
struct FormatterPageRange {
  uint16_t start_x = 0;
  uint16_t start_y = 0;
  std::optional<uint16_t> end_x;
  std::optional<uint16_t> end_y;
  bool rectangle = false;
};

// Where the page formatter puts its coordinates, and the list length at
// which this call began.
struct FormatterCoordinatesRef {
  Allocator allocator;
  CellCoordinateList* list = nullptr;
  size_t call_start = 0;
};

// One page in any form; usable alone (the search writes whole pages with
// it). An out-of-range start returns `incoming` unchanged.
Result<FormatterTrailing> formatter_format_page(const Page& page, const FormatterOptions& options,
                                                ByteWriter& writer, std::optional<FormatterCoordinatesRef> coordinates,
                                                const FormatterPageRange& range,
                                                std::optional<FormatterTrailing> incoming);

}  // namespace plinket::terminal
