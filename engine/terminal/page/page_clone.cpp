/*
 * Copies a run of cells from one row to another in two stages: the old references in the
 * destination run are released, then each source cell is rebuilt with references the destination
 * page owns. A row that references nothing is moved as raw memory instead. When a container is
 * full, the strict copy stops with an error, which the growth loop turns into a capacity request
 * before it copies the whole run again on the replacement node. If growing does not help, a
 * lenient copy keeps the text and counts the styles, graphemes and links it had to leave out.
 */
#include "engine/terminal/page/page_clone.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/base/log.h"

#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_clear.h"
#include "engine/terminal/page/page_growth.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/style_set.h"

namespace plinket::terminal {

namespace {

// A whole row takes over all of the source's flags, while a partial copy has to merge them,
// because the cells outside the run still depend on the old ones.
void take_row_flags(Row& destination, const Row& source, bool whole) {
  if (whole) {
    // The row's `cells` value locates its storage in its own page, so it must survive the
    // assignment.
    uint64_t cells = destination.cells;
    destination = source;
    destination.cells = cells;
    return;
  }
  destination.dirty = destination.dirty | source.dirty;
  // A partly overwritten row counts as cleared only if both rows were, whereas one dirty side is
  // enough to make it dirty.
  destination.cleared = destination.cleared & source.cleared;
  destination.kitty_virtual_placeholder =
      destination.kitty_virtual_placeholder | source.kitty_virtual_placeholder;
  destination.semantic_prompt = semantic_prompt_merge(destination.semantic_prompt, source.semantic_prompt);
}

// Holds what stays the same for every cell of one row copy. With `same_page` set, style and
// hyperlink ids are valid on both sides and need only another reference.
struct CloneContext {
  Page& dst;
  const Page& src;
  Row& row;
  bool same_page;
};

// The id the destination uses for source hyperlink `id`, with one reference.
Result<uint16_t> intern_hyperlink(CloneContext& c, uint16_t id) {
  if (c.same_page) {
    page_hyperlink_use(c.dst, id);
    return id;
  }
  // Room in the cell map is checked before anything is interned, so this failure has no strings or
  // references to undo.
  const OffsetMapHeader& map = c.dst.hyperlink_map;
  if (map.capacity == 0 || offset_map_count(map, page_block(c.dst)) >= offset_map_limit(map)) {
    return fail(Error::HyperlinkMapOutOfMemory);
  }
  const HyperlinkEntry& entry = page_hyperlink_entry(c.src, id);
  // Two contexts are needed because an entry's strings live in a page's block: `across` hashes and
  // compares an entry whose strings are still in the source, `within` one whose strings are
  // already in the destination.
  HyperlinkSetContext across{&c.dst, page_block(c.src)};
  uint16_t live = ref_counted_set_lookup<HyperlinkItem>(c.dst.hyperlink_set, page_block(c.dst), entry,
                                                        across.hash(entry), across);
  if (live != 0) {
    page_hyperlink_use(c.dst, live);
    return live;
  }
  Result<HyperlinkEntry> copy = hyperlink_entry_copy_into(c.dst, entry, page_block(c.src));
  if (!copy) return fail(Error::StringAllocOutOfMemory);
  HyperlinkSetContext within{&c.dst, page_block(c.dst)};
  c.dst.written_regions |= kPageLinksWritten;
  Result<uint16_t> added = ref_counted_set_add_preferred<HyperlinkItem>(
      c.dst.hyperlink_set, page_block(c.dst), *copy, id, within);
  if (!added) {
    // The set did not take the entry, so nothing else would free the strings copied for it.
    hyperlink_entry_free_strings(c.dst, *copy);
    return fail(added.error() == Error::NeedsRehash ? Error::HyperlinkSetNeedsRehash
                                                    : Error::HyperlinkSetOutOfMemory);
  }
  return added;
}

Result<void> clone_hyperlink(CloneContext& c, const Cell& source, Cell& cell) {
  std::optional<uint16_t> id = page_lookup_hyperlink(c.src, source);
  // A cell without a usable link id is not an error: it stays unlinked, as the caller has already
  // zeroed its hyperlink bit.
  if (!id || *id == 0) return {};
  Result<uint16_t> interned = intern_hyperlink(c, *id);
  if (!interned) return fail(interned.error());
  c.dst.written_regions |= kPageLinksWritten;
  Result<OffsetMapPut> put =
      offset_map_get_or_put(c.dst.hyperlink_map, page_block(c.dst), page_cell_offset(c.dst, cell));
  if (!put) {
    // The reference from interning was meant for the map entry, and without an entry it has to be
    // given back.
    page_hyperlink_release(c.dst, *interned);
    return fail(Error::HyperlinkMapOutOfMemory);
  }
  uint16_t* value = offset_map_value<uint16_t>(c.dst.hyperlink_map, page_block(c.dst), put->slot);
  // Must be worked out before the value is overwritten. If the entry already held the same id, the
  // release below cancels the reference just taken: a count of 3 goes to 4 and back to 3.
  bool changed = !put->existed || *value != *interned;
  if (put->existed) page_hyperlink_release(c.dst, *value);
  *value = *interned;
  cell.hyperlink = 1;
  if (changed) c.row.hyperlink = 1;
  return {};
}

Result<void> clone_style(CloneContext& c, const Cell& source, Cell& cell) {
  uint16_t id = static_cast<uint16_t>(source.style_id);
  // Set before the add can fail. A hint with no styled cell behind it costs only a walk when the
  // row is cleared.
  c.row.styled = 1;
  if (c.same_page) {
    page_style_use(c.dst, id);
    cell.style_id = id;
    return {};
  }
  Result<uint16_t> added = page_style_add_preferred(c.dst, page_style(c.src, id), id);
  if (!added) {
    return fail(added.error() == Error::NeedsRehash ? Error::StyleSetNeedsRehash : Error::StyleSetOutOfMemory);
  }
  cell.style_id = *added;
  return {};
}

// Copies the raw bits, strips everything that refers to the source page, then adds back grapheme,
// link and style in turn. If one of these fails, the cell holds no id that the destination did not
// hand out.
Result<void> clone_cell(CloneContext& c, const Cell& source, Cell& cell) {
  cell = source;
  cell.style_id = 0;
  cell.hyperlink = 0;
  // Without this the cell would claim a grapheme that the destination has not stored, and clearing
  // it would try to remove one.
  if (cell.content_tag == ContentTag::codepoint_grapheme) cell.content_tag = ContentTag::codepoint;

  if (source.content_tag == ContentTag::codepoint_grapheme) {
    if (auto codepoints = page_grapheme_lookup(c.src, source)) {
      size_t kept = std::min<size_t>(codepoints->size(), kMaxGraphemeCodepoints);
      if (Result<void> stored = page_set_grapheme(c.dst, c.row, cell, codepoints->first(kept)); !stored) {
        return stored;
      }
    }
  }
  if (source.hyperlink) {
    if (Result<void> linked = clone_hyperlink(c, source, cell); !linked) return linked;
  }
  if (source.style_id != 0) {
    if (Result<void> styled = clone_style(c, source, cell); !styled) return styled;
  }
  if (cell.has_codepoint() && cell.codepoint() == kKittyPlaceholder) c.row.kitty_virtual_placeholder = 1;
  return {};
}

// Each growth at least doubles a 16- or 32-bit field; past this many a row
// that still does not fit is not going to.
constexpr int kMaxCloneGrowths = 64;

// Which capacity a clone failure asks for: none for a rehash (a copy of the
// same capacity), unless a rehash copy just failed to help.
struct Growth {
  // False means the error is not one that more room or a rehash could cure, so the caller goes
  // straight to the lenient copy.
  bool known = false;
  std::optional<CapacityField> field;
};

// A set that needs a rehash first gets a copy at the same capacity. If the very next attempt asks
// for a rehash again, the set is enlarged, as another plain copy would only repeat the failure.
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

// Returns false only when a link had to be dropped; a cell with no link to copy counts as success.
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
  // Released whether or not the cell could be linked, so a failed link does not leave this
  // reference behind.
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
  // Zeroing has to follow the release above, which reads the old style ids and link bits from
  // these cells.
  std::memset(static_cast<void*>(cells + start), 0, size_t{n} * sizeof(Cell));
  // The grapheme, hyperlink and style hints are not copied here, because an item that does not fit
  // must not leave its hint behind.
  if (whole) {
    row.wrap = source_row.wrap;
    row.wrap_continuation = source_row.wrap_continuation;
    row.semantic_prompt = source_row.semantic_prompt;
    row.kitty_virtual_placeholder = 0;
  }
  row.dirty = row.dirty | source_row.dirty;
  // page_clone_row_from skips its release step for a row marked cleared, and this row is about to
  // hold references again.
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
        // The style id stays 0, so the cell falls back to the default style and keeps its text.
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
  // With 80 source and 120 destination columns, cell 79 is the one adjusted: a spacer there marked
  // a wide character wrapping to the next row, which no longer applies with columns to its right.
  if (source.size.cols < destination.size.cols && source.size.cols > 0) {
    Cell& last = cells[source.size.cols - 1];
    if (last.wide == Wide::spacer_head) last.wide = Wide::narrow;
  }
  return dropped;
}

}  // namespace

Result<void> page_clone_row_from(Page& destination, const Page& source, uint32_t dst_y, uint32_t src_y,
                                 uint32_t start, uint32_t end) {
  // With `end` 120, 80 destination columns and 100 source columns, the copy stops at 80. A `start`
  // at or past the stop gives an empty run.
  uint32_t stop = std::min({end, uint32_t{destination.size.cols}, uint32_t{source.size.cols}});
  uint32_t n = stop > start ? stop - start : 0;
  Row& row = page_row(destination, dst_y);
  // Taken by value, so the flags tested below are the ones from before the release and the flag
  // update.
  const Row source_row = page_row(source, src_y);
  bool whole = n == destination.size.cols;

  // On a retry this also releases what the failed attempt had already copied, which keeps
  // reference counts from growing with each attempt.
  if (row.managed_memory() && n > 0 && !row.cleared) {
    page_clear_cells(destination, row, start, n, whole);
    std::memset(static_cast<void*>(row_cells(destination, row) + start), 0, size_t{n} * sizeof(Cell));
    if (whole) {
      row.kitty_virtual_placeholder = 0;
      row.cleared = 1;
    }
  }
  // Comes before the cells, because clone_cell raises hints on this row that a later whole-row
  // assignment would overwrite.
  take_row_flags(row, source_row, whole);

  Cell* cells = row_cells(destination, row);
  const Cell* source_cells = row_cells(source, source_row);
  if (!source_row.managed_memory()) {
    // The two rows may lie in the same page, and memmove tolerates overlap.
    std::memmove(static_cast<void*>(cells + start), source_cells + start, size_t{n} * sizeof(Cell));
  } else {
    // The blocks are compared rather than the Page objects, since ids and offsets are relative to
    // the block.
    CloneContext context{destination, source, row, page_block(destination) == page_block(source)};
    for (uint32_t x = start; x < stop; ++x) {
      if (Result<void> copied = clone_cell(context, source_cells[x], cells[x]); !copied) return copied;
    }
  }

  // A wide character announced at the end of the narrower row does not
  // continue in the wider one.
  if (source.size.cols < destination.size.cols && source.size.cols > 0) {
    Cell& last = cells[source.size.cols - 1];
    if (last.wide == Wide::spacer_head) last.wide = Wide::narrow;
  }
  return {};
}

// Each round copies the full run from `start`, since growth may hand back a different node. The
// loop ends with a complete copy or with the lenient one, so the caller gets a node in both cases.
PageNode* page_clone_cells_with_growth(PageList& list, PageNode* destination, uint32_t dst_y, const Page& source,
                                       uint32_t src_y, uint32_t start, uint32_t end, std::string_view scope,
                                       CloneGrowthHook hook) {
  PageNode* node = destination;
  bool after_rehash = false;
  for (int growths = 0;; ++growths) {
    Result<void> cloned = page_clone_row_from(page_node_page(*node), source, dst_y, src_y, start, end);
    if (cloned) return node;
    Error error = cloned.error();
    Growth growth = growth_for(error, after_rehash);
    if (growth.known && growths < kMaxCloneGrowths) {
      Result<PageNode*> grown = page_list_increase_capacity(list, node, growth.field);
      if (grown) {
        node = *grown;
        // Called before the next attempt, so the context can replace its pointer to the old node
        // first.
        if (hook.replaced != nullptr) hook.replaced(hook.context, node);
        // True only right after a same-capacity copy. Enlarging a field resets it, so a later
        // rehash request is again tried without growing first.
        after_rehash = !growth.field.has_value();
        continue;
      }
      // From here the log reports why growing failed instead of the clone error that led to it.
      error = grown.error();
    }
    uint32_t dropped = clone_row_keeping_text(page_node_page(*node), source, dst_y, src_y, start, end);
    log_warn(scope, "row clone failed after {} capacity increases, keeping the text and dropping {} cell items err={}",
             growths, dropped, error);
    return node;
  }
}

PageNode* page_clone_row_with_growth(PageList& list, PageNode* destination, uint32_t dst_y, const Page& source,
                                     uint32_t src_y) {
  // The end is the source's width; a narrower destination cuts it down in the copy itself.
  return page_clone_cells_with_growth(list, destination, dst_y, source, src_y, 0, source.size.cols, "page_list");
}

}  // namespace plinket::terminal
