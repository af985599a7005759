#include "engine/terminal/page/page_growth.h"

#include <algorithm>
#include <cstring>

#include "engine/base/log.h"
#include "engine/terminal/fatal.h"
#include "engine/terminal/page/page_clone.h"
#include "engine/terminal/page/page_memory.h"

namespace plinket::terminal {

namespace {

// ceil(n / 0.8125), exactly: 0.8125 is 13/16.
uint64_t over_item_ratio(uint64_t n) { return (n * 16 + 12) / 13; }

struct FieldInfo {
  uint64_t value;
  uint64_t maximum;
  uint64_t when_zero;
  uint64_t in_use;
  uint64_t bound;
};

FieldInfo field_info(const Page& page, CapacityField field) {
  const PageCapacity& cap = page.capacity;
  const uint8_t* block = page_block(page);
  uint64_t rows = cap.rows;
  switch (field) {
    case CapacityField::styles:
      return {cap.styles, 0xFFFF, 16, page.style_set.living, 32 * std::max<uint64_t>(cap.styles, 128)};
    case CapacityField::grapheme_bytes:
      return {cap.grapheme_bytes, 0xFFFFFFFF, 1024,
              bitmap_allocator_chunks_in_use(page.grapheme_alloc, block) * kGraphemeChunkBytes,
              32 * std::max<uint64_t>(cap.grapheme_bytes, 8192)};
    case CapacityField::hyperlink_bytes: {
      uint64_t living = page.hyperlink_set.living;
      uint64_t in_use = living > 0 ? over_item_ratio(living + 1) * kHyperlinkItemBytes : 0;
      uint64_t floor = rows == 0 ? 0 : kHyperlinkItemBytes * over_item_ratio(rows + 1);
      return {cap.hyperlink_bytes, 0xFFFF, 192, in_use, 32 * std::max<uint64_t>(cap.hyperlink_bytes, floor)};
    }
    case CapacityField::hyperlink_cells:
      return {cap.hyperlink_cells, 0xFFFF, 64, offset_map_count(page.hyperlink_map, block),
              32 * std::max<uint64_t>(cap.hyperlink_cells, rows)};
    case CapacityField::string_bytes:
      return {cap.string_bytes, 0xFFFFFFFF, 2048,
              bitmap_allocator_chunks_in_use(page.string_alloc, block) * kStringChunkBytes,
              32 * std::max<uint64_t>(cap.string_bytes, 64 * rows)};
  }
  return {};
}

PageCapacity with_field(PageCapacity cap, CapacityField field, uint64_t value) {
  switch (field) {
    case CapacityField::styles: cap.styles = static_cast<uint16_t>(value); break;
    case CapacityField::grapheme_bytes: cap.grapheme_bytes = static_cast<uint32_t>(value); break;
    case CapacityField::hyperlink_bytes: cap.hyperlink_bytes = static_cast<uint16_t>(value); break;
    case CapacityField::hyperlink_cells: cap.hyperlink_cells = static_cast<uint16_t>(value); break;
    case CapacityField::string_bytes: cap.string_bytes = static_cast<uint32_t>(value); break;
  }
  return cap;
}

bool usable(const PageCapacity& cap) { return page_layout_usable(page_layout(cap)); }

void replace_node(PageList& list, PageNode* old_node, PageNode* node) {
  node->prev = old_node->prev;
  node->next = old_node->next;
  if (node->prev != nullptr) {
    node->prev->next = node;
  } else {
    list.first = node;
  }
  if (node->next != nullptr) {
    node->next->prev = node;
  } else {
    list.last = node;
  }
  old_node->prev = nullptr;
  old_node->next = nullptr;
}

}  // namespace

void page_list_populate_new_node(const PageListNewNode& made, const PageLayout& layout) {
  if (!made.from_spare) page_memory_populate(made.node->page.memory.data(), layout.cells_start + layout.cells_size);
}

Result<PageListNewNode> page_list_take_node(PageList& list, uint64_t length) {
  PageNode* spare = list.spare;
  if (spare != nullptr && !spare->non_standard && !spare->compressed && length <= kStandardBlockBytes) {
    list.spare = nullptr;
    std::memset(spare->page.memory.data(), 0, kStandardBlockBytes);
    spare->page.memory = {spare->page.memory.data(), length};
    spare->prev = nullptr;
    spare->next = nullptr;
    return PageListNewNode{spare, true};
  }
  Result<PageNode*> node = page_node_pool_take(list.pools);
  if (!node) return fail(Error::OutOfMemory);
  if (length <= kStandardBlockBytes) {
    Result<uint8_t*> block = page_pool_take(list.pools);
    if (!block) {
      page_node_pool_put(list.pools, *node);
      return fail(Error::OutOfMemory);
    }
    page_memory_reuse(*block, kStandardBlockBytes);
    (*node)->page.memory = {*block, length};
  } else {
    auto* block = static_cast<uint8_t*>(list.pools.page_allocator.alloc(length, kPageBlockAlign));
    if (block == nullptr) {
      page_node_pool_put(list.pools, *node);
      return fail(Error::OutOfMemory);
    }
    (*node)->page.memory = {block, length};
    (*node)->non_standard = true;
  }
  return PageListNewNode{*node, false};
}

Result<PageCapacity> page_capacity_grow(const Page& page, CapacityField field) {
  FieldInfo info = field_info(page, field);
  uint64_t grown;
  if (info.value == 0) {
    grown = info.when_zero;
  } else if (info.value >= info.maximum) {
    return fail(Error::OutOfSpace);
  } else {
    grown = std::min(info.value * 2, info.maximum);
  }
  if (!usable(with_field(page.capacity, field, grown))) return fail(Error::OutOfSpace);

  // Size for what every row would need at the density measured so far.
  if (info.in_use > 0 && page.size.rows > 0) {
    uint64_t estimate = info.in_use * page.capacity.rows / page.size.rows;
    estimate += estimate / 4;
    uint64_t target = std::min({estimate, info.bound, info.maximum});
    if (target > grown && usable(with_field(page.capacity, field, target))) grown = target;
  }
  return with_field(page.capacity, field, grown);
}

Result<PageNode*> page_list_increase_capacity(PageList& list, PageNode* node,
                                              std::optional<CapacityField> adjustment) {
  const Page& old_page = page_node_page(*node);
  PageCapacity capacity = old_page.capacity;
  if (adjustment) {
    Result<PageCapacity> grown = page_capacity_grow(old_page, *adjustment);
    if (!grown) return fail(grown.error());
    capacity = *grown;
  }
  uint64_t length = page_layout(capacity).total_size;
  Result<PageListNewNode> made = page_list_take_node(list, length);
  if (!made) return fail(made.error());
  PageNode* fresh = made->node;

  fresh->page = page_init(fresh->page.memory, capacity);
  fresh->serial = list.page_serial++;
  if (!made->from_spare) list.page_bytes += fresh->non_standard ? length : kStandardBlockBytes;
  fresh->page.size = old_page.size;

  for (uint32_t y = 0; y < old_page.size.rows; ++y) {
    Result<void> copied = page_clone_row_from(fresh->page, old_page, y, y, 0, old_page.size.cols);
    if (!copied) {
      log_error("page_list", "increaseCapacity clone failed err={}", copied.error());
      terminal_fatal("unexpected clone failure");
    }
  }
  fresh->page.dirty = old_page.dirty;

  for (Pin* pin : tracked_pins_all(list.tracked_pins)) {
    if (pin->node == node) pin->node = fresh;
  }
  replace_node(list, node, fresh);
  page_list_destroy_node(list, node, &list.page_bytes, false);
  page_list_count_change(list);
  return fresh;
}

}  // namespace plinket::terminal
