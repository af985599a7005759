/*
 * Forwards a row copy to the page clone, which grows the destination page as needed, and hands it
 * a hook so that the screen's cursor can follow when growth replaces its page.
 */
#include "engine/terminal/screen/screen_row_clone.h"

#include "engine/terminal/page/page_clone.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/screen_cursor.h"

namespace plinket::terminal {

namespace {

// The cursor's pointers into its page follow when growth replaced that page.
void cursor_page_replaced(void* context, PageNode* node) {
  Screen& screen = *static_cast<Screen*>(context);
  // Growth can also replace a page the cursor is not on; its pointers then need no change.
  if (screen_cursor_node(screen) == node) screen_cursor_page_replaced(screen);
}

}  // namespace

PageNode* screen_clone_row_from(Screen& screen, PageNode* destination, uint32_t dst_y, const Page& source,
                                uint32_t src_y, uint32_t start, uint32_t end) {
  return page_clone_cells_with_growth(screen.pages, destination, dst_y, source, src_y, start, end, "screen",
                                      CloneGrowthHook{.replaced = cursor_page_replaced, .context = &screen});
}

}  // namespace plinket::terminal
