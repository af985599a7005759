/*
 * Computes where a set's table and items lie, first relative to the region, then as offsets in the
 * enclosing block.
 */
#include "engine/terminal/containers/ref_counted_set.h"

namespace plinket::terminal {

SetLayout ref_counted_set_layout(uint64_t table_capacity, uint64_t item_size, uint64_t items_align) {
  SetLayout layout;
  // Returning early keeps the mask below from becoming 0 - 1.
  if (table_capacity == 0) return layout;
  layout.table_capacity = table_capacity;
  // 13/16 is the 81.25 % item-to-table ratio, exact in integers.
  layout.item_capacity = table_capacity * 13 / 16;
  layout.table_start = 0;
  // Table entries take 2 bytes each; the end is rounded up for the items. 16 entries give 13 items
  // starting at 32 for alignment 8.
  layout.items_start = (2 * table_capacity + items_align - 1) / items_align * items_align;
  layout.total_size = layout.items_start + layout.item_capacity * item_size;
  layout.table_mask = static_cast<uint16_t>(table_capacity - 1);
  return layout;
}

RefCountedSetHeader ref_counted_set_header(const SetLayout& layout, uint32_t absolute_start) {
  RefCountedSetHeader header;
  header.layout = layout;
  header.table_offset = static_cast<uint32_t>(absolute_start + layout.table_start);
  header.items_offset = static_cast<uint32_t>(absolute_start + layout.items_start);
  return header;
}

}  // namespace plinket::terminal
