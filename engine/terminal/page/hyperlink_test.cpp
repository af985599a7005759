/*
 * Exercises links on small pages, where the string storage and the set fill up quickly. Two
 * figures are followed throughout: chunks in use, which show whether strings were shared or given
 * back, and reference counts, which show who still holds a link. Failures are checked by comparing
 * these figures before and after.
 */
#include "engine/terminal/page/hyperlink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/terminal/page/page_test_util.h"

namespace plinket::terminal {
namespace hyperlink_test {

Hyperlink implicit_link(uint32_t id, std::string_view uri) {
  return Hyperlink{.kind = HyperlinkKind::implicit_id, .implicit_id = id, .uri = uri};
}
Hyperlink explicit_link(std::string_view id, std::string_view uri) {
  return Hyperlink{.kind = HyperlinkKind::explicit_id, .explicit_id = id, .uri = uri};
}

uint64_t string_chunks(const Page& page) {
  return bitmap_allocator_chunks_in_use(page.string_alloc, page_block(page));
}

// The same URI and the same visible id must still give two entries, because the kind is part of
// both hash and comparison.
TEST(Hyperlink, ImplicitSevenAndExplicitSevenDiffer) {
  TestPage t(kStandardCapacity);
  uint16_t a = page_insert_hyperlink(t.page, implicit_link(7, "https://example.com")).value();
  uint16_t b = page_insert_hyperlink(t.page, explicit_link("7", "https://example.com")).value();
  EXPECT_NE(a, b);
  const HyperlinkEntry& stored = page_hyperlink_entry(t.page, b);
  EXPECT_EQ(hyperlink_entry_explicit_id(stored, page_block(t.page)), "7");
  EXPECT_EQ(hyperlink_entry_uri(stored, page_block(t.page)), "https://example.com");
}

TEST(Hyperlink, SameLinkTwiceKeepsOneEntryAndOneCopyOfItsStrings) {
  TestPage t(kStandardCapacity);
  std::string uri(40, 'u');  // two chunks
  uint16_t a = page_insert_hyperlink(t.page, explicit_link("id", uri)).value();
  uint64_t chunks = string_chunks(t.page);
  // The 40-byte URI takes 2 chunks and the id "id" takes 1.
  EXPECT_EQ(chunks, 3u);
  uint16_t b = page_insert_hyperlink(t.page, explicit_link("id", uri)).value();
  EXPECT_EQ(a, b);
  // Each insert hands its caller one reference, even when the entry was there before.
  EXPECT_EQ(page_hyperlink_refs(t.page, a), 2);
  EXPECT_EQ(string_chunks(t.page), chunks);
  EXPECT_EQ(t.page.hyperlink_set.living, 1u);
}

// The standard page has 64 string chunks of 32 bytes.
TEST(Hyperlink, StringsFitOnlyWhenBothRunsAreFreeAtOnce) {
  TestPage t(kStandardCapacity);
  auto entry = [](HyperlinkKind kind, uint64_t id_length, uint64_t uri_length) {
    return HyperlinkEntry{.id = id_length, .kind = kind, .uri_length = uri_length};
  };
  constexpr HyperlinkKind kExplicit = HyperlinkKind::explicit_id;
  constexpr HyperlinkKind kImplicit = HyperlinkKind::implicit_id;
  // 5000 is the link's number, not a length; the URI alone fills 2048 / 32 = 64 chunks.
  EXPECT_TRUE(page_hyperlink_strings_fit(t.page, entry(kImplicit, 5000, 2048))) << "an implicit id takes nothing";
  // Fills the storage exactly, with 32 chunks for each string.
  EXPECT_TRUE(page_hyperlink_strings_fit(t.page, entry(kExplicit, 1024, 1024)));
  // The one-byte id needs a chunk of its own, which would be the 65th.
  EXPECT_FALSE(page_hyperlink_strings_fit(t.page, entry(kExplicit, 1, 2048)));
  EXPECT_FALSE(page_hyperlink_strings_fit(t.page, entry(kImplicit, 0, 2049)));
  EXPECT_EQ(string_chunks(t.page), 0u) << "the trial leaves nothing taken";

  // Free runs of 32 and 31 chunks: strings of 32 and 31 chunks fit, one of 33 does not.
  uint32_t first = page_string_store(t.page, std::string(1024, 'a')).value();
  // Takes the chunk after the first 32, which leaves 31 behind it. Freeing the first string then
  // opens a run of 32 that this chunk keeps apart from the 31.
  uint32_t middle = page_string_store(t.page, std::string(32, 'b')).value();
  page_string_free(t.page, first, 1024);
  (void)middle;
  // The URI needs 32 chunks and so takes the larger run; the id's 992 / 32 = 31 chunks fill the
  // other.
  EXPECT_TRUE(page_hyperlink_strings_fit(t.page, entry(kExplicit, 992, 1024)));
  EXPECT_FALSE(page_hyperlink_strings_fit(t.page, entry(kExplicit, 1024, 1024))) << "both runs at once";
  // 1056 bytes need 33 chunks in a row; 63 are free, but no run is that long.
  EXPECT_FALSE(page_hyperlink_strings_fit(t.page, entry(kImplicit, 0, 1056)));
  // Only the middle string's chunk is still in use after all the trials.
  EXPECT_EQ(string_chunks(t.page), 1u);
}

TEST(Hyperlink, InsertFailuresLeaveThePageAsItWas) {
  PageCapacity cap = kStandardCapacity;
  cap.string_bytes = 64;  // one bitmap word: 64 chunks of 32 bytes
  TestPage t(cap);
  std::string too_long(65 * 32, 'x');
  EXPECT_EQ(page_insert_hyperlink(t.page, implicit_link(1, too_long)).error(), Error::StringsOutOfMemory);
  // The URI fits but the id does not: the URI's chunks are given back.
  std::string most(63 * 32, 'x');
  // The URI takes 63 chunks and the 33-byte id needs 2, one more than is left.
  EXPECT_EQ(page_insert_hyperlink(t.page, explicit_link(std::string(33, 'i'), most)).error(),
            Error::StringsOutOfMemory);
  EXPECT_EQ(string_chunks(t.page), 0u);
  EXPECT_EQ(t.page.hyperlink_set.living, 0u);

  // The standard set has 3 items, so ids 1 and 2: a third link does not fit.
  for (uint32_t i = 1; i <= 2; ++i) ASSERT_TRUE(page_insert_hyperlink(t.page, implicit_link(i, "u")));
  uint64_t chunks = string_chunks(t.page);
  EXPECT_EQ(page_insert_hyperlink(t.page, implicit_link(3, "u")).error(), Error::SetOutOfMemory);
  // The third link's string did fit and was stored before the set refused the entry, so this shows
  // that its chunk was given back.
  EXPECT_EQ(string_chunks(t.page), chunks);
}

TEST(Hyperlink, CellsHoldOneReferenceEach) {
  TestPage t(kStandardCapacity);
  Page& page = t.page;
  Row& row = page_row(page, 0);
  uint16_t id = page_insert_hyperlink(page, implicit_link(1, "https://a")).value();
  uint16_t other = page_insert_hyperlink(page, implicit_link(2, "https://b")).value();
  Cell& cell = page_cell(page, 0, 3);
  ASSERT_TRUE(page_set_hyperlink(page, row, cell, id));
  // Setting the same id again must not count the cell twice.
  ASSERT_TRUE(page_set_hyperlink(page, row, cell, id));
  EXPECT_EQ(page_hyperlink_refs(page, id), 2);  // the caller's and the cell's
  ASSERT_TRUE(page_set_hyperlink(page, row, cell, other));
  // The cell's reference moved to the other link; what remains here is the one from the insert.
  EXPECT_EQ(page_hyperlink_refs(page, id), 1);
  EXPECT_EQ(page_hyperlink_refs(page, other), 2);
  EXPECT_TRUE(cell.hyperlink);
  EXPECT_TRUE(row.hyperlink);
  EXPECT_EQ(page_lookup_hyperlink(page, cell), other);
  page_clear_hyperlink(page, cell);
  EXPECT_FALSE(cell.hyperlink);
  EXPECT_EQ(page_lookup_hyperlink(page, cell), std::nullopt);
  // Clearing the cell gives back its reference only, so the insert's own is still there.
  EXPECT_EQ(page_hyperlink_refs(page, other), 1);
}

}  // namespace hyperlink_test
}  // namespace plinket::terminal
