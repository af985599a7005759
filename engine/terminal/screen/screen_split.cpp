#include "engine/terminal/screen/screen_split.h"

#include <algorithm>
#include <bitset>
#include <cstring>

#include "engine/base/log.h"
#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_clear.h"
#include "engine/terminal/page/page_clone.h"
#include "engine/terminal/page/page_growth.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/page/style_set.h"

namespace plinket::terminal {

namespace {

// ceil(n / 0.8125), exactly: 0.8125 is 13/16.
uint64_t over_item_ratio(uint64_t n) { return (n * 16 + 12) / 13; }

uint64_t round_up(uint64_t value, uint64_t unit) { return (value + unit - 1) / unit * unit; }

uint16_t clamp16(uint64_t value) { return static_cast<uint16_t>(std::min<uint64_t>(value, 0xFFFF)); }
uint32_t clamp32(uint64_t value) { return static_cast<uint32_t>(std::min<uint64_t>(value, 0xFFFFFFFF)); }

}  // namespace

PageCapacity page_row_range_capacity(const Page& page, uint32_t first, uint32_t end) {
  // Ids are 16 bits: one bit each marks the ones already counted.
  static thread_local std::bitset<65536> styles_seen;
  static thread_local std::bitset<65536> links_seen;
  styles_seen.reset();
  links_seen.reset();
  uint64_t styles = 0;
  uint64_t links = 0;
  uint64_t grapheme_bytes = 0;
  uint64_t link_cells = 0;
  uint64_t string_bytes = 0;
  for (uint32_t y = first; y < end; ++y) {
    const Row& row = page_row(page, y);
    if (!row.managed_memory()) continue;
    const Cell* cells = row_cells(page, row);
    for (uint32_t x = 0; x < page.size.cols; ++x) {
      const Cell& cell = cells[x];
      if (cell.style_id != 0 && !styles_seen.test(cell.style_id)) {
        styles_seen.set(cell.style_id);
        ++styles;
      }
      if (cell.content_tag == ContentTag::codepoint_grapheme) {
        if (auto codepoints = page_grapheme_lookup(page, cell)) grapheme_bytes += round_up(4 * codepoints->size(), 16);
      }
      if (cell.hyperlink) {
        std::optional<uint16_t> id = page_lookup_hyperlink(page, cell);
        if (!id) continue;
        ++link_cells;
        if (links_seen.test(*id)) continue;
        links_seen.set(*id);
        ++links;
        const HyperlinkEntry& entry = page_hyperlink_entry(page, *id);
        string_bytes += round_up(entry.uri_length, kStringChunkBytes);
        if (entry.kind == HyperlinkKind::explicit_id) string_bytes += round_up(entry.id, kStringChunkBytes);
      }
    }
  }
  PageCapacity capacity;
  capacity.cols = page.size.cols;
  capacity.rows = static_cast<uint16_t>(end - first);
  capacity.styles = styles == 0 ? 0 : clamp16(over_item_ratio(styles + 1));
  capacity.grapheme_bytes = clamp32(grapheme_bytes);
  capacity.hyperlink_bytes = links == 0 ? 0 : clamp16(kHyperlinkItemBytes * over_item_ratio(links + 1));
  capacity.hyperlink_cells = clamp16(link_cells);
  capacity.string_bytes = clamp32(string_bytes);
  return capacity;
}

Result<void> screen_split_cursor_page(Screen& screen) {
  PageList& list = screen.pages;
  PageNode* old_node = screen_cursor_node(screen);
  Page& page = page_node_page(*old_node);
  uint32_t n = page.size.rows;
  uint32_t d = screen.cursor.page_pin->y;
  if (n < 2) return fail(Error::OutOfSpace);
  uint64_t upper = page_layout(page_row_range_capacity(page, 0, d + 1)).total_size;
  uint64_t lower = page_layout(page_row_range_capacity(page, d, n)).total_size;
  uint32_t s = upper < lower && d + 1 < n ? d + 1 : d;
  if (s == 0) return {};

  uint64_t length = page_layout(page.capacity).total_size;
  Result<PageListNewNode> made = page_list_take_node(list, length);
  if (!made) return fail(Error::OutOfMemory);
  PageNode* fresh = made->node;
  fresh->page = page_init(fresh->page.memory, page.capacity);
  fresh->page.size = PageSize{page.size.cols, static_cast<uint16_t>(n - s)};
  fresh->serial = list.page_serial++;
  if (!made->from_spare) list.page_bytes += fresh->non_standard ? length : kStandardBlockBytes;
  for (uint32_t y = s; y < n; ++y) {
    Result<void> copied = page_clone_row_from(fresh->page, page, y - s, y, 0, page.size.cols);
    if (!copied) {
      log_error("page_list", "error cloning rows for split err={}", copied.error());
      page_list_destroy_node(list, fresh, &list.page_bytes, false);
      return fail(Error::OutOfSpace);
    }
  }

  old_node->serial = list.page_serial++;
  page_list_count_change(list);
  for (Pin* pin : tracked_pins_all(list.tracked_pins)) {
    if (pin->node == old_node && pin->y >= s) {
      pin->node = fresh;
      pin->y = static_cast<uint16_t>(pin->y - s);
    }
  }
  for (uint32_t y = s; y < n; ++y) {
    Row& row = page_row(page, y);
    if (!row.cleared) {
      if (row.managed_memory()) page_clear_cells(page, row, 0, page.size.cols, true);
      std::memset(static_cast<void*>(row_cells(page, row)), 0, size_t{page.size.cols} * sizeof(Cell));
    }
    row = Row{.cells = row.cells, .dirty = 1, .cleared = 1};
  }
  page.size.rows = static_cast<uint16_t>(s);

  fresh->prev = old_node;
  fresh->next = old_node->next;
  if (old_node->next != nullptr) {
    old_node->next->prev = fresh;
  } else {
    list.last = fresh;
  }
  old_node->next = fresh;

  if (screen_cursor_node(screen) == fresh) {
    page_row(fresh->page, screen.cursor.page_pin->y).dirty = 1;
    screen_cursor_rehome(screen, &page);
  } else {
    screen_cursor_refresh(screen);
  }
  return {};
}

}  // namespace plinket::terminal
