#include "engine/terminal/screen/screen_row_clone.h"

#include <algorithm>
#include <cstring>
#include <optional>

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

// Each growth at least doubles a 16- or 32-bit field; past this many a row
// that still does not fit is not going to.
constexpr int kMaxCloneGrowths = 64;

// Which capacity a clone failure asks for: none for a rehash (a copy of the
// same capacity), unless a rehash copy just failed to help.
struct Growth {
  bool known = false;
  std::optional<CapacityField> field;
};

Growth growth_for(Error error, bool after_rehash) {
  switch (error) {
    case Error::StyleSetOutOfMemory: return {true, CapacityField::styles};
    case Error::StyleSetNeedsRehash:
      return after_rehash ? Growth{true, CapacityField::styles} : Growth{true, std::nullopt};
    case Error::HyperlinkSetOutOfMemory: return {true, CapacityField::hyperlink_bytes};
    case Error::HyperlinkSetNeedsRehash:
      return after_rehash ? Growth{true, CapacityField::hyperlink_bytes} : Growth{true, std::nullopt};
    case Error::HyperlinkMapOutOfMemory: return {true, CapacityField::hyperlink_cells};
    case Error::GraphemeAllocOutOfMemory:
    case Error::GraphemeMapOutOfMemory: return {true, CapacityField::grapheme_bytes};
    case Error::StringAllocOutOfMemory: return {true, CapacityField::string_bytes};
    default: return {};
  }
}

bool copy_hyperlink(Page& destination, const Page& source, Row& row, const Cell& from, Cell& to) {
  std::optional<uint16_t> id = page_lookup_hyperlink(source, from);
  if (!id || *id == 0) return true;
  const HyperlinkEntry& entry = page_hyperlink_entry(source, *id);
  Hyperlink link{.kind = entry.kind,
                 .implicit_id = static_cast<uint32_t>(entry.id),
                 .explicit_id = hyperlink_entry_explicit_id(entry, page_block(source)),
                 .uri = hyperlink_entry_uri(entry, page_block(source))};
  Result<uint16_t> interned = page_insert_hyperlink(destination, link);
  if (!interned) return false;
  bool set = page_set_hyperlink(destination, row, to, *interned).has_value();
  page_hyperlink_release(destination, *interned);  // the cell holds its own
  return set;
}

// The last resort: copies every cell's text and, one at a time, whatever of
// its style, grapheme and hyperlink still fits. Returns how many of those
// were dropped.
uint32_t clone_row_keeping_text(Page& destination, const Page& source, uint32_t dst_y, uint32_t src_y,
                                uint32_t start, uint32_t end) {
  uint32_t stop = std::min({end, uint32_t{destination.size.cols}, uint32_t{source.size.cols}});
  if (stop <= start) return 0;
  uint32_t n = stop - start;
  bool whole = n == destination.size.cols;
  Row& row = page_row(destination, dst_y);
  const Row& source_row = page_row(source, src_y);
  Cell* cells = row_cells(destination, row);
  const Cell* source_cells = row_cells(source, source_row);

  // What the failed attempts left in the run goes first.
  if (row.managed_memory()) page_clear_cells(destination, row, start, n, whole);
  std::memset(static_cast<void*>(cells + start), 0, size_t{n} * sizeof(Cell));
  if (whole) {
    row.wrap = source_row.wrap;
    row.wrap_continuation = source_row.wrap_continuation;
    row.semantic_prompt = source_row.semantic_prompt;
    row.kitty_virtual_placeholder = 0;
  }
  row.dirty = row.dirty | source_row.dirty;
  row.cleared = 0;

  uint32_t dropped = 0;
  for (uint32_t x = start; x < stop; ++x) {
    const Cell& from = source_cells[x];
    Cell& to = cells[x];
    to = from;
    to.style_id = 0;
    to.hyperlink = 0;
    if (to.content_tag == ContentTag::codepoint_grapheme) to.content_tag = ContentTag::codepoint;
    if (from.style_id != 0) {
      uint16_t id = static_cast<uint16_t>(from.style_id);
      if (Result<uint16_t> added = page_style_add_preferred(destination, page_style(source, id), id)) {
        to.style_id = *added;
        row.styled = 1;
      } else {
        ++dropped;
      }
    }
    if (from.content_tag == ContentTag::codepoint_grapheme) {
      if (auto codepoints = page_grapheme_lookup(source, from)) {
        size_t kept = std::min<size_t>(codepoints->size(), kMaxGraphemeCodepoints);
        if (!page_set_grapheme(destination, row, to, codepoints->first(kept))) ++dropped;
      }
    }
    if (from.hyperlink && !copy_hyperlink(destination, source, row, from, to)) ++dropped;
    if (to.has_codepoint() && to.codepoint() == kKittyPlaceholder) row.kitty_virtual_placeholder = 1;
  }
  if (source.size.cols < destination.size.cols && source.size.cols > 0) {
    Cell& last = cells[source.size.cols - 1];
    if (last.wide == Wide::spacer_head) last.wide = Wide::narrow;
  }
  return dropped;
}

PageNode* clone_with_growth(PageList& list, Screen* screen, PageNode* node, uint32_t dst_y, const Page& source,
                            uint32_t src_y, uint32_t start, uint32_t end, std::string_view scope) {
  bool after_rehash = false;
  for (int growths = 0;; ++growths) {
    Result<void> cloned = page_clone_row_from(page_node_page(*node), source, dst_y, src_y, start, end);
    if (cloned) return node;
    Error error = cloned.error();
    Growth growth = growth_for(error, after_rehash);
    if (growth.known && growths < kMaxCloneGrowths) {
      bool cursor_page = screen != nullptr && screen_cursor_node(*screen) == node;
      Result<PageNode*> grown = page_list_increase_capacity(list, node, growth.field);
      if (grown) {
        node = *grown;
        if (cursor_page) screen_cursor_page_replaced(*screen);
        after_rehash = !growth.field.has_value();
        continue;
      }
      error = grown.error();
    }
    uint32_t dropped = clone_row_keeping_text(page_node_page(*node), source, dst_y, src_y, start, end);
    log_warn(scope, "row clone failed after {} capacity increases, keeping the text and dropping {} cell items err={}",
             growths, dropped, error);
    return node;
  }
}

}  // namespace

PageNode* screen_clone_row_from(Screen& screen, PageNode* destination, uint32_t dst_y, const Page& source,
                                uint32_t src_y, uint32_t start, uint32_t end) {
  return clone_with_growth(screen.pages, &screen, destination, dst_y, source, src_y, start, end, "screen");
}

PageNode* page_clone_row_with_growth(PageList& list, PageNode* destination, uint32_t dst_y, const Page& source,
                                     uint32_t src_y) {
  return clone_with_growth(list, nullptr, destination, dst_y, source, src_y, 0, source.size.cols, "page_list");
}

}  // namespace plinket::terminal
