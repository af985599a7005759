/*
 * Feeds byte strings to the parser and compares the events, written out as text, with expected
 * lists. The fixture keeps one parser per test and sends log output to stderr, where it is
 * captured, so warnings can be checked as well. Some tests also record the slot of each event,
 * which pins down the order of exit, transition and entry. One last test covers the text form of a
 * CSI used in the warnings.
 */
#include "engine/terminal/parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/global_state.h"
#include "engine/terminal/csi_format.h"
#include "engine/terminal/stream_recorder_test_util.h"

namespace plinket::terminal {
namespace parser_test {

using testing::quoted_bytes;
using testing::sequence_text;

// Turns an event into one line of text, reading only the union member that its tag names.
std::string event_text(const ParserAction& event) {
  switch (event.tag) {
    case ParserActionTag::print:
      return fmt::format("print U+{:04X}", event.print);
    case ParserActionTag::execute:
      return fmt::format("execute 0x{:02x}", event.execute);
    case ParserActionTag::csi_dispatch: {
      const ParserCsi& csi = event.csi_dispatch;
      return "csi " + sequence_text(csi.intermediates, csi.params, csi.params_sep, csi.final);
    }
    case ParserActionTag::esc_dispatch:
      return "esc " +
             sequence_text(event.esc_dispatch.intermediates, {}, 0, event.esc_dispatch.final);
    case ParserActionTag::osc_dispatch: {
      const OscCommand& command = *event.osc_dispatch;
      // Only a title has its text compared; other commands come out as "osc other".
      if (command.tag == OscCommandTag::change_window_title) {
        return "osc title " + quoted_bytes(command.change_window_title);
      }
      return "osc other";
    }
    case ParserActionTag::dcs_hook:
      // A DCS record carries no separator bits, so 0 is passed and its parameters are shown as if
      // split by ';'.
      return "dcs_hook " + sequence_text(event.dcs_hook.intermediates, event.dcs_hook.params, 0,
                                         event.dcs_hook.final);
    case ParserActionTag::dcs_put:
      return "dcs_put " + quoted_bytes(std::string(1, static_cast<char>(event.dcs_put)));
    case ParserActionTag::dcs_unhook:
      return "dcs_unhook";
    case ParserActionTag::apc_start:
      return "apc_start";
    case ParserActionTag::apc_put:
      return "apc_put " + quoted_bytes(std::string(1, static_cast<char>(event.apc_put)));
    case ParserActionTag::apc_end:
      return "apc_end";
  }
  return "?";
}

// Each byte's events, marked with the slot they came in when `slots` is set
// ("0:" exit, "1:" transition, "2:" entry).
std::vector<std::string> parse(Parser& parser, std::string_view bytes, bool slots = false) {
  std::vector<std::string> out;
  for (char c : bytes) {
    ParserStep step = parser_next(parser, static_cast<uint8_t>(c));
    for (size_t slot = 0; slot < step.size(); ++slot) {
      if (!step[slot]) continue;
      // The event becomes text before the next byte is fed, because its spans point into arrays
      // that byte may change.
      out.push_back((slots ? std::to_string(slot) + ":" : "") + event_text(*step[slot]));
    }
  }
  return out;
}

// Log destinations are global, so they are saved before each test and put back after it; otherwise
// later tests would log to stderr too.
class ParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = global_state().log_destinations;
    global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  }
  void TearDown() override {
    parser_deinit(parser_);
    global_state().log_destinations = saved_;
  }

  // Events of `bytes` and the log lines they wrote.
  std::pair<std::vector<std::string>, std::string> run(std::string_view bytes, bool slots = false) {
    ::testing::internal::CaptureStderr();
    // Parsing must finish before the captured text is fetched, or its warnings would be missed.
    auto events = parse(parser_, bytes, slots);
    return {events, ::testing::internal::GetCapturedStderr()};
  }

  Parser parser_;
  LogDestinations saved_;
};

// Numbers the parameters from 1: a count of 3 with 'H' gives "ESC [ 1;2;3H".
std::string params_csi(int count, char final) {
  std::string out = "\x1b[";
  for (int i = 1; i <= count; ++i) out += (i > 1 ? ";" : "") + std::to_string(i);
  return out + final;
}

// The log defaults to empty, so where a test compares it, a case that names no warning requires
// silence.
struct Case {
  std::string input;
  std::vector<std::string> events;
  std::string log = "";
};

TEST_F(ParserTest, Sequences) {
  std::string params_24 = "csi ";
  for (int i = 1; i <= 24; ++i) params_24 += (i > 1 ? ";" : "") + std::to_string(i);
  params_24 += " H";
  // Some cases sit on a limit. 65536 is reached as 6553 * 10 + 6 and is held at 65535. 24
  // parameters pass, while 25, or 24 with a ';' after them, give no event. Of the five
  // intermediates in one case the fifth, '$', is dropped with a warning. In the case with 0x9B the
  // new CSI discards the 1 collected before it.
  const Case cases[] = {
      {"\x1b[1;2H", {"csi 1;2 H"}},
      {"\x1b[4:3m", {"csi 4:3 m"}},
      {"\x1b[4:3H",
       {},
       "warning(parser): CSI colon or mixed separators only allowed for 'm' command, got: "
       "ESC [  { 4, 3 } H\n"},
      {"\x1b[:3m", {}},
      {"\x1b[99999A", {"csi 65535 A"}},
      {"\x1b[6553;65540;65536;65535A", {"csi 6553;65535;65535;65535 A"}},
      {"\x1b[;A", {"csi 0 A"}},
      {"\x1b[5;H", {"csi 5 H"}},
      {"\x1b[A", {"csi A"}},
      {"\x1b[?2$p", {"csi ?$2 p"}},
      {params_csi(24, 'H'), {params_24}},
      {params_csi(25, 'H'), {}},
      {params_csi(24, ';') + "H", {}},
      {"\x1b[ !\"#$p", {"csi  !\"# p"}, "warning(parser): invalid intermediates count\n"},
      {"\x1b[1\x7f;2H", {"csi 1;2 H"}},
      {"\x1b\x7f" "D", {"esc D"}},
      {"\x7f", {"print U+007F"}},
      {"\x1b\x18", {"execute 0x18"}},
      {"\x1b[1\x9b" "2m", {"csi 2 m"}},
      {"\x1b\x84", {"execute 0x84"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(quoted_bytes(c.input));
    auto [events, log] = run(c.input);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(log, c.log);
    // The cases share one parser, so each must end in ground or it would distort the next.
    EXPECT_EQ(parser_.state, ParserState::ground);
  }
}

TEST_F(ParserTest, ExtraIntermediatesWarnOncePerByte) {
  // Six '(' arrive and four fit, so the last two each write a warning and the dispatch still
  // follows.
  auto [events, log] = run("\x1b((((((B");
  EXPECT_EQ(events, std::vector<std::string>{"esc (((( B"});
  EXPECT_EQ(log,
            "warning(parser): invalid intermediates count\n"
            "warning(parser): invalid intermediates count\n");
}

TEST_F(ParserTest, StringsAndTheirSlots) {
  const Case cases[] = {
      {"\x1b]0;title\x07", {"0:osc title \"title\""}},
      {"\x1b]0;title\x1b\\", {"0:osc title \"title\"", "1:esc \\"}},
      {"\x1b]0;a\x9c" "b\x07", {"0:osc title \"a\\x9cb\""}},
      {"\x1b]0;a\x7f" "b\x07", {"0:osc title \"a\\x7fb\""}},
      {"\x1b]0;abc\x18", {"1:execute 0x18"}},
      {"\x1bP1$qm\x1b\\", {"2:dcs_hook $1 q", "1:dcs_put \"m\"", "0:dcs_unhook", "1:esc \\"}},
      {"\x1bPqa\x9c\xff\x7f" "b\x1b\\",
       {"2:dcs_hook q", "1:dcs_put \"a\"", "1:dcs_put \"\\x9c\"", "1:dcs_put \"\\xff\"",
        "1:dcs_put \"b\"", "0:dcs_unhook", "1:esc \\"}},
      {"\x1bPqa\x18", {"2:dcs_hook q", "1:dcs_put \"a\"", "0:dcs_unhook", "1:execute 0x18"}},
      // tmux's control mode keeps its escapes: only ESC \ ends it.
      {"\x1bP1000p%\x1b[1mb\x1b\\",
       {"2:dcs_hook 1000 p", "1:dcs_put \"%\"", "0:dcs_put \"\\x1b\"", "1:dcs_put \"[\"", "1:dcs_put \"1\"",
        "1:dcs_put \"m\"", "1:dcs_put \"b\"", "0:dcs_unhook", "1:esc \\"}},
      {"\x1bP1000p%\x1b\x1b\\",
       {"2:dcs_hook 1000 p", "1:dcs_put \"%\"", "0:dcs_put \"\\x1b\"", "0:dcs_unhook", "1:esc \\"}},
      {"\x1bP1000p%\x1b\x18", {"2:dcs_hook 1000 p", "1:dcs_put \"%\"", "0:dcs_unhook", "1:execute 0x18"}},
      // A body that is no control mode, and another string, end at their
      // first ESC.
      {"\x1bP1000pa\x1b[m", {"2:dcs_hook 1000 p", "1:dcs_put \"a\"", "0:dcs_unhook", "1:csi m"}},
      {"\x1bP1000p%\x1b\x7f" "a\x1b\\\x1bP1p%b\x1b[m",
       {"2:dcs_hook 1000 p", "1:dcs_put \"%\"", "0:dcs_put \"\\x1b\"", "1:dcs_put \"a\"", "0:dcs_unhook",
        "1:esc \\", "2:dcs_hook 1 p", "1:dcs_put \"%\"", "1:dcs_put \"b\"", "0:dcs_unhook", "1:csi m"}},
      {"\x1b_Gabc\x1b\\",
       {"2:apc_start", "1:apc_put \"G\"", "1:apc_put \"a\"", "1:apc_put \"b\"", "1:apc_put \"c\"",
        "0:apc_end", "1:esc \\"}},
      {"\x1bXa\x1b\\", {"2:apc_start", "1:apc_put \"a\"", "0:apc_end", "1:esc \\"}},
      {"\x1b^a\x1b\\", {"2:apc_start", "1:apc_put \"a\"", "0:apc_end", "1:esc \\"}},
      {"\x1b_a\x9c" "b", {"2:apc_start", "1:apc_put \"a\"", "0:apc_end", "1:print U+0062"}},
      {"\x1b_a\x98\xa0\x7f\x07\x9d",
       {"2:apc_start", "1:apc_put \"a\"", "1:apc_put \"\\x7f\"", "1:apc_put \"\\x07\"",
        "0:apc_end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(quoted_bytes(c.input));
    // The last case ends by opening an OSC string, so a case placed after it would otherwise start
    // inside that string. Setting the state directly runs no exit action.
    parser_.state = ParserState::ground;
    auto [events, log] = run(c.input, true);
    EXPECT_EQ(events, c.events);
  }
}

TEST_F(ParserTest, DcsWithTwentyFourSeparatorsKeepsItsBody) {
  // The 24 separators fill the parameter array, so 'q' opens the body without a hook, yet the put
  // and the unhook still come.
  std::string dcs = "\x1bP" + std::string(24, ';') + "qa\x1b\\";
  auto [events, log] = run(dcs);
  EXPECT_EQ(events, (std::vector<std::string>{"dcs_put \"a\"", "dcs_unhook", "esc \\"}));
}

TEST(CsiFormat, WritesIntermediatesParamsAndFinal) {
  const uint8_t intermediates[] = {'?', '$'};
  const uint16_t params[] = {2};
  // The record only points at the two arrays, so they have to outlive it.
  ParserCsi csi{.intermediates = intermediates, .params = params, .params_sep = 0, .final = 'p'};
  EXPECT_EQ(fmt::format("{}", CsiFormatted{csi}), "ESC [ ?$ { 2 } p");
  // Empty lists leave their surrounding spaces in place, hence the double spaces after '[' and
  // between the braces.
  EXPECT_EQ(fmt::format("{}", CsiFormatted{ParserCsi{.final = 'H'}}), "ESC [  {  } H");
}

}  // namespace parser_test
}  // namespace plinket::terminal
