/*
 * Checks the colour OSCs end to end: sequences or ready-made commands go in, and the terminal's
 * colour state, the bytes written back and the log are compared. The xterm tests feed text through
 * the parser, while the kitty tests build a command and hand it to the handler as an action. Most
 * tests start from a fresh ColorHost and set defaults or palette entries directly before sending
 * anything. The out-of-memory tests build their requests first and arm the failing allocator last,
 * so that the reply is what runs out.
 */
#include "engine/terminal/osc/stream_terminal_colors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/terminal/stream_terminal_test_util.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {
namespace stream_terminal_colors_test {

class StreamTerminalColors : public StreamTerminalLogTest {};

using config::Rgb;

// The colour OSCs are parsed only by a parser with an allocator.
struct ColorHost : StreamTerminalTest {
  explicit ColorHost(bool record_host = true) : StreamTerminalTest(10, 3, record_host) {
    // Set in the body because the stream belongs to the base, which has to be constructed first.
    stream.parser.osc_parser.alloc = c_allocator();
  }
};

// Two indices in one OSC get two complete answers, each with the request's terminator. The colours
// are put straight into `current`, which is what a query reads, whether or not an entry is marked
// changed.
TEST_F(StreamTerminalColors, PaletteQueries) {
  struct Case {
    std::string_view input;
    std::string_view written;
  };
  const Case cases[] = {
      {"\x1b]4;1;?\x07", "\x1b]4;1;rgb:cdcd/0000/0000\x07"},
      {"\x1b]4;1;?\x1b\\", "\x1b]4;1;rgb:cdcd/0000/0000\x1b\\"},
      {"\x1b]4;1;?;2;?\x07", "\x1b]4;1;rgb:cdcd/0000/0000\x07\x1b]4;2;rgb:0000/cdcd/0000\x07"},
      {"\x1b]4;255;?\x07", "\x1b]4;255;rgb:eeee/eeee/eeee\x07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ColorHost st;
    st.terminal().colors.palette.current[1] = Rgb{0xcd, 0, 0};
    st.terminal().colors.palette.current[2] = Rgb{0, 0xcd, 0};
    st.terminal().colors.palette.current[255] = Rgb{0xee, 0xee, 0xee};
    st.feed(c.input);
    EXPECT_EQ(st.written, c.written);
    EXPECT_EQ(st.host, std::vector<std::string>{"write"}) << "one write for the whole OSC";
  }
}

TEST_F(StreamTerminalColors, PaletteSetAndReset) {
  ColorHost st;
  TerminalPalette& palette = st.terminal().colors.palette;
  const Palette& base = *palette.base;
  // One OSC carries three index and colour pairs, in both the "#" and the "rgb:" notation, hence
  // three changed marks.
  st.feed("\x1b]4;5;#102030;6;rgb:ff/00/ff;7;#010203\x07");
  EXPECT_EQ(palette.current[5], (Rgb{0x10, 0x20, 0x30}));
  EXPECT_EQ(palette.current[6], (Rgb{0xff, 0x00, 0xff}));
  EXPECT_EQ(palette.changed.count(), 3u);
  EXPECT_EQ(st.terminal().flags.dirty_palette, 1u);
  EXPECT_EQ(st.written, "");

  st.feed("\x1b]104;5\x07");
  EXPECT_EQ(palette.current[5], base[5]);
  EXPECT_EQ(palette.current[6], (Rgb{0xff, 0x00, 0xff}));
  EXPECT_FALSE(palette.changed.test(5));
  EXPECT_TRUE(palette.changed.test(6));

  // Cleared by hand so that the flag checked below can come only from the reset of the whole
  // palette.
  st.terminal().flags.dirty_palette = 0;
  st.feed("\x1b]104\x07");
  EXPECT_EQ(palette.current[6], base[6]);
  EXPECT_EQ(palette.current[7], base[7]);
  EXPECT_TRUE(palette.changed.none());
  EXPECT_EQ(st.terminal().flags.dirty_palette, 1u);
}

// Entries 5, 6 and 7 changed, then one reset form: which stay changed.
TEST_F(StreamTerminalColors, PaletteResetForms) {
  struct Case {
    std::string_view input;
    std::vector<int> changed;
  };
  // "104;" with an empty parameter resets everything, like a bare 104. Resetting entry 9, which
  // was never set, leaves the marks of 5, 6 and 7 alone, and setting 6 again keeps it marked.
  const Case cases[] = {
      {"\x1b]104\x07", {}},
      {"\x1b]104;\x1b\\", {}},
      {"\x1b]104;6\x07", {5, 7}},
      {"\x1b]104;5;7\x07", {6}},
      {"\x1b]104;9\x07", {5, 6, 7}},
      {"\x1b]4;6;#000000\x07", {5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ColorHost st;
    st.feed("\x1b]4;5;#111111;6;#222222;7;#333333\x07");
    st.feed(c.input);
    const TerminalPalette& palette = st.terminal().colors.palette;
    std::vector<int> changed;
    for (int i = 0; i < 256; ++i) {
      if (palette.changed.test(size_t(i))) {
        changed.push_back(i);
      } else {
        // The invariant behind the marks: an entry that is not marked holds its base colour.
        EXPECT_EQ(palette.current[size_t(i)], (*palette.base)[size_t(i)]) << i;
      }
    }
    EXPECT_EQ(changed, c.changed);
  }
}

TEST_F(StreamTerminalColors, BackgroundFollowsOverrideThenDefault) {
  ColorHost st;
  st.terminal().colors.background.default_ = Rgb{0x11, 0x22, 0x33};
  st.feed("\x1b]11;?\x07");
  st.feed("\x1b]11;#abcdef\x07\x1b]11;?\x07");
  // The empty parameters after 111 do not stop the reset. The query behind it shows the default
  // again, and its answer ends with ST as that query did.
  st.feed("\x1b]111;;\x07\x1b]11;?\x1b\\");
  EXPECT_EQ(st.written,
            "\x1b]11;rgb:1111/2222/3333\x07"
            "\x1b]11;rgb:abab/cdcd/efef\x07"
            "\x1b]11;rgb:1111/2222/3333\x1b\\");
  EXPECT_EQ(st.terminal().flags.dirty_palette, 1u) << "the cells in the default colours are not drawn again";
}

// The expected colour moves step by step: the foreground's default 1,2,3, then its override 4,5,6,
// then the cursor's own 7,8,9. Once both overrides are reset it is 1,2,3 again.
TEST_F(StreamTerminalColors, CursorQueryFallsBackToForeground) {
  ColorHost st;
  st.feed("\x1b]12;?\x07");
  EXPECT_EQ(st.written, "") << "no colour at all: no answer";
  st.terminal().colors.foreground.default_ = Rgb{1, 2, 3};
  st.feed("\x1b]12;?\x07");
  st.feed("\x1b]10;#040506\x07\x1b]12;?\x07");
  st.feed("\x1b]12;#070809\x07\x1b]12;?\x07");
  st.feed("\x1b]112\x07\x1b]110\x07\x1b]12;?\x07");
  EXPECT_EQ(st.written,
            "\x1b]12;rgb:0101/0202/0303\x07"
            "\x1b]12;rgb:0404/0505/0606\x07"
            "\x1b]12;rgb:0707/0808/0909\x07"
            "\x1b]12;rgb:0101/0202/0303\x07");
}

// Covers the special colours (OSC 5 and 105) and the dynamic numbers that are not kept, with a
// set, a query and a reset among them.
TEST_F(StreamTerminalColors, IgnoredTargetsChangeAndAnswerNothing) {
  ColorHost st;
  // A copy, not a reference, so it keeps the palette as it was before the feed.
  const TerminalColors before = st.terminal().colors;
  st.feed("\x1b]5;0;?\x07\x1b]5;1;#ffffff\x07\x1b]105\x07\x1b]105;2\x07");
  st.feed("\x1b]13;?\x07\x1b]14;#ff0000\x07\x1b]19;?\x07\x1b]113\x07\x1b]119\x07");
  EXPECT_EQ(st.written, "");
  EXPECT_EQ(st.terminal().colors.palette.current, before.palette.current);
  EXPECT_TRUE(st.terminal().colors.palette.changed.none());
  EXPECT_FALSE(st.terminal().colors.foreground.override_);
  EXPECT_FALSE(st.terminal().colors.background.override_);
  EXPECT_FALSE(st.terminal().colors.cursor.override_);
}

TEST_F(StreamTerminalColors, WithoutWriteQueriesAreSkippedAndSetsApply) {
  ColorHost st(false);
  // The set stands between two queries, so it takes effect only if a skipped query does not end
  // the loop.
  st.feed("\x1b]4;1;?;1;#010101;2;?\x07\x1b]10;#020202\x07");
  EXPECT_EQ(st.terminal().colors.palette.current[1], (Rgb{1, 1, 1}));
  EXPECT_EQ(st.terminal().colors.foreground.override_, (Rgb{2, 2, 2}));
}

// With BEL an answer is 24 bytes plus the digits of its index, so all 256 come to 250 + 2340 +
// 4212 = 6802 bytes, well past the 1024 on the stack. They must still leave in one write, with the
// last answer intact.
TEST_F(StreamTerminalColors, ManyQueriesSpillToTheHeapAndLeaveInOneWrite) {
  ColorHost st;
  std::string input = "\x1b]4";
  for (int i = 0; i < 256; ++i) input += ";" + std::to_string(i) + ";?";
  st.feed(input + "\x07");
  EXPECT_EQ(st.host, std::vector<std::string>{"write"});
  EXPECT_GT(st.written.size(), 1024u);
  EXPECT_TRUE(st.written.ends_with("\x1b]4;255;rgb:eeee/eeee/eeee\x07"));
}

TEST_F(StreamTerminalColors, ReplyOutOfMemoryStopsTheRestAndWritesNothing) {
  ColorHost st;
  OscColorOperation operation;
  // The request list has its own allocator, so the failure armed later cannot hit it.
  const Allocator list_allocator = c_allocator();
  // 64 answers take at least 10 * 25 + 54 * 26 = 1654 bytes, so the writer has to allocate partway
  // through the queries.
  for (int i = 0; i < 64; ++i) {
    const OscColorRequest query{.tag = OscColorRequestTag::query, .target = {.value = uint8_t(i)}};
    ASSERT_TRUE(osc_color_request_list_append(operation.requests, list_allocator, query));
  }
  // Placed last: palette entry 1 must stay as it was, because the error ends the loop before this
  // request is reached.
  const OscColorRequest set{.tag = OscColorRequestTag::set, .target = {.value = 1}, .color = Rgb{0xff, 0xff, 0xff}};
  ASSERT_TRUE(osc_color_request_list_append(operation.requests, list_allocator, set));

  st.t.general.fail_index = st.t.general.allocations;
  ::testing::internal::CaptureStderr();
  stream_terminal_color_operation(st.handler(), operation);
  const std::string log = ::testing::internal::GetCapturedStderr();
  // Restored before the cleanup and the checks, so no later allocation is made to fail.
  st.t.general.fail_index = SIZE_MAX;
  osc_color_request_list_deinit(operation.requests, list_allocator);
  EXPECT_EQ(log, "warning(stream_terminal): error reporting OSC color err=error.OutOfMemory\n");
  EXPECT_EQ(st.written, "");
  EXPECT_NE(st.terminal().colors.palette.current[1], (Rgb{0xff, 0xff, 0xff}));
}

// OSC 21 reaches the handler through its action; the command's requests are
// the parser's.
struct KittyColor {
  std::vector<KittyColorRequest> requests;
  OscTerminator terminator = OscTerminator::st;

  void run(ColorHost& st) const {
    // The action holds a pointer to this local command, which therefore has to live until vt
    // returns.
    const OscKittyColor command{.requests = requests, .terminator = terminator};
    StreamAction action(StreamActionTag::kitty_color_report);
    action.kitty_color_report = &command;
    ASSERT_TRUE(st.handler().vt(action));
  }
};

// Puts the enumerator into the key's value byte; the handler casts it back to look up the colour.
KittyColorKey special(KittyColorSpecial name) {
  return {.kind = KittyColorKey::Kind::special, .value = uint8_t(name)};
}
KittyColorKey index(uint8_t i) { return {.kind = KittyColorKey::Kind::palette, .value = i}; }

// A kept colour that is not set is answered with nothing after "=", so "cursor=" appears even
// though a foreground is set. A special colour the terminal does not keep is left out entirely:
// alone it causes no write, and before an answered key it must not use up the ESC ] 21 opening.
TEST_F(StreamTerminalColors, KittyQueries) {
  using S = KittyColorSpecial;
  using Q = KittyColorRequestTag;
  struct Case {
    std::string_view name;
    KittyColor command;
    std::string_view written;
  };
  const Case cases[] = {
      {"foreground then absent cursor",
       {{{.tag = Q::query, .key = special(S::foreground)}, {.tag = Q::query, .key = special(S::cursor)}}},
       "\x1b]21;foreground=rgb:10/20/30;cursor=\x1b\\"},
      {"palette, bel",
       {{{.tag = Q::query, .key = index(1)}}, OscTerminator::bel},
       "\x1b]21;1=rgb:cd/00/00\x07"},
      {"only an unanswered special", {{{.tag = Q::query, .key = special(S::selection_background)}}}, ""},
      {"unanswered then answered",
       {{{.tag = Q::query, .key = special(S::visual_bell)}, {.tag = Q::query, .key = special(S::background)}}},
       "\x1b]21;background=\x1b\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColorHost st;
    st.terminal().colors.foreground.default_ = Rgb{0x10, 0x20, 0x30};
    st.terminal().colors.palette.current[1] = Rgb{0xcd, 0, 0};
    c.command.run(st);
    EXPECT_EQ(st.written, c.written);
  }
}

TEST_F(StreamTerminalColors, KittyReplyOutOfMemoryWritesNothing) {
  ColorHost st;
  KittyColor command;
  // The opening and 100 pairs need 4 + 10 * 15 + 90 * 16 = 1594 bytes, more than the stack buffer
  // holds, so the writer must allocate and fails.
  for (int i = 0; i < 100; ++i) command.requests.push_back({.tag = KittyColorRequestTag::query, .key = index(uint8_t(i))});
  st.t.general.fail_index = st.t.general.allocations;
  ::testing::internal::CaptureStderr();
  command.run(st);
  const std::string log = ::testing::internal::GetCapturedStderr();
  st.t.general.fail_index = SIZE_MAX;
  EXPECT_EQ(log, "warning(stream_terminal): error reporting Kitty colors err=error.OutOfMemory\n");
  EXPECT_EQ(st.written, "");
}

TEST_F(StreamTerminalColors, KittySetAndReset) {
  using S = KittyColorSpecial;
  using Q = KittyColorRequestTag;
  ColorHost st;
  TerminalColors& colors = st.terminal().colors;
  const Rgb red{0xff, 0, 0};
  // The selection colour is not kept by the terminal; its set is ignored without disturbing the
  // two before it.
  KittyColor{{{.tag = Q::set, .key = index(1), .color = red},
              {.tag = Q::set, .key = special(S::cursor), .color = red},
              {.tag = Q::set, .key = special(S::selection_foreground), .color = red}}}
      .run(st);
  EXPECT_EQ(colors.palette.current[1], red);
  EXPECT_TRUE(colors.palette.changed.test(1));
  EXPECT_EQ(colors.cursor.override_, red);
  EXPECT_EQ(st.terminal().flags.dirty_palette, 1u);

  KittyColor{{{.tag = Q::reset, .key = index(1)}, {.tag = Q::reset, .key = special(S::cursor)}}}.run(st);
  // Compared with the base entry, since a reset copies from there and also clears the mark.
  EXPECT_EQ(colors.palette.current[1], (*colors.palette.base)[1]);
  EXPECT_FALSE(colors.palette.changed.test(1));
  EXPECT_FALSE(colors.cursor.override_);

  // With the write callback gone the query is skipped, and the set behind it in the same command
  // must still apply.
  st.handler().callbacks.write = nullptr;
  KittyColor{{{.tag = Q::query, .key = index(2)}, {.tag = Q::set, .key = special(S::background), .color = red}}}
      .run(st);
  EXPECT_EQ(colors.background.override_, red);
}

}  // namespace stream_terminal_colors_test
}  // namespace plinket::terminal
