#include "engine/terminal/page/style_set.h"

#include <bit>

namespace plinket::terminal {

namespace {

size_t hint_slot(const Style& style) {
  uint64_t low;
  uint64_t high;
  style_words(style, low, high);
  const uint64_t x = low ^ std::rotl(high, 23);
  return size_t((x * 0x9E3779B97F4A7C15ull) >> 58);
}

}  // namespace

Result<uint16_t> page_style_add(Page& page, const Style& style) {
  if (style_is_default(style)) return uint16_t{0};
  RefCountedSetHeader& set = page.style_set;
  uint8_t* block = page_block(page);
  uint16_t& hint = page.style_hints[hint_slot(style)];
  // A live item equal to the style is the only one the lookup can find, and
  // with the last item live the add changes nothing else: take its
  // reference directly.
  if (hint != 0 && hint < set.next_id) {
    StyleItem* items = set_detail::items_of<StyleItem>(set, block);
    StyleItem& item = items[hint];
    if (item.meta.ref_count != 0 && items[set.next_id - 1].meta.ref_count != 0 && style_equal(item.value, style)) {
      set_detail::take_reference<StyleItem>(set, block, hint);
      return hint;
    }
  }
  StyleSetContext ctx;
  Result<uint16_t> added = ref_counted_set_add<StyleItem>(set, block, style, ctx);
  if (added) hint = *added;
  return added;
}

Result<uint16_t> page_style_add_preferred(Page& page, const Style& style, uint16_t preferred) {
  if (style_is_default(style)) return uint16_t{0};
  StyleSetContext ctx;
  return ref_counted_set_add_preferred<StyleItem>(page.style_set, page_block(page), style, preferred, ctx);
}

const Style& page_style(const Page& page, uint16_t id) {
  static constexpr Style kDefault{};
  if (id == 0) return kDefault;
  return ref_counted_set_item<StyleItem>(page.style_set, page_block(page), id).value;
}

uint16_t page_style_refs(const Page& page, uint16_t id) {
  return ref_counted_set_item<StyleItem>(page.style_set, page_block(page), id).meta.ref_count;
}

void page_style_use(Page& page, uint16_t id) {
  if (id != 0) ref_counted_set_use<StyleItem>(page.style_set, page_block(page), id);
}


}  // namespace plinket::terminal
