// The stream's and the terminal's fast paths against the general ones: the
// same input, fed in slices of any size to the terminal's own stream and
// one byte at a time to a stream whose handler takes every action through
// its `vt` (so every codepoint is printed alone and every line feed is an
// index), must leave both screens, their styles and their history the same
// byte for byte. Inputs are random output of every shape the fast paths
// take, the recorded program outputs and the benchmarks' shapes.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "engine/base/global_state.h"
#include "engine/terminal/page/page_check_test_util.h"
#include "engine/terminal/stream_terminal.h"
#include "engine/terminal/stream_terminal_bench_util.h"
#include "engine/terminal/terminal_resize.h"
#include "engine/terminal/terminal_state_difference_test_util.h"
#include "plinket_source_dir.h"

namespace plinket::terminal {
namespace stream_differential_test {

// No shortcut of the stream applies: each action reaches `vt`.
struct GeneralHandler {
  StreamTerminalHandler inner;
  Result<void> vt(const StreamAction& action) { return inner.vt(action); }
};

struct Pair {
  BenchTerminal fast;
  BenchTerminal general;
  Stream<GeneralHandler> general_stream;

  Pair(uint16_t cols, uint16_t rows, std::optional<uint64_t> history)
      : fast(cols, rows, history), general(cols, rows, history) {
    general_stream.handler.inner.terminal = &general.terminal;
  }
  ~Pair() {
    stream_deinit(general_stream);
    stream_terminal_handler_deinit(general_stream.handler.inner);
  }

  void feed(std::string_view input, std::mt19937& rng) {
    for (size_t at = 0; at < input.size();) {
      // Mostly the reads of a busy program, sometimes a few bytes.
      const size_t n =
          std::min<size_t>(rng() % 4 == 0 ? 1 + rng() % 40 : 1 + rng() % 70000, input.size() - at);
      stream_next_slice(fast.stream, input.substr(at, n));
      at += n;
    }
    for (const char c : input) stream_next_byte(general_stream, uint8_t(c));
  }
};

class Output {
 public:
  explicit Output(uint32_t seed) : rng_(seed) {}

  std::string make(size_t target) {
    std::string out;
    while (out.size() < target) piece(out);
    return out;
  }

 private:
  uint32_t below(uint32_t n) { return uint32_t(rng_() % n); }
  bool chance(uint32_t percent) { return below(100) < percent; }

  void text(std::string& out) {
    // clang-format off
    static constexpr const char* kOthers[] = {"\u00e9", "\u4e00", "\u4e8c", "\u9fff", "\u0301", "\u200d",
                                              "\U0001F600", "\U0001F1E6", "\u2500", "\xff", "\xe2\x82", "\u0903"};
    // clang-format on
    const uint32_t shape = below(4);
    const uint32_t length = chance(10) ? below(300) : 1 + below(30);
    for (uint32_t i = 0; i < length; ++i) {
      if (shape == 1 && chance(60)) {
        out += kOthers[1 + below(3)];
      } else if (shape >= 2 && chance(shape == 2 ? 3 : 25)) {
        out += kOthers[below(std::size(kOthers))];
      } else {
        out += char(0x20 + below(95));
      }
    }
  }

  void sgr(std::string& out) {
    // clang-format off
    static constexpr const char* kParams[] = {"0",  "1",     "22",    "3",        "4",  "4:3", "7",        "27",
                                              "31", "42",    "39",    "49",       "94", "105", "38;5;208", "48;5;17",
                                              "",   "38;2;1;2;3", "38:2::4:5:6", "58:5:9", "53", "9", "2", "1;33"};
    // clang-format on
    out += "\x1b[";
    for (uint32_t n = below(4), i = 0; i <= n; ++i) {
      if (i > 0) out += ';';
      out += kParams[below(std::size(kParams))];
    }
    out += 'm';
  }

  void control(std::string& out) {
    // clang-format off
    static constexpr const char* kControls[] = {
        "\r\n",     "\n",        "\r",         "\b",           "\t",           "\x1b[H",    "\x1b[2J",   "\x1b[K",
        "\x1b[1K",  "\x1b[2K",   "\x1b[3L",    "\x1b[2M",      "\x1b[4@",      "\x1b[2P",   "\x1b[5X",   "\x1b[2S",
        "\x1b[T",   "\x1bM",     "\x1b" "D",   "\x1b" "E",     "\x1b[?7l",     "\x1b[?7h",  "\x1b[4h",   "\x1b[4l",
        "\x1b[?1049h", "\x1b[?1049l", "\x1b(0", "\x1b(B",      "\x0e",         "\x0f",      "\x1b[r",    "\x1b[?69h",
        "\x1b[?69l", "\x1b[s",   "\x1b[u",     "\x1b[?2027h",  "\x1b[?2027l",  "\x1b]8;;https://example.com\x07",
        "\x1b]8;;\x1b\\", "\x1b[b", "\x1b[20h", "\x1b[20l",    "\x1b]0;title\x07", "\x1b[?25l", "\x1b" "7",
        "\x1b" "8", "\x1b[3g",   "\x1bH",      "\x1b[!p",      "\x1b[2;5r",    "\x1b[3;40s",
    };
    // clang-format on
    out += kControls[below(std::size(kControls))];
    // RIS, now and then.
    if (chance(3)) out += std::string{'\x1b', 'c'};
  }

  void move(std::string& out) {
    out += "\x1b[" + std::to_string(1 + below(50)) + ";" + std::to_string(1 + below(130)) + "H";
  }

  void piece(std::string& out) {
    const uint32_t kind = below(100);
    if (kind < 40) return text(out);
    if (kind < 65) return sgr(out);
    if (kind < 85) {
      // Lines of a log, most ending in CR LF.
      for (uint32_t n = 1 + below(30); n > 0; --n) {
        if (chance(30)) sgr(out);
        text(out);
        out += chance(90) ? "\r\n" : "\n";
      }
      return;
    }
    if (kind < 97) return control(out);
    move(out);
  }

  std::mt19937 rng_;
};

struct Size {
  uint16_t cols;
  uint16_t rows;
  std::optional<uint64_t> history;
};

// Small limits make the oldest page come round again many times.
constexpr Size kSizes[] = {{80, 24, 500'000}, {80, 24, 0}, {120, 40, std::nullopt}, {13, 5, 0}, {37, 9, 1}};

void expect_same(const std::string& input, const Size& size, uint32_t seed) {
  SCOPED_TRACE(::testing::Message() << size.cols << "x" << size.rows << " history "
                                    << (size.history ? std::to_string(*size.history) : "unlimited")
                                    << " seed " << seed);
  Pair pair(size.cols, size.rows, size.history);
  std::mt19937 rng(seed);
  pair.feed(input, rng);
  EXPECT_EQ(state_difference(pair.general.terminal, pair.fast.terminal), "");
  const std::vector<std::string> problems = screen_check(*pair.fast.terminal.active);
  EXPECT_TRUE(problems.empty()) << problems.front();
}

class StreamDifferential : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = global_state().log_destinations;
    global_state().log_destinations = LogDestinations{.bits = 0};
  }
  void TearDown() override { global_state().log_destinations = saved_; }

  LogDestinations saved_;
};

TEST_F(StreamDifferential, RandomOutput) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    const std::string input = Output(seed).make(seed % 4 == 0 ? 400'000 : 40'000);
    for (const Size& size : kSizes) expect_same(input, size, seed);
    if (HasFailure()) return;
  }
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST_F(StreamDifferential, RecordedOutput) {
  for (const char* name : {"shell", "ls", "vim", "top"}) {
    const std::string input =
        read_file(std::string(PLINKET_SOURCE_DIR) + "/engine/terminal/testdata/corpus/" + name + ".bin");
    ASSERT_FALSE(input.empty()) << name;
    // Again and again, so that the history fills and its pages come round.
    std::string repeated;
    while (repeated.size() < 300'000) repeated += input;
    for (const Size& size : kSizes) expect_same(repeated, size, 7);
  }
}

// Pins that something other than the cursor holds (a selection's ends, a
// mark) on rows the lines scroll, at columns other than 0, with the lines
// coming a few at a time: plain ones, coloured ones, coloured ones that
// wrap over several rows and lines of ideographs, whose walks each take
// their newlines.
std::string pinned_lines(int shape, uint32_t lines, uint16_t cols) {
  std::string input;
  for (uint32_t i = 0; i < lines; ++i) {
    input += "\r\n";
    if (shape == 1 || shape == 3) input += "\x1b[3" + std::to_string(i % 8) + "m";
    if (shape == 3) {
      // Runs over several rows.
      input += "ab\x1b[0m" + std::string(size_t{cols} * (1 + i % 3) + i % 2, char('a' + i % 26));
    } else if (shape == 2) {
      for (uint32_t k = 0; k <= i % std::max(cols / 2u, 1u); ++k) input += "\u4e00";
    } else {
      input += std::string(1 + i % cols, char('a' + i % 26));
    }
  }
  return input;
}

void expect_pins_follow(int shape, const Size& size) {
  SCOPED_TRACE(::testing::Message() << size.cols << "x" << size.rows << " shape " << shape);
  Pair pair(size.cols, size.rows, size.history);
  std::mt19937 rng(11);
  pair.feed(bench_plain_ascii().substr(0, 2000), rng);
  for (Terminal* terminal : {&pair.fast.terminal, &pair.general.terminal}) {
    PageList& list = terminal->active->pages;
    for (uint32_t y : {0u, 1u, size.rows / 2u, size.rows - 2u, size.rows - 1u}) {
      for (uint16_t x : {uint16_t{0}, uint16_t(size.cols / 2u)}) {
        ASSERT_TRUE(page_list_track_pin(list, page_list_pin(list, Point{.x = x, .y = y}).value()));
      }
    }
  }
  for (uint32_t lines : {2u, 3u, 1u, size.rows - 1u, size.rows + 0u, size.rows + 1u, 2u * size.rows + 3u}) {
    const std::string input = pinned_lines(shape, lines, size.cols);
    stream_next_slice(pair.fast.stream, input);
    for (const char c : input) stream_next_byte(pair.general_stream, uint8_t(c));
    EXPECT_EQ(state_difference(pair.general.terminal, pair.fast.terminal), "") << lines << " lines";
  }
}

TEST_F(StreamDifferential, TrackedPinsFollowTheirRows) {
  for (const int shape : {0, 1, 2, 3}) {
    for (const Size& size : kSizes) expect_pins_follow(shape, size);
  }
}

// SGRs and the text between them, where the walk that takes them together
// must stop and leave the rest to the stream: at the row's end, onto cells
// of another style, with a hyperlink or insert mode, at a sequence it does
// not read, at every place a slice can cut the input, and where the text
// after an SGR ends near the bytes read with it. Runs that land on
// text, on a styled cell further along the row, on erased and on scrolled
// rows must leave every style's count matching its cells.
TEST_F(StreamDifferential, SgrRunsStopWhereTheGeneralPathTakesOver) {
  const std::string fill = std::string(70, 'x');
  // clang-format off
  const std::string kCases[] = {
      "\x1b[1;31mabcd\x1b[0;32mefgh\x1b[0m\r\n",
      fill + "\x1b[1mabcd\x1b[34mefgh\x1b[35mijkl\x1b[mmore",
      "\x1b[31m" + fill + "\r\x1b[32mover\x1b[1;33mstyled\x1b[0mtext",
      "\x1b[41mab\x1b[1;;32mcd\x1b[1;mef\x1b[;1mgh\x1b[0;38;5;208mij\x1b[48;5;17;1mkl\x1b[38;2;1;2;3mmn",
      "\x1b[1;2;3;4;5;6;7;8;9;1;2;3;4;5;6;7;8;9;1;2;3;4;5;6;7;8mab\x1b[31;70000mcd\x1b[4:3mef\x1b[1;31Hgh",
      "\x1b[32mab\x1b]8;;https://example.com\x07\x1b[33mlinked\x1b[34mtext\x1b]8;;\x07\x1b[35mplain",
      "\x1b[38;5mab\x1b[38mcd\x1b[48;5;300;1mef\x1b[58;5;9;38;5;1mgh\x1b[38;6;1mij\x1b[1;48;2;1;2;3;38;5mkl",
      "\x1b[38;5;7mab\x1b[48;5;255mcd\x1b[38;5;007mef\x1b[48;5;1000mgh\x1b[38;5;mij\x1b[38;5;12;1mkl\x1b[48;5;300mmn"
      "\x1b[38;5;1mo\x1b[18;5;1mp\x1b[38;4;1mq\x1b[38:5:1mr\x1b[48;5;42ms",
      "\x1b[4h\x1b[32minsert\x1b[33mhere\x1b[4l\x1b[34mdone\x1b[1m\x1b[2m\x1b[0m\x1b[36mtail",
      "\x1b[31m\u4e00ab\x1b[32m\xe2\x82" "cd\x1b[33m\tef\x1b[34m\x07gh\x1b[?7l" + fill + "\x1b[35m" + fill,
      "plain text here\r\x1b[1mab\x1b[2mcd\x1b[0mef\x1b[1;31mgh\x1b[1;31mij\x1b[0;1;31mkl",
      "\x1b[1;31mab\x1b[4mcd\x1b[1;31mef\x1b[0mgh\x1b[1;31mij\x1b[7;1mkl\x1b[22;4mmn\x1b[7;1mop\x1b[0;7mqr"
      "\x1b[38;5;9mst\x1b[4mu\x1b[38;5;9mv\x1b[1;31mw\x1b[1m2;4mx\x1b[1;2;3my\x1b[1;2;3mz\x1b[;4m1\x1b[;4m2",
      "\x1b[1\"q\x1b[31mab\x1b[1;32mcd\x1b[0\"q\x1b[33mef\x1b]133;B\x07\x1b[34mgh\x1b[1;35mij\x1b]133;C\x07\x1b[36mkl",
      "\x1b[1;12H\x1b[44mX\x1b[1;40HY\x1b[0m\r\x1b[31mab\x1b[32mcd\x1b[33mef\x1b[34mgh\x1b[44mij\x1b[0mkl"
      "\x1b[31mabcdefgh\x1b[32mabcdefgh\x1b[33mabcdefgh\x1b[44mabcdefgh\x1b[0mabcdefgh",
      "\x1b[31mab\x1b[32mcd\x1b[K\x1b[33mef\x1b[2J\x1b[34mgh\x1b[1Kij\r\n\x1b[35mkl\x1b[36mmn\r\n\x1b[37mop",
      "\x1b[41mab\x1b[42mcd\r\n\x1b[43mef\r\n\x1b[44mgh\r\n\x1b[45mij\r\n\x1b[46mkl\r\n\x1b[41mmn\x1b[0m\r\n"
      "\x1b[42mop\r\n\x1b[1;41mqr\x1b[0m\x1b[5Ast\x1b[42muv\x1b[2Swx\x1b[43myz",
      // Text ending on the last of the 16 bytes from its SGR on, one past
      // them, after SGRs of 12 to 16 bytes and none, and at a byte from 0x80 up.
      "\x1b[1;31mabcdefgh\x1b[0;32mabcdefghi\x1b[1;2;31;42mab\x1b[1;2;3;4;31mabc\x1b[33m\x1b[34mab\xc3\xa9"
      "\x1b[1;2;3;4;5;6;7mxy\x1b[0mabcdefghijklmnopq\x1b[35mab",
  };
  // clang-format on
  for (const std::string& body : kCases) {
    for (const Size& size : {Size{80, 24, 0}, Size{13, 5, 1}}) {
      // Whole, then cut in two at every byte.
      for (size_t cut = body.size(); cut > 0; --cut) {
        SCOPED_TRACE(::testing::Message() << size.cols << " columns, cut at " << cut << " of "
                                          << body.size());
        Pair pair(size.cols, size.rows, size.history);
        const std::string input = "\x1b[1;6H\x1b[7mold\x1b[1;4H" + body;
        const size_t at = cut == body.size() ? input.size() : input.size() - body.size() + cut;
        stream_next_slice(pair.fast.stream, input.substr(0, at));
        stream_next_slice(pair.fast.stream, input.substr(at));
        for (const char c : input) stream_next_byte(pair.general_stream, uint8_t(c));
        ASSERT_EQ(state_difference(pair.general.terminal, pair.fast.terminal), "") << body;
        const std::vector<std::string> problems = screen_check(*pair.fast.terminal.active);
        ASSERT_TRUE(problems.empty()) << body << ": " << problems.front();
      }
    }
  }
}

// Feeds `input` whole and then cut in two at every byte of its last `body`
// bytes, as a read can end anywhere.
void expect_same_at_every_cut(const std::string& input, size_t body, const Size& size) {
  for (size_t cut = 0; cut <= body; ++cut) {
    SCOPED_TRACE(::testing::Message() << size.cols << " columns, cut " << cut << " of " << body);
    Pair pair(size.cols, size.rows, size.history);
    const size_t at = input.size() - cut;
    stream_next_slice(pair.fast.stream, input.substr(0, at));
    stream_next_slice(pair.fast.stream, input.substr(at));
    for (const char c : input) stream_next_byte(pair.general_stream, uint8_t(c));
    ASSERT_EQ(state_difference(pair.general.terminal, pair.fast.terminal), "");
  }
}

// Wide text where the decoder's and the wide writer's runs must stop: at
// the last column, at bytes that are not UTF-8 or a sequence cut short, at
// marks and joiners that belong to the character before them, and at
// emoji with their variation selectors, with grapheme clusters on and off.
TEST_F(StreamDifferential, CjkRunsStopWhereTheGeneralPathTakesOver) {
  const std::string wide = "\u4e00\u4e8c\u4e09\u56db\u4e94\u516d\u4e03\u516b\u4e5d\u5341";
  // clang-format off
  const std::string kCases[] = {
      wide + "\x1b[2b" + wide + wide + wide + "x" + wide + "\x1b[2b",
      "a" + wide + wide + wide + wide + "\r\n" + wide,
      wide + "\xe4\xb8" + wide + "\xff\xfe" + wide + "\xed\xa0\x80\xe0\x80\x80" + wide,
      wide + "\u0301\u4e00\u200d\u4e8c\u200b\u4e09\u0903\u4e94\u00e9" + wide,
      wide + wide + wide + wide + "\u0301x" + wide + wide + wide + wide + "\u200d" + wide,
      wide + "\U0001F600\u2764\ufe0f\u2764\ufe0e\u4e00\ufe0f\U0001F1E6\U0001F1E8" + wide,
      "\x1b[31m" + wide + "\x1b[32m" + wide + "\x1b[0m\xe2\x82\xac" + wide + "\x1b[1;3H" + wide,
      "\x1b[?69h\x1b[3;9s" + wide + "\x1b[?69l" + wide + "\x1b[4h" + wide + "\x1b[4l" + wide,
  };
  // clang-format on
  // Onto old text of other styles, and onto the bottom row that lines
  // scrolled into the history left blank.
  const std::string old_text = "\x1b[1;6H\x1b[7mold\u4e00\x1b[0m\x1b[1;4H";
  const std::string bottom = std::string(30, '\n') + "\x1b[99;1H";
  for (const char* clusters : {"", "\x1b[?2027h"}) {
    for (const std::string& body : kCases) {
      SCOPED_TRACE(::testing::Message() << (*clusters ? "clusters " : "") << ::testing::PrintToString(body));
      for (const std::string& before : {old_text, bottom}) {
        const std::string input = clusters + before + body;
        for (const Size& size : {Size{80, 24, 500'000}, Size{13, 5, 1}}) {
          expect_same_at_every_cut(input, body.size(), size);
        }
      }
      if (HasFailure()) return;
    }
  }
}

// Ideographs printed from their bytes, which the run decodes eight, four and
// one at a time: a sequence it must not take at every place in a step (cut
// short, overlong, a surrogate, the codepoints either side of the range, a
// wide character of another block, a mark, lead bytes of four), the range's last codepoint
// taken, and lines of them after CR LF on rows of odd and even widths.
TEST_F(StreamDifferential, IdeographsFromTheirBytesStopAtAnythingElse) {
  std::string run;
  for (uint32_t c = 0x4E00; run.size() < 3 * 21; c += 0x2A1) {
    run += char(0xE0 | c >> 12);
    run += char(0x80 | (c >> 6 & 0x3F));
    run += char(0x80 | (c & 0x3F));
  }
  const char* const kStops[] = {"\xe4\xb8x",    "\xe0\xa0\x80", "\xed\xa0\x80", "\xe4\xb7\xbf", "\xea\x80\x80",
                                "\xea\xb0\x80", "\xcc\x81",     "\xe9\xbf\xbf", "\xe4\xb8\x80\xcc\x81",
                                "\xf5\x80\x80", "\xf4\xb8\x80\x80"};
  for (const char* stop : kStops) {
    SCOPED_TRACE(::testing::PrintToString(std::string(stop)));
    for (size_t before = 0; before <= 13; ++before) {
      const std::string body = run.substr(0, 3 * before) + stop + run + "\r\n" + run + run;
      for (const Size& size : {Size{80, 24, 500'000}, Size{19, 5, 0}, Size{20, 5, 1}}) {
        expect_same_at_every_cut("\x1b[99H\r\n" + body, before == 13 ? body.size() : 0, size);
      }
    }
    if (HasFailure()) return;
  }
  std::string lines;
  for (size_t i = 0; lines.size() < 100'000; ++i) lines += run.substr(0, 3 * (i % 22)) + (i % 7 ? "\r\n" : "\n");
  for (const Size& size : kSizes) expect_same(lines, size, 17);
}

// Coloured log lines longer than their row, continuing on the rows below:
// plain, after an SGR, in a background colour, with a hyperlink, onto a
// wrap left pending left of the last column by margins since reset, and
// onto old text of other styles.
TEST_F(StreamDifferential, WrappedColouredLinesContinueRowAfterRow) {
  std::string words;
  for (int i = 0; words.size() < 150; ++i) words += " word" + std::to_string(i * 37 % 1000);
  // clang-format off
  const std::string kLines[] = {
      "2026-12-17T10:00:00.000 \x1b[32mINFO\x1b[0m" + words + "\r\n",
      "2026-12-17T10:00:00.001 DEBUG" + words + "\r\n",
      "\x1b[33mWARN\x1b[0m" + words + "\x1b[31m" + words + "\x1b[0m\r\n",
      "\x1b[41m" + words + "\x1b[0m\r\n",
      "\x1b]8;;https://example.com\x07" + words + "\x1b]8;;\x07\r\n",
      "\x1b[?69h\x1b[2;11s\x1b[99;11Hx\x1b[?69l" + words + "\r\n",
      "\x1b[7m" + words + "\x1b[0m\x1b[2A\r\x1b[34m" + words + "\x1b[0m\r\n",
  };
  // clang-format on
  for (const std::string& line : kLines) {
    SCOPED_TRACE(::testing::PrintToString(line));
    for (const Size& size : {Size{80, 24, 0}, Size{13, 5, 1}})
      expect_same_at_every_cut(line, line.size(), size);
    std::string log;
    for (size_t i = 0; log.size() < 60'000; ++i) log += kLines[i % std::size(kLines)] + (i % 3 ? "" : line);
    for (const Size& size : kSizes) expect_same(log, size, 5);
    if (HasFailure()) return;
  }
}

// Lines whose text after an SGR wraps over several rows in one run, as a
// log's long lines do: filling their last row exactly, one short of it and
// one past it, reaching the last free row of a page partway, over rows a
// recycled page still holds, and in colours that keep the run on the rows
// one at a time (a background, which fills each new row, and a foreground).
TEST_F(StreamDifferential, LongRunsWrapOverSeveralRows) {
  for (const uint16_t cols : {13, 80}) {
    std::string log = "\x1b[99H";
    for (uint32_t i = 0; log.size() < 150'000; ++i) {
      log += "\x1b[3" + std::to_string(i % 8) + "mab\x1b[0m";
      if (i % 41 == 7) log += i % 2 ? "\x1b[44m" : "\x1b[35m";
      const auto length = int(1 + i % 6) * cols - 3 + int(i % 5);
      for (int k = 0; k < length; ++k) log += char('!' + (i + uint32_t(k)) % 90);
      log += "\x1b[0m\r\n";
    }
    for (const Size& size : kSizes) expect_same(log, size, 17);
    const std::string body = "\x1b[32mab\x1b[0m" + std::string(3u * cols + 1u, 'x') + "\r\n";
    expect_same_at_every_cut(log.substr(0, 4000) + body, body.size(), Size{cols, 5, 1});
    if (HasFailure()) return;
  }
}

// Coloured lines one after another, the walk of SGRs and text going on past
// each CR LF onto the free row below: from the bottom row, with text, an
// SGR, another CR LF or a control after it, a background colour that fills
// the new row, a line that wraps at once, and enough lines before them that
// the last page runs out of rows partway.
TEST_F(StreamDifferential, ColouredLinesGoOnPastTheirLineEnds) {
  const std::string wide = std::string(30, 'w');
  // clang-format off
  const std::string kBodies[] = {
      "\x1b[32mINFO\x1b[0m served\r\n12:00 \x1b[33mWARN\x1b[0m miss\r\n12:01 DEBUG\r\n\x1b[31mERROR\x1b[0m\r\n",
      "\x1b[1;31mab\r\n\r\n\x1b[0mcd\r\n\x1b[32m\r\nef\r\n\tgh\x1b[33mij\r\n\x1b[Kkl\r\n",
      "\x1b[44mab\r\ncd\x1b[0m\r\nef\x1b[45m\r\n\x1b[1mgh\x1b[49m\r\nij\x1b[0m\r\n",
      "\x1b[35mab\r\n" + wide + "\x1b[36m" + wide + "\x1b[0m" + wide + "\r\n\x1b[37m" + wide + wide + "\r\n",
  };
  // clang-format on
  for (const std::string& body : kBodies) {
    SCOPED_TRACE(::testing::PrintToString(body));
    std::string lines = "\x1b[99H";
    for (int i = 0; i < 40; ++i) {
      lines += "\x1b[3" + std::to_string(i % 8) + "mline " + std::to_string(i) + "\r\n";
    }
    for (const Size& size : {Size{80, 24, std::nullopt}, Size{13, 5, 1}}) {
      expect_same_at_every_cut(lines + body, body.size(), size);
    }
    std::string log;
    while (log.size() < 200'000) log += body;
    for (const Size& size : kSizes) expect_same(log, size, 9);
    if (HasFailure()) return;
  }
}

// Lines over a screen without history, each row written whole: every length
// from none to past the row, a line that ends in a control other than CR LF
// or in a byte from 0x80 up, protected text, at widths around the vector
// steps and the widest row the line scan serves, and with the input ending
// within a scan's reach of a line.
TEST_F(StreamDifferential, LinesOverAScreenWithoutHistory) {
  for (const uint16_t cols : {3, 4, 5, 13, 80, 125, 126, 127}) {
    std::string lines = "\x1b[99H";
    for (uint32_t i = 0; i < 3u * cols + 200; ++i) {
      if (i % 17 == 5) lines += i % 2 ? "\x1b[1\"q" : "\x1b[0\"q";
      lines += std::string(i * 7 % (cols + 3u), char('!' + i % 90));
      lines += i % 23 == 9 ? "\t\r\n" : i % 29 == 3 ? "\u00e9\r\n" : "\r\n";
    }
    for (const Size& size : {Size{cols, 24, 0}, Size{cols, 3, 0}}) {
      SCOPED_TRACE(::testing::Message() << cols << "x" << size.rows);
      std::mt19937 rng(13);
      for (int round = 0; round < 4; ++round) {
        Pair pair(size.cols, size.rows, size.history);
        pair.feed(lines, rng);
        ASSERT_EQ(state_difference(pair.general.terminal, pair.fast.terminal), "");
      }
    }
    const std::string tail = lines.substr(lines.size() - 300);
    expect_same_at_every_cut("\x1b[99H" + tail, tail.size(), Size{cols, 5, 0});
    if (HasFailure()) return;
  }
}

// Short lines over a screen without history whose rows held more, plain
// and of ideographs, each stretch fed in one slice and compared after it:
// wide characters in colours and a coloured erase before the lines, a long
// line among the first short ones over the rows, then a line longer than
// all before it (of ideographs, one that fills its row) with short ones
// after, lines in a colour, and the same again after a resize to a wider
// and a narrower screen. Each row must lose what it held past its new line.
TEST_F(StreamDifferential, ShortLinesOverRowsThatHeldMoreWithoutHistory) {
  const auto old_rows = [](uint32_t cols, uint32_t rows) {
    std::string out = "\x1b[44m\x1b[2J";
    for (uint32_t y = 0; y < rows; y += 1 + y % 2) {
      out += "\x1b[" + std::to_string(y + 1) + "H\x1b[1;35;42m";
      for (uint32_t x = 0; x + 2 <= cols; x += 2) out += "\u4e00";
    }
    return out + "\x1b[0m\x1b[99H";
  };
  // A line of n cells, or of ideographs the nearest even number of cells
  // up from n.
  bool wide = false;
  const auto lines = [&wide](uint32_t count, uint32_t long_at, uint32_t long_cols) {
    std::string out;
    for (uint32_t i = 0; i < count; ++i) {
      if (i > 0) out += "\r\n";
      const uint32_t n = i == long_at ? long_cols : 1 + i * 7 % 11;
      if (!wide) {
        out += std::string(n, char('a' + i % 26));
        continue;
      }
      for (uint32_t k = 0; k < (n + 1) / 2; ++k) out += i % 2 ? "\u4e8c" : "\u4e00";
    }
    return out;
  };
  struct Case {
    Size size;
    uint16_t cols_after;
    uint16_t rows_after;
  };
  for (const bool ideographs : {false, true}) {
    for (const Case& c : {Case{{120, 40, 0}, 126, 41}, Case{{120, 40, 0}, 80, 24}, Case{{37, 9, 0}, 13, 5}}) {
      wide = ideographs;
      SCOPED_TRACE(::testing::Message() << c.size.cols << "x" << c.size.rows << " to " << c.cols_after
                                        << (wide ? " ideographs" : ""));
      Pair pair(c.size.cols, c.size.rows, c.size.history);
      const auto feed_and_compare = [&](const std::string& input) {
        stream_next_slice(pair.fast.stream, input);
        for (const char ch : input) stream_next_byte(pair.general_stream, uint8_t(ch));
        ASSERT_EQ(state_difference(pair.general.terminal, pair.fast.terminal), "");
      };
      uint32_t cols = c.size.cols;
      uint32_t rows = c.size.rows;
      for (int round = 0; round < 2; ++round) {
        feed_and_compare(old_rows(cols, rows) + lines(3 * rows, rows / 2, cols * 2 / 3));
        feed_and_compare("\r\n" + lines(2 * rows, rows / 3, cols * 2 / 3) + "\r\n" +
                         lines(3 * rows, rows + 1, cols - 1));
        feed_and_compare("\x1b[32m\r\n" + lines(rows + 2, rows, cols - 1) + "\x1b[0m");
        for (BenchTerminal* bench : {&pair.fast, &pair.general}) {
          ASSERT_TRUE(terminal_resize(bench->terminal, bench->general.allocator(),
                                      ResizeRequest{.cols = c.cols_after, .rows = c.rows_after}));
        }
        cols = c.cols_after;
        rows = c.rows_after;
      }
    }
  }
}

// Coloured lines onto the rows of pages the history limit brings round,
// whose old cells (here text in reverse video) the lines write over rather
// than clear first: lines shorter than their row, lines that wrap onto more
// such rows, a line ending where its row does, and new colours past the
// page's hint in mid-line, which copy the page into a larger one.
TEST_F(StreamDifferential, ColouredLinesOverwriteRecycledRows) {
  std::string old_rows = "\x1b[7m";
  for (int i = 0; i < 200; ++i) old_rows += std::string(119, char('A' + i % 26)) + "\r\n";
  old_rows += "\x1b[0m";
  std::string words;
  for (int i = 0; words.size() < 150; ++i) words += " word" + std::to_string(i * 37 % 1000);
  // clang-format off
  const std::string kLines[] = {
      "12:00 \x1b[32mINFO\x1b[0m served\r\n",
      "12:01 \x1b[33mWARN\x1b[0m" + words + "\r\n",
      "\x1b[31m" + std::string(80, 'e') + "\x1b[0m\r\n",
      "\x1b[1;34m" + std::string(13, 'f') + "\x1b[0m\r\n",
      "\x1b[38;5;%mab\x1b[48;5;%mcd\x1b[1mef\x1b[0m\r\n",
      "\x1b[35mgh\x1b[0m",
  };
  // clang-format on
  std::string log;
  for (size_t i = 0; log.size() < 300'000; ++i) {
    if (i % 500 == 0) log += old_rows;
    std::string line = kLines[i % std::size(kLines)];
    // A new palette colour each time, so that the page's styles fill.
    for (size_t at = line.find('%'); at != std::string::npos; at = line.find('%')) {
      line.replace(at, 1, std::to_string(i * 7 % 256));
    }
    log += line;
  }
  for (const Size& size : {Size{80, 24, 500'000}, Size{120, 40, 500'000}, Size{13, 5, 1}}) {
    expect_same(log, size, 13);
  }
}

// Plain lines onto the rows of pages the history limit brings round, whose
// old cells reach further than the lines do: text in the row's last column
// only, a wide character there, a coloured erase of the whole row, rows of
// text in reverse video and a letter alone at any column. The lines are
// short for stretches, so that the walk writes only the first columns and
// must clear what the rows held past them, with a line longer than all
// before it partway, in protected text as well, and at widths the writer's
// steps do not divide.
TEST_F(StreamDifferential, PlainLinesClearRecycledRowsThatHeldMore) {
  for (const Size& size : {Size{120, 40, 500'000}, Size{80, 24, 500'000}, Size{37, 9, 1}, Size{13, 5, 1}}) {
    const std::string last = std::to_string(size.cols - 1);
    const std::string kOld[] = {
        "\x1b[" + std::to_string(size.cols) + "Gy\r\n",
        "\x1b[" + last + "G\u4e00\r\n",
        "\x1b[44m\x1b[K\x1b[0m\r\n",
        "\x1b[7m" + std::string(size.cols - 1u, 'O') + "\x1b[0m\r\n",
        "\x1b[9Gz\x1b[" + last + "G\x1b[42m \x1b[0m\r\n",
    };
    std::string log;
    for (size_t i = 0; log.size() < 400'000; ++i) {
      if (i % 700 < 50) {
        // Now and then a single letter, at a column that moves on each time.
        log += i % 6 == 5 ? "\x1b[" + std::to_string(2 + i * 7 % (size.cols - 1u)) + "Gx\r\n"
                          : kOld[i % std::size(kOld)];
        continue;
      }
      // Short lines, then now and then one as long as the row or longer
      // than all before it, and stretches of protected text.
      const size_t n = i % 97 == 0 ? size.cols : i % 41 == 0 ? size.cols / 2u + 1u : 1 + i % 6;
      if (i % 300 == 100) log += "\x1b[1\"q";
      if (i % 300 == 150) log += "\x1b[0\"q";
      log += std::string(n, char('a' + i % 26)) + "\r\n";
    }
    expect_same(log, size, 37);
    if (HasFailure()) return;
  }
}

// Coloured lines that wrap onto rows of pages recycled at 132 columns,
// which a switch to 80 without reflow leaves wider than the screen: each
// row's old cells past the screen's width are cleared as a line takes it,
// the first row of a line as well as the rows it wraps onto.
TEST_F(StreamDifferential, WrappedLinesClearRecycledRowsWiderThanTheScreen) {
  std::string wide = "\x1b[?40h\x1b[?3h\x1b[7m";
  for (int i = 0; i < 1500; ++i) wide += std::string(131, char('A' + i % 26)) + "\r\n";
  std::string log = wide + "\x1b[0m\x1b[?7l\x1b[?3l\x1b[?7h";
  for (int i = 0; i < 150; ++i) {
    log += "12:00 \x1b[32mINFO\x1b[0m " + std::string(size_t(60 + i % 5 * 37), char('a' + i % 26)) + "\r\n";
  }
  // Back at 132 without reflow, the history's rows show their cells past 80.
  log += "\x1b[?7l\x1b[?3h";
  for (const Size& size : {Size{80, 24, 1}, Size{80, 24, 500'000}}) expect_same(log, size, 23);
}

// A few links and graphemes among plain lines, and stretches of coloured
// ones, so that the pages keep the standard layout as they come round:
// each recycled page's maps, strings and sets hold only what its new lines
// put there.
TEST_F(StreamDifferential, LinksAndGraphemesComeRoundWithTheirPages) {
  std::string log;
  for (size_t i = 0; log.size() < 300'000; ++i) {
    const std::string n = std::to_string(i);
    if (i % 37 == 0) {
      log += "cafe\u0301 " + n + "\r\n";
    } else if (i % 293 == 0) {
      log += "\x1b]8;;https://a.test/" + std::to_string(i % 2) + "\x07" "ab\x1b]8;;\x07 " + n + "\r\n";
    } else if (i / 3000 % 2 == 1) {
      log += "\x1b[3" + std::to_string(i % 8) + "m" + n + "\x1b[0m line\r\n";
    } else {
      log += "plain line " + n + "\r\n";
    }
  }
  for (const Size& size : {Size{80, 24, 500'000}, Size{37, 9, 1}}) expect_same(log, size, 29);
}

// Pins at column x of the first two rows and the last, in both terminals.
void track_pins(Pair& pair, uint16_t x, uint16_t rows) {
  for (Terminal* terminal : {&pair.fast.terminal, &pair.general.terminal}) {
    PageList& list = terminal->active->pages;
    for (uint32_t y : {0u, 1u, rows - 1u}) {
      ASSERT_TRUE(page_list_track_pin(list, page_list_pin(list, Point{.x = x, .y = y}).value()));
    }
  }
}

// Coloured lines on a screen without history, whose walk leaves the rows
// where they are until it ends: so many colours that a commit in mid-line
// copies the page into a larger one, lines that wrap, a background that
// fills the new row, and pins on rows the lines scroll away.
TEST_F(StreamDifferential, ColouredLinesWithoutHistoryOutgrowTheirPage) {
  std::string log = "\x1b[99H";
  for (uint32_t i = 0; log.size() < 200'000; ++i) {
    for (uint32_t k = 0; k <= i % 23; ++k) {
      log += "\x1b[38;5;" + std::to_string((i * 29 + k * 7) % 256) + "m";
      if (k % 3 == 0) log += "\x1b[48;5;" + std::to_string((i + k * 3) % 256) + "m";
      log += i % 5 == 0 ? std::string(9, char('a' + k)) : "ab";
    }
    log += i % 11 == 0 ? "\x1b[0;44m\r\n" : "\x1b[0m\r\n";
  }
  for (const Size& size : {Size{80, 24, 0}, Size{13, 5, 0}}) {
    SCOPED_TRACE(::testing::Message() << size.cols << "x" << size.rows);
    Pair pair(size.cols, size.rows, size.history);
    track_pins(pair, 2, size.rows);
    if (HasFatalFailure()) return;
    std::mt19937 rng(19);
    pair.feed(log, rng);
    // A screen this large holds more colours than a standard page takes.
    if (size.rows == 24) {
      EXPECT_GT(pair.fast.terminal.active->pages.first->page.capacity.styles, kStandardCapacity.styles);
    }
    EXPECT_EQ(state_difference(pair.general.terminal, pair.fast.terminal), "");
    const std::vector<std::string> problems = screen_check(*pair.fast.terminal.active);
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
}

// Lines in the default style that wrap at the bottom of a screen without
// history onto its top rows, which still hold old text in reverse video,
// marks and links: lines ending where a row ends, lines longer than the
// screen, a scroll region under which the rows cannot come round, and pins
// on rows the lines scroll away.
TEST_F(StreamDifferential, WrappedLinesWithoutHistoryTakeTheTopRows) {
  std::string old_rows = "\x1b[99H\x1b[7m";
  for (int i = 0; i < 50; ++i) {
    old_rows +=
        std::string(150, char('A' + i % 26)) + "e\u0301\x1b]8;;https://example.com\x07L\x1b]8;;\x07\r\n";
  }
  old_rows += "\x1b[0m";
  for (const Size& size : {Size{80, 24, 0}, Size{13, 5, 0}, Size{7, 2, 0}}) {
    SCOPED_TRACE(::testing::Message() << size.cols << "x" << size.rows);
    const size_t cols = size.cols;
    const size_t lengths[] = {cols - 6, cols + 1,     2 * cols - 6,
                              3 * cols, 3 * cols + 5, cols * (size.rows + 2u) + 3};
    std::string log;
    for (size_t i = 0; i < 600; ++i) {
      if (i % 97 == 0) log += old_rows;
      if (i % 61 == 30) log += "\x1b[2;" + std::to_string(size.rows) + "r\x1b[99H";
      if (i % 61 == 40) log += "\x1b[r\x1b[99H";
      log += "\x1b[32m>\x1b[0m " + std::string(lengths[i % std::size(lengths)], char('a' + i % 26)) + "\r\n";
    }
    Pair pair(size.cols, size.rows, size.history);
    track_pins(pair, 3, size.rows);
    if (HasFatalFailure()) return;
    std::mt19937 rng(31);
    pair.feed(log, rng);
    EXPECT_EQ(state_difference(pair.general.terminal, pair.fast.terminal), "");
    const std::vector<std::string> problems = screen_check(*pair.fast.terminal.active);
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
}

// A screen without history whose rows leave it still counting their
// styles: colours that come round far more often than its page holds them,
// in runs that the walk takes and in lines the general path takes (with a
// link or a mark on a letter, whose rows give those back as they leave),
// lines that wrap or stop short of recycled rows, and a colour set past
// the hint in mid-line while the walk's rows wait to move. When the set
// fills it frees what no cell uses instead of growing, and no colour still
// on the screen is freed (screen_check).
TEST_F(StreamDifferential, ColoursWithoutHistoryComeRound) {
  std::string log = "\x1b[99H";
  for (uint32_t i = 0; log.size() < 300'000; ++i) {
    for (uint32_t k = 0; k <= i % 5; ++k) {
      log += "\x1b[" + std::to_string(i % 2) + ";38;5;" + std::to_string((i * 5 + k) % 256) + "m";
      log += std::string(1 + (i * 3 + k) % 17, char('a' + k));
    }
    if (i % 13 == 0) log += "\x1b]8;;https://example.com/" + std::to_string(i) + "\x1b\\link\x1b]8;;\x1b\\";
    if (i % 17 == 0) log += "e\u0301";
    if (i % 19 == 0) log += std::string(100, 'w');
    log += i % 7 == 0 ? "\x1b[0m\n\r" : "\x1b[0m\r\n";
  }
  for (const Size& size : {Size{80, 24, 0}, Size{13, 5, 0}}) {
    SCOPED_TRACE(::testing::Message() << size.cols << "x" << size.rows);
    Pair pair(size.cols, size.rows, size.history);
    std::mt19937 rng(29);
    pair.feed(log, rng);
    for (const Terminal* terminal : {&pair.fast.terminal, &pair.general.terminal}) {
      EXPECT_EQ(terminal->active->pages.first->page.capacity.styles, kStandardCapacity.styles);
    }
    EXPECT_EQ(state_difference(pair.general.terminal, pair.fast.terminal), "");
    const std::vector<std::string> problems = screen_check(*pair.fast.terminal.active);
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
}

// The runs between SGRs that the walk writes without the cursor, which it
// brings up to date wherever anything else reads it: a repeat of the last
// character, a cursor motion or a tab after a run, runs that end one short
// of the row's last column and on it, with the wrap after, and new colours
// past the page's hint that copy the page in mid-line, with a repeat after.
TEST_F(StreamDifferential, SgrRunsBringTheCursorUpToDateWhereItIsRead) {
  // clang-format off
  const std::string kBodies[] = {
      "\x1b[31mab\x1b[32mcd\x1b[3b\x1b[33mef\x1b[0m\x1b[2b\r\n\x1b[34mgh\x1b[b",
      "\x1b[1;31mabcdefghijk\x1b[32ml\x1b[0mm\x1b[34mno\x1b[35mp\r\n\x1b[36mq\x1b[b",
      "\x1b[36mabcdefghijkl\x1b[37mm\x1b[1mn\x1b[0m\x1b[b\r\n\x1b[1mo\x1b[0m",
      "\x1b[41mab\x1b[3C\x1b[42mcd\x1b[1Gef\x1b[43mgh\tij\x1b[44mkl\x1b[0m\r\n",
  };
  // clang-format on
  for (const std::string& body : kBodies) {
    SCOPED_TRACE(::testing::PrintToString(body));
    for (const std::string& before : {std::string("\x1b[99H"), std::string("\x1b[7m") + std::string(200, 'o')}) {
      for (const Size& size : {Size{13, 5, 0}, Size{13, 5, 1}, Size{80, 24, std::nullopt}}) {
        expect_same_at_every_cut(before + body, body.size(), size);
      }
    }
    if (HasFailure()) return;
  }
  std::string log = "\x1b[99H";
  for (uint32_t i = 0; log.size() < 200'000; ++i) {
    for (uint32_t k = 0; k <= i % 7; ++k) {
      log += "\x1b[38;5;" + std::to_string((i * 37 + k * 11) % 256) + "m";
      log += std::string(1 + (i + k) % 12, char('a' + k));
      if ((i + k) % 5 == 0) log += "\x1b[" + std::to_string(1 + k) + "b";
    }
    log += i % 3 == 0 ? "\x1b[0m\r\n" : "\x1b[0m\n\r";
  }
  for (const Size& size : kSizes) expect_same(log, size, 23);
}

TEST_F(StreamDifferential, BenchmarkShapes) {
  for (const std::string& input :
       {bench_plain_ascii(), bench_plain_ascii(bench_input_bytes(), 79), bench_sgr_heavy(),
        bench_sgr_heavy(true), bench_cjk(), bench_scrolling_log()}) {
    for (const Size& size : kSizes) expect_same(input.substr(0, 600'000), size, 3);
  }
}

}  // namespace stream_differential_test
}  // namespace plinket::terminal
