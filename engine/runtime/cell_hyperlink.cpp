/*
 * Finds one cell's link in two steps, from the cell to an id and from the id to the page's entry,
 * so the URI is never copied.
 */
#include "engine/runtime/cell_hyperlink.h"

#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_node.h"

namespace plinket::runtime {

std::optional<std::string_view> cell_hyperlink_uri(terminal::Pin pin) {
  const terminal::Page& page = terminal::page_node_page(*pin.node);
  const terminal::OffsetMapHeader& map = page.hyperlink_map;
  // The capacity is tested first, so a page without map storage never has its count read.
  if (map.capacity == 0 || terminal::offset_map_count(map, terminal::page_block(page)) == 0)
    return std::nullopt;
  std::optional<uint16_t> id = terminal::page_lookup_hyperlink(page, terminal::page_cell(page, pin.y, pin.x));
  if (!id) return std::nullopt;
  return terminal::hyperlink_entry_uri(terminal::page_hyperlink_entry(page, *id), terminal::page_block(page));
}

}  // namespace plinket::runtime
