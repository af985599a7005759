#include "engine/terminal/page/style_set.h"

namespace plinket::terminal {

Result<uint16_t> page_style_add_unhinted(Page& page, const Style& style, uint16_t& hint) {
  StyleSetContext ctx;
  Result<uint16_t> added = ref_counted_set_add<StyleItem>(page.style_set, page_block(page), style, ctx);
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
