/*
 * Copies a run of rows into a newly made screen: both ends are resolved to pins, the rows between
 * them counted, a screen of that height made, and the source walked again to clone each row into
 * the matching active row.
 */
#include "engine/terminal/screen/screen_clone.h"

#include <algorithm>
#include <limits>

#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/screen/screen_row_clone.h"

namespace plinket::terminal {

Result<Screen> screen_clone(const Screen& screen, Allocator allocator, Point top, std::optional<Point> bottom) {
  const std::optional<Pin> first = page_list_pin(screen.pages, top);
  const std::optional<Pin> last =
      bottom ? page_list_pin(screen.pages, *bottom) : page_list_get_bottom_right(screen.pages, top.tag);
  if (!first || !last) return fail(Error::InvalidValue);

  // The rows from the first through the last, walked by the pages' row
  // counts without restoring compressed pages.
  uint64_t rows = 1;
  // The count starts at 1, so equal ends give one row. Running off the list is how a bottom above
  // the top shows.
  for (Pin at{first->node, first->y, 0}; at.node != last->node || at.y != last->y; ++rows) {
    const PinMove next = pin_down_overflow(at, 1);
    if (next.kind == PinMoveKind::overflow) return fail(Error::InvalidValue);
    at = next.pin;
  }
  // Checked before the cast below, which would cut the count to 16 bits.
  if (rows > std::numeric_limits<uint16_t>::max()) return fail(Error::InvalidValue);

  Result<Screen> made = screen_init(screen.page_allocator, allocator,
                                    ScreenOptions{.cols = screen.pages.cols, .rows = uint16_t(rows)});
  if (!made) return made;
  Screen& copy = *made;
  Pin source{first->node, first->y, 0};
  for (uint32_t y = 0; y < rows; ++y) {
    const std::optional<Pin> into = page_list_pin(copy.pages, Point{0, y, PointTag::active});
    if (!into) {
      screen_deinit(copy);
      return fail(Error::OutOfMemory);
    }
    const Page& page = page_node_page(*source.node);
    screen_clone_row_from(copy, into->node, into->y, page, source.y, 0, std::min(page.size.cols, copy.pages.cols));
    // After the last row this may step off the list, but the loop ends before the pin is used.
    source = pin_down_overflow(source, 1).pin;
  }
  return made;
}

}  // namespace plinket::terminal
