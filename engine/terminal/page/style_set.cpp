/*
 * Style set operations kept out of line: adds that missed the hint table, lookups by id, and a
 * rebuild of the reference counts from the page's cells.
 */
#include "engine/terminal/page/style_set.h"

namespace plinket::terminal {

Result<uint16_t> page_style_add_unhinted(Page& page, const Style& style, uint16_t& hint) {
  StyleSetContext ctx;
  page.written_regions |= kPageStylesWritten;
  Result<uint16_t> added = ref_counted_set_add<StyleItem>(page.style_set, page_block(page), style, ctx);
  // Set on success alone; a stale hint does no harm, since page_style_take_hinted compares the
  // item before using it.
  if (added) hint = *added;
  return added;
}

Result<uint16_t> page_style_add_preferred(Page& page, const Style& style, uint16_t preferred) {
  // Tested here because this path does not pass through page_style_add, which does the same for
  // the unhinted add.
  if (style_is_default(style)) return uint16_t{0};
  StyleSetContext ctx;
  page.written_regions |= kPageStylesWritten;
  return ref_counted_set_add_preferred<StyleItem>(page.style_set, page_block(page), style, preferred, ctx);
}

const Style& page_style(const Page& page, uint16_t id) {
  // Static, so the returned reference outlives the call.
  static constexpr Style kDefault{};
  if (id == 0) return kDefault;
  return ref_counted_set_item<StyleItem>(page.style_set, page_block(page), id).value;
}

// Takes a nonzero id: unlike its neighbours it has no branch for 0.
uint16_t page_style_refs(const Page& page, uint16_t id) {
  return ref_counted_set_item<StyleItem>(page.style_set, page_block(page), id).meta.ref_count;
}

void page_style_use(Page& page, uint16_t id) {
  if (id != 0) ref_counted_set_use<StyleItem>(page.style_set, page_block(page), id);
}

void page_style_recount(Page& page) {
  RefCountedSetHeader& set = page.style_set;
  StyleItem* items = set_detail::items_of<StyleItem>(set, page_block(page));
  // Values stay in place, so ids in cells keep their meaning. With next_id 4, ids 1 to 3 restart
  // at 0; one found in five cells ends at 5.
  for (uint16_t id = 1; id < set.next_id; ++id) items[id].meta.ref_count = 0;
  set.living = 0;
  // Every cell, whatever its row's hint says: a walk of runs may mark its
  // row only once it ends.
  for (uint32_t y = 0; y < page.size.rows; ++y) {
    const Cell* cells = row_cells(page, page_row(page, y));
    for (uint32_t x = 0; x < page.size.cols; ++x) {
      if (const auto id = uint16_t(cells[x].style_id); id != 0) {
        set_detail::add_references(set, items[id].meta.ref_count, 1);
      }
    }
  }
}

}  // namespace plinket::terminal
