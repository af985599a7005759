/*
 * Checks the snapshot format from both ends: terminals are driven with escape sequences, encoded,
 * decoded again and compared. The container tests split a snapshot into records, edit them and
 * join them again, so that a chosen check in the decoder is reached and its error can be named.
 * The damage tests cut, flip or starve the decoder and require an error or a consistent terminal.
 * Decoding has two phases, the screen up to the ready record and the history after it, and many
 * tests assert on each phase separately.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/terminal/page/page_compression.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/snapshot/snapshot_test_util.h"
#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::terminal {
namespace snapshot_test {

// Output with something of everything a page and a terminal hold.
std::string busy_output(int lines) {
  // OSC 2 sets the title, OSC 7 the working directory and OSC 4 redefines palette entry 1.
  std::string out = "\x1b]2;the title\x07\x1b]7;file://host/srv\x07\x1b]4;1;rgb:12/34/56\x07";
  for (int i = 0; i < lines; ++i) {
    out += "line " + std::to_string(i);
    if (i % 3 == 0) out += " \x1b[1;31mbold red\x1b[0m";
    if (i % 5 == 0) out += " \x1b[38;2;1;2;3;48;5;200mrgb\x1b[m";
    if (i % 7 == 0) out += " \x1b]8;;http://x/" + std::to_string(i) + "\x1b\\link\x1b]8;;\x1b\\";
    // This link has an explicit id, while the one above leaves it out, so both ways of identifying
    // a link end up in the pages.
    if (i % 9 == 0) out += " \x1b]8;id=n" + std::to_string(i) + ";http://y/" + std::to_string(i) + "\x1b\\id\x1b]8;;\x1b\\";
    // Two double-width characters, then an e followed by a combining accent, which makes one cell
    // of two codepoints.
    if (i % 11 == 0) out += " \xe6\xbc\xa2\xe5\xad\x97 e\xcc\x81";
    // Long enough to wrap on the narrower terminals used below, so that wrapped rows are covered
    // too.
    if (i % 13 == 0) out += std::string(70, 'w');
    out += "\r\n";
  }
  // Clears all tab stops and sets a single one at column 5, then turns on bracketed paste, mouse
  // reporting and the SGR mouse format.
  out += "\x1b[3g\x1b[1;5H\x1bH\x1b[?2004h\x1b[?1000h\x1b[?1006h";
  // Saves the cursor at row 3, column 7 with a curly, coloured underline, then sets the scroll
  // region. The cursor is placed after the region because setting a region moves it home. The link
  // is left open so that the cursor itself carries one. The literal is split before the 7, which
  // would otherwise be read as another hex digit of the escape.
  out += "\x1b[3;7H\x1b[4:3m\x1b[58;5;9m\x1b" "7\x1b[2;20r\x1b[6;12H\x1b]8;id=k;http://cursor\x1b\\";
  return out;
}

// Decodes the terminal's snapshot and compares twice: the text dumps show what differs in readable
// form, and encoding the decoded terminal again must give identical bytes, which also catches
// state the dump might not list.
void expect_round_trip(Terminal& terminal) {
  std::vector<uint8_t> bytes = snapshot_bytes(terminal);
  SnapshotDecodeFixture f(bytes);
  ASSERT_TRUE(f.phase_one) << error_name(f.phase_one.error());
  ASSERT_TRUE(f.history) << error_name(f.history.error());
  EXPECT_EQ(f.decoder.phase, SnapshotPhase::complete);
  EXPECT_TRUE(f.result.continuation.empty());
  EXPECT_EQ(snapshot_dump_terminal(f.result.terminal), snapshot_dump_terminal(terminal));
  // The decoded terminal writes the same snapshot again.
  EXPECT_EQ(snapshot_bytes(f.result.terminal), bytes);
}

TEST(SnapshotRoundTrip, PrimaryWithHistoryStylesLinksGraphemesWideChars) {
  StreamTerminalTest s(80, 24);
  s.feed(busy_output(400));
  // Makes sure enough lines scrolled off for the history records to matter; without this the test
  // could pass on a nearly empty history.
  ASSERT_GT(s.state().history, 300u);
  Terminal& t = s.terminal();
  const Allocator general = s.t.general.allocator();
  // From here on fields are set directly on the terminal, without going through escape sequences.
  ASSERT_TRUE(byte_list_append(t.title, general, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("title"), 5)));
  ASSERT_TRUE(byte_list_append(t.pwd, general, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("/srv/a"), 6)));
  Palette custom = color_palette_builtin();
  custom[9] = config::Rgb{9, 9, 9};
  t.colors.palette.base = general.create<Palette>(custom);
  // The current palette may differ from its base only where the changed bit is set. Entry 200
  // therefore gets both a new colour and its bit, while entry 9 is changed in the base and copied
  // along. A difference without its bit is refused by the encoder, as the palette case of
  // RefusesInconsistentTerminals shows.
  t.colors.palette.current = custom;
  t.colors.palette.current[200] = config::Rgb{1, 2, 3};
  t.colors.palette.changed.set(200);
  t.colors.foreground.override_ = config::Rgb{4, 5, 6};
  t.colors.cursor.default_ = config::Rgb{7, 8, 9};
  t.width_px = 800;
  t.height_px = 480;
  t.previous_char = 'x';
  expect_round_trip(t);
}

TEST(SnapshotRoundTrip, AlternateScreenActiveWithModesAndCursor) {
  StreamTerminalTest s(40, 10);
  s.feed(busy_output(60));
  // Enters the alternate screen, writes inverse text and a four-byte character, hides the cursor,
  // picks an underline cursor, pushes a keyboard mode and marks a prompt. This puts state on the
  // alternate screen while the primary one keeps its own content and history.
  s.feed("\x1b[?1049h\x1b[2;3Halt \x1b[7mscreen\x1b[m \xf0\x9f\x98\x80\x1b[?25l\x1b[4 q\x1b[>1u\x1b]133;A;cl=m\x07");
  ASSERT_EQ(s.terminal().active_key, ScreenKey::alternate);
  ASSERT_EQ(s.terminal().active->prompt_click, PromptClick::cl_multiple);
  expect_round_trip(s.terminal());
}

// Hundreds of styles and links on one screen grow its page past a standard
// block (its rows mostly used, it has too few left to give up for the
// room); the decoded page gets the same style, string and grapheme room.
TEST(SnapshotRoundTrip, GrownPages) {
  StreamTerminalTest s(40, 8);
  // Newlines use up all but 30 rows of a standard page before the styles arrive.
  std::string out(page_list_standard_capacity(40).rows - 30, '\n');
  for (int i = 0; i < 300; ++i) {
    // Red alone would repeat after 256 steps, so green counts the overflow: step 43 gives 43;0 and
    // step 299 gives 43;1. All 300 styles are therefore distinct and none can share an entry.
    out += "\x1b[38;2;" + std::to_string(i % 256) + ";" + std::to_string(i / 256) + ";7m#";
    if (i % 4 == 0) out += "\x1b]8;;http://example.com/" + std::to_string(i) + "\x1b\\L\x1b]8;;\x1b\\";
  }
  s.feed(out);
  bool grown = false;
  // Confirms that the page really outgrew the standard size, since otherwise the round trip would
  // not cover this case.
  for (PageNode* node = s.screen().pages.first; node != nullptr; node = node->next) grown = grown || node->non_standard;
  ASSERT_TRUE(grown);
  expect_round_trip(s.terminal());
}

TEST(SnapshotRoundTrip, HistoryPagesStoredCompressed) {
  StreamTerminalTest s(80, 24);
  s.feed(busy_output(3000));
  // Taken before compression as the reference: how a page is stored in memory must not show in the
  // snapshot.
  std::vector<uint8_t> plain = snapshot_bytes(s.terminal());
  compress_scrollback_pages(s.screen().pages, CompressionMode::full);
  bool any = false;
  for (PageNode* node = s.screen().pages.first; node != nullptr; node = node->next) any = any || node->compressed;
  ASSERT_TRUE(any);
  EXPECT_EQ(snapshot_bytes(s.terminal()), plain);
  // Writing restored copies leaves the pages compressed.
  EXPECT_TRUE(s.screen().pages.first->compressed);
}

// A source that hands out a few bytes per read.
struct TrickleSource {
  const std::vector<uint8_t>* bytes = nullptr;
  size_t at = 0;
  size_t step = 7;
  static Result<size_t> read(void* ctx, std::span<uint8_t> out) {
    auto& self = *static_cast<TrickleSource*>(ctx);
    // Gives at most step bytes, limited by the room in out and by what is left. At the end n
    // becomes 0, which the reader takes as the end of the data.
    size_t n = std::min({out.size(), self.step, self.bytes->size() - self.at});
    std::memcpy(out.data(), self.bytes->data() + self.at, n);
    self.at += n;
    return n;
  }
};

TEST(SnapshotRoundTrip, StreamedThroughSmallBuffers) {
  StreamTerminalTest s(30, 6);
  s.feed(busy_output(80));
  std::vector<uint8_t> bytes = snapshot_bytes(s.terminal());
  // 16 is the smallest buffer the stream input accepts. With seven bytes per read, a ten-byte
  // record header needs at least two reads whatever the buffer size, so values regularly straddle
  // refills.
  for (size_t buffer : {16u, 61u, 4096u}) {
    // Created anew for each buffer size because decoding leaves at at the end of the bytes.
    TrickleSource source{&bytes, 0, 7};
    SnapshotDecodeFixture f(SnapshotSource{&source, TrickleSource::read}, buffer);
    ASSERT_TRUE(f.phase_one) << error_name(f.phase_one.error());
    ASSERT_TRUE(f.history) << error_name(f.history.error());
    EXPECT_EQ(snapshot_dump_terminal(f.result.terminal), snapshot_dump_terminal(s.terminal()));
  }
}

TEST(SnapshotRoundTrip, StopsAfterReadyWithTheScreenAlone) {
  StreamTerminalTest s(20, 4);
  s.feed(busy_output(50));
  std::vector<uint8_t> bytes = snapshot_bytes(s.terminal());
  // With false the fixture leaves the history out, so only the visible rows and the cursor are
  // compared.
  SnapshotDecodeFixture f(bytes, false);
  ASSERT_TRUE(f.phase_one);
  EXPECT_EQ(probe_state(f.result.terminal).rows, s.state().rows);
  EXPECT_EQ(probe_state(f.result.terminal).cursor, s.cursor());
}

TEST(SnapshotContainer, ChecksumIsCrc32c) {
  std::string_view check = "123456789";
  auto bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(check.data()), check.size());
  // The published check value of CRC-32C for these nine digits, which pins down the polynomial,
  // bit order and final inversion.
  EXPECT_EQ(crc32c(bytes), 0xE3069283u);
  std::vector<uint8_t> long_input(1000);
  for (size_t i = 0; i < long_input.size(); ++i) long_input[i] = static_cast<uint8_t>(i * 7);
  Crc32c pieces;
  // The reader hashes a payload window by window, so pieces must give the same result as one call.
  // 1000 bytes make 76 pieces of 13 and a last one of 12.
  for (size_t at = 0; at < long_input.size(); at += 13) {
    crc32c_update(pieces, std::span<const uint8_t>(long_input).subspan(at, std::min<size_t>(13, long_input.size() - at)));
  }
  EXPECT_EQ(crc32c_final(pieces), crc32c(long_input));
}

TEST(SnapshotContainer, RecordOrderOfAPrimaryOnlyTerminal) {
  TestTerminal t(10, 3);
  std::vector<RawRecord> records = snapshot_split(snapshot_bytes(t.terminal));
  std::vector<uint16_t> tags;
  for (const RawRecord& r : records) tags.push_back(r.tag);
  // Everything needed to show the screen comes first: terminal, screen, its page, continuation and
  // ready. History and the finish record follow, which lets a reader stop early with a usable
  // screen.
  EXPECT_EQ(tags, (std::vector<uint16_t>{1, 2, 3, 7, 5, 4, 6}));
  const RawRecord& history = records[5];
  // Screen key 0, the primary, with no history pages: the record is written even when nothing has
  // scrolled off.
  EXPECT_EQ(history.payload, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0}));
  const RawRecord& screen = records[1];
  EXPECT_EQ(snapshot_load_u16(&screen.payload[2]), 1u);  // one active page
  const RawRecord& terminal = records[0];
  // The palette takes 768 bytes, three for each of 256 colours. The 32 bytes after it hold one
  // changed bit per colour, all clear in a fresh terminal.
  size_t palette_end = 103 + 2 + 768;
  EXPECT_EQ(std::vector<uint8_t>(terminal.payload.begin() + palette_end, terminal.payload.begin() + palette_end + 32),
            std::vector<uint8_t>(32, 0));
  // No overrides, then empty title and working directory.
  EXPECT_EQ(terminal.payload.size(), palette_end + 32 + 8);
}

TEST(SnapshotContainer, ChecksumCoversTagAndLength) {
  TestTerminal t(10, 3);
  std::vector<uint8_t> bytes = snapshot_bytes(t.terminal);
  // The ready record: an empty payload whose tag becomes 11 (unknown).
  std::vector<RawRecord> records = snapshot_split(bytes);
  // Walks to the start of the ready record: the file header, then ten header bytes plus the
  // payload for each record before it.
  size_t at = kSnapshotFileHeaderBytes;
  for (size_t i = 0; i < snapshot_find(records, SnapshotTag::ready); ++i) at += 10 + records[i].payload.size();
  // Only the tag changes and the stored checksum stays. The reader takes the skipping path for
  // unknown tags, where the checksum, which includes the tag, no longer matches.
  bytes[at] = 11;
  SnapshotDecodeFixture f(bytes);
  ASSERT_FALSE(f.phase_one);
  EXPECT_EQ(f.phase_one.error(), Error::InvalidChecksum);
  // The error is reported by the call and kept in the result as well, and the decoder stays in the
  // failed phase.
  EXPECT_EQ(f.result.error, Error::InvalidChecksum);
  EXPECT_EQ(f.decoder.phase, SnapshotPhase::failed);
}

TEST(SnapshotContainer, UnknownRecordsAreSkippedWhenIntact) {
  StreamTerminalTest s(12, 3);
  s.feed(busy_output(20));
  std::vector<RawRecord> records = snapshot_split(snapshot_bytes(s.terminal()));
  // Tries a place right after the terminal record, one in the middle and one just before the
  // finish record, so that skipping is covered in both phases. The second insert goes to the same
  // index and so lands ahead of the first: the empty record comes before the one with three bytes.
  for (size_t place : {size_t{1}, size_t{4}, records.size() - 1}) {
    std::vector<RawRecord> edited = records;
    edited.insert(edited.begin() + static_cast<ptrdiff_t>(place), RawRecord{11, {1, 2, 3}});
    edited.insert(edited.begin() + static_cast<ptrdiff_t>(place), RawRecord{0, {}});
    SnapshotDecodeFixture f(snapshot_join(edited));
    ASSERT_TRUE(f.phase_one) << place << " " << error_name(f.phase_one.error());
    EXPECT_TRUE(f.history) << place;
  }
  std::vector<uint8_t> bytes = snapshot_join(records);
  std::vector<uint8_t> bad(bytes.begin(), bytes.begin() + 10);
  snapshot_append_record(bad, 11, {1, 2, 3});
  // Flips a payload bit after the checksum was computed, so an unknown record is not let through
  // merely because its content is ignored.
  bad[bad.size() - 1] ^= 1;
  bad.insert(bad.end(), bytes.begin() + 10, bytes.end());
  SnapshotDecodeFixture f(bad);
  EXPECT_EQ(f.phase_one.error(), Error::InvalidChecksum);
}

TEST(SnapshotContainer, RefusedStreams) {
  TestTerminal t(10, 3);
  std::vector<uint8_t> bytes = snapshot_bytes(t.terminal);
  std::vector<RawRecord> records = snapshot_split(bytes);
  auto without = [&](SnapshotTag tag) {
    std::vector<RawRecord> edited = records;
    edited.erase(edited.begin() + static_cast<ptrdiff_t>(snapshot_find(edited, tag)));
    return snapshot_join(edited);
  };
  // Overwrites payload bytes and joins the records again with matching checksums, so the field
  // check is reached instead of InvalidChecksum.
  auto patched = [&](size_t record, size_t offset, std::vector<uint8_t> value) {
    std::vector<RawRecord> edited = records;
    std::copy(value.begin(), value.end(), edited[record].payload.begin() + static_cast<ptrdiff_t>(offset));
    return snapshot_join(edited);
  };
  // Puts the two-row page of a smaller terminal into a snapshot that announces three rows. The
  // page is valid by itself, and only the total of rows is short.
  auto short_page = [&] {
    TestTerminal small(10, 2);
    std::vector<RawRecord> edited = records;
    edited[2] = snapshot_split(snapshot_bytes(small.terminal))[2];
    return snapshot_join(edited);
  };
  std::vector<uint8_t> magic = bytes;
  magic[0] = 'Q';
  // Each case breaks one rule and names the error it must give. For example, the page record holds
  // three rows: announcing two leaves bytes over, giving PayloadNotExhausted, while announcing
  // four runs past the payload, giving EndOfStream. With two screens announced but one stored, the
  // decoder meets another record where the second screen is due.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    Error error;
  } cases[] = {
      {"header only", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10), Error::EndOfStream},
      {"magic", magic, Error::InvalidMagic},
      {"version 2", snapshot_join(records, 2), Error::UnsupportedVersion},
      {"version 0", snapshot_join(records, 0), Error::UnsupportedVersion},
      {"no terminal", without(SnapshotTag::terminal), Error::UnexpectedRecordTag},
      {"no continuation", without(SnapshotTag::continuation), Error::UnexpectedRecordTag},
      {"no ready", without(SnapshotTag::ready), Error::UnexpectedRecordTag},
      {"two screens, one record", patched(0, 23, {2, 0}), Error::UnexpectedRecordTag},
      {"three screens", patched(0, 23, {3, 0}), Error::InvalidScreenCount},
      {"no columns", patched(0, 0, {0, 0}), Error::InvalidDimensions},
      {"screen key 2", patched(1, 0, {2, 0}), Error::InvalidKey},
      {"alternate key, one screen", patched(1, 0, {1, 0}), Error::UnexpectedScreenKey},
      {"no active pages", patched(1, 2, {0, 0}), Error::InvalidPageCount},
      {"page too narrow", patched(2, 0, {9, 0}), Error::InvalidPageDimensions},
      {"page rows fewer than written", patched(2, 2, {2, 0}), Error::PayloadNotExhausted},
      {"page rows more than written", patched(2, 2, {4, 0}), Error::EndOfStream},
      {"short page", short_page(), Error::InsufficientRows},
  };
  for (const Case& c : cases) {
    SnapshotDecodeFixture f(c.bytes);
    ASSERT_FALSE(f.phase_one) << c.name;
    EXPECT_EQ(f.phase_one.error(), c.error) << c.name << ": " << error_name(f.phase_one.error());
  }
}

TEST(SnapshotContainer, HistoryRecordsAreChecked) {
  TestTerminal t(10, 3);
  std::vector<RawRecord> records = snapshot_split(snapshot_bytes(t.terminal));
  size_t history = snapshot_find(records, SnapshotTag::history);
  // The payload starts with the screen key, followed by the page count. A count of 1 with no page
  // behind it makes the finish record arrive too early.
  struct Case {
    const char* name;
    std::vector<uint8_t> payload;
    Error error;
  } cases[] = {
      {"alternate of a primary-only terminal", {1, 0, 0, 0, 0, 0}, Error::UnexpectedHistoryKey},
      {"key 2", {2, 0, 0, 0, 0, 0}, Error::InvalidKey},
      {"short payload", {0, 0, 0}, Error::EndOfStream},
      {"finish while a page is due", {0, 0, 1, 0, 0, 0}, Error::UnexpectedRecordTag},
  };
  for (const Case& c : cases) {
    std::vector<RawRecord> edited = records;
    edited[history].payload = c.payload;
    SnapshotDecodeFixture f(snapshot_join(edited));
    // The screen is complete before any history is read, so damage here must not fail the first
    // phase.
    ASSERT_TRUE(f.phase_one) << c.name;
    ASSERT_FALSE(f.history) << c.name;
    EXPECT_EQ(f.history.error(), c.error) << c.name;
    EXPECT_EQ(f.decoder.phase, SnapshotPhase::failed);
    // A failed decoder does not resume: another step reports DecoderFailed instead of the first
    // error.
    EXPECT_EQ(snapshot_decode_history_step(f.decoder).error(), Error::DecoderFailed);
  }
  // With one screen the second history is past the last one announced;
  // with two, the same key twice is a duplicate.
  std::vector<RawRecord> twice = records;
  twice.insert(twice.begin() + static_cast<ptrdiff_t>(history), records[history]);
  SnapshotDecodeFixture f(snapshot_join(twice));
  ASSERT_FALSE(f.history);
  EXPECT_EQ(f.history.error(), Error::UnexpectedRecordTag);
  StreamTerminalTest both(10, 3);
  both.feed("\x1b[?1049h");
  std::vector<RawRecord> two = snapshot_split(snapshot_bytes(both.terminal()));
  const size_t first = snapshot_find(two, SnapshotTag::history);
  two.insert(two.begin() + static_cast<ptrdiff_t>(first), two[first]);
  SnapshotDecodeFixture duplicate(snapshot_join(two));
  ASSERT_FALSE(duplicate.history);
  EXPECT_EQ(duplicate.history.error(), Error::DuplicateHistory);

  std::vector<RawRecord> none = records;
  none.erase(none.begin() + static_cast<ptrdiff_t>(history));
  SnapshotDecodeFixture missing(snapshot_join(none));
  ASSERT_FALSE(missing.history) << "finish before the screen's history";
  EXPECT_EQ(missing.history.error(), Error::UnexpectedRecordTag);

  // A decoder that has not been through the first phase has no screen to add history to.
  SnapshotDecoder fresh;
  EXPECT_EQ(snapshot_decode_history_step(fresh).error(), Error::DecoderNotReady);
}

// Prompts the shell marked, now only in the history, still tell the
// decoded screen that its shell reports them.
TEST(SnapshotRoundTrip, PromptMarksInTheHistoryAreSeen) {
  StreamTerminalTest s(40, 4);
  std::string out = "\x1b]133;A\x07$ \x1b]133;B\x07ls\r\n\x1b]133;C\x07";
  // Two standard pages' worth of lines push the prompt marks far out of the visible screen, so the
  // decoded flag can only come from history.
  for (uint64_t i = 0; i < 2 * page_list_standard_capacity(40).rows; ++i) out += "line\r\n";
  s.feed(out);
  ASSERT_TRUE(s.screen().semantic_seen);
  SnapshotDecodeFixture f(snapshot_bytes(s.terminal()));
  ASSERT_TRUE(f.history) << error_name(f.history.error());
  EXPECT_TRUE(f.result.terminal.screens.primary->semantic_seen);
}

// A history longer than the decoded screen may keep is cut at its limits
// and the rest of it read and dropped; decoding still succeeds.
TEST(SnapshotContainer, HistoryPastTheScreensLimitsIsDropped) {
  StreamTerminalTest s(40, 4);
  std::string out;
  // Three pages' worth of rows, so that some history exceeds the tiny limits set below.
  for (uint64_t i = 0; i < 3 * page_list_standard_capacity(40).rows; ++i) out += "line " + std::to_string(i) + "\r\n";
  s.feed(out);
  const std::vector<RawRecord> records = snapshot_split(snapshot_bytes(s.terminal()));
  const size_t terminal_record = snapshot_find(records, SnapshotTag::terminal);
  struct Case {
    const char* name;
    size_t offset;  // of the limit in the terminal record
  } cases[] = {{"byte limit", 87}, {"history row limit", 95}};
  for (const Case& c : cases) {
    std::vector<RawRecord> edited = records;
    // Stores 1 as an eight-byte little-endian number, lowest byte first.
    for (size_t i = 0; i < 8; ++i) edited[terminal_record].payload[c.offset + i] = i == 0 ? 1 : 0;
    SnapshotDecodeFixture f(snapshot_join(edited));
    ASSERT_TRUE(f.phase_one) << c.name << ": " << error_name(f.phase_one.error());
    ASSERT_TRUE(f.history) << c.name << ": " << error_name(f.history.error());
    const PageList& list = f.result.terminal.screens.primary->pages;
    // Compared with the limit the list works out for itself and not with the stored 1, since the
    // two need not be equal.
    EXPECT_LE(list.page_bytes, page_list_byte_limit(list)) << c.name;
    EXPECT_LE(list.total_rows - list.rows, page_list_history_row_limit(list)) << c.name;
  }
}

TEST(SnapshotContainer, DamagedFieldsFallBack) {
  TestTerminal t(10, 5);
  std::vector<RawRecord> records = snapshot_split(snapshot_bytes(t.terminal));
  RawRecord& terminal = records[0];
  // The top lies outside the five rows and below the bottom, so the whole region is dropped for
  // the full screen, rows 0 to 4.
  snapshot_store_u16(&terminal.payload[12], 5);  // top
  snapshot_store_u16(&terminal.payload[14], 3);  // bottom
  // A surrogate is not a character, so no previous character is restored.
  snapshot_store_u32(&terminal.payload[25], 0xD800);
  terminal.payload[30] = 9;   // default cursor style
  terminal.payload[34] = 7;   // mouse event
  terminal.payload[37] = 99;  // pointer shape
  // Sets all 64 bits; those that do not belong to a mode are masked off.
  snapshot_store_u64(&terminal.payload[39], ~uint64_t{0});
  RawRecord& screen = records[1];
  // Column and row 500 are clamped to the last cell of the 10 by 5 screen, which the probe reports
  // as 9,4.
  snapshot_store_u16(&screen.payload[12], 500);  // cursor column
  snapshot_store_u16(&screen.payload[14], 500);  // cursor row
  // Three more out-of-range values, expected back as cursor shape 1, protection off and keyboard
  // index 0.
  screen.payload[16] = 7;
  screen.payload[40] = 3;
  screen.payload[41] = 8;
  SnapshotDecodeFixture f(snapshot_join(records));
  ASSERT_TRUE(f.phase_one) << error_name(f.phase_one.error());
  Terminal& d = f.result.terminal;
  EXPECT_EQ(d.scroll_region.top, 0);
  EXPECT_EQ(d.scroll_region.bottom, 4);
  EXPECT_FALSE(d.previous_char);
  EXPECT_EQ(d.default_cursor_shape, 1);
  EXPECT_EQ(d.flags.mouse_event, 0u);
  EXPECT_EQ(d.mouse_shape, static_cast<MouseShape>(8));
  EXPECT_EQ(d.modes.values, kModePackedMask);
  EXPECT_EQ(probe_state(d).cursor, "9,4");
  EXPECT_EQ(d.active->cursor.shape, 1);
  EXPECT_EQ(d.active->protected_mode, ProtectedMode::off);
  EXPECT_EQ(d.active->kitty_keyboard.index, 0);
  EXPECT_TRUE(screen_check(*d.active).empty());
}

TEST(SnapshotEncoder, RefusesInconsistentTerminals) {
  // The region is inclusive and counts from 0, so a bottom equal to rows is one too many. The
  // codepoint case uses a surrogate, and the palette case changes a colour without setting its
  // changed bit.
  struct Case {
    const char* name;
    void (*edit)(Terminal&);
    Error error;
  } cases[] = {
      {"region", [](Terminal& t) { t.scroll_region.bottom = t.rows; }, Error::InvalidScrollingRegion},
      {"region order", [](Terminal& t) { t.scroll_region.left = 5, t.scroll_region.right = 4; },
       Error::InvalidScrollingRegion},
      {"alternate missing", [](Terminal& t) { t.active_key = ScreenKey::alternate; }, Error::InvalidActiveScreenKey},
      {"codepoint", [](Terminal& t) { t.previous_char = 0xDC00; }, Error::InvalidPreviousCodepoint},
      {"palette", [](Terminal& t) { t.colors.palette.current[3] = config::Rgb{1, 2, 3}; }, Error::InvalidPalette},
  };
  for (const Case& c : cases) {
    TestTerminal t(10, 3);
    // The edit is made on a copy, so t keeps consistent fields for its own teardown.
    Terminal copy = t.terminal;
    c.edit(copy);
    SnapshotMemorySink sink{c_allocator()};
    Result<void> encoded = snapshot_encode(c_allocator(), sink.sink(), copy);
    ASSERT_FALSE(encoded) << c.name;
    EXPECT_EQ(encoded.error(), c.error) << c.name;
    // The terminal is checked before the first byte goes out, so a refusal leaves no partial
    // snapshot in the sink.
    EXPECT_EQ(sink.length, 0u) << c.name;
    snapshot_memory_sink_free(sink);
  }
}

// Every cut of a small snapshot: before `ready` it is refused, after it the
// terminal decodes and only the history may be missing; nothing leaks and
// nothing is read out of bounds (the sanitizer build checks that).
TEST(SnapshotDamage, EveryTruncationIsRefusedCleanly) {
  StreamTerminalTest s(16, 4);
  s.feed(busy_output(30));
  std::vector<uint8_t> bytes = snapshot_bytes(s.terminal());
  std::vector<RawRecord> records = snapshot_split(bytes);
  size_t ready_end = kSnapshotFileHeaderBytes;
  // The loop includes the ready record itself, so ready_end is the first offset at which the
  // screen can be decoded.
  for (size_t i = 0; i <= snapshot_find(records, SnapshotTag::ready); ++i) ready_end += 10 + records[i].payload.size();
  // The full length is left out because it is not a cut. Losing only the last byte must still fail
  // in the history phase.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(cut));
    SnapshotDecodeFixture f(prefix);
    if (cut < ready_end) {
      ASSERT_FALSE(f.phase_one) << cut;
      EXPECT_EQ(f.phase_one.error(), Error::EndOfStream) << cut;
      EXPECT_FALSE(f.result.has_terminal);
    } else {
      ASSERT_TRUE(f.phase_one) << cut;
      ASSERT_FALSE(f.history) << cut;
      EXPECT_EQ(f.history.error(), Error::EndOfStream) << cut;
      EXPECT_TRUE(screen_check(*f.result.terminal.active).empty()) << cut;
    }
  }
}

TEST(SnapshotDamage, FlippedBytesAreRefusedOrHarmless) {
  StreamTerminalTest s(16, 4);
  s.feed(busy_output(30));
  s.feed("\x1b[?1049hon the alternate");
  std::vector<uint8_t> bytes = snapshot_bytes(s.terminal());
  // A fixed seed makes every run flip the same bits, so a failure can be repeated.
  std::mt19937 random(1234);
  int refused = 0;
  for (int round = 0; round < 600; ++round) {
    std::vector<uint8_t> damaged = bytes;
    size_t at = random() % damaged.size();
    // Exactly one bit changes per round, and a CRC detects every single-bit error in the data it
    // covers.
    damaged[at] ^= static_cast<uint8_t>(1u << (random() % 8));
    SnapshotDecodeFixture f(damaged);
    if (!f.phase_one || !f.history) ++refused;
    // When only the history failed, the screens already decoded are still handed out and must be
    // consistent.
    if (f.phase_one) {
      for (Screen* screen : {f.result.terminal.screens.primary, f.result.terminal.screens.alternate}) {
        if (screen != nullptr) {
          EXPECT_TRUE(screen_check(*screen).empty()) << at;
        }
      }
    }
  }
  // Only a flip inside the magic's case or a checksum-neutral spot could pass.
  EXPECT_EQ(refused, 600);
}

// Damage behind intact checksums reaches the decoder's own checks: every
// outcome is an error or a terminal whose pages are consistent.
TEST(SnapshotDamage, FlippedPayloadsWithFreshChecksums) {
  StreamTerminalTest s(16, 4);
  s.feed(busy_output(30));
  s.feed("\x1b[?1049hon the alternate\x1b]8;;http://a\x1b\\x\x1b[1m");
  std::vector<RawRecord> records = snapshot_split(snapshot_bytes(s.terminal()));
  std::mt19937 random(99);
  for (int round = 0; round < 3000; ++round) {
    std::vector<RawRecord> damaged = records;
    RawRecord& record = damaged[random() % damaged.size()];
    // Some records, such as ready, have no payload, and the modulo below would divide by zero.
    if (record.payload.empty()) continue;
    // One to three flips. Two may hit the same bit and cancel out, which is fine because no round
    // is required to fail.
    for (int flips = 1 + static_cast<int>(random() % 3); flips > 0; --flips) {
      record.payload[random() % record.payload.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
    }
    // Joining computes new checksums over the damaged payloads, so the values themselves reach the
    // decoder.
    SnapshotDecodeFixture f(snapshot_join(damaged));
    if (!f.phase_one) continue;
    for (Screen* screen : {f.result.terminal.screens.primary, f.result.terminal.screens.alternate}) {
      if (screen != nullptr) {
        EXPECT_TRUE(screen_check(*screen).empty()) << round;
      }
    }
  }
}

TEST(SnapshotDamage, OutOfMemoryAnywhereLeavesNothing) {
  StreamTerminalTest s(16, 4);
  s.feed(busy_output(30));
  s.feed("\x1b[?1049hon the alternate");
  std::vector<uint8_t> bytes = snapshot_bytes(s.terminal());
  // Round n makes the general allocator fail at index n, moving the failure through the whole
  // decode until a round gets by without one. The page allocator is there to count its live bytes.
  for (size_t n = 0;; ++n) {
    FailingAllocator general;
    general.fail_index = n;
    FailingAllocator pages{.parent = page_block_allocator()};
    SnapshotInput input = snapshot_input_memory(bytes);
    SnapshotDecoder decoder;
    decoder.input = &input;
    SnapshotDecodeResult result;
    Result<void> one = snapshot_decode(result, decoder, general.allocator(), pages.allocator());
    // When the first phase failed, history is an empty success that merely fills the variable;
    // done still needs both.
    Result<void> history = one ? snapshot_decode_history(decoder) : Result<void>{};
    bool done = one && history;
    if (!one) {
      EXPECT_EQ(one.error(), Error::OutOfMemory) << n;
    } else if (!history) {
      EXPECT_EQ(history.error(), Error::OutOfMemory) << n;
    }
    // Freeing the result must also work after a failure at any point, and both allocators have to
    // be back at zero bytes.
    snapshot_decode_result_free(result, general.allocator());
    EXPECT_EQ(general.live_bytes, 0u) << n;
    EXPECT_EQ(pages.live_bytes, 0u) << n;
    if (done) break;
    // Ends the test if decoding never succeeds, which would otherwise loop forever.
    ASSERT_LT(n, 5000u);
  }
}

TEST(SnapshotContinuation, OnlyAPendingSequenceIsAccepted) {
  TestTerminal t(10, 3);
  std::vector<RawRecord> records = snapshot_split(snapshot_bytes(t.terminal));
  size_t at = snapshot_find(records, SnapshotTag::continuation);
  // Without an error the bytes must be accepted: they are the unfinished start of one character or
  // sequence. Finished input such as a complete style sequence leaves nothing pending, and
  // anything finished before the unfinished part makes it non-canonical, because it should already
  // be part of the terminal's state.
  struct Case {
    std::string bytes;
    std::optional<Error> error;
  } cases[] = {
      {"\xe2", std::nullopt},
      {"\xe2\x94", std::nullopt},
      {"A\xe2", Error::NonCanonicalContinuation},
      {"\x1b[1", std::nullopt},
      {"\x1b]0;partial title", std::nullopt},
      {"\x1b[1m", Error::NoPendingState},
      {"abc", Error::NoPendingState},
      {"x\x1b[1", Error::NonCanonicalContinuation},
      {"\x1b[1m\x1b[2", Error::NonCanonicalContinuation},
      {"\x1b" "c\x1b", Error::NonCanonicalContinuation},
  };
  for (const Case& c : cases) {
    std::vector<RawRecord> edited = records;
    edited[at].payload.assign(c.bytes.begin(), c.bytes.end());
    SnapshotDecodeFixture f(snapshot_join(edited));
    if (c.error) {
      ASSERT_FALSE(f.phase_one) << c.bytes;
      EXPECT_EQ(f.phase_one.error(), *c.error) << c.bytes << ": " << error_name(f.phase_one.error());
    } else {
      ASSERT_TRUE(f.phase_one) << c.bytes << ": " << error_name(f.phase_one.error());
      // The accepted bytes are returned unchanged, ready to be continued by the rest of the
      // sequence.
      EXPECT_EQ(std::string(f.result.continuation.begin(), f.result.continuation.end()), c.bytes);
    }
  }
  std::vector<RawRecord> edited = records;
  // One byte past the limit. Plain text would otherwise give NoPendingState, so the length has to
  // be checked first.
  edited[at].payload.assign(kSnapshotContinuationLimit + 1, 'x');
  SnapshotDecodeFixture f(snapshot_join(edited));
  EXPECT_EQ(f.phase_one.error(), Error::ContinuationLimitExceeded);
}

}  // namespace snapshot_test
}  // namespace plinket::terminal
