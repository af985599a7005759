/*
 * Writes a terminal page as one snapshot record and rebuilds a page from such a record. The
 * payload holds a header with sizes and capacities, the styles and hyperlinks in use with their
 * ids, the rows in the narrowest cell form that fits, and last the grapheme clusters. Decoding has
 * two steps: the header yields a capacity, the caller supplies a page of that capacity, and the
 * body fills it in record order, since rows need the id maps and clusters need the cells. Unusable
 * values tend to be replaced or dropped, while broken structure is an error. A helper also unpacks
 * a compressed page into a separate block.
 */
#include "engine/terminal/snapshot/snapshot_page.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/base/log.h"
#include "engine/terminal/fatal.h"
#include "engine/terminal/page/cell_bits.h"
#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_memory.h"
#include "engine/terminal/page/style_set.h"

namespace plinket::terminal {

namespace {

// Bytes per cell, indexed by the 2-bit kind in the row header. Writer and decoder both size their
// rows with it.
constexpr size_t kKindBytes[4] = {1, 2, 4, 8};

// Picks the narrowest form for a row from the OR of its cell words: a bit set in one cell is set
// in any, so one test covers the row. Cells with 0x41 and 0xE9 give 0xE9 and kind 0; with 0x4E2D
// among them the value is 0x4EED and kind 1. Any bit outside the codepoint, such as a style, leads
// to kind 2 or 3.
uint8_t cell_kind(uint64_t any) {
  if ((any & ~(uint64_t{0xFF} << kCellCodepointShift)) == 0) return 0;
  if ((any & ~(uint64_t{0xFFFF} << kCellCodepointShift)) == 0) return 1;
  if ((any >> 32) == 0) return 2;
  return 3;
}

// Checks that the width marks among the first n cells are consistent: a wide cell is followed by
// its tail, a tail follows a wide cell, and a head stands only in the last column of a wrapped
// row. repair_wide_cells applies the same rules when reading, so what it leaves behind passes
// here.
Result<void> check_wide_cells(const Page& page, const Row& row, const Cell* cells, uint32_t n) {
  uint32_t last_col = page.size.cols - 1u;
  for (uint32_t x = 0; x < n; ++x) {
    switch (cells[x].wide) {
      case Wide::narrow:
        break;
      case Wide::wide:
        if (x == last_col || x + 1 >= n || cells[x + 1].wide != Wide::spacer_tail) return fail(Error::InvalidWideCell);
        break;
      case Wide::spacer_tail:
        if (x == 0 || cells[x - 1].wide != Wide::wide) return fail(Error::InvalidWideCell);
        break;
      case Wide::spacer_head:
        if (x != last_col || row.wrap == 0) return fail(Error::InvalidWideCell);
        break;
    }
  }
  return {};
}

// Stores a row as a flag byte, a 2-byte cell count and the packed cells. Zero cells at the end are
// not stored, so a blank row takes 3 bytes. A wrapped row with the text Hi and the other flags 0
// takes 5: flags 1, count 2, then 0x48 and 0x69.
Result<void> write_row(const Page& page, const Row& row, SnapshotRecordWriter& writer) {
  const Cell* cells = row_cells(page, row);
  const uint32_t n = cells_nonzero_end(cells, page.size.cols);
  uint64_t any = 0;
  for (uint32_t x = 0; x < n; ++x) any |= cell_word(cells[x]);
  // The per-cell check is needed only if some cell has width bits at all.
  if ((any & kCellWideBits) != 0) {
    if (Result<void> checked = check_wide_cells(page, row, cells, n); !checked) return checked;
  }
  uint8_t kind = cell_kind(any);
  uint8_t* out = snapshot_writer_extend(writer, 3 + size_t{n} * kKindBytes[kind]);
  if (out == nullptr) return fail(Error::OutOfMemory);
  // Bit 0 is the wrap, bit 1 the continuation, bits 2 and 3 the prompt value and bits 4 and 5 the
  // kind. decode_rows takes them apart in the same places.
  out[0] = static_cast<uint8_t>(row.wrap | (row.wrap_continuation << 1) |
                                ((static_cast<uint8_t>(row.semantic_prompt) & 3) << 2) | (kind << 4));
  snapshot_store_u16(out + 1, static_cast<uint16_t>(n));
  out += 3;
  switch (kind) {
    case 0:
      for (uint32_t x = 0; x < n; ++x) out[x] = static_cast<uint8_t>(cell_word(cells[x]) >> kCellCodepointShift);
      break;
    case 1:
      for (uint32_t x = 0; x < n; ++x) snapshot_store_u16(out + 2 * x, static_cast<uint16_t>(cell_word(cells[x]) >> kCellCodepointShift));
      break;
    case 2:
      for (uint32_t x = 0; x < n; ++x) snapshot_store_u32(out + 4 * x, static_cast<uint32_t>(cell_word(cells[x])));
      break;
    default: {
      // A cell only carries a flag for its hyperlink; the id is found through the page. For the
      // record the id goes into the cell's high bits. These are cleared first, so whatever they
      // held is not read back as an id, and a flagged cell without an id loses its flag.
      bool substitute = (any & (kCellHyperlinkBit | kCellHighBits)) != 0;
      for (uint32_t x = 0; x < n; ++x) {
        uint64_t value = cell_word(cells[x]);
        if (substitute) {
          bool linked = (value & kCellHyperlinkBit) != 0;
          value &= ~(kCellHyperlinkBit | kCellHighBits);
          if (linked) {
            uint16_t id = page_lookup_hyperlink(page, cells[x]).value_or(0);
            if (id != 0) value |= kCellHyperlinkBit | (uint64_t{id} << kCellHighShift);
          }
        }
        snapshot_store_u64(out + 8 * x, value);
      }
      break;
    }
  }
  return {};
}

// Entries are counted as written: a page whose grapheme map disagrees with
// its cells still yields a record whose count matches its entries.
Result<void> write_graphemes(const Page& page, SnapshotRecordWriter& writer) {
  // The count is known only at the end, so its place is remembered as an offset: the writer's
  // buffer may move while it grows.
  size_t count_at = writer.length;
  snapshot_put_u32(writer, 0);
  uint32_t count = 0;
  for (uint32_t y = 0; y < page.size.rows; ++y) {
    const Row& row = page_row(page, y);
    if (row.grapheme == 0) continue;
    const Cell* cells = row_cells(page, row);
    for (uint32_t x = 0; x < page.size.cols; ++x) {
      if (cells[x].content_tag != ContentTag::codepoint_grapheme) continue;
      // A marked cell without a stored cluster still gets an entry, with length 0, which
      // decode_graphemes passes over.
      std::span<const uint32_t> extra = page_grapheme_lookup(page, cells[x]).value_or(std::span<const uint32_t>{});
      // The length field has 16 bits, so 65535 extra codepoints are the most an entry can hold.
      if (extra.size() >= 65536) return fail(Error::TooManyGraphemes);
      // Row, column and length take 2 bytes each and every codepoint 4, so a letter with one
      // combining mark costs 10 bytes.
      uint8_t* out = snapshot_writer_extend(writer, 6 + 4 * extra.size());
      if (out == nullptr) return fail(Error::OutOfMemory);
      snapshot_store_u16(out, static_cast<uint16_t>(y));
      snapshot_store_u16(out + 2, static_cast<uint16_t>(x));
      snapshot_store_u16(out + 4, static_cast<uint16_t>(extra.size()));
      for (size_t i = 0; i < extra.size(); ++i) snapshot_store_u32(out + 6 + 4 * i, extra[i] & 0x1FFFFF);
      ++count;
    }
  }
  if (!writer.out_of_memory) snapshot_store_u32(writer.buffer + count_at, count);
  return {};
}

// Takes the strings from the page's memory block, so the page has to stay in place while the link
// is in use.
Hyperlink entry_link(const Page& page, const HyperlinkEntry& entry) {
  Hyperlink link;
  link.kind = entry.kind;
  link.uri = hyperlink_entry_uri(entry, page_block(page));
  if (entry.kind == HyperlinkKind::implicit_id) {
    link.implicit_id = static_cast<uint32_t>(entry.id);
  } else {
    link.explicit_id = hyperlink_entry_explicit_id(entry, page_block(page));
  }
  return link;
}

// The decoded capacity from the header fields.
PageCapacity decoded_capacity(uint16_t cols, uint16_t rows, uint16_t styles, uint16_t hyperlink_bytes,
                              uint32_t grapheme_bytes, uint32_t string_bytes) {
  PageCapacity capacity;
  capacity.cols = cols;
  capacity.rows = rows;
  capacity.styles = styles;
  capacity.hyperlink_bytes = hyperlink_bytes;
  capacity.grapheme_bytes = grapheme_bytes;
  capacity.string_bytes = string_bytes;
  // The record has no field for the number of linked cells, so it is derived from the byte count,
  // 16 cells per item. Close to the top of the 16-bit field the byte count may have been clamped
  // and says too little; then there is room for one link per cell, at most 65535, as for 200 by
  // 400 cells.
  if (hyperlink_bytes / 16 < 4095) {
    capacity.hyperlink_cells = static_cast<uint16_t>((hyperlink_bytes / kHyperlinkItemBytes) * 16);
  } else {
    capacity.hyperlink_cells = static_cast<uint16_t>(std::min<uint32_t>(uint32_t{cols} * rows, 65535));
  }
  return capacity;
}

// Record ids to page ids, for styles or hyperlinks. The seen-set makes a
// repeated id in a damaged record harmless; only seen ids have a value.
struct IdMap {
  // The arrays have one owner: pass the map by reference, as a copy would free them a second time.
  Allocator allocator;
  uint16_t* ids = nullptr;
  uint64_t* seen = nullptr;
  uint32_t max_id = 0;

  // Must succeed before mark or is_seen is called. ids is left unset, because get reads an entry
  // only after mark has cleared it. If one of the two allocations fails, the destructor returns
  // the other.
  bool init(const Allocator& from) {
    allocator = from;
    ids = static_cast<uint16_t*>(allocator.alloc(65536 * sizeof(uint16_t), alignof(uint16_t)));
    seen = static_cast<uint64_t*>(allocator.alloc(65536 / 8, alignof(uint64_t)));
    if (ids == nullptr || seen == nullptr) return false;
    std::memset(seen, 0, 65536 / 8);
    return true;
  }
  ~IdMap() {
    allocator.free(ids, 65536 * sizeof(uint16_t), alignof(uint16_t));
    allocator.free(seen, 65536 / 8, alignof(uint64_t));
  }
  bool active() const { return ids != nullptr; }
  // One bit per id in 64-bit words: id 130 is bit 2 of word 2.
  bool is_seen(uint16_t id) const { return (seen[id >> 6] & (uint64_t{1} << (id & 63))) != 0; }
  // True for the first use of an id only. The id maps to 0 until a page id is stored, so an entry
  // that later proves unusable reads as no style or no link.
  bool mark(uint16_t id) {
    if (is_seen(id)) return false;
    seen[id >> 6] |= uint64_t{1} << (id & 63);
    ids[id] = 0;
    // Bounds the loop that gives the references back.
    max_id = std::max<uint32_t>(max_id, id);
    return true;
  }
  // Works without init as well, which is the case for a record without styles or links.
  uint16_t get(uint16_t id) const { return ids == nullptr || !is_seen(id) ? 0 : ids[id]; }
};

// The checks of the 16-byte style encoding.
Result<Style> decode_style(const uint8_t* in) {
  // The encoding is three 4-byte colours (foreground, background, underline), a byte of flags, the
  // underline kind and two bytes that must be zero.
  Style style;
  StyleColor* colors[3] = {&style.fg_color, &style.bg_color, &style.underline_color};
  for (int i = 0; i < 3; ++i) {
    const uint8_t* slot = in + 4 * i;
    if (slot[0] > 2) return fail(Error::InvalidColorKind);
    // Bytes a colour kind does not use must be zero: all three for kind 0, the last two for kind
    // 1.
    if (slot[0] == 0 && (slot[1] | slot[2] | slot[3]) != 0) return fail(Error::InvalidColor);
    if (slot[0] == 1 && (slot[2] | slot[3]) != 0) return fail(Error::InvalidColor);
    *colors[i] = StyleColor{static_cast<ColorTag>(slot[0]), slot[1], slot[2], slot[3]};
  }
  // The order of these two checks decides the error: 9 is reported as InvalidFlags, 6 and 7 as
  // InvalidUnderline.
  if (in[13] > 7) return fail(Error::InvalidFlags);
  if (in[13] > 5) return fail(Error::InvalidUnderline);
  if ((in[14] | in[15]) != 0) return fail(Error::InvalidReserved);
  uint8_t bits = in[12];
  style.flags.bold = bits & 1;
  style.flags.italic = (bits >> 1) & 1;
  style.flags.faint = (bits >> 2) & 1;
  style.flags.blink = (bits >> 3) & 1;
  style.flags.inverse = (bits >> 4) & 1;
  style.flags.invisible = (bits >> 5) & 1;
  style.flags.strikethrough = (bits >> 6) & 1;
  style.flags.overline = (bits >> 7) & 1;
  style.flags.underline = static_cast<Underline>(in[13]);
  return style;
}

// Reads entries of 2 id bytes and 16 style bytes. Each entry is read whole before it is judged, so
// a dropped one does not shift those after it. Only a failed read is an error; an invalid style,
// or one the page has no room for, leaves its id mapped to 0 and the cells using it get the
// default style.
Result<void> decode_styles(SnapshotPageState& state, Page& page, IdMap& map) {
  for (uint32_t i = 0; i < state.style_count; ++i) {
    uint8_t bytes[18];
    if (Result<void> read = snapshot_payload_read(state.payload, bytes, sizeof bytes); !read) return read;
    uint16_t id = snapshot_load_u16(bytes);
    // The first entry with an id wins, even if its style turns out invalid.
    if (id == 0 || !map.mark(id)) continue;
    Result<Style> style = decode_style(bytes + 2);
    if (!style || style_is_default(*style)) continue;
    Result<uint16_t> added = page_style_add(page, *style);
    if (added) map.ids[id] = *added;
  }
  return {};
}

// One string of a hyperlink entry: in place when buffered, else staged.
// Too long for the page's string storage is read past and reported as none.
struct StagedString {
  Allocator allocator;
  uint8_t* owned = nullptr;
  size_t length = 0;
  // length is set only after the allocation succeeded, so it matches the block being freed.
  ~StagedString() { allocator.free(owned, length, 1); }
};

Result<std::optional<std::string_view>> read_string(SnapshotPayload& payload, const Page& page, StagedString& staged,
                                                    uint32_t length) {
  // Checked before anything is allocated, so a damaged length cannot ask for more than the record
  // still holds.
  if (length > payload.remaining) return fail(Error::EndOfStream);
  if (length > page.capacity.string_bytes) {
    if (Result<void> skipped = snapshot_payload_skip(payload, length); !skipped) return fail(skipped.error());
    return std::optional<std::string_view>{};
  }
  uint8_t* scratch = nullptr;
  // A streamed input may move its buffer on the next read, and the id is
  // still needed after the URI has been read.
  bool streamed = payload.input->source.read != nullptr;
  if ((streamed || !snapshot_payload_buffered(payload, length)) && length > 0) {
    staged.owned = static_cast<uint8_t*>(staged.allocator.alloc(length, 1));
    if (staged.owned == nullptr) return fail(Error::OutOfMemory);
    staged.length = length;
    scratch = staged.owned;
  }
  if (scratch != nullptr) {
    if (Result<void> read = snapshot_payload_read(payload, scratch, length); !read) return fail(read.error());
    return std::optional<std::string_view>{std::string_view(reinterpret_cast<const char*>(scratch), length)};
  }
  // Here the bytes are already in the buffer or there are none, so no scratch space is passed. The
  // result points into the input's buffer.
  Result<const uint8_t*> at = snapshot_payload_view(payload, length, nullptr);
  if (!at) return fail(at.error());
  return std::optional<std::string_view>{std::string_view(reinterpret_cast<const char*>(*at), length)};
}

// Reads each entry to its end even when it cannot be used, to stay in step with the record. A link
// needs a nonempty URI, a nonempty explicit id if it has that kind, and a nonzero record id.
Result<void> decode_hyperlinks(SnapshotPageState& state, Page& page, IdMap& map, const Allocator& allocator) {
  SnapshotPayload& payload = state.payload;
  for (uint32_t i = 0; i < state.hyperlink_count; ++i) {
    Result<uint16_t> id = snapshot_payload_u16(payload);
    Result<uint8_t> kind = id ? snapshot_payload_u8(payload) : fail(id.error());
    if (!kind) return fail(kind.error());
    // The kind decides how the rest of the entry is laid out, so reading cannot go on after an
    // unknown one.
    if (*kind != 1 && *kind != 2) return fail(Error::InvalidKind);
    Hyperlink link;
    // Declared inside the loop so that both strings live until page_insert_hyperlink has taken the
    // link.
    StagedString id_bytes{allocator};
    StagedString uri_bytes{allocator};
    bool usable = true;
    if (*kind == 1) {
      Result<uint32_t> number = snapshot_payload_u32(payload);
      if (!number) return fail(number.error());
      link.kind = HyperlinkKind::implicit_id;
      link.implicit_id = *number;
    } else {
      Result<uint32_t> length = snapshot_payload_u32(payload);
      if (!length) return fail(length.error());
      Result<std::optional<std::string_view>> text = read_string(payload, page, id_bytes, *length);
      if (!text) return fail(text.error());
      link.kind = HyperlinkKind::explicit_id;
      usable = text->has_value() && !(*text)->empty();
      if (usable) link.explicit_id = **text;
    }
    Result<uint32_t> uri_length = snapshot_payload_u32(payload);
    if (!uri_length) return fail(uri_length.error());
    Result<std::optional<std::string_view>> uri = read_string(payload, page, uri_bytes, *uri_length);
    if (!uri) return fail(uri.error());
    usable = usable && uri->has_value() && !(*uri)->empty();
    // Usability is tested before mark, so an unusable entry does not claim its id and a later
    // entry with the same id still counts. decode_styles marks first.
    if (!usable || *id == 0 || !map.mark(*id)) continue;
    link.uri = **uri;
    Result<uint16_t> added = page_insert_hyperlink(page, link);
    // If the page cannot take the link, the id stays mapped to 0 and its cells are read without
    // one.
    if (added) map.ids[*id] = *added;
  }
  return {};
}

// Widens a packed cell back to a full cell word, the reverse of the switch in write_row.
uint64_t expand_cell(const uint8_t* in, uint8_t kind, uint32_t x) {
  switch (kind) {
    case 0: return uint64_t{in[x]} << kCellCodepointShift;
    case 1: return uint64_t{snapshot_load_u16(in + 2 * x)} << kCellCodepointShift;
    case 2: return snapshot_load_u32(in + 4 * x);
    default: return snapshot_load_u64(in + 8 * x);
  }
}

// Runs of cells share a style: the last translation is kept.
struct StyleCache {
  // Lies outside the 16-bit ids, so the first cell looks its style up.
  uint32_t record_id = UINT32_MAX;
  uint16_t page_id = 0;
};

// Turns one recorded cell into a page cell: values out of range are replaced, and record ids
// become ids of this page. The row's flags are set along the way.
void install_cell(Page& page, Row& row, Cell& cell, uint64_t raw, const IdMap& styles, const IdMap& links,
                  StyleCache& cache) {
  // The link id is taken out before the bits that carried it are cleared, since they are not part
  // of a cell in the page.
  auto link_id = static_cast<uint16_t>(raw >> kCellHighShift);
  raw &= ~(kCellHyperlinkBit | kCellHighBits);
  Cell value = std::bit_cast<Cell>(raw);
  if ((raw & kCellTagBits) <= 1) {
    // A cell that had a cluster starts as a plain codepoint, since the page has no cluster for it
    // yet. decode_graphemes adds it later.
    value.content_tag = ContentTag::codepoint;
    uint64_t cp = value.content;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) value.content = 0xFFFD;
    if (value.content == kKittyPlaceholder) row.kitty_virtual_placeholder = 1;
  } else if (value.content_tag == ContentTag::bg_color_palette) {
    value.content &= 0xFF;
  }
  if (value.semantic_content == 3) value.semantic_content = 0;
  if (value.style_id != cache.record_id) {
    cache.record_id = static_cast<uint32_t>(value.style_id);
    cache.page_id = styles.get(static_cast<uint16_t>(value.style_id));
  }
  uint16_t style = cache.page_id;
  value.style_id = style;
  // The cell is stored before the link is attached, because page_set_hyperlink works on the cell
  // in the page; storing it afterwards would overwrite the result.
  cell = value;
  if (style != 0) {
    // Each styled cell holds its own reference. They keep the style in use when the references of
    // decoding are dropped at the end.
    page_style_use(page, style);
    row.styled = 1;
  }
  uint16_t link = link_id == 0 ? 0 : links.get(link_id);
  if (link != 0) (void)page_set_hyperlink(page, row, cell, link);
}

// Damaged wide-cell structure is read as narrow cells, a wide character
// without its tail as U+FFFD, so that what was read can be written again.
void repair_wide_cells(const Page& page, const Row& row, Cell* cells, uint32_t n) {
  // One pass from left to right is enough: a wide cell is narrowed only if no tail follows it, so
  // no cell already passed becomes wrong. In the sequence wide, wide, tail the first becomes a
  // narrow U+FFFD and the other two stay.
  uint32_t last_col = page.size.cols - 1u;
  for (uint32_t x = 0; x < n; ++x) {
    Cell& cell = cells[x];
    bool sound = true;
    switch (cell.wide) {
      case Wide::narrow: break;
      case Wide::wide: sound = x != last_col && x + 1 < n && cells[x + 1].wide == Wide::spacer_tail; break;
      case Wide::spacer_tail: sound = x != 0 && cells[x - 1].wide == Wide::wide; break;
      case Wide::spacer_head: sound = x == last_col && row.wrap != 0; break;
    }
    if (sound) continue;
    if (cell.wide == Wide::wide && cell.has_codepoint() && cell.codepoint() != 0) cell.set_codepoint(0xFFFD);
    cell.wide = Wide::narrow;
  }
}

// Fills the page row by row. Cells past a row's count and cells recorded as 0 are not written, so
// the page has to come in with cleared cells. Errors leave through break, never through return, so
// the scratch buffer is freed at the end.
Result<void> decode_rows(SnapshotPageState& state, Page& page, const IdMap& styles, const IdMap& links,
                         const Allocator& allocator) {
  SnapshotPayload& payload = state.payload;
  // Room for the widest row, 8 bytes per cell. The count is checked against the columns first, so
  // each row fits.
  size_t scratch_bytes = size_t{page.size.cols} * 8;
  uint8_t* scratch = nullptr;
  Result<void> result;
  for (uint32_t y = 0; y < page.size.rows && result; ++y) {
    uint8_t header[3];
    result = snapshot_payload_read(payload, header, 3);
    if (!result) break;
    Row& row = page_row(page, y);
    // Set before the cells, because repair_wide_cells asks for the wrap when it meets a head.
    row.wrap = header[0] & 1;
    row.wrap_continuation = (header[0] >> 1) & 1;
    uint8_t prompt = (header[0] >> 2) & 3;
    // Two bits can hold 3, which the decoder does not accept as a prompt value; it is read as 0.
    row.semantic_prompt = static_cast<SemanticPrompt>(prompt == 3 ? 0 : prompt);
    uint8_t kind = (header[0] >> 4) & 3;
    uint16_t n = snapshot_load_u16(header + 1);
    if (n > page.size.cols) {
      result = fail(Error::InvalidRowCellCount);
      break;
    }
    size_t bytes = size_t{n} * kKindBytes[kind];
    // Allocated at the first row that is not fully buffered and reused for the later ones. Input
    // that is all in memory needs none.
    if (scratch == nullptr && !snapshot_payload_buffered(payload, bytes)) {
      scratch = static_cast<uint8_t*>(allocator.alloc(scratch_bytes, 8));
      if (scratch == nullptr) {
        result = fail(Error::OutOfMemory);
        break;
      }
    }
    Result<const uint8_t*> in = snapshot_payload_view(payload, bytes, scratch);
    if (!in) {
      result = fail(in.error());
      break;
    }
    Cell* cells = row_cells(page, row);
    const uint8_t* packed = *in;
    if (kind == 0) {
      // Plain codepoints below 256: nothing to translate or check.
      for (uint32_t x = 0; x < n; ++x) cells[x] = std::bit_cast<Cell>(uint64_t{packed[x]} << kCellCodepointShift);
      continue;
    }
    if (kind == 1) {
      for (uint32_t x = 0; x < n; ++x) {
        uint32_t cp = snapshot_load_u16(packed + 2 * x);
        // Two bytes cannot exceed the Unicode range but can hold a surrogate, which is replaced.
        if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
        cells[x] = std::bit_cast<Cell>(uint64_t{cp} << kCellCodepointShift);
      }
      continue;
    }
    StyleCache cache;
    for (uint32_t x = 0; x < n; ++x) {
      uint64_t raw = expand_cell(packed, kind, x);
      if (raw != 0) install_cell(page, row, cells[x], raw, styles, links, cache);
    }
    // Narrower kinds have no room for the width bits.
    if (kind == 3) repair_wide_cells(page, row, cells, n);
  }
  allocator.free(scratch, scratch_bytes, 8);
  return result;
}

Result<void> decode_graphemes(SnapshotPayload& payload, Page& page, const Allocator& allocator) {
  Result<uint32_t> count = snapshot_payload_u32(payload);
  if (!count) return fail(count.error());
  for (uint32_t i = 0; i < *count; ++i) {
    uint8_t head[6];
    if (Result<void> read = snapshot_payload_read(payload, head, 6); !read) return read;
    uint16_t y = snapshot_load_u16(head);
    uint16_t x = snapshot_load_u16(head + 2);
    uint16_t n = snapshot_load_u16(head + 4);
    size_t bytes = size_t{n} * 4;
    // An entry for a position outside the page or without codepoints is passed over, not refused.
    bool target = y < page.size.rows && x < page.size.cols && n > 0;
    Cell* cell = target ? &page_cell(page, y, x) : nullptr;
    // Clusters extend a base character, so blank cells and cells holding only a colour are left
    // alone. This is why the rows are decoded first.
    if (cell != nullptr && (cell->content_tag != ContentTag::codepoint || cell->content == 0)) cell = nullptr;
    if (cell == nullptr) {
      if (Result<void> skipped = snapshot_payload_skip(payload, bytes); !skipped) return skipped;
      continue;
    }
    auto* codepoints = static_cast<uint32_t*>(allocator.alloc(bytes, alignof(uint32_t)));
    if (codepoints == nullptr) return fail(Error::OutOfMemory);
    Result<void> read = snapshot_payload_read(payload, reinterpret_cast<uint8_t*>(codepoints), bytes);
    size_t kept = 0;
    for (size_t k = 0; read && k < n; ++k) {
      // Loaded through bytes, as the array still holds the record's encoding. The kept values are
      // written back to the front of the same array, and kept never passes k: 0x301, 0xD800, 0x308
      // end up as 0x301, 0x308.
      uint32_t cp = snapshot_load_u32(reinterpret_cast<const uint8_t*>(codepoints + k));
      if (cp == 0 || cp >= 0x110000 || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
      codepoints[kept++] = cp;
    }
    // No room for the cluster: the cell keeps its base codepoint.
    if (read && kept > 0) (void)page_set_grapheme(page, page_row(page, y), *cell, {codepoints, kept});
    // Freed before a failed read is reported, so both outcomes return the memory.
    allocator.free(codepoints, bytes, alignof(uint32_t));
    if (!read) return read;
  }
  return {};
}

// Drops the reference decoding took on each mapped id: what no cell uses
// ends with no references.
void release_decode_references(Page& page, const IdMap& styles, const IdMap& links) {
  // The counter is wider than an id: with max_id 65535 a 16-bit one would wrap to 0 and never end.
  // A map that was not initialised has max_id 0 and is passed over.
  for (uint32_t id = 1; id <= styles.max_id; ++id) {
    if (uint16_t mapped = styles.get(static_cast<uint16_t>(id)); mapped != 0) page_style_release(page, mapped);
  }
  for (uint32_t id = 1; id <= links.max_id; ++id) {
    if (uint16_t mapped = links.get(static_cast<uint16_t>(id)); mapped != 0) page_hyperlink_release(page, mapped);
  }
}

}  // namespace

// Gives a readable page without changing the node. If the node is not compressed, the result
// shares its memory and is valid only as long as the node's page stays as it is. Otherwise the
// block is unpacked into new memory of the same size, which cloned_page_free returns. Lack of
// memory is reported to the caller, while a block that does not unpack goes to terminal_fatal.
Result<ClonedPage> clone_page_from_compressed(const PageNode& node, const Allocator& allocator) {
  ClonedPage cloned{node.page, false, allocator};
  if (!node.compressed) return cloned;
  std::span<uint8_t> block = node.page.memory;
  auto* memory = static_cast<uint8_t*>(allocator.alloc(block.size(), kPageBlockAlign));
  if (memory == nullptr) return fail(Error::OutOfMemory);
  Result<void> restored = page_node_decompress_into(node, {memory, block.size()});
  if (!restored) {
    allocator.free(memory, block.size(), kPageBlockAlign);
    log_error("page_list", "failed to clone compressed page err={}", restored.error());
    terminal_fatal("failed to clone compressed terminal page");
  }
  // Only the memory is exchanged; the other fields copied from the node describe the new block
  // just as well.
  cloned.page.memory = {memory, block.size()};
  cloned.owned = true;
  return cloned;
}

void cloned_page_free(ClonedPage& cloned) {
  if (cloned.owned) cloned.allocator.free(cloned.page.memory.data(), cloned.page.memory.size(), kPageBlockAlign);
  // Makes a second call do nothing.
  cloned.owned = false;
}

// Builds the whole payload in the writer and then writes it as one record. On failure everything
// in the writer is discarded, so it should hold nothing else on entry.
Result<void> snapshot_write_page(const Page& page, SnapshotRecordWriter& writer) {
  writer.tag = static_cast<uint16_t>(SnapshotTag::page);
  // The lambda lets each step return early while the writer is still reset in one place.
  Result<void> result = [&]() -> Result<void> {
    const PageCapacity& capacity = page.capacity;
    // Folds the cell count into the byte count, rounding up to whole items of 16 cells. 20 cells
    // become 2 items, which decoded_capacity reads as 32, so the decoded page has room for at
    // least as many. The result is capped to fit the 16-bit field.
    uint32_t folded = (uint32_t{capacity.hyperlink_cells} + 15) / 16 * kHyperlinkItemBytes;
    uint32_t hyperlink_bytes = std::min<uint32_t>(std::max<uint32_t>(capacity.hyperlink_bytes, folded), 65535);
    size_t header_at = writer.length;
    uint8_t* header = snapshot_writer_extend(writer, kSnapshotPageHeaderBytes);
    if (header == nullptr) return fail(Error::OutOfMemory);
    snapshot_store_u16(header, page.size.cols);
    snapshot_store_u16(header + 2, page.size.rows);
    snapshot_store_u16(header + 8, capacity.styles);
    snapshot_store_u16(header + 10, static_cast<uint16_t>(hyperlink_bytes));
    snapshot_store_u32(header + 12, capacity.grapheme_bytes);
    snapshot_store_u32(header + 16, capacity.string_bytes);

    uint16_t styles = 0;
    // Ids start at 1, as 0 means none. Ids without references are left out, so gaps are normal,
    // and the ids are written unchanged because the cells refer to them.
    for (uint32_t id = 1; id < page.style_set.next_id; ++id) {
      auto sid = static_cast<uint16_t>(id);
      if (page_style_refs(page, sid) == 0) continue;
      snapshot_put_u16(writer, sid);
      snapshot_put_style(writer, page_style(page, sid));
      ++styles;
    }
    uint16_t links = 0;
    for (uint32_t id = 1; id < page.hyperlink_set.next_id; ++id) {
      auto lid = static_cast<uint16_t>(id);
      if (page_hyperlink_refs(page, lid) == 0) continue;
      snapshot_put_u16(writer, lid);
      if (Result<void> put = snapshot_put_hyperlink(writer, entry_link(page, page_hyperlink_entry(page, lid))); !put) {
        return put;
      }
      ++links;
    }
    // The put calls do not report a lack of memory themselves, so it is asked for here, before the
    // counts are stored into the buffer.
    if (writer.out_of_memory) return fail(Error::OutOfMemory);
    // The counts go into the header now that they are known. It is addressed anew from the buffer,
    // as the pointer from above may be stale after growth.
    snapshot_store_u16(writer.buffer + header_at + 4, styles);
    snapshot_store_u16(writer.buffer + header_at + 6, links);

    for (uint32_t y = 0; y < page.size.rows; ++y) {
      if (Result<void> row = write_row(page, page_row(page, y), writer); !row) return row;
    }
    return write_graphemes(page, writer);
  }();
  if (!result) {
    // Leaves the writer empty and usable, so a failed page does not spill into the next record.
    writer.length = 0;
    writer.tag = 0;
    writer.out_of_memory = false;
    return result;
  }
  return snapshot_write_record(writer);
}

// First step of decoding: reads the sizes and checks them, so that the caller can create a page of
// state.capacity. The returned state continues in the same input, which must not be read by others
// before the body has been decoded.
Result<SnapshotPageState> snapshot_decode_page_header(SnapshotInput& input, const SnapshotRecordHeader& header) {
  if (header.tag != static_cast<uint16_t>(SnapshotTag::page)) return fail(Error::UnexpectedRecordTag);
  SnapshotPageState state;
  state.payload = snapshot_payload_open(input, header);
  uint8_t bytes[kSnapshotPageHeaderBytes];
  if (Result<void> read = snapshot_payload_read(state.payload, bytes, sizeof bytes); !read) return fail(read.error());
  uint16_t cols = snapshot_load_u16(bytes);
  uint16_t rows = snapshot_load_u16(bytes + 2);
  if (cols == 0 || rows == 0) return fail(Error::InvalidDimensions);
  state.style_count = snapshot_load_u16(bytes + 4);
  state.hyperlink_count = snapshot_load_u16(bytes + 6);
  state.capacity = decoded_capacity(cols, rows, snapshot_load_u16(bytes + 8), snapshot_load_u16(bytes + 10),
                                    snapshot_load_u32(bytes + 12), snapshot_load_u32(bytes + 16));
  // The capacities come from the record, so the memory they lead to is limited before a page is
  // made from them.
  PageLayout layout = page_layout(state.capacity);
  if (layout.total_size > kSnapshotMaxPageBytes || !page_layout_usable(layout)) return fail(Error::PageTooLarge);
  return state;
}

// Second step: fills a page made for state.capacity. The checksum is verified last, when the cells
// are already in place, so after any error the page is partly filled and must not be used.
Result<void> snapshot_decode_page_body(SnapshotPageState& state, Page& page, const Allocator& allocator) {
  const PageCapacity& want = state.capacity;
  const PageCapacity& have = page.capacity;
  // More rows than recorded are accepted, but the other capacities must match exactly.
  if (have.cols != want.cols || have.rows < want.rows || have.styles != want.styles ||
      have.hyperlink_bytes != want.hyperlink_bytes || have.hyperlink_cells != want.hyperlink_cells ||
      have.grapheme_bytes != want.grapheme_bytes || have.string_bytes != want.string_bytes) {
    return fail(Error::InvalidDestinationCapacity);
  }
  // Set first, as the row and cluster decoders take their bounds from it.
  page.size = PageSize{want.cols, want.rows};
  IdMap styles;
  IdMap links;
  // A map takes 128 KiB for the ids and 8 KiB for the seen bits, so it is set up only when there
  // are entries to translate.
  if (state.style_count != 0 && !styles.init(allocator)) return fail(Error::OutOfMemory);
  if (state.hyperlink_count != 0 && !links.init(allocator)) return fail(Error::OutOfMemory);
  Result<void> result = decode_styles(state, page, styles);
  if (result) result = decode_hyperlinks(state, page, links, allocator);
  if (result) result = decode_rows(state, page, styles, links, allocator);
  if (result) result = decode_graphemes(state.payload, page, allocator);
  // Runs after a failure too, so the references taken while decoding do not stay behind in the
  // page.
  release_decode_references(page, styles, links);
  if (!result) return result;
  return snapshot_verify_record(state.payload);
}

}  // namespace plinket::terminal
