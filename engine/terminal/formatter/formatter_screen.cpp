// The screen walk: a selection (or the whole page list) page by page
// through the page formatter, the blank rows at its end, then the extras.
#include "engine/terminal/formatter/formatter.h"
#include "engine/terminal/formatter/formatter_extras.h"
#include "engine/terminal/formatter/formatter_sink.h"
#include "engine/terminal/page/page_list_iterator.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/selection_order.h"

namespace plinket::terminal {

namespace {

struct ScreenEnds {
  Pin start;
  Pin end;
  bool rectangle = false;
};

ScreenEnds screen_ends(const ScreenFormatter& f) {
  const Screen& screen = *f.screen;
  if (f.selection) {
    return {selection_top_left(*f.selection, screen), selection_bottom_right(*f.selection, screen),
            f.selection->rectangle};
  }
  PageNode* last = screen.pages.last;
  return {Pin{.node = screen.pages.first},
          Pin{.node = last,
              .y = static_cast<uint16_t>(page_node_rows(*last) - 1),
              .x = static_cast<uint16_t>(page_node_cols(*last) - 1)},
          false};
}

// A wide character that a soft wrap moved to the next row belongs to the
// end of an unwrapped range.
Pin step_over_spacer_head(Pin end) {
  Page& page = page_node_page(*end.node);
  if (page_cell(page, end.y, end.x).wide != Wide::spacer_head) return end;
  if (end.x + 1 < page.size.cols) return Pin{.node = end.node, .y = end.y, .x = static_cast<uint16_t>(end.x + 1)};
  if (end.y + 1 < page.size.rows) return Pin{.node = end.node, .y = static_cast<uint16_t>(end.y + 1)};
  for (PageNode* node = end.node->next; node != nullptr; node = node->next) {
    if (page_node_rows(*node) > 0) return Pin{.node = node};
  }
  return end;
}

// Blank rows after the last text row, one CR LF each; the first pair ends
// the text row, the later ones stand on the blank rows themselves.
Result<void> write_trailing_rows(const ScreenFormatter& f, ByteWriter& writer, Pin end, uint64_t pending) {
  uint64_t breaks = pending - 1;
  for (uint64_t i = 0; i < breaks; ++i) {
    if (f.pin_map) {
      FormatterPinMap& map = *f.pin_map->map;
      Result<void> mapped;
      if (i == 0) {
        CellCoordinate last = map.coordinates.length > 0 ? map.coordinates.items[map.coordinates.length - 1]
                                                         : CellCoordinate{};
        mapped = coordinate_list_append(map.coordinates, f.pin_map->allocator, last, 2);
      } else {
        Pin row = pin_up_overflow(Pin{.node = end.node, .y = end.y}, breaks - i).pin;
        row.x = 0;
        mapped = formatter_pin_map_append(map, f.pin_map->allocator, row, 2);
      }
      if (!mapped) return mapped;
    }
    auto written = byte_writer_write_text(writer, "\r\n");
    if (!written) return written;
  }
  return {};
}

Result<void> format_content(const ScreenFormatter& f, ByteWriter& writer) {
  ScreenEnds ends = screen_ends(f);
  if (f.options.unwrap && !ends.rectangle) ends.end = step_over_spacer_head(ends.end);
  PageChunkIterator it =
      page_chunk_iterator(ends.start, Direction::down, ChunkLimit{.kind = ChunkLimitKind::pin, .pin = ends.end});
  std::optional<FormatterTrailing> trailing;
  FormatterPinMap* map = f.pin_map ? f.pin_map->map : nullptr;
  FormatterSink sink{.writer = &writer};
  while (auto chunk = page_list_page_iterator_next(it)) {
    if (map != nullptr) {
      auto begun = formatter_pin_map_begin_page(*map, f.pin_map->allocator, chunk->node);
      if (!begun) return begun;
      sink.coordinates = FormatterCoordinatesRef{f.pin_map->allocator, &map->coordinates, map->coordinates.length};
    }
    bool at_start = ends.rectangle || chunk->node == ends.start.node;
    bool at_end = ends.rectangle || chunk->node == ends.end.node;
    FormatterPageRange range{.start_x = at_start ? ends.start.x : uint16_t{0},
                             .start_y = chunk->start,
                             .end_x = at_end ? std::optional<uint16_t>(ends.end.x) : std::nullopt,
                             .end_y = static_cast<uint16_t>(chunk->end - 1),
                             .rectangle = ends.rectangle};
    auto result = formatter_format_page_into(sink, page_node_page(*chunk->node), f.options, range, trailing);
    if (!result) return fail(result.error());
    trailing = *result;
  }
  if (f.options.format == FormatterFormat::vt && !f.options.trim && trailing && trailing->line_breaks > 1) {
    return write_trailing_rows(f, writer, ends.end, trailing->line_breaks);
  }
  return {};
}

}  // namespace

Result<void> formatter_format_screen(const ScreenFormatter& formatter, ByteWriter& writer) {
  if (formatter.content == FormatterContent::selection) {
    auto written = format_content(formatter, writer);
    if (!written) return written;
  }
  if (formatter.options.format != FormatterFormat::vt || !formatter.extras.any()) return {};
  return formatter_write_extras(formatter, writer);
}

}  // namespace plinket::terminal
