// The page's style set: `Style` values interned per page, named in cells by
// `Cell.style_id`. Id 0 is the default style, which the set never stores.
#pragma once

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

// The id of the style with one more reference: 0 for the default style
// (no reference). OutOfMemory or NeedsRehash when the set is full.
Result<uint16_t> page_style_add(Page& page, const Style& style);

// As page_style_add, keeping the preferred id where possible; returns the id
// that took the reference.
Result<uint16_t> page_style_add_preferred(Page& page, const Style& style, uint16_t preferred);

const Style& page_style(const Page& page, uint16_t id);
uint16_t page_style_refs(const Page& page, uint16_t id);
void page_style_use(Page& page, uint16_t id);
inline void page_style_release(Page& page, uint16_t id, uint64_t count = 1) {
  if (id != 0) ref_counted_set_release<StyleItem>(page.style_set, page_block(page), id, count);
}

}  // namespace plinket::terminal
