/*
 * Relocates a run of cells in three steps: empty the destination run, copy the cells over, zero
 * the source run. Grapheme and hyperlink entries are found by a cell's offset in the page, so each
 * must be rekeyed when its cell moves. The content flags on a row are hints that may stay set
 * longer than needed but must not be missing.
 */
#include "engine/terminal/page/page_move.h"

#include <cstring>

#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/page_clear.h"

namespace plinket::terminal {

void page_move_cells(Page& page, Row& source, uint32_t src_x, Row& destination, uint32_t dst_x, uint32_t count) {
  bool whole = count == page.size.cols;
  Cell* to = row_cells(page, destination) + dst_x;
  Cell* from = row_cells(page, source) + src_x;
  // A row marked cleared skips the wipe. In other rows page_clear_cells runs before the memset,
  // while the old cells can still be read.
  if (!destination.cleared) {
    if (destination.managed_memory()) page_clear_cells(page, destination, dst_x, count, whole);
    std::memset(static_cast<void*>(to), 0, size_t{count} * sizeof(Cell));
    if (whole) destination.kitty_virtual_placeholder = 0;
  }
  destination.cleared = 0;
  destination.semantic_prompt =
      whole ? source.semantic_prompt : semantic_prompt_merge(source.semantic_prompt, destination.semantic_prompt);

  if (source.grapheme || source.hyperlink || source.kitty_virtual_placeholder) {
    uint8_t* block = page_block(page);
    for (uint32_t i = 0; i < count; ++i) {
      to[i] = from[i];
      uint32_t old_key = page_cell_offset(page, from[i]);
      uint32_t new_key = page_cell_offset(page, to[i]);
      if (from[i].content_tag == ContentTag::codepoint_grapheme) {
        offset_map_rekey<GraphemeSpan>(page.grapheme_map, block, old_key, new_key);
        destination.grapheme = 1;
      }
      if (from[i].hyperlink) {
        offset_map_rekey<uint16_t>(page.hyperlink_map, block, old_key, new_key);
        destination.hyperlink = 1;
      }
      if (to[i].has_codepoint() && to[i].codepoint() == kKittyPlaceholder) destination.kitty_virtual_placeholder = 1;
    }
  } else {
    std::memcpy(static_cast<void*>(to), from, size_t{count} * sizeof(Cell));
  }
  if (!destination.styled) {
    for (uint32_t i = 0; i < count; ++i) {
      if (to[i].style_id != 0) {
        destination.styled = 1;
        break;
      }
    }
  }

  std::memset(static_cast<void*>(from), 0, size_t{count} * sizeof(Cell));
  // After a partial move, cells outside the run may still rely on these flags, so they stay set.
  if (whole) {
    source.grapheme = 0;
    source.styled = 0;
    source.hyperlink = 0;
    source.kitty_virtual_placeholder = 0;
  }
}

}  // namespace plinket::terminal
