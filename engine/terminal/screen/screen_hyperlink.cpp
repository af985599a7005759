/*
 * Links the cursor's cell in a loop that runs until the link is stored, the cursor has no link
 * left, or an error ends it. A full map leads to growth, and each growth may replace the page, so
 * the page and the cursor's pointers are read anew on every attempt.
 */
#include "engine/terminal/screen/screen_hyperlink.h"

#include "engine/terminal/containers/bitmap_allocator.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_growth.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/screen/screen.h"

namespace plinket::terminal {
namespace {

Page& cursor_page(Screen& screen) { return page_node_page(*screen_cursor_node(screen)); }

// Whether the cursor's page could store the cursor's URI once more, as the
// move into a grown page may have to.
bool uri_fits(Screen& screen) {
  const uint64_t length = screen.cursor.hyperlink->uri.size();
  if (length == 0) return true;
  Page& page = cursor_page(screen);
  // Rounds up to whole chunks: a URI one byte longer than a chunk needs two.
  const uint64_t chunks = (length + kStringChunkBytes - 1) / kStringChunkBytes;
  return bitmap_allocator_find(page.string_alloc, page_block(page), chunks).has_value();
}

}  // namespace

Result<void> screen_set_cell_hyperlink(Screen& screen) {
  ScreenCursor& cursor = screen.cursor;
  while (cursor.hyperlink_id != 0) {
    Result<void> linked = page_set_hyperlink(cursor_page(screen), *cursor.page_row, *cursor.page_cell,
                                             cursor.hyperlink_id);
    if (linked) return {};
    // Growing the map helps against a full map and nothing else, so other errors go straight back.
    if (linked.error() != Error::HyperlinkMapOutOfMemory) return linked;
    // The link is tested on each pass because a growth can cost the cursor its link, and uri_fits
    // reads it.
    while (cursor.hyperlink != nullptr && !uri_fits(screen)) {
      Result<PageNode*> grown =
          screen_increase_capacity(screen, screen_cursor_node(screen), CapacityField::string_bytes);
      if (!grown) return fail(grown.error());
    }
    if (cursor.hyperlink_id == 0) break;
    Result<PageNode*> grown =
        screen_increase_capacity(screen, screen_cursor_node(screen), CapacityField::hyperlink_cells);
    if (!grown) return fail(grown.error());
  }
  return {};
}

}  // namespace plinket::terminal
