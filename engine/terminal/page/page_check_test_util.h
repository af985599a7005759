// Test helper: checks that a page's bookkeeping agrees with its cells.
// Every style and hyperlink reference count equals the cells (and extra
// holders such as a cursor) that use it, every grapheme and hyperlink map
// entry belongs to a live cell that carries one and the other way round, the
// row hints cover their cells, and the grapheme and string storage hold
// exactly what the live entries need. Returns the problems found, as text.
#pragma once

#include <fmt/core.h>

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/page/style_set.h"

namespace plinket::terminal {

namespace page_check_detail {

// Every key of an in-page map.
inline std::vector<uint32_t> map_keys(const OffsetMapHeader& map, const uint8_t* block) {
  std::vector<uint32_t> keys;
  const uint8_t* metadata = block + map.metadata_offset;
  const auto* stored = reinterpret_cast<const uint32_t*>(block + map.keys_offset);
  for (uint32_t slot = 0; slot < map.capacity; ++slot) {
    if (metadata[slot] != 0) keys.push_back(stored[slot]);
  }
  return keys;
}

template <typename Item>
bool in_table(const RefCountedSetHeader& set, const uint8_t* block, uint16_t id) {
  const Item& item = ref_counted_set_item<Item>(set, block, id);
  if (item.meta.slot == kSetSlotNone || item.meta.slot >= set.layout.table_capacity) return false;
  return reinterpret_cast<const uint16_t*>(block + set.table_offset)[item.meta.slot] == id;
}

// `loose`: a count may exceed the uses, but never fall short of them.
template <typename Item>
void check_counts(const char* what, const RefCountedSetHeader& set, const uint8_t* block,
                  const std::vector<uint32_t>& uses, std::vector<std::string>& problems, bool loose = false) {
  uint64_t living = 0;
  for (uint16_t id = 1; id < set.next_id; ++id) {
    uint16_t refs = ref_counted_set_item<Item>(set, block, id).meta.ref_count;
    if (refs > 0) ++living;
    if (refs == kSetRefSaturated) continue;
    if (loose ? refs < uses[id] : refs != uses[id]) {
      problems.push_back(fmt::format("{} {} has {} references, {} uses", what, id, refs, uses[id]));
    }
    if (refs > 0 && !in_table<Item>(set, block, id)) problems.push_back(fmt::format("live {} {} is not in the table", what, id));
  }
  for (uint32_t id = set.next_id; id < uses.size(); ++id) {
    if (uses[id] != 0) problems.push_back(fmt::format("{} {} is used but was never handed out", what, id));
  }
  if (uses[0] != 0) problems.push_back(fmt::format("{} 0 was referenced", what));
  if (living != set.living) problems.push_back(fmt::format("{} set counts {} living, {} found", what, set.living, living));
}

}  // namespace page_check_detail

// Extra references: ids held by something other than a cell, once per entry.
// `loose_styles`: the page counts its styles loosely (page_style_recount).
inline std::vector<std::string> page_check(const Page& page, std::span<const uint16_t> extra_styles = {},
                                           std::span<const uint16_t> extra_hyperlinks = {},
                                           bool loose_styles = false) {
  using namespace page_check_detail;
  std::vector<std::string> problems;
  const uint8_t* block = page_block(page);
  std::vector<uint32_t> style_uses(65536, 0);
  std::vector<uint32_t> link_uses(65536, 0);
  std::unordered_map<uint32_t, bool> grapheme_cells;  // offset -> found in the map
  std::unordered_map<uint32_t, bool> link_cells;
  for (uint16_t id : extra_styles) ++style_uses[id];
  for (uint16_t id : extra_hyperlinks) ++link_uses[id];

  for (uint32_t y = 0; y < page.size.rows; ++y) {
    const Row& row = page_row(page, y);
    for (uint32_t x = 0; x < page.size.cols; ++x) {
      const Cell& cell = page_cell(page, y, x);
      uint32_t offset = page_cell_offset(page, cell);
      if (cell.style_id != 0) {
        ++style_uses[cell.style_id];
        if (!row.styled) problems.push_back(fmt::format("row {} has a styled cell but no styled flag", y));
      }
      bool has_grapheme = offset_map_find(page.grapheme_map, block, offset).has_value();
      if (cell.content_tag == ContentTag::codepoint_grapheme) {
        grapheme_cells[offset] = has_grapheme;
        if (!has_grapheme) problems.push_back(fmt::format("cell {},{} is tagged grapheme without an entry", x, y));
        if (!row.grapheme) problems.push_back(fmt::format("row {} has a grapheme cell but no grapheme flag", y));
      }
      const uint16_t* link = offset_map_get<uint16_t>(page.hyperlink_map, block, offset);
      if (cell.hyperlink) {
        link_cells[offset] = link != nullptr;
        if (link == nullptr) {
          problems.push_back(fmt::format("cell {},{} has the hyperlink flag without an entry", x, y));
        } else {
          ++link_uses[*link];
        }
        if (!row.hyperlink) problems.push_back(fmt::format("row {} has a hyperlinked cell but no hyperlink flag", y));
      }
    }
  }

  uint64_t grapheme_chunks = 0;
  for (uint32_t key : map_keys(page.grapheme_map, block)) {
    if (!grapheme_cells.contains(key)) problems.push_back(fmt::format("grapheme entry {} has no live grapheme cell", key));
    const GraphemeSpan* span = offset_map_get<GraphemeSpan>(page.grapheme_map, block, key);
    if (span != nullptr) grapheme_chunks += (span->count + kGraphemeCodepointsPerChunk - 1) / kGraphemeCodepointsPerChunk;
  }
  for (uint32_t key : map_keys(page.hyperlink_map, block)) {
    if (!link_cells.contains(key)) problems.push_back(fmt::format("hyperlink entry {} has no live hyperlinked cell", key));
  }
  if (map_keys(page.grapheme_map, block).size() != offset_map_count(page.grapheme_map, block)) {
    problems.push_back("grapheme map count differs from its entries");
  }
  if (map_keys(page.hyperlink_map, block).size() != offset_map_count(page.hyperlink_map, block)) {
    problems.push_back("hyperlink map count differs from its entries");
  }
  if (uint64_t used = bitmap_allocator_chunks_in_use(page.grapheme_alloc, block); used != grapheme_chunks) {
    problems.push_back(fmt::format("grapheme storage holds {} chunks, entries need {}", used, grapheme_chunks));
  }

  check_counts<StyleItem>("style", page.style_set, block, style_uses, problems, loose_styles);
  check_counts<HyperlinkItem>("hyperlink", page.hyperlink_set, block, link_uses, problems);

  // Items still in the table, live or dead, keep their strings.
  uint64_t string_chunks = 0;
  for (uint16_t id = 1; id < page.hyperlink_set.next_id; ++id) {
    if (!in_table<HyperlinkItem>(page.hyperlink_set, block, id)) continue;
    const HyperlinkEntry& entry = page_hyperlink_entry(page, id);
    string_chunks += (entry.uri_length + kStringChunkBytes - 1) / kStringChunkBytes;
    if (entry.kind == HyperlinkKind::explicit_id) string_chunks += (entry.id + kStringChunkBytes - 1) / kStringChunkBytes;
  }
  if (uint64_t used = bitmap_allocator_chunks_in_use(page.string_alloc, block); used != string_chunks) {
    problems.push_back(fmt::format("string storage holds {} chunks, hyperlinks need {}", used, string_chunks));
  }
  return problems;
}

// Every page of the screen, the cursor's references counted in its page
// (loosely for a screen without history), and the cursor's own invariants.
inline std::vector<std::string> screen_check(Screen& screen) {
  std::vector<std::string> problems;
  const ScreenCursor& cursor = screen.cursor;
  for (PageNode* node = screen.pages.first; node != nullptr; node = node->next) {
    std::vector<uint16_t> styles;
    std::vector<uint16_t> links;
    if (node == cursor.page_pin->node) {
      if (cursor.style_id != 0) styles.push_back(cursor.style_id);
      if (cursor.hyperlink_id != 0) links.push_back(cursor.hyperlink_id);
    }
    for (std::string& problem : page_check(page_node_page(*node), styles, links, screen.no_scrollback)) {
      problems.push_back(fmt::format("page {}: {}", node->serial, problem));
    }
  }
  Page& page = page_node_page(*cursor.page_pin->node);
  if (cursor.page_row != &page_row(page, cursor.page_pin->y)) problems.push_back("cursor row is not the pin's row");
  if (cursor.page_cell != &page_cell(page, cursor.page_pin->y, cursor.page_pin->x)) {
    problems.push_back("cursor cell is not the pin's cell");
  }
  if (!page_list_pin_in_active(screen.pages, *cursor.page_pin)) problems.push_back("cursor pin is outside the active area");
  if (cursor.style_id != 0 && !style_equal(page_style(page, cursor.style_id), cursor.style)) {
    problems.push_back("cursor style id names another style");
  }
  if ((cursor.hyperlink_id != 0) != (cursor.hyperlink != nullptr)) problems.push_back("cursor hyperlink id and record disagree");
  return problems;
}

}  // namespace plinket::terminal
