#include "engine/terminal/page/reflow_cell.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#include "engine/base/log.h"
#include "engine/terminal/page/cell_bits.h"
#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_clear.h"
#include "engine/terminal/page/page_clone.h"
#include "engine/terminal/page/page_growth.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/style_set.h"

namespace plinket::terminal {

namespace {

constexpr std::string_view kScope = "page_list";

// Each growth at least doubles one capacity field, so an item that still
// does not fit after this many will not fit at all.
constexpr int kMaxGrowths = 32;

constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Cell word fields a run compares: tag, style, width, hyperlink bit.
constexpr uint64_t kRunBits = kCellTagBits | kCellStyleBits | kCellWideBits | kCellHyperlinkBit;
constexpr uint64_t kPlaceholderBits = uint64_t{kKittyPlaceholder} << kCellCodepointShift;

Cell* cursor_cell(ReflowCursor& cursor) { return row_cells(*cursor.page, *cursor.row) + cursor.x; }

void clear_caches(ReflowCursor& cursor) {
  cursor.style_source = nullptr;
  cursor.capacity_source = nullptr;
  cursor.capacity_valid = false;
}

PageCapacity row_capacity(ReflowCopy& copy) {
  ReflowCursor& cursor = copy.cursor;
  if (cursor.capacity_valid && cursor.capacity_source == copy.row_source) return cursor.capacity;
  const Page& source = *copy.row_source;
  Result<PageCapacity> fitted = page_capacity_adjust(source.capacity, copy.cols);
  PageCapacity capacity;
  if (fitted) {
    capacity = *fitted;
  } else {
    capacity = source.capacity;
    capacity.cols = copy.cols;
    capacity.rows = std::max<uint16_t>(1, std::min<uint16_t>(source.size.rows, kStandardCapacity.rows));
  }
  cursor.capacity = capacity;
  cursor.capacity_source = copy.row_source;
  cursor.capacity_valid = true;
  return capacity;
}

void advance_after_write(ReflowCursor& cursor, uint16_t cols) {
  if (cursor.x == cols - 1) {
    cursor.pending_wrap = true;
  } else {
    ++cursor.x;
  }
}

void move_pins_at(PageList& list, const ReflowSource& source, uint32_t sx, const ReflowCursor& cursor) {
  for (Pin* pin : tracked_pins_all(list.tracked_pins)) {
    if (pin->node != source.node || pin->y != source.y || pin->x != sx) continue;
    pin->node = cursor.node;
    pin->y = cursor.y;
    pin->x = cursor.x;
  }
}

// Moves the destination row being written (the last used row of its page)
// to a fresh page, so that the data that no longer fits its old page can.
Result<void> move_last_row_to_new_page(ReflowCopy& copy) {
  ReflowCursor& cursor = copy.cursor;
  PageNode* old_node = cursor.node;
  Page* old_page = cursor.page;
  uint16_t old_y = cursor.y;
  uint16_t x = cursor.x;
  if (Result<void> made = reflow_cursor_new_page(cursor, copy.list, row_capacity(copy)); !made) return made;
  cursor.x = x;

  Result<void> cloned = page_clone_row_from(*cursor.page, *old_page, 0, old_y, 0, copy.cols);
  if (!cloned) log_error(kScope, "error cloning single row for moveLastRowToNewPage err={}", cloned.error());
  for (Pin* pin : tracked_pins_all(copy.list.tracked_pins)) {
    if (pin->node == old_node && pin->y == old_y) {
      pin->node = cursor.node;
      pin->y = 0;
    }
  }

  Row& old_row = page_row(*old_page, old_y);
  if (!old_row.cleared) {
    if (old_row.managed_memory()) page_clear_cells(*old_page, old_row, 0, old_page->size.cols, true);
    std::memset(static_cast<void*>(row_cells(*old_page, old_row)), 0, size_t{old_page->size.cols} * sizeof(Cell));
  }
  old_row = Row{.cells = old_row.cells, .dirty = 1, .cleared = 1};
  --old_page->size.rows;
  return {};
}

// What became of a cell whose page was full: the page grew (go on), the
// row moved to a new page (copy the cell again), or neither was possible
// (the cell keeps what it has).
enum class Growth : uint8_t { grown, moved, stuck };

Result<Growth> grow_destination(ReflowCopy& copy, std::optional<CapacityField> field) {
  ReflowCursor& cursor = copy.cursor;
  Result<PageNode*> grown = page_list_increase_capacity(copy.list, cursor.node, field);
  if (grown) {
    cursor.node = *grown;
    cursor.page = &(*grown)->page;
    cursor.row = &page_row(*cursor.page, cursor.y);
    cursor.pending_wrap = false;
    clear_caches(cursor);
    return Growth::grown;
  }
  if (grown.error() != Error::OutOfSpace) return fail(Error::OutOfMemory);
  if (cursor.y != 0) {
    page_clear_cells(*cursor.page, *cursor.row, cursor.x, 1, false);
    *cursor_cell(cursor) = Cell{};
    if (Result<void> moved = move_last_row_to_new_page(copy); !moved) return fail(moved.error());
    return Growth::moved;
  }
  log_warn(kScope, "reflowRow OutOfSpace on first row, discarding cell managed memory");
  return Growth::stuck;
}

Result<Growth> copy_grapheme(ReflowCopy& copy, const Page& source, const Cell& cell) {
  std::optional<std::span<const uint32_t>> codepoints = page_grapheme_lookup(source, cell);
  if (!codepoints || codepoints->empty()) return Growth::grown;
  std::span<const uint32_t> kept = codepoints->first(std::min<size_t>(codepoints->size(), kMaxGraphemeCodepoints));
  ReflowCursor& cursor = copy.cursor;
  for (int growths = 0;; ++growths) {
    Result<void> stored = page_set_grapheme(*cursor.page, *cursor.row, *cursor_cell(cursor), kept);
    if (stored) return Growth::grown;
    if (growths == kMaxGrowths) {
      log_error(kScope, "setGraphemes failed after capacity increase err={}", stored.error());
      cursor_cell(cursor)->set_codepoint(kReplacementCharacter);
      return Growth::grown;
    }
    Result<Growth> grown = grow_destination(copy, CapacityField::grapheme_bytes);
    if (!grown || *grown != Growth::grown) return grown;
  }
}

// The entry's strings in the destination page, grown until they fit; none
// (logged) when the copy fails even so.
Result<Growth> duplicate_hyperlink(ReflowCopy& copy, const Page& source, const HyperlinkEntry& entry,
                                   std::optional<HyperlinkEntry>& duplicate) {
  ReflowCursor& cursor = copy.cursor;
  while (!page_hyperlink_strings_fit(*cursor.page, entry)) {
    Result<Growth> grown = grow_destination(copy, CapacityField::string_bytes);
    if (!grown || *grown != Growth::grown) return grown;
  }
  Result<HyperlinkEntry> made = hyperlink_entry_copy_into(*cursor.page, entry, page_block(source));
  if (!made) {
    log_error(kScope, "link dupe failed with capacity check err={}", made.error());
    return Growth::grown;
  }
  duplicate = *made;
  return Growth::grown;
}

Result<Growth> copy_hyperlink(ReflowCopy& copy, const Page& source, const Cell& cell) {
  std::optional<uint16_t> source_id = page_lookup_hyperlink(source, cell);
  if (!source_id || *source_id == 0) return Growth::grown;
  const HyperlinkEntry& entry = page_hyperlink_entry(source, *source_id);
  ReflowCursor& cursor = copy.cursor;
  const OffsetMapHeader& map = cursor.page->hyperlink_map;
  if (map.capacity == 0 || offset_map_count(map, page_block(*cursor.page)) >= offset_map_limit(map)) {
    Result<Growth> grown = grow_destination(copy, CapacityField::hyperlink_cells);
    if (!grown || *grown != Growth::grown) return grown;
  }
  uint16_t id = 0;
  for (int attempt = 0;; ++attempt) {
    std::optional<HyperlinkEntry> duplicate;
    Result<Growth> fitted = duplicate_hyperlink(copy, source, entry, duplicate);
    if (!fitted || *fitted != Growth::grown || !duplicate) return fitted;
    Page& page = *cursor.page;
    HyperlinkSetContext context{&page, page_block(page)};
    page.written_regions |= kPageLinksWritten;
    Result<uint16_t> added = ref_counted_set_add_preferred<HyperlinkItem>(page.hyperlink_set, page_block(page),
                                                                          *duplicate, *source_id, context);
    if (added) {
      id = *added;
      break;
    }
    hyperlink_entry_free_strings(page, *duplicate);
    if (attempt == 1) {
      log_error(kScope, "addWithIdContext failed after capacity increase err={}", added.error());
      return Growth::grown;
    }
    std::optional<CapacityField> field;
    if (added.error() == Error::OutOfMemory) field = CapacityField::hyperlink_bytes;
    Result<Growth> grown = grow_destination(copy, field);
    if (!grown || *grown != Growth::grown) return grown;
  }

  Page& page = *cursor.page;
  Cell& destination = *cursor_cell(cursor);
  page.written_regions |= kPageLinksWritten;
  Result<OffsetMapPut> put =
      offset_map_get_or_put(page.hyperlink_map, page_block(page), page_cell_offset(page, destination));
  if (!put) {
    log_error(kScope, "setHyperlink failed after capacity increase err={}", Error::HyperlinkMapOutOfMemory);
    page_hyperlink_release(page, id);
    return Growth::grown;
  }
  uint16_t* value = offset_map_value<uint16_t>(page.hyperlink_map, page_block(page), put->slot);
  if (put->existed) page_hyperlink_release(page, *value);
  *value = id;
  destination.hyperlink = 1;
  cursor.row->hyperlink = 1;
  return Growth::grown;
}

// The destination id of a source style with one new reference.
Result<uint16_t> intern_style(ReflowCursor& cursor, const Page& source, uint16_t source_id) {
  if (cursor.style_source == &source && cursor.style_source_id == source_id) {
    page_style_use(*cursor.page, cursor.style_destination_id);
    return cursor.style_destination_id;
  }
  Result<uint16_t> added = page_style_add_preferred(*cursor.page, page_style(source, source_id), source_id);
  if (!added) return added;
  cursor.style_source = &source;
  cursor.style_source_id = source_id;
  cursor.style_destination_id = *added;
  return added;
}

Result<Growth> copy_style(ReflowCopy& copy, const Page& source, const Cell& cell) {
  ReflowCursor& cursor = copy.cursor;
  auto source_id = static_cast<uint16_t>(cell.style_id);
  for (int attempt = 0;; ++attempt) {
    Result<uint16_t> added = intern_style(cursor, source, source_id);
    if (added) {
      cursor_cell(cursor)->style_id = *added;
      cursor.row->styled = 1;
      return Growth::grown;
    }
    if (attempt == 1) {
      log_error(kScope, "addWithId failed after capacity increase err={}", added.error());
      return Growth::grown;
    }
    std::optional<CapacityField> field;
    if (added.error() == Error::OutOfMemory) field = CapacityField::styles;
    Result<Growth> grown = grow_destination(copy, field);
    if (!grown || *grown != Growth::grown) return grown;
  }
}

Result<void> copy_cell(ReflowCopy& copy, const ReflowSource& source, uint32_t& sx) {
  ReflowCursor& cursor = copy.cursor;
  uint16_t cols = copy.cols;
  // A reference: the in-page maps are keyed by the cell's offset.
  const Cell& cell = row_cells(*source.page, *source.row)[sx];
  switch (cell.wide) {
    case Wide::wide:
      if (cols == 1) {
        // Not showable in one column: an empty cell stands in for it.
        *cursor_cell(cursor) = Cell{};
        advance_after_write(cursor, cols);
        if (source.has_pins) move_pins_at(copy.list, source, sx + 1, cursor);
        sx += 2;
        return {};
      }
      if (cursor.x == cols - 1) {
        *cursor_cell(cursor) = Cell{.wide = Wide::spacer_head};
        cursor.pending_wrap = true;
        return {};
      }
      break;
    case Wide::spacer_head: ++sx; return {};
    case Wide::spacer_tail:
      if (cols == 1) {
        ++sx;
        return {};
      }
      break;
    case Wide::narrow: break;
  }

  while (true) {
    Cell written = cell;
    written.hyperlink = 0;
    written.style_id = 0;
    if (written.content_tag == ContentTag::codepoint_grapheme) written.content_tag = ContentTag::codepoint;
    *cursor_cell(cursor) = written;
    if (written.has_codepoint() && written.codepoint() == kKittyPlaceholder) cursor.row->kitty_virtual_placeholder = 1;

    Result<Growth> outcome = Growth::grown;
    if (cell.content_tag == ContentTag::codepoint_grapheme) outcome = copy_grapheme(copy, *source.page, cell);
    if (outcome && *outcome == Growth::grown && cell.hyperlink) outcome = copy_hyperlink(copy, *source.page, cell);
    if (outcome && *outcome == Growth::grown && cell.style_id != 0) outcome = copy_style(copy, *source.page, cell);
    if (!outcome) return fail(outcome.error());
    if (*outcome != Growth::moved) break;
  }
  advance_after_write(cursor, cols);
  ++sx;
  return {};
}

// Whether the four cells hold exactly `narrow` in the run bits and, where
// the row may hold one, none of them the placeholder: two cells a vector,
// each word compared as its two halves (the codepoint lies in the low one).
template <bool kPlaceholders>
inline bool four_plain(const Cell* cells, uint64_t narrow) {
  const __m128i run_bits = _mm_set1_epi64x(int64_t(kRunBits));
  const __m128i wanted = _mm_set1_epi64x(int64_t(narrow));
  const __m128i codepoint_bits = _mm_set1_epi64x(int64_t(kCellCodepointBits));
  const __m128i placeholder = _mm_set1_epi64x(int64_t(kPlaceholderBits));
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + 2));
  const __m128i runs = _mm_and_si128(_mm_cmpeq_epi32(_mm_and_si128(a, run_bits), wanted),
                                     _mm_cmpeq_epi32(_mm_and_si128(b, run_bits), wanted));
  if constexpr (!kPlaceholders) return _mm_movemask_epi8(runs) == 0xFFFF;
  const __m128i marks = _mm_or_si128(_mm_cmpeq_epi32(_mm_and_si128(a, codepoint_bits), placeholder),
                                     _mm_cmpeq_epi32(_mm_and_si128(b, codepoint_bits), placeholder));
  // A placeholder's low half matches; every upper half does, both being 0.
  return _mm_movemask_epi8(runs) == 0xFFFF && (_mm_movemask_epi8(marks) & 0x0F0F) == 0;
}

// Plain cells from sx on that can go as one block: text of one style
// without hyperlinks or placeholders (a wide character only with its tail),
// or background cells. 0 when the cell needs the single-cell copy.
// A placeholder marks its row (print and this copy both set the flag), so
// a row without the mark needs no look for one.
uint32_t run_length(const Cell* cells, uint32_t limit, bool placeholders) {
  uint64_t first = cell_word(cells[0]);
  if ((first & kCellTagBits) == uint64_t(ContentTag::codepoint)) {
    if ((first & kCellHyperlinkBit) != 0) return 0;
    uint64_t narrow = first & kCellStyleBits;
    uint64_t wide = narrow | kCellWide;
    uint64_t tail = narrow | kCellSpacerTail;
    uint32_t n = 0;
    // Plain narrow text four cells at a time, then one at a time.
    if (placeholders) {
      while (n + 4 <= limit && four_plain<true>(cells + n, narrow)) n += 4;
    } else {
      while (n + 4 <= limit && four_plain<false>(cells + n, narrow)) n += 4;
    }
    while (n < limit) {
      uint64_t w = cell_word(cells[n]);
      if ((w & kCellCodepointBits) == kPlaceholderBits) break;
      if ((w & kRunBits) == narrow) {
        ++n;
      } else if ((w & kRunBits) == wide && n + 2 <= limit && (cell_word(cells[n + 1]) & kRunBits) == tail) {
        n += 2;
      } else {
        break;
      }
    }
    return n;
  }
  if (cells[0].content_tag == ContentTag::codepoint_grapheme) return 0;
  uint64_t background = first & kRunBits;
  if ((first & (kCellStyleBits | kCellHyperlinkBit)) != 0 || cells[0].wide != Wide::narrow) return 0;
  uint32_t n = 1;
  while (n < limit && (cell_word(cells[n]) & kRunBits) == background) ++n;
  return n;
}

// The first of `count` cells that is a spacer head, or count: four cells a
// step, each word's width bits lying in its upper half.
uint32_t first_spacer_head(const Cell* cells, uint32_t count) {
  const __m128i wide_bits = _mm_set1_epi64x(int64_t(kCellWideBits));
  const __m128i head = _mm_set1_epi64x(int64_t(kCellSpacerHead));
  uint32_t x = 0;
  for (; x + 4 <= count; x += 4) {
    const auto* at = reinterpret_cast<const __m128i*>(cells + x);
    const __m128i a = _mm_cmpeq_epi32(_mm_and_si128(_mm_loadu_si128(at), wide_bits), head);
    const __m128i b = _mm_cmpeq_epi32(_mm_and_si128(_mm_loadu_si128(at + 1), wide_bits), head);
    if (((_mm_movemask_epi8(a) | _mm_movemask_epi8(b)) & 0xF0F0) != 0) break;
  }
  while (x < count && cells[x].wide != Wide::spacer_head) ++x;
  return x;
}

// Moves the cursor past `n` cells written at it.
void advance_after_block(ReflowCursor& cursor, uint16_t cols, uint32_t n) {
  cursor.x = static_cast<uint16_t>(cursor.x + n);
  if (cursor.x >= cols) {
    cursor.x = cols - 1;
    cursor.pending_wrap = true;
  }
}

// Gives the `n` cells just copied at `destination` the destination's ids
// for their styles, one run of a style at a time. Where an id cannot be had
// the cells from there on are cleared again and the count of those done is
// returned: the cell copy grows the page for the rest.
uint32_t intern_block_styles(ReflowCursor& cursor, const Page& source, Cell* destination, uint32_t n) {
  uint32_t x = 0;
  while (x < n) {
    const auto id = static_cast<uint16_t>(destination[x].style_id);
    uint32_t end = x + 1;
    while (end < n && destination[end].style_id == id) ++end;
    if (id != 0) {
      Result<uint16_t> added = intern_style(cursor, source, id);
      if (!added) {
        std::memset(static_cast<void*>(destination + x), 0, size_t{n - x} * sizeof(Cell));
        return x;
      }
      ref_counted_set_use_many<StyleItem>(cursor.page->style_set, page_block(*cursor.page), *added, end - x - 1);
      if (*added != id) {
        for (uint32_t i = x; i < end; ++i) destination[i].style_id = *added;
      }
      cursor.row->styled = 1;
    }
    x = end;
  }
  return n;
}

// As many of `count` block cells as the cursor's row still has room for,
// short of a wide character the row's end would cut from its tail: the
// cell copy writes that one's spacer head.
uint32_t copy_block(ReflowCursor& cursor, uint16_t cols, const ReflowSource& source, uint32_t sx) {
  const Cell* cells = row_cells(*source.page, *source.row) + sx;
  uint32_t n = std::min<uint32_t>(source.block_end - sx, cols - cursor.x);
  if (cursor.x + n == cols && cells[n - 1].wide == Wide::wide) --n;
  Cell* destination = cursor_cell(cursor);
  std::memcpy(static_cast<void*>(destination), cells, size_t{n} * sizeof(Cell));
  if (source.styled) n = intern_block_styles(cursor, *source.page, destination, n);
  advance_after_block(cursor, cols, n);
  return n;
}

uint32_t copy_run(ReflowCopy& copy, const ReflowSource& source, uint32_t sx) {
  ReflowCursor& cursor = copy.cursor;
  uint16_t cols = copy.cols;
  uint32_t limit = std::min<uint32_t>(source.length - sx, cols - cursor.x);
  const Cell* cells = row_cells(*source.page, *source.row) + sx;
  uint32_t n = run_length(cells, limit, source.row->kitty_virtual_placeholder != 0);
  if (n == 0) return 0;

  auto style = static_cast<uint16_t>(cells[0].style_id);
  uint16_t interned = 0;
  if (style != 0) {
    Result<uint16_t> added = intern_style(cursor, *source.page, style);
    if (!added) return 0;
    interned = *added;
    if (interned != 0) {
      ref_counted_set_use_many<StyleItem>(cursor.page->style_set, page_block(*cursor.page), interned, n - 1);
    }
    cursor.row->styled = 1;
  }
  Cell* destination = cursor_cell(cursor);
  std::memcpy(static_cast<void*>(destination), cells, size_t{n} * sizeof(Cell));
  if (interned != style) {
    for (uint32_t i = 0; i < n; ++i) destination[i].style_id = interned;
  }
  advance_after_block(cursor, cols, n);
  return n;
}

}  // namespace

void reflow_find_blocks(ReflowSource& source, uint64_t bits, uint16_t cols) {
  // The grapheme tag's bit is shared with RGB backgrounds, which only lose
  // the short cut.
  constexpr uint64_t kReferenceBits = kCellHyperlinkBit | kCellGraphemeTag;
  source.block_end = 0;
  source.styled = (bits & kCellStyleBits) != 0;
  if (source.has_pins || (bits & kReferenceBits) != 0 || source.row->kitty_virtual_placeholder) return;
  if ((bits & kCellWideBits) == 0) {
    source.block_end = source.length;
    return;
  }
  // In one column a wide character and its tail become one empty cell.
  if (cols == 1) return;
  source.block_end = first_spacer_head(row_cells(*source.page, *source.row), source.length);
}

Result<PageNode*> reflow_make_page(PageList& list, const PageCapacity& capacity) {
  const PageLayout layout = page_layout(capacity);
  uint64_t length = layout.total_size;
  Result<PageListNewNode> made = page_list_take_node_by_rows(list, capacity, layout);
  if (!made) return fail(Error::OutOfMemory);
  page_list_populate_new_node(*made, layout);
  PageNode* node = made->node;
  node->page = page_init(node->page.memory, capacity);
  node->page.size.rows = 1;
  node->page.stale_rows = made->stale_rows;
  node->serial = list.page_serial++;
  if (!made->from_spare) list.page_bytes += node->non_standard ? length : kStandardBlockBytes;
  return node;
}

Result<void> reflow_cursor_new_page(ReflowCursor& cursor, PageList& list, const PageCapacity& capacity) {
  Result<PageNode*> made = reflow_make_page(list, capacity);
  if (!made) return fail(made.error());
  // Only the last page may keep rows not yet cleared.
  page_clear_stale_rows(*cursor.page);
  PageNode* node = *made;
  PageNode* after = cursor.node;
  node->prev = after;
  node->next = after->next;
  if (after->next != nullptr) {
    after->next->prev = node;
  } else {
    list.last = node;
  }
  after->next = node;
  reflow_cursor_place(cursor, node, 0);
  return {};
}

void reflow_cursor_place(ReflowCursor& cursor, PageNode* node, uint16_t y) {
  cursor.node = node;
  cursor.page = &node->page;
  cursor.y = y;
  cursor.x = 0;
  cursor.row = &page_row(*cursor.page, y);
  cursor.pending_wrap = false;
  cursor.sealed = false;
  clear_caches(cursor);
}

void reflow_copy_row_capacity(ReflowCopy& copy, const Page& source) { copy.row_source = &source; }

Result<void> reflow_cursor_advance_row(ReflowCopy& copy) {
  ReflowCursor& cursor = copy.cursor;
  if (cursor.sealed || cursor.y + 1u >= cursor.page->capacity.rows) {
    if (Result<void> made = reflow_cursor_new_page(cursor, copy.list, row_capacity(copy)); !made) return made;
  } else {
    Page& page = *cursor.page;
    if (page.stale_rows) {
      std::memset(static_cast<void*>(row_cells(page, page_row(page, page.size.rows))), 0,
                  size_t{page.capacity.cols} * sizeof(Cell));
      if (page.size.rows + 1u == page.capacity.rows) page.stale_rows = false;
    }
    ++page.size.rows;
    ++cursor.y;
    cursor.x = 0;
    cursor.row = &page_row(*cursor.page, cursor.y);
    cursor.pending_wrap = false;
  }
  ++cursor.total_rows;
  return {};
}

Result<void> reflow_copy_row_cells(ReflowCopy& copy, const ReflowSource& source) {
  ReflowCursor& cursor = copy.cursor;
  uint32_t sx = 0;
  while (sx < source.length) {
    if (cursor.pending_wrap) {
      cursor.row->wrap = 1;
      if (Result<void> moved = reflow_cursor_advance_row(copy); !moved) return moved;
      SemanticPrompt prompt = source.row->semantic_prompt;
      cursor.row->semantic_prompt = prompt == SemanticPrompt::prompt ? SemanticPrompt::prompt_continuation : prompt;
      cursor.row->wrap_continuation = 1;
    }
    if (sx < source.block_end) {
      if (uint32_t n = copy_block(cursor, copy.cols, source, sx); n > 0) {
        sx += n;
        continue;
      }
    }
    if (source.has_pins) {
      move_pins_at(copy.list, source, sx, cursor);
    } else if (uint32_t n = copy_run(copy, source, sx); n > 0) {
      sx += n;
      continue;
    }
    if (Result<void> copied = copy_cell(copy, source, sx); !copied) return copied;
  }
  return {};
}

}  // namespace plinket::terminal
