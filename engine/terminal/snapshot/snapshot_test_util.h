// Test helpers for snapshots: a text dump of a terminal's whole state (every
// row of both screens with each cell's style and hyperlink resolved, the
// cursors, modes, colours and strings) so that a round trip compares as two
// strings; splitting a snapshot into records and joining them again with
// fresh checksums, to craft damaged or unusual streams.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_check_test_util.h"
#include "engine/terminal/snapshot/snapshot_decode.h"
#include "engine/terminal/snapshot/snapshot_encode.h"
#include "engine/terminal/page/style_set.h"
#include "engine/terminal/terminal_probe_test_util.h"

namespace plinket::terminal {

// Goes through the snapshot's own style encoder, so the dump shows just what that encoder writes:
// a style property it left out would not show up here as a difference.
inline std::string snapshot_dump_style(const Style& style) {
  uint8_t bytes[16];
  snapshot_encode_style(style, bytes);
  std::string out;
  for (uint8_t b : bytes) out += fmt::format("{:02x}", b);
  return out;
}

// The "#" keeps the two kinds of id apart: implicit id 7 prints as "#7 uri", an explicit id with
// the text "7" as "7 uri".
inline std::string snapshot_dump_link(const Hyperlink& link) {
  if (link.kind == HyperlinkKind::implicit_id) return fmt::format("#{} {}", link.implicit_id, link.uri);
  return fmt::format("{} {}", link.explicit_id, link.uri);
}

// Attributes of each non-blank cell: column, style, hyperlink, protection.
inline std::string snapshot_dump_cells(const Page& page, const Row& row) {
  std::string out;
  const Cell* cells = row_cells(page, row);
  for (uint32_t x = 0; x < page.size.cols; ++x) {
    const Cell& cell = cells[x];
    // A cell whose 64 bits are all zero prints nothing; the others carry their column, so the gaps
    // stay visible.
    if (std::bit_cast<uint64_t>(cell) == 0) continue;
    // Bits 26 to 41 and the two lowest are cleared before printing, so cells that differ in those
    // bits alone give the same hex.
    out += fmt::format(" {}:{:x}", x, std::bit_cast<uint64_t>(cell) & ~((uint64_t{0xFFFF} << 26) | 3));
    // The style is printed by content and not by its id, so pages that number the same styles
    // differently still compare equal.
    if (cell.style_id != 0) out += " s=" + snapshot_dump_style(page_style(page, static_cast<uint16_t>(cell.style_id)));
    if (cell.hyperlink != 0) {
      uint16_t id = page_lookup_hyperlink(page, cell).value_or(0);
      const HyperlinkEntry& entry = page_hyperlink_entry(page, id);
      // The number is filled in for either kind of link, but snapshot_dump_link prints it only for
      // implicit ones; an explicit entry gets its id text from the page's block on the next line.
      Hyperlink link{entry.kind, static_cast<uint32_t>(entry.id), {}, hyperlink_entry_uri(entry, page_block(page))};
      if (entry.kind == HyperlinkKind::explicit_id) link.explicit_id = hyperlink_entry_explicit_id(entry, page_block(page));
      out += " l=" + snapshot_dump_link(link);
    }
  }
  return out;
}

// Page boundaries and capacities are part of the text, so two screens with the same rows split
// differently over pages do not compare equal.
inline std::string snapshot_dump_screen(Screen& screen) {
  std::string out;
  PageList& list = screen.pages;
  out += fmt::format("rows={} cols={} total={}\n", list.rows, list.cols, list.total_rows);
  for (PageNode* node = list.first; node != nullptr; node = node->next) {
    Page& page = page_node_page(*node);
    // The hyperlink map's size is not stored: a reader derives it from the
    // hyperlink bytes, so it (and with it the block size) may differ.
    out += fmt::format("page {}x{} cap={} {} {} {}\n", page.size.cols, page.size.rows, page.capacity.styles,
                       page.capacity.hyperlink_bytes, page.capacity.grapheme_bytes, page.capacity.string_bytes);
    for (uint32_t y = 0; y < page.size.rows; ++y) {
      const Row& row = page_row(page, y);
      out += probe_row(page, row) + snapshot_dump_cells(page, row) + "\n";
    }
  }
  const ScreenCursor& c = screen.cursor;
  out += fmt::format("cursor {},{} shape={} wrap={} prot={} sem={}{} style={}\n", c.x, c.y, c.shape, c.pending_wrap,
                     c.protected_, c.semantic_content, c.semantic_flag, snapshot_dump_style(c.style));
  if (c.hyperlink != nullptr) out += "cursor link " + snapshot_dump_link(*c.hyperlink) + "\n";
  if (screen.saved_cursor) {
    const SavedCursor& s = *screen.saved_cursor;
    out += fmt::format("saved {},{} {} {}{}{} {}\n", s.x, s.y, snapshot_dump_style(s.style), s.protected_,
                       s.pending_wrap, s.origin, snapshot_encode_charset_state(s.charset));
  }
  out += fmt::format("charset={} protected={} click={} next_link={} kitty={}:",
                     snapshot_encode_charset_state(screen.charset), int(screen.protected_mode),
                     int(screen.prompt_click), screen.next_implicit_hyperlink_id, screen.kitty_keyboard.index);
  // Prints every slot of the stack, not just the one at the index, so leftover values in unused
  // slots have to match too.
  for (uint8_t f : screen.kitty_keyboard.stack) out += fmt::format(" {}", f);
  out += "\n";
  // Broken invariants become part of the text: a decoded screen that fails screen_check differs
  // from a sound source even where all its cells agree.
  for (std::string& problem : screen_check(screen)) out += "PROBLEM " + problem + "\n";
  return out;
}

// An unset colour prints as "-", which keeps it apart from black, "000000".
inline std::string snapshot_dump_color(const std::optional<config::Rgb>& color) {
  return color ? fmt::format("{:02x}{:02x}{:02x}", color->r, color->g, color->b) : "-";
}

// A round-trip test sees only what is printed here, so state added to the snapshot needs its place
// in this dump as well, or its loss goes unnoticed.
inline std::string snapshot_dump_terminal(Terminal& t) {
  std::string out = fmt::format("{}x{} px={}x{} region={},{},{},{} active={} present={}\n", t.cols, t.rows, t.width_px,
                                t.height_px, t.scroll_region.top, t.scroll_region.bottom, t.scroll_region.left,
                                t.scroll_region.right, int(t.active_key), t.screens.present);
  // The mask keeps bits 0 to 10 and bit 19 of the flags word; a difference in any other flag bit
  // does not show.
  out += fmt::format("modes={:x} saved={:x} default={:x} flags={:x}\n", t.modes.values, t.modes.saved, t.modes.default_,
                     terminal_flags_word(t.flags) & 0x807FF);
  // Absent optionals print as -1. The previous character is widened to 64 bits first, so no
  // codepoint can be mistaken for it.
  out += fmt::format("prev={} status={} shape={} cursor_default={} default_shape={} blink={}\n",
                     t.previous_char ? int64_t{*t.previous_char} : -1, int(t.status_display), int(t.mouse_shape),
                     t.cursor_style_is_default, t.default_cursor_shape,
                     t.default_cursor_blink ? int(*t.default_cursor_blink) : -1);
  for (const DynamicColor* d : {&t.colors.background, &t.colors.foreground, &t.colors.cursor}) {
    out += snapshot_dump_color(d->default_) + "/" + snapshot_dump_color(d->override_) + " ";
  }
  out += "\npalette";
  for (size_t i = 0; i < 256; ++i) {
    // An entry is listed when it is marked changed or its colour is not the built-in one. One set
    // explicitly to its built-in colour thus still appears, while an untouched palette prints no
    // entries.
    if (t.colors.palette.changed[i] || t.colors.palette.current[i] != color_palette_builtin()[i]) {
      out += fmt::format(" {}={}", i, snapshot_dump_color(t.colors.palette.current[i]));
    }
  }
  out += "\ntabs";
  // Stops are read only up to the current width.
  for (uint32_t c = 0; c < t.cols; ++c) {
    if (tab_stops_get(t.tabstops, c)) out += fmt::format(" {}", c);
  }
  out += fmt::format("\ntitle={} pwd={}\n", byte_list_text(t.title), byte_list_text(t.pwd));
  out += fmt::format("limits={:x},{:x}\n", t.screens.primary->pages.max_bytes, t.screens.primary->pages.max_history_rows);
  out += "primary\n" + snapshot_dump_screen(*t.screens.primary);
  // Without an alternate screen the whole section is missing, so a decoder that created an empty
  // one would be noticed.
  if (t.screens.alternate != nullptr) out += "alternate\n" + snapshot_dump_screen(*t.screens.alternate);
  return out;
}

// The whole snapshot of a terminal, in memory.
inline std::vector<uint8_t> snapshot_bytes(const Terminal& terminal) {
  SnapshotMemorySink sink{c_allocator()};
  Result<void> encoded = snapshot_encode(c_allocator(), sink.sink(), terminal);
  // The message, and with it error(), is evaluated only when the check fails. A failed encode is
  // recorded but does not stop the function, which then returns whatever the sink holds.
  EXPECT_TRUE(encoded) << error_name(encoded.error());
  // Copied out first, since the sink's buffer is freed on the next line.
  std::vector<uint8_t> bytes(sink.data, sink.data + sink.length);
  snapshot_memory_sink_free(sink);
  return bytes;
}

// One record without its length and checksum. snapshot_append_record derives both from the
// payload, so a test may resize or edit the payload freely.
struct RawRecord {
  uint16_t tag = 0;
  std::vector<uint8_t> payload;
};

// Expects a well-formed snapshot, as the stored lengths are followed as they stand and the
// checksums are not looked at. The file header is skipped, so its version is not kept, and
// trailing bytes too few for a record header are dropped.
inline std::vector<RawRecord> snapshot_split(const std::vector<uint8_t>& bytes) {
  std::vector<RawRecord> records;
  size_t at = kSnapshotFileHeaderBytes;
  while (at + kSnapshotRecordHeaderBytes <= bytes.size()) {
    RawRecord record;
    record.tag = snapshot_load_u16(&bytes[at]);
    uint32_t length = snapshot_load_u32(&bytes[at + 2]);
    at += kSnapshotRecordHeaderBytes;
    record.payload.assign(bytes.begin() + static_cast<ptrdiff_t>(at), bytes.begin() + static_cast<ptrdiff_t>(at + length));
    at += length;
    records.push_back(std::move(record));
  }
  return records;
}

// Header layout: tag in bytes 0 and 1, length in 2 to 5, checksum in 6 to 9.
inline void snapshot_append_record(std::vector<uint8_t>& out, uint16_t tag, const std::vector<uint8_t>& payload) {
  uint8_t header[10];
  snapshot_write_record_header(tag, static_cast<uint32_t>(payload.size()), header);
  Crc32c crc;
  // The checksum covers the tag and length, then the payload, but not its own four bytes. The
  // header must therefore be written before this point.
  crc32c_update(crc, {header, 6});
  crc32c_update(crc, payload);
  snapshot_store_u32(header + 6, crc32c_final(crc));
  out.insert(out.end(), header, header + 10);
  out.insert(out.end(), payload.begin(), payload.end());
}

// The version goes low byte first after the eight magic bytes: 0x0102 is stored as 02 01. Passing
// another version crafts a stream with a foreign file header around valid records.
inline std::vector<uint8_t> snapshot_join(const std::vector<RawRecord>& records, uint16_t version = kSnapshotVersion) {
  std::vector<uint8_t> out(kSnapshotMagic, kSnapshotMagic + 8);
  out.push_back(static_cast<uint8_t>(version));
  out.push_back(static_cast<uint8_t>(version >> 8));
  for (const RawRecord& record : records) snapshot_append_record(out, record.tag, record.payload);
  return out;
}

// Returns records.size() when there is no match, so check the result before indexing with it. To
// find the next record of the same tag, pass the last index plus one as `from`.
inline size_t snapshot_find(const std::vector<RawRecord>& records, SnapshotTag tag, size_t from = 0) {
  for (size_t i = from; i < records.size(); ++i) {
    if (records[i].tag == static_cast<uint16_t>(tag)) return i;
  }
  return records.size();
}

// A decode of both phases with leak-checking allocators; the terminal, when
// phase one succeeded, stays until the fixture goes.
struct SnapshotDecodeFixture {
  // The allocators come first so that they are destroyed last, after the members whose memory they
  // supplied.
  FailingAllocator pages{.parent = page_block_allocator()};
  FailingAllocator general;
  SnapshotInput input;
  SnapshotDecoder decoder;
  SnapshotDecodeResult result;
  Result<void> phase_one;
  Result<void> history;

  explicit SnapshotDecodeFixture(const std::vector<uint8_t>& bytes, bool run_history = true) {
    input = snapshot_input_memory(bytes);
    run(run_history);
  }
  SnapshotDecodeFixture(SnapshotSource source, size_t buffer, bool run_history = true) {
    input = snapshot_input_stream(general.allocator(), source, buffer).value();
    run(run_history);
  }
  void run(bool run_history) {
    // The decoder keeps a pointer to this object's own input member.
    decoder.input = &input;
    phase_one = snapshot_decode(result, decoder, general.allocator(), pages.allocator());
    // When phase one fails or history is not asked for, `history` keeps its default value, which
    // reads as success; check phase_one before trusting it.
    if (phase_one && run_history) history = snapshot_decode_history(decoder);
  }
  ~SnapshotDecodeFixture() {
    // Both releases must come before the live byte checks, which would otherwise count the memory
    // still held as a leak. They run after a failed decode too, so error paths are checked for
    // leaks as well.
    snapshot_decode_result_free(result, general.allocator());
    snapshot_input_deinit(input);
    EXPECT_EQ(general.live_bytes, 0u);
    EXPECT_EQ(pages.live_bytes, 0u);
  }
  // A copy's decoder would still point at the first object's input, and both destructors would
  // release the same result.
  SnapshotDecodeFixture(const SnapshotDecodeFixture&) = delete;
  SnapshotDecodeFixture& operator=(const SnapshotDecodeFixture&) = delete;
};

}  // namespace plinket::terminal
