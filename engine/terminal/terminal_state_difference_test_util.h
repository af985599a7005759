// Where two terminals that went through the same operations first differ,
// for tests that drive one terminal down a fast path and the other down the
// general one: equal results leave byte-identical page blocks, as the cells,
// rows, reference counts, maps and storage all lie in the block.
#pragma once

#include <fmt/core.h>

#include <bit>
#include <cstring>
#include <span>
#include <string>

#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/style_set.h"
#include "engine/terminal/page/tracked_pins.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

// One string serves both as the value compared and as the message, so a field added here is
// checked and reported at once. A missing previous character reads "none", which keeps it apart
// from character 0, written "0".
inline std::string cursor_text(const Terminal& terminal) {
  const ScreenCursor& c = terminal.active->cursor;
  return fmt::format("x={} y={} pending={} style={} link={} semantic={} prev={}", c.x, c.y, c.pending_wrap,
                     c.style_id, c.hyperlink_id, c.semantic_content,
                     terminal.previous_char ? fmt::format("{:X}", *terminal.previous_char) : "none");
}

// Where two pages first differ, or nothing.
inline std::string page_difference(const Page& a, const Page& b) {
  // This has to come first: equal capacities give both pages the same layout, which the block
  // comparison below relies on.
  if (a.capacity != b.capacity) return "capacities differ";
  if (a.size.cols != b.size.cols || a.size.rows != b.size.rows) return "sizes differ";
  // With next_id equal, the loop over a's ids below is also in range for b.
  if (a.style_set.living != b.style_set.living || a.style_set.next_id != b.style_set.next_id) {
    return "style set headers differ";
  }
  if (a.hyperlink_set.living != b.hyperlink_set.living ||
      a.hyperlink_set.next_id != b.hyperlink_set.next_id) {
    return "hyperlink set headers differ";
  }
  // Ids start at 1, as 0 is the default style. The counts also lie in the block, but checking them
  // first names the style instead of a bare byte offset. In the messages b is the page that is off
  // and a the expected one.
  for (uint16_t id = 1; id < a.style_set.next_id; ++id) {
    if (page_style_refs(a, id) != page_style_refs(b, id)) {
      return fmt::format("style {} has {} references, not {}", id, page_style_refs(b, id),
                         page_style_refs(a, id));
    }
  }
  for (uint16_t id = 1; id < a.hyperlink_set.next_id; ++id) {
    if (page_hyperlink_refs(a, id) != page_hyperlink_refs(b, id)) {
      return fmt::format("hyperlink {} has {} references, not {}", id, page_hyperlink_refs(b, id),
                         page_hyperlink_refs(a, id));
    }
  }
  // The layout is worked out from a alone and used for both blocks.
  const PageLayout layout = page_layout(a.capacity);
  const uint8_t* x = page_block(a);
  const uint8_t* y = page_block(b);
  if (std::memcmp(x, y, layout.total_size) == 0) return {};
  // Only reached when the blocks differ: finds the first differing byte and names the part of the
  // page it falls in.
  for (uint64_t offset = 0; offset < layout.total_size; ++offset) {
    if (x[offset] == y[offset]) continue;
    if (offset >= layout.rows_start && offset < layout.rows_start + layout.rows_size) {
      // A Row is eight bytes, so a difference 17 bytes into the rows belongs to row 2.
      const uint64_t row = (offset - layout.rows_start) / sizeof(Row);
      return fmt::format("row word {} differs: {:x} vs {:x}", row,
                         std::bit_cast<uint64_t>(page_row(a, uint32_t(row))),
                         std::bit_cast<uint64_t>(page_row(b, uint32_t(row))));
    }
    if (offset >= layout.cells_start && offset < layout.cells_start + layout.cells_size) {
      // Cells are laid out by the capacity's columns, which can exceed the columns in use. With a
      // capacity of 10 columns, cell 23 is cell 3 of row block 2. The block is a place in storage,
      // not necessarily the row of that number.
      const uint64_t cell = (offset - layout.cells_start) / sizeof(Cell);
      return fmt::format("cell {} of row block {} differs", cell % a.capacity.cols, cell / a.capacity.cols);
    }
    return fmt::format("byte {} differs (styles at {}, hyperlink map at {})", offset, layout.styles_start,
                       layout.hyperlink_map_start);
  }
  return {};
}

// Every page of two screens, their cursors' pins and the list's shape.
inline std::string screen_difference(Screen& a, Screen& b) {
  const ScreenCursor& ca = a.cursor;
  const ScreenCursor& cb = b.cursor;
  // The two screens have separate nodes whose addresses never match, so only the coordinates are
  // compared here. Whether the cursors are on the same page is settled in the walk over the pages.
  if (ca.page_pin->y != cb.page_pin->y || ca.page_pin->x != cb.page_pin->x) return "cursor pins differ";
  if (a.pages.total_rows != b.pages.total_rows) return "row counts differ";
  // What tells a renderer or a search that something changed.
  if (a.pages.page_serial != b.pages.page_serial || a.pages.change_count != b.pages.change_count ||
      a.images.revision != b.images.revision) {
    return fmt::format("counters differ: serials {} vs {}, changes {} vs {}, image revisions {} vs {}",
                       a.pages.page_serial, b.pages.page_serial, a.pages.change_count, b.pages.change_count,
                       a.images.revision, b.images.revision);
  }
  if (a.pages.viewport_row_offset != b.pages.viewport_row_offset) return "viewport offsets differ";
  const std::span<Pin* const> pins_a = tracked_pins_all(a.pages.tracked_pins);
  const std::span<Pin* const> pins_b = tracked_pins_all(b.pages.tracked_pins);
  if (pins_a.size() != pins_b.size()) return "tracked pin counts differ";
  // Pins are matched by their position in the list, so the same pins tracked in another order
  // count as a difference.
  for (size_t i = 0; i < pins_a.size(); ++i) {
    if (pins_a[i]->y != pins_b[i]->y || pins_a[i]->x != pins_b[i]->x ||
        pins_a[i]->garbage != pins_b[i]->garbage) {
      return fmt::format("tracked pin {} differs", i);
    }
  }
  const PageNode* na = a.pages.first;
  const PageNode* nb = b.pages.first;
  // Runs while either list has a page, so that a longer list is noticed. The null check returns
  // before the step would follow a null pointer.
  for (size_t index = 0; na != nullptr || nb != nullptr; ++index, na = na->next, nb = nb->next) {
    if (na == nullptr || nb == nullptr) return "page counts differ";
    // Both walks must meet their cursor's page at the same index.
    if ((na == ca.page_pin->node) != (nb == cb.page_pin->node)) return "cursor on another page";
    if (na->serial != nb->serial)
      return fmt::format("page {} has serial {}, not {}", index, nb->serial, na->serial);
    std::string diff = page_difference(page_node_page(*const_cast<PageNode*>(na)),
                                       page_node_page(*const_cast<PageNode*>(nb)));
    if (!diff.empty()) return fmt::format("page {}: {}", index, diff);
  }
  return {};
}

// Both screens and the cursor; empty when equal.
inline std::string state_difference(Terminal& a, Terminal& b) {
  // The cursor and the active key come first because they give the plainest message.
  if (cursor_text(a) != cursor_text(b)) return "cursor: " + cursor_text(a) + " vs " + cursor_text(b);
  if (a.active_key != b.active_key) return "another screen is active";
  if (std::string diff = screen_difference(*a.active, *b.active); !diff.empty())
    return "active screen: " + diff;
  // Picks whichever screen is not active. The active keys are equal by now, so the two picked are
  // of the same kind.
  Screen* other_a = a.active == a.screens.primary ? a.screens.alternate : a.screens.primary;
  Screen* other_b = b.active == b.screens.primary ? b.screens.alternate : b.screens.primary;
  if ((other_a == nullptr) != (other_b == nullptr)) return "one terminal has no other screen";
  // Neither terminal has a second screen, so there is nothing left to compare.
  if (other_a == nullptr) return {};
  if (std::string diff = screen_difference(*other_a, *other_b); !diff.empty()) return "other screen: " + diff;
  return {};
}

}  // namespace plinket::terminal
