/*
 * Sends whole APC strings through a test terminal and compares the bytes it writes back, then
 * looks into the glyph registry and the dirty flag for what the command changed. Small builders
 * assemble glyf data byte by byte and encode it, so that a case can be wrong in one chosen place.
 * Each fixture test has a terminal of its own, but the rows of a table run in order against the
 * same registry and may depend on earlier rows. The last test calls the codepoint helpers
 * directly, without a terminal.
 */
#include "engine/terminal/apc/glyph_protocol.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::terminal {
namespace glyph_protocol_test {

std::string base64(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Each group of up to three bytes gives four characters. Missing bytes count as zero bits and
  // their characters become "=": ten bytes give 16 characters, the last two of them padding.
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size()) n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) n |= uint8_t(bytes[i + 2]);
    out += kAlphabet[n >> 18 & 63];
    out += kAlphabet[n >> 12 & 63];
    out += i + 1 < bytes.size() ? kAlphabet[n >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

// Big-endian, with negative numbers in two's complement: -720 becomes 0xFD 0x30.
void put16(std::string& out, int value) {
  out += char(value >> 8 & 0xFF);
  out += char(value & 0xFF);
}

struct Point {
  int x;
  int y;
  bool on;
};

// A simple glyf description with long coordinates.
std::string outline(std::vector<int> ends, std::vector<Point> points, std::string instructions = {}) {
  // The ends and the points are written as given and need not agree, which lets the failure cases
  // promise more points than they supply.
  std::string out;
  put16(out, int(ends.size()));
  for (int i = 0; i < 4; ++i) put16(out, 0);
  for (int end : ends) put16(out, end);
  put16(out, int(instructions.size()));
  out += instructions;
  // Only the on-curve bit is set, so the reader takes a 16-bit delta for each coordinate of each
  // point.
  for (const Point& p : points) out += char(p.on ? 1 : 0);
  int last = 0;
  // std::exchange returns the previous coordinate while storing the new one, which turns positions
  // into deltas: 0, 500, 1000 is written as 0, 500, 500.
  for (const Point& p : points) put16(out, p.x - std::exchange(last, p.x));
  last = 0;
  for (const Point& p : points) put16(out, p.y - std::exchange(last, p.y));
  return out;
}

// `count` on-curve points at the origin: repeated flags, no coordinates.
std::string repeated_outline(int count) {
  std::string out;
  put16(out, 1);
  for (int i = 0; i < 4; ++i) put16(out, 0);
  put16(out, count - 1);
  put16(out, 0);
  // One flag and its repeat byte cover up to 256 points. 5461 points take 21 full pairs and one
  // for the remaining 85, so the whole outline is 58 bytes.
  for (int left = count; left > 0; left -= 256) {
    out += char(0x39);  // on curve, repeat, x and y unchanged
    out += char(std::min(left, 256) - 1);
  }
  return out;
}

// The deltas include a negative one, 700 to -20, and the last point is off the curve, so sign
// handling and the on-curve bit both show in the stored record.
const std::string kTriangle = base64(outline({2}, {{0, 0, true}, {500, 700, true}, {1000, -20, false}}));

struct GlyphProtocolTest : StreamTerminalLogTest {
  StreamTerminalTest st{10, 2, true};

  // The reply to one command body, or "" for none.
  std::string send(std::string_view body) {
    // Drops the bytes of earlier commands, so that the result is the answer to this one alone.
    st.written.clear();
    st.feed("\x1b_25a1;" + std::string(body) + "\x1b\\");
    return st.written;
  }
  std::string reply(std::string_view text) { return "\x1b_25a1;" + std::string(text) + "\x1b\\"; }
  const GlyphRegistry& registry() { return st.terminal().glyphs; }
};

TEST_F(GlyphProtocolTest, SupportQueryAndClear) {
  // The order of the rows matters: e000 is registered by the fourth, must survive the clearing of
  // e001, which was never registered, and is gone after its own clear. A query without a usable
  // codepoint gets no answer, while a clear with a bad one is told why.
  const struct {
    std::string body;
    std::string_view reply;  // without the envelope; empty: no reply
  } cases[] = {
      {"s", "s;fmt=glyf"},
      {"s;", "s;fmt=glyf"},
      {"s;anything=1", "s;fmt=glyf"},
      {"r;cp=e000;" + kTriangle, "r;cp=e000;status=0"},
      {"q;cp=e000", "q;cp=e000;status=glossary"},
      {"q;cp=E000;x=1", "q;cp=e000;status=glossary"},
      {"q;cp=e001", "q;cp=e001;status="},
      {"q;cp=41", "q;cp=41;status="},
      {"q;x=1", ""},
      {"q;cp=xyz", ""},
      {"c;cp=41", "c;status=1;reason=out_of_namespace"},
      {"c;cp=xyz", "c;status=1;reason=malformed_payload"},
      {"c;cp=e001", "c;status=0"},
      {"q;cp=e000", "q;cp=e000;status=glossary"},
      {"c;cp=e000", "c;status=0"},
      {"q;cp=e000", "q;cp=e000;status="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(send(c.body), c.reply.empty() ? "" : reply(c.reply));
  }
}

TEST_F(GlyphProtocolTest, ClearWithoutCodepointEmptiesTheRegistry) {
  // One codepoint from each of the three private-use areas, the last being the highest that may be
  // registered.
  for (std::string cp : {"e000", "f0000", "10fffd"}) send("r;cp=" + cp + ";" + kTriangle);
  EXPECT_EQ(registry().count, 3u);
  // The registrations have set the flag already; without this reset the check below would prove
  // nothing about the clear.
  st.terminal().flags.dirty_glyphs = 0;
  EXPECT_EQ(send("c"), reply("c;status=0"));
  EXPECT_EQ(registry().count, 0u);
  EXPECT_EQ(st.terminal().flags.dirty_glyphs, 1u);
}

TEST_F(GlyphProtocolTest, RegistrationStoresTheOutlineAndOptions) {
  EXPECT_EQ(send("r;cp=e000;cp=e001;upm=2048;width=2;size=cover;align=end,baseline;pad=0.1,0.2,0.3,0.4;" + kTriangle),
            reply("r;cp=e001;status=0"));
  // Of the two "cp" fields the last one counts, so the first must leave no record.
  EXPECT_EQ(glyph_registry_find(registry(), 0xE000), nullptr);
  const GlyphRecord* record = glyph_registry_find(registry(), 0xE001);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->contour_ends.size(), 1u);
  EXPECT_EQ(record->contour_ends[0], 2);
  ASSERT_EQ(record->points.size(), 3u);
  EXPECT_EQ(record->points[1].x, 500);
  EXPECT_EQ(record->points[1].y, 700);
  EXPECT_TRUE(record->points[1].on_curve);
  EXPECT_EQ(record->points[2].x, 1000);
  EXPECT_EQ(record->points[2].y, -20);
  EXPECT_FALSE(record->points[2].on_curve);
  EXPECT_EQ(record->upm, 2048u);
  EXPECT_EQ(record->aw, 2048u);  // from upm
  EXPECT_EQ(record->lh, 2048u);
  EXPECT_EQ(record->width, 2);
  EXPECT_EQ(record->size, GlyphSize::cover);
  EXPECT_EQ(record->horizontal_align, GlyphHorizontalAlign::end);
  EXPECT_EQ(record->vertical_align, GlyphVerticalAlign::baseline);
  EXPECT_DOUBLE_EQ(record->padding[0], 0.1);
  // The fourth value of the text is stored second, so four different numbers are needed to show
  // the order.
  EXPECT_DOUBLE_EQ(record->padding[1], 0.4);
  EXPECT_DOUBLE_EQ(record->padding[2], 0.2);
  EXPECT_DOUBLE_EQ(record->padding[3], 0.3);

  // Padding that would leave no room is dropped, not refused.
  EXPECT_EQ(send("r;cp=e002;aw=600;pad=0.5,0,0.5,0;" + kTriangle), reply("r;cp=e002;status=0"));
  record = glyph_registry_find(registry(), 0xE002);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->aw, 600u);
  // Without a upm field the missing lh falls back to 1000, not to the aw that was given.
  EXPECT_EQ(record->lh, 1000u);
  // The first and third values add up to 1.0, which clears the whole set.
  for (double pad : record->padding) EXPECT_EQ(pad, 0.0);

  // Registering again keeps one record, now the newest.
  EXPECT_EQ(send("r;cp=e001;" + kTriangle), reply("r;cp=e001;status=0"));
  EXPECT_EQ(registry().count, 2u);
  EXPECT_EQ(indexed_map_keys(registry()).back(), 0xE001u);
}

TEST_F(GlyphProtocolTest, RegistrationFailures) {
  std::string composite(10, '\0');
  // A contour count of 0xFFFF is -1, and a negative count marks a composite glyph.
  composite[0] = char(0xFF);
  composite[1] = char(0xFF);
  std::string too_many;
  put16(too_many, 1);
  too_many += std::string(8, '\0');
  // The last end is an index, so 5461 asks for 5462 points. The data can stop after the
  // instruction count because the limit is tested before any flag is read.
  put16(too_many, 5461);
  put16(too_many, 0);
  std::string repeat_past_end = outline({1}, {});
  // The contour has two points, but the flag and its repeats would fill six.
  repeat_past_end += "\x09\x05";  // on curve, repeated 5 more times
  // All four points are supplied, so the falling contour end is the only thing wrong.
  std::string decreasing = outline({3, 2}, {{0, 0, true}, {1, 1, true}, {2, 2, true}, {3, 3, true}});
  // Zero bytes would read as a valid glyph without contours, so only the size can be the reason
  // for refusal.
  const std::string sixty_four_k_and_one = base64(std::string(65537, '\0'));

  // A codepoint that cannot be read is answered as cp=0. The last two rows are accepted although
  // one pair of their padding values reaches 1, since such padding is cleared and not refused.
  const struct {
    std::string body;
    std::string_view reply;
  } cases[] = {
      {"r;cp=e000;", "r;cp=e000;status=1;reason=malformed_payload"},
      {"r;cp=e000;AAA", "r;cp=e000;status=1;reason=malformed_payload"},
      {"r;cp=e000;!!!!", "r;cp=e000;status=1;reason=malformed_payload"},
      {"r;cp=e000;A===", "r;cp=e000;status=1;reason=malformed_payload"},
      {"r;cp=e000;" + sixty_four_k_and_one, "r;cp=e000;status=1;reason=payload_too_large"},
      {"r;cp=e000;" + base64(composite), "r;cp=e000;status=1;reason=composite_unsupported"},
      {"r;cp=e000;" + base64(outline({0}, {{0, 0, true}}, "\x01")), "r;cp=e000;status=1;reason=hinting_unsupported"},
      {"r;cp=e000;" + base64(too_many), "r;cp=e000;status=1;reason=payload_too_large"},
      {"r;cp=e000;" + base64(repeat_past_end), "r;cp=e000;status=1;reason=malformed_payload"},
      {"r;cp=e000;" + base64(decreasing), "r;cp=e000;status=1;reason=malformed_payload"},
      {"r;cp=e000;" + base64(outline({2}, {{0, 0, true}})), "r;cp=e000;status=1;reason=malformed_payload"},
      {"r;x=1;" + kTriangle, "r;cp=0;status=1;reason=malformed_payload"},
      {"r;cp=zz;" + kTriangle, "r;cp=0;status=1;reason=malformed_payload"},
      {"r;cp=200000;" + kTriangle, "r;cp=0;status=1;reason=malformed_payload"},
      {"r;cp=41;" + kTriangle, "r;cp=41;status=1;reason=out_of_namespace"},
      {"r;cp=41;" + base64(outline({2}, {})), "r;cp=41;status=1;reason=malformed_payload"},  // the outline first
      {"r;cp=e000;fmt=colrv0;" + kTriangle, "r;cp=e000;status=1;reason=malformed_payload"},
      {"r;cp=e000;fmt=svg;" + kTriangle, "r;cp=e000;status=1;reason=malformed_payload"},
      {"r;cp=e000;upm=0;" + kTriangle, "r;cp=e000;status=1;reason=malformed_payload"},
      {"r;cp=e000;aw=x;" + kTriangle, "r;cp=e000;status=1;reason=malformed_payload"},
      {"r;cp=e000;width=3;" + kTriangle, "r;cp=e000;status=1;reason=malformed_payload"},
      {"r;cp=e000;size=fit;" + kTriangle, "r;cp=e000;status=1;reason=malformed_payload"},
      {"r;cp=e000;align=center;" + kTriangle, "r;cp=e000;status=1;reason=malformed_payload"},
      {"r;cp=e000;align=center,center,end;" + kTriangle, "r;cp=e000;status=1;reason=malformed_payload"},
      {"r;cp=e000;align=center,baseline;" + kTriangle, "r;cp=e000;status=0"},
      {"r;cp=e000;pad=0,0,0;" + kTriangle, "r;cp=e000;status=1;reason=malformed_payload"},
      {"r;cp=e000;pad=0,0,0,1.5;" + kTriangle, "r;cp=e000;status=1;reason=malformed_payload"},
      {"r;cp=e000;pad=0,.,0,0;" + kTriangle, "r;cp=e000;status=1;reason=malformed_payload"},
      {"r;cp=e000;pad=0,-0.1,0,0;" + kTriangle, "r;cp=e000;status=1;reason=malformed_payload"},
      {"r;cp=e000;pad=0,0,0,10;" + kTriangle, "r;cp=e000;status=1;reason=malformed_payload"},
      {"r;cp=e000;pad=0,0,0,1.0000000000000001;" + kTriangle, "r;cp=e000;status=0"},  // past 15 digits
      {"r;cp=e000;pad=+.25,001.,-0,0.1234567890123456789;" + kTriangle, "r;cp=e000;status=0"},
  };
  for (const auto& c : cases) {
    // One body has more than 87000 characters, too many for a trace message.
    SCOPED_TRACE(c.body.substr(0, 60));
    st.terminal().flags.dirty_glyphs = 0;
    EXPECT_EQ(send(c.body), reply(c.reply));
    // The flag is expected after refused registrations as well as accepted ones.
    EXPECT_EQ(st.terminal().flags.dirty_glyphs, 1u);
  }
  // The accepted rows all name e000, so they replace one record, and the refused ones must have
  // added none.
  EXPECT_EQ(registry().count, 1u);
}

TEST_F(GlyphProtocolTest, OutlineSizeLimitAndEmptyOutline) {
  // The largest outline allowed. It is also past the 4096 flags kept on the stack, so it goes
  // through the allocated flag block.
  EXPECT_EQ(send("r;cp=e000;" + base64(repeated_outline(5461))), reply("r;cp=e000;status=0"));
  EXPECT_EQ(glyph_registry_find(registry(), 0xE000)->points.size(), 5461u);
  // Ten zero bytes are a header with no contours and nothing after it, the shortest outline
  // accepted.
  std::string empty(10, '\0');
  EXPECT_EQ(send("r;cp=e001;" + base64(empty)), reply("r;cp=e001;status=0"));
  EXPECT_TRUE(glyph_registry_find(registry(), 0xE001)->points.empty());
  // The explicit length keeps the zero bytes, which would otherwise end the literal. They are an
  // instruction count of zero; the next case asks for one instruction.
  EXPECT_EQ(send("r;cp=e002;" + base64(empty + std::string("\0\0", 2))), reply("r;cp=e002;status=0"));
  EXPECT_EQ(send("r;cp=e002;" + base64(empty + std::string("\0\1", 2))),
            reply("r;cp=e002;status=1;reason=hinting_unsupported"));
}

TEST_F(GlyphProtocolTest, ReplyModes) {
  // "3" and the empty value are not modes and must behave like "1".
  const struct {
    std::string_view mode;
    bool success_answered;
    bool failure_answered;
  } cases[] = {{"0", false, false}, {"1", true, true}, {"2", false, true}, {"3", true, true}, {"", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    std::string mode = "reply=" + std::string(c.mode) + ";";
    EXPECT_EQ(!send("r;" + mode + "cp=e000;" + kTriangle).empty(), c.success_answered);
    // Codepoint 41 lies outside the private-use areas, so this registration fails with an
    // otherwise good outline.
    EXPECT_EQ(!send("r;" + mode + "cp=41;" + kTriangle).empty(), c.failure_answered);
  }
}

TEST_F(GlyphProtocolTest, AFailedRegistrationLeavesTheRegistryAsItWas) {
  // Fills the registry to its limit, which makes e000 the oldest record and the first to give way
  // to a new codepoint.
  for (uint32_t cp = 0xE000; cp < 0xE000 + kGlyphRegistryLimit; ++cp) {
    send("r;reply=0;cp=" + fmt::format("{:x}", cp) + ";" + kTriangle);
  }
  EXPECT_EQ(registry().count, kGlyphRegistryLimit);
  // The outline is good and only the option is wrong, so the refusal must come before a place is
  // made for the new record.
  EXPECT_EQ(send("r;cp=f0000;upm=0;" + kTriangle), reply("r;cp=f0000;status=1;reason=malformed_payload"));
  EXPECT_NE(glyph_registry_find(registry(), 0xE000), nullptr) << "a failure never evicts";

  FailingAllocator& general = st.t.general;
  // The body's buffer is the first allocation, the outline's arrays follow.
  general.fail_index = general.allocations + 1;
  general.fail_all_after = false;
  EXPECT_EQ(send("r;cp=f0000;" + kTriangle), reply("r;cp=f0000;status=1;reason=out_of_memory"));
  // An index that is not reached in practice, so the registration below can allocate again.
  general.fail_index = SIZE_MAX;
  EXPECT_EQ(registry().count, kGlyphRegistryLimit);
  EXPECT_NE(glyph_registry_find(registry(), 0xE000), nullptr);

  // The command that ran out of memory now succeeds, and since f0000 is new to the full registry
  // an older record has to leave.
  EXPECT_EQ(send("r;cp=f0000;" + kTriangle), reply("r;cp=f0000;status=0"));
  EXPECT_EQ(glyph_registry_find(registry(), 0xE000), nullptr) << "the oldest goes";
}

TEST_F(GlyphProtocolTest, MalformedEnvelopesAreLoggedAndUnanswered) {
  // Support needs a ";" after its letter if anything follows, and a register needs a second ";"
  // before its payload. "r;cp=e000;" has one and is therefore answered in the failure table, while
  // "r;cp=e000" is only logged.
  for (std::string_view body : {"", "x", "x;", "sx", "r;cp=e000", "r;"}) {
    SCOPED_TRACE(body);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(send(body), "");
    // Capturing anew for each body checks that every one logs exactly one line.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "warning(terminal_apc): glyph protocol error: error.InvalidFormat\n");
  }
}

TEST(GlyphProtocol, CodepointFieldsAndValues) {
  // A field without "=", such as the final "b", is skipped.
  EXPECT_EQ(glyph_protocol_find_cp("a=1;cp=e000;cp=e001;b"), "e001");
  // The key must match exactly: no "=", capital letters or a leading space each make it another
  // field.
  EXPECT_EQ(glyph_protocol_find_cp("cp;CP=1; cp=2"), std::nullopt);
  // A present but empty field is not the same as a missing one.
  EXPECT_EQ(glyph_protocol_find_cp("cp="), "");
  // A sign and underscores between digits are accepted, but a "0x" prefix is not.
  EXPECT_EQ(glyph_protocol_parse_cp("+e_000"), 0xE000u);
  EXPECT_EQ(glyph_protocol_parse_cp("1FFFFF"), 0x1FFFFFu);
  EXPECT_EQ(glyph_protocol_parse_cp("-0"), 0u);
  EXPECT_EQ(glyph_protocol_parse_cp("-1"), std::nullopt);
  // 1FFFFF fills all 21 bits and this value needs a 22nd. The limit here is on bits alone; whether
  // a codepoint may be registered is decided by the namespace check.
  EXPECT_EQ(glyph_protocol_parse_cp("200000"), std::nullopt);
  EXPECT_EQ(glyph_protocol_parse_cp(""), std::nullopt);
  EXPECT_EQ(glyph_protocol_parse_cp("0x41"), std::nullopt);
  // The pairs sit on the edges of the areas: F8FF ends the first, and the last two codepoints of
  // planes 15 and 16 are noncharacters, so FFFFE and 10FFFE are outside.
  EXPECT_TRUE(glyph_protocol_in_namespace(0xF8FF));
  EXPECT_FALSE(glyph_protocol_in_namespace(0xF900));
  EXPECT_FALSE(glyph_protocol_in_namespace(0xFFFFE));
  EXPECT_TRUE(glyph_protocol_in_namespace(0x100000));
  EXPECT_FALSE(glyph_protocol_in_namespace(0x10FFFE));
}

}  // namespace glyph_protocol_test
}  // namespace plinket::terminal
