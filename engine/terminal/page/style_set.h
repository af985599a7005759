// The page's style set: `Style` values interned per page, named in cells by
// `Cell.style_id`. Id 0 is the default style, which the set never stores.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/base/error.h"
#include "engine/terminal/page/page.h"
#include "engine/terminal/containers/ref_counted_set.h"
#include "engine/terminal/page/style.h"

namespace plinket::terminal {

struct StyleItem {
  using Value = Style;
  Style value;
  SetItemMeta meta;
  uint8_t zero[10];
};
static_assert(sizeof(StyleItem) == kStyleItemBytes);
static_assert(offsetof(StyleItem, meta) == 16);

struct StyleSetContext {
  uint64_t hash(const Style& style) const { return style_hash(style); }
  bool equal(const Style& stored, const Style& offered) const { return style_equal(stored, offered); }
  void deleted(const Style&) const {}
};

// The slot of the page's hint table for a style.
inline size_t page_style_hint_slot(const Style& style) {
  uint64_t low;
  uint64_t high;
  style_words(style, low, high);
  const uint64_t x = low ^ std::rotl(high, 23);
  return size_t((x * 0x9E3779B97F4A7C15ull) >> (64 - kStyleHintSlotBits));
}

// page_style_add past the hint table: the set's own add, whose id the hint
// then names.
Result<uint16_t> page_style_add_unhinted(Page& page, const Style& style, uint16_t& hint);

// The hinted id with one more reference when the hint names a live item
// equal to the style (never the default style), 0 otherwise. A live item
// equal to the style is the only one the lookup can find, and with the last
// item live the add changes nothing else: the reference is taken directly.
inline uint16_t page_style_take_hinted(Page& page, const Style& style) {
  RefCountedSetHeader& set = page.style_set;
  uint8_t* block = page_block(page);
  const uint16_t hint = page.style_hints[page_style_hint_slot(style)];
  if (hint == 0 || hint >= set.next_id) return 0;
  StyleItem* items = set_detail::items_of<StyleItem>(set, block);
  const StyleItem& item = items[hint];
  if (item.meta.ref_count == 0 || items[set.next_id - 1].meta.ref_count == 0 || !style_equal(item.value, style)) {
    return 0;
  }
  set_detail::take_reference<StyleItem>(set, block, hint);
  return hint;
}

// The id of the style with one more reference: 0 for the default style
// (no reference). OutOfMemory or NeedsRehash when the set is full. Inline:
// the hinted style is what most SGR changes come back to.
inline Result<uint16_t> page_style_add(Page& page, const Style& style) {
  if (style_is_default(style)) return uint16_t{0};
  if (const uint16_t id = page_style_take_hinted(page, style); id != 0) return id;
  return page_style_add_unhinted(page, style, page.style_hints[page_style_hint_slot(style)]);
}

// As page_style_add, keeping the preferred id where possible; returns the id
// that took the reference.
Result<uint16_t> page_style_add_preferred(Page& page, const Style& style, uint16_t preferred);

const Style& page_style(const Page& page, uint16_t id);
uint16_t page_style_refs(const Page& page, uint16_t id);
void page_style_use(Page& page, uint16_t id);
inline void page_style_release(Page& page, uint16_t id, uint64_t count = 1) {
  if (id != 0) ref_counted_set_release<StyleItem>(page.style_set, page_block(page), id, count);
}

// Every style's count made the number of cells of the page's rows that use
// it: for a page that counts its styles loosely, whose rows may leave it
// without giving their styles' references back, so that its counts are at
// least its uses (a used style is never free) until its set fills and this
// frees what no cell uses. A reference held apart from the cells (the
// cursor's) is released before.
void page_style_recount(Page& page);

}  // namespace plinket::terminal
