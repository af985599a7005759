/*
 * Checks that a page survives being written as a snapshot record and read back, that the writer
 * refuses misplaced wide cells, and that the reader repairs or rejects damaged records. Tests
 * build a small page in memory and turn it into raw payload bytes with page_payload. Many then
 * overwrite bytes at offsets worked out from the record layout and hand the result to DecodedPage,
 * which wraps it in a new record with a matching checksum so that decoding gets as far as the
 * content. A change to the layout therefore means changing the literal offsets here as well.
 * page_check then looks over most of the decoded pages.
 */
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_check_test_util.h"
#include "engine/terminal/page/page_test_util.h"
#include "engine/terminal/snapshot/snapshot_page.h"
#include "engine/terminal/page/style_set.h"
#include "engine/terminal/terminal_probe_test_util.h"

namespace plinket::terminal {
namespace snapshot_page_test {

// Keeps the standard limits and cuts only the grid to 10 by 4. Each test sets page.size itself and
// must stay within these bounds.
PageCapacity small_capacity() {
  PageCapacity capacity = kStandardCapacity;
  capacity.cols = 10;
  capacity.rows = 4;
  return capacity;
}

// A page's record payload (without the record header).
std::vector<uint8_t> page_payload(const Page& page) {
  SnapshotMemorySink sink{c_allocator()};
  SnapshotRecordWriter writer{.allocator = c_allocator(), .sink = sink.sink()};
  // A failed write is reported with EXPECT because ASSERT works only in functions returning void.
  // The caller then gets an empty vector if fewer than the 10 header bytes reached the sink.
  Result<void> written = snapshot_write_page(page, writer);
  EXPECT_TRUE(written) << error_name(written.error());
  std::vector<uint8_t> payload;
  // Copied out, since the sink's memory is freed before the return.
  if (sink.length >= 10) payload.assign(sink.data + 10, sink.data + sink.length);
  snapshot_writer_free(writer);
  snapshot_memory_sink_free(sink);
  return payload;
}

// Returns the writer's result unjudged, so a test can compare the error. Whatever the outcome, the
// writer must end with length 0, leaving no partial record pending.
Result<void> write_error(const Page& page) {
  SnapshotMemorySink sink{c_allocator()};
  SnapshotRecordWriter writer{.allocator = c_allocator(), .sink = sink.sink()};
  Result<void> written = snapshot_write_page(page, writer);
  EXPECT_EQ(writer.length, 0u);
  snapshot_writer_free(writer);
  snapshot_memory_sink_free(sink);
  return written;
}

// Decodes a payload into a fresh page of the decoded capacity.
struct DecodedPage {
  // Null when the header is refused, but set when only the body fails, so check `result` before
  // using it.
  std::unique_ptr<TestPage> page;
  Result<void> result;

  explicit DecodedPage(const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> record(10);
    // Goes first because the checksum covers its tag and length. The checksum field, bytes 6 to 9,
    // is filled in last.
    snapshot_write_record_header(3, static_cast<uint32_t>(payload.size()), record.data());
    record.insert(record.end(), payload.begin(), payload.end());
    Crc32c crc;
    // The checksum runs over the first 6 header bytes and then the payload, skipping its own
    // field. Computing it afresh for altered payloads keeps a checksum mismatch from hiding the
    // error a test is after.
    crc32c_update(crc, {record.data(), 6});
    crc32c_update(crc, payload);
    snapshot_store_u32(record.data() + 6, crc32c_final(crc));
    SnapshotInput input = snapshot_input_memory(record);
    SnapshotRecordHeader header = snapshot_read_record_header(input).value();
    Result<SnapshotPageState> state = snapshot_decode_page_header(input, header);
    if (!state) {
      result = fail(state.error());
      return;
    }
    page = std::make_unique<TestPage>(state->capacity);
    result = snapshot_decode_page_body(*state, page->page, c_allocator());
  }
};

// Offset of row `y`'s header in a payload with no styles, no hyperlinks.
size_t row_at(const std::vector<uint8_t>& payload, uint32_t y) {
  size_t at = kSnapshotPageHeaderBytes;
  static constexpr size_t kWidth[4] = {1, 2, 4, 8};
  // A row takes 3 header bytes plus its cell count times the width picked by bits 4 and 5 of its
  // first byte. With 5 one-byte cells in row 0, row 1 starts at 20 + 3 + 5 = 28; 2 two-byte cells
  // there put row 2 at 28 + 3 + 4 = 35.
  for (uint32_t i = 0; i < y; ++i) at += 3 + snapshot_load_u16(&payload[at + 1]) * kWidth[(payload[at] >> 4) & 3];
  return at;
}

// Stores cells directly, without touching row flags or style reference counts, so the reference
// from page_style_add has to stay held while the cells use the id. The text must fit the row, as
// columns are not checked.
void put_text(Page& page, uint32_t y, std::u32string_view text, uint16_t style = 0) {
  for (uint32_t x = 0; x < text.size(); ++x) {
    Cell cell = cell_codepoint(text[x]);
    cell.style_id = style;
    page_cell(page, y, x) = cell;
  }
}

TEST(SnapshotPage, RowsUseTheNarrowestCellKind) {
  TestPage t(small_capacity());
  Page& page = t.page;
  page.size = {10, 4};
  put_text(page, 0, U"ascii");
  // 0x6F22 is too large for a one-byte cell but fits in two bytes, which moves the whole row to
  // kind 1.
  put_text(page, 1, U"a\u6f22");
  uint16_t style = page_style_add(page, Style{.flags = {.bold = 1}}).value();
  put_text(page, 2, U"b", style);
  // Colouring column 2 gives a count of 3: the two blank cells before it are stored, the seven
  // after it are not.
  page_cell(page, 3, 2) = cell_bg_rgb(1, 2, 3);
  page_row(page, 3).wrap = 1;
  std::vector<uint8_t> payload = page_payload(page);
  struct Case {
    uint32_t row;
    uint8_t kind;
    uint16_t cells;
  } cases[] = {{0, 0, 5}, {1, 1, 2}, {2, 2, 1}, {3, 2, 3}};
  // Styles come before the rows: one entry of 18 bytes.
  for (const Case& c : cases) {
    // row_at expects rows right after the 20-byte header. Dropping 18 bytes from the front moves
    // the first row from 38 to 20, and adding 18 afterwards turns the answer back into an offset
    // in the full payload. The lost header bytes do not matter, as row_at never reads them.
    size_t at = row_at(std::vector<uint8_t>(payload.begin() + 18, payload.end()), c.row) + 18;
    EXPECT_EQ((payload[at] >> 4) & 3, c.kind) << c.row;
    EXPECT_EQ(snapshot_load_u16(&payload[at + 1]), c.cells) << c.row;
  }
  EXPECT_EQ(payload[row_at(std::vector<uint8_t>(payload.begin() + 18, payload.end()), 3) + 18] & 3, 1);
}

TEST(SnapshotPage, StyleIdsAbove63NeedWideCells) {
  TestPage t(small_capacity());
  Page& page = t.page;
  page.size = {10, 1};
  uint16_t id = 0;
  // Each pass adds a different red value, so no two styles can share an id.
  for (uint32_t i = 0; i < 70; ++i) {
    id = page_style_add(page, Style{.fg_color = style_color_rgb(static_cast<uint8_t>(i), 1, 1)}).value();
  }
  // With an id of 63 or less the row could use a narrower kind, and the test would prove nothing.
  ASSERT_GE(id, 64);
  for (uint16_t other = 1; other < id; ++other) page_style_release(page, other);
  put_text(page, 0, U"z", id);
  std::vector<uint8_t> payload = page_payload(page);
  EXPECT_EQ(snapshot_load_u16(&payload[4]), 1u);  // only the live style
  // One 18-byte style entry follows the header, so row 0 starts at 38.
  EXPECT_EQ((payload[20 + 18] >> 4) & 3, 3);
  DecodedPage decoded(payload);
  ASSERT_TRUE(decoded.result);
  const Page& back = decoded.page->page;
  // Compares styles by value, because the reader may give the style another id in the new page.
  EXPECT_TRUE(style_equal(page_style(back, static_cast<uint16_t>(page_cell(back, 0, 0).style_id)),
                          page_style(page, id)));
  EXPECT_TRUE(page_check(back).empty());
}

TEST(SnapshotPage, BadWideCellsAreRefused) {
  struct Case {
    const char* name;
    uint32_t x;
    Wide wide;
    bool wrap;
  } cases[] = {
      {"wide in the last column", 9, Wide::wide, true},
      {"tail without a wide cell", 3, Wide::spacer_tail, false},
      {"head in an unwrapped row", 9, Wide::spacer_head, false},
      {"head before the last column", 4, Wide::spacer_head, true},
  };
  // A wide cell needs a following column for its tail, a tail needs a wide cell before it, and a
  // spacer head belongs in the last column of a wrapped row. Each case breaks one of these rules,
  // with `wrap` chosen so that it is not the cause in the first and last.
  for (const Case& c : cases) {
    TestPage t(small_capacity());
    t.page.size = {10, 1};
    Cell cell = cell_codepoint('x');
    cell.wide = c.wide;
    page_cell(t.page, 0, c.x) = cell;
    page_row(t.page, 0).wrap = c.wrap;
    Result<void> written = write_error(t.page);
    ASSERT_FALSE(written) << c.name;
    EXPECT_EQ(written.error(), Error::InvalidWideCell) << c.name;
  }
}

// The reader takes what the writer refuses, degraded, so that a restored
// page can always be written again.
TEST(SnapshotPage, BadWideCellsAreReadAsNarrow) {
  TestPage t(small_capacity());
  Page& page = t.page;
  page.size = {10, 2};
  page_cell(page, 0, 0) = cell_codepoint(0x6F22);
  page_cell(page, 0, 0).wide = Wide::wide;
  page_cell(page, 0, 1).wide = Wide::spacer_tail;
  page_row(page, 1).wrap = 1;
  page_cell(page, 1, 9).wide = Wide::spacer_head;
  const std::vector<uint8_t> payload = page_payload(page);
  // The page has no styles or hyperlinks, as row_at requires. Both rows use 8-byte cells, so
  // column x lies at the row offset + 3 + 8 * x.
  const size_t row0 = row_at(payload, 0);
  const size_t row1 = row_at(payload, 1);

  struct Case {
    const char* name;
    size_t at;  // a cell word (8 bytes) or, with `row_flags`, a row header
    uint64_t value;
    bool row_flags;
    uint32_t y, x;
    uint32_t codepoint;
  } cases[] = {
      {"a wide cell without its tail", row0 + 3 + 8, 0, false, 0, 0, 0xFFFD},
      {"a tail without its wide cell", row0 + 3, uint64_t{'x'} << 2, false, 0, 1, 0},
      {"a spacer head in an unwrapped row", row1, 0x30, true, 1, 9, 0},
  };
  // The first case blanks column 1, so the wide character loses its tail and reads as a narrow
  // U+FFFD. The second puts a narrow 'x' in column 0 (codepoints start at bit 2 of the word),
  // leaving the tail in column 1 to become blank. The third keeps kind 3 in the row header, 0x30,
  // but clears the wrap bit that the spacer head depends on.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> damaged = payload;
    if (c.row_flags) {
      damaged[c.at] = static_cast<uint8_t>(c.value);
    } else {
      snapshot_store_u64(&damaged[c.at], c.value);
    }
    DecodedPage decoded(damaged);
    ASSERT_TRUE(decoded.result) << error_name(decoded.result.error());
    const Page& back = decoded.page->page;
    const Cell& cell = page_cell(back, c.y, c.x);
    EXPECT_EQ(cell.wide, Wide::narrow);
    EXPECT_EQ(cell.codepoint(), c.codepoint);
    EXPECT_TRUE(page_check(back).empty());
    EXPECT_FALSE(page_payload(back).empty()) << "written again";
  }
}

TEST(SnapshotPage, HyperlinksGraphemesAndBlankRowsRoundTrip) {
  TestPage t(small_capacity());
  Page& page = t.page;
  page.size = {10, 3};
  put_text(page, 0, U"ab");
  uint16_t link = page_insert_hyperlink(page, Hyperlink{HyperlinkKind::explicit_id, 0, "id", "http://a"}).value();
  ASSERT_TRUE(page_set_hyperlink(page, page_row(page, 0), page_cell(page, 0, 1), link));
  // Gives back the reference from the insert; the link lives on through the cell that now uses it.
  page_hyperlink_release(page, link);
  uint32_t extra[] = {0x301, 0x302};
  // The assignment yields the cell itself, so 'e' is in place before the extra codepoints are
  // attached to it.
  ASSERT_TRUE(page_set_grapheme(page, page_row(page, 2), page_cell(page, 2, 0) = cell_codepoint('e'), extra));
  // Row 1 has no text, so this mark shows that a blank row's own state is kept too.
  page_row(page, 1).semantic_prompt = SemanticPrompt::prompt;
  std::vector<uint8_t> payload = page_payload(page);
  DecodedPage decoded(payload);
  ASSERT_TRUE(decoded.result) << error_name(decoded.result.error());
  const Page& back = decoded.page->page;
  for (uint32_t y = 0; y < 3; ++y) EXPECT_EQ(probe_row(back, page_row(back, y)), probe_row(page, page_row(page, y)));
  EXPECT_EQ(hyperlink_entry_uri(page_hyperlink_entry(back, *page_lookup_hyperlink(back, page_cell(back, 0, 1))),
                                page_block(back)),
            "http://a");
  EXPECT_TRUE(page_check(back).empty());
}

TEST(SnapshotPage, DamagedContentDegrades) {
  TestPage t(small_capacity());
  Page& page = t.page;
  page.size = {10, 1};
  uint16_t link = page_insert_hyperlink(page, Hyperlink{HyperlinkKind::implicit_id, 3, {}, "http://b"}).value();
  page_cell(page, 0, 0) = cell_codepoint('q');
  ASSERT_TRUE(page_set_hyperlink(page, page_row(page, 0), page_cell(page, 0, 0), link));
  page_hyperlink_release(page, link);
  uint32_t extra[] = {0x301};
  ASSERT_TRUE(page_set_grapheme(page, page_row(page, 0), page_cell(page, 0, 1) = cell_codepoint('e'), extra));
  std::vector<uint8_t> payload = page_payload(page);

  // The hyperlink entry's id no longer matches what the cell names.
  std::vector<uint8_t> missing = payload;
  // Without styles, the hyperlink entry starts right after the header at 20: a 2-byte id, a kind
  // byte, the 4-byte implicit id, a 4-byte length and the 8 bytes of the URI.
  snapshot_store_u16(&missing[20], 7);
  DecodedPage unlinked(missing);
  ASSERT_TRUE(unlinked.result);
  EXPECT_EQ(page_cell(unlinked.page->page, 0, 0).hyperlink, 0u);
  EXPECT_TRUE(page_check(unlinked.page->page).empty());

  // The grapheme entry points at column 200.
  std::vector<uint8_t> far = payload;
  // The payload ends with the one grapheme entry: 6 bytes, whose column is at offset 2, then a
  // 4-byte codepoint. The bad entry is dropped while the text "qe" and the link stay.
  snapshot_store_u16(&far[far.size() - 4 - 6 + 2], 200);
  DecodedPage skipped(far);
  ASSERT_TRUE(skipped.result);
  EXPECT_EQ(probe_row(skipped.page->page, page_row(skipped.page->page, 0)), "qe|link|11");
  EXPECT_TRUE(page_check(skipped.page->page).empty());

  // A surrogate codepoint in the cell becomes U+FFFD.
  std::vector<uint8_t> surrogate = payload;
  // The hyperlink entry ends at 39, and 3 bytes of row header put the first cell at 42.
  size_t cells = 20 + 2 + 1 + 4 + 4 + 8 + 3;
  snapshot_store_u64(&surrogate[cells], uint64_t{0xD800} << 2);
  DecodedPage replaced(surrogate);
  ASSERT_TRUE(replaced.result);
  EXPECT_EQ(page_cell(replaced.page->page, 0, 0).codepoint(), 0xFFFDu);

  // Damage to the structure is an error instead of being repaired: 11 cells in a 10-column row, an
  // unknown hyperlink kind, or bytes left over. The extra byte counts as left over because
  // DecodedPage includes it in the record's length.
  std::vector<uint8_t> too_many = payload;
  snapshot_store_u16(&too_many[20 + 2 + 1 + 4 + 4 + 8 + 1], 11);
  EXPECT_EQ(DecodedPage(too_many).result.error(), Error::InvalidRowCellCount);
  std::vector<uint8_t> kind = payload;
  kind[22] = 3;
  EXPECT_EQ(DecodedPage(kind).result.error(), Error::InvalidKind);
  std::vector<uint8_t> longer = payload;
  longer.push_back(0);
  EXPECT_EQ(DecodedPage(longer).result.error(), Error::PayloadNotExhausted);
}

TEST(SnapshotPage, StyleIdsAreLocalToTheirRecord) {
  Style red{.fg_color = style_color_palette(1)};
  Style blue{.fg_color = style_color_palette(4)};
  std::vector<std::vector<uint8_t>> payloads;
  for (const Style& style : {red, blue}) {
    TestPage t(small_capacity());
    t.page.size = {10, 1};
    // No cell uses the italic style, so the record's ids must be mapped correctly even with an
    // unused style ahead of the one that matters.
    for (int i = 0; i < 4; ++i) page_style_add(t.page, Style{.flags = {.italic = 1}}).value();
    uint16_t id = page_style_add(t.page, style).value();
    put_text(t.page, 0, U"s", id);
    payloads.push_back(page_payload(t.page));
  }
  // Both records are decoded before either is checked, so an id mapping carried over from one to
  // the other would show up as a wrong colour.
  DecodedPage first(payloads[0]);
  DecodedPage second(payloads[1]);
  ASSERT_TRUE(first.result && second.result);
  const Page& a = first.page->page;
  const Page& b = second.page->page;
  EXPECT_TRUE(style_equal(page_style(a, static_cast<uint16_t>(page_cell(a, 0, 0).style_id)), red));
  EXPECT_TRUE(style_equal(page_style(b, static_cast<uint16_t>(page_cell(b, 0, 0).style_id)), blue));
  EXPECT_TRUE(page_check(a).empty());
}

TEST(SnapshotPage, InvalidStylesBecomeTheDefault) {
  TestPage t(small_capacity());
  t.page.size = {10, 1};
  uint16_t id = page_style_add(t.page, Style{.flags = {.bold = 1}}).value();
  put_text(t.page, 0, U"s", id);
  std::vector<uint8_t> payload = page_payload(t.page);
  struct Case {
    size_t offset;
    uint8_t value;
  } cases[] = {{0, 3}, {1, 5}, {2 + 4, 1}, {13, 8}, {13, 6}, {14, 1}};
  // Offsets count from 22, past the header and the entry's 2-byte id. A single bad byte discards
  // the whole style, including its valid bold flag, and the cell falls back to style 0.
  for (const Case& c : cases) {
    std::vector<uint8_t> damaged = payload;
    if (c.offset == 2 + 4) damaged[22 + 4] = 1;  // palette colour with a non-zero byte 2
    damaged[22 + c.offset] = c.value;
    DecodedPage decoded(damaged);
    ASSERT_TRUE(decoded.result) << c.offset;
    EXPECT_EQ(page_cell(decoded.page->page, 0, 0).style_id, 0u) << c.offset;
    EXPECT_TRUE(page_check(decoded.page->page).empty()) << c.offset;
  }
}

}  // namespace snapshot_page_test
}  // namespace plinket::terminal
