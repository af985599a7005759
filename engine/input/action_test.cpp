/*
 * Checks that actions survive the trip from text to value and back, and that equality, hashing and
 * escaping follow their rules. Most tests walk a table of cases and print the failing input.
 * Parsing is mainly judged through the formatter, so a fault in either one can fail the same row;
 * a few assertions read the parsed members directly.
 */
#include "engine/input/action.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/failing_allocator.h"
#include "engine/input/action_format.h"
#include "engine/input/input_test_util.h"

namespace plinket::input {
namespace {

using Kind = BindingActionKind;

// Gives the written text, or the error's name in angle brackets when formatting fails, as the
// cursor_key check below relies on.
std::string formatted(const BindingAction& action) { return test_written(action); }

std::string escaped(std::string_view text) { return test_written(text, format_escaped_text); }

// Covers empty parts, parameters given to kinds that take none, missing required ones, misplaced
// underscores and signs, and values just too large for their type, such as 70000 for a 16-bit
// unsigned amount and 40000 for a signed 16-bit one. Names are matched by case, so "Reset" is
// unknown.
TEST(ActionParse, RejectsMalformedTexts) {
  struct Case {
    std::string_view input;
    Error error;
  } cases[] = {
      {"", Error::InvalidFormat},
      {":plain", Error::InvalidFormat},
      {"reset:", Error::InvalidFormat},
      {"ignore:x", Error::InvalidFormat},
      {"unbind:", Error::InvalidFormat},
      {"copy_to_clipboard:", Error::InvalidFormat},
      {"copy_to_clipboard:HTML", Error::InvalidFormat},
      {"write_screen_file:copy,html,x", Error::InvalidFormat},
      {"write_screen_file:copy,", Error::InvalidFormat},
      {"resize_split:up", Error::InvalidFormat},
      {"resize_split:up,10,1", Error::InvalidFormat},
      {"resize_split:up,70000", Error::InvalidFormat},
      {"scroll_page_lines:40000", Error::InvalidFormat},
      {"scroll_page_lines:1_", Error::InvalidFormat},
      {"scroll_page_lines:_1", Error::InvalidFormat},
      {"scroll_page_lines:0x10", Error::InvalidFormat},
      {"goto_tab:-1", Error::InvalidFormat},
      {"goto_tab", Error::InvalidFormat},
      {"move_tab:--1", Error::InvalidFormat},
      {"set_font_size:abc", Error::InvalidFormat},
      {"set_font_size:1__0", Error::InvalidFormat},
      {"set_font_size:+-1", Error::InvalidFormat},
      {"search", Error::InvalidFormat},
      {"nosuchaction", Error::InvalidAction},
      {"nosuchaction:1", Error::InvalidAction},
      {"Reset", Error::InvalidAction},
      {"cursor_key", Error::InvalidAction},
      {"cursor_key:x", Error::InvalidAction},
  };
  for (const Case& c : cases) {
    Result<BindingAction> parsed = action_parse(c.input);
    // An ASSERT leaves the test at once, so error() is not read from a result that holds a value.
    ASSERT_FALSE(parsed) << c.input;
    EXPECT_EQ(parsed.error(), c.error) << c.input;
  }
}

// Parsed actions as their written form, except where the parameter itself
// is the point.
TEST(ActionParse, ReadsParametersByType) {
  // `written` is the canonical form: defaults filled in, aliases replaced, and signs, underscores
  // and exponents resolved. For example, "left,+65_535" becomes "left,65535" and "1e1" becomes
  // "10".
  struct Case {
    std::string_view input;
    std::string_view written;
  } cases[] = {
      {"copy_to_clipboard", "copy_to_clipboard:mixed"},
      {"text:a:b", "text:a:b"},
      {"text:", "text:"},
      {"csi:0m", "csi:0m"},
      {"goto_split:top", "goto_split:up"},
      {"goto_split:bottom", "goto_split:down"},
      {"write_screen_file:open", "write_screen_file:open,plain"},
      {"write_screen_file:copy,html", "write_screen_file:copy,html"},
      {"resize_split:up,10", "resize_split:up,10"},
      {"resize_split:left,+65_535", "resize_split:left,65535"},
      {"goto_tab:-0", "goto_tab:0"},
      {"goto_tab:1_0", "goto_tab:10"},
      {"goto_tab:18446744073709551615", "goto_tab:18446744073709551615"},
      {"scroll_page_lines:-10", "scroll_page_lines:-10"},
      {"scroll_page_lines:-32768", "scroll_page_lines:-32768"},
      {"move_tab:-9223372036854775808", "move_tab:-9223372036854775808"},
      {"increase_font_size:1e1", "increase_font_size:10"},
      {"scroll_page_fractional:-1.5", "scroll_page_fractional:-1.5"},
      {"scroll_page_fractional:0.1", "scroll_page_fractional:0.1"},
      {"set_font_size:14.5", "set_font_size:14.5"},
      {"set_font_size:1_4.0", "set_font_size:14"},
      {"set_font_size:0x1.8p1", "set_font_size:3"},
      {"set_font_size:INF", "set_font_size:inf"},
      {"set_font_size:-Infinity", "set_font_size:-inf"},
      {"set_font_size:1e20", "set_font_size:100000000000000000000"},
      {"new_split", "new_split:auto"},
      {"open_config", "open_config:os_open"},
      {"close_tab", "close_tab:this"},
      {"close_tab:right", "close_tab:right"},
      {"inspector:hide", "inspector:hide"},
      {"crash:render", "crash:render"},
      {"adjust_selection:beginning_of_line", "adjust_selection:beginning_of_line"},
      {"reset", "reset"},
  };
  for (const Case& c : cases) {
    Result<BindingAction> parsed = action_parse(c.input);
    ASSERT_TRUE(parsed) << c.input;
    EXPECT_EQ(formatted(*parsed), c.written) << c.input;
    // What is written reads back to an equal action.
    Result<BindingAction> again = action_parse(c.written);
    // Reads the expected text rather than the formatted one; the two are the same whenever the
    // check above holds. A nan row could not be in this table, because nan does not equal itself.
    ASSERT_TRUE(again) << c.written;
    EXPECT_TRUE(action_equal(*parsed, *again)) << c.written;
    EXPECT_EQ(action_hash(*parsed), action_hash(*again)) << c.written;
  }
  // The parser stores every enumeration through `enumeration`; these checks confirm that the typed
  // members such as copy_format and split_focus read the same value.
  EXPECT_EQ(action_parse("copy_to_clipboard")->copy_format, CopyFormat::mixed);
  EXPECT_EQ(action_parse("text:a:b")->text, "a:b");
  EXPECT_EQ(action_parse("goto_split:top")->split_focus, SplitFocus::up);
  // The format was left out of the input, so plain must come from the parser and not from the
  // text.
  BindingAction open = *action_parse("write_screen_file:open");
  EXPECT_EQ(open.write_file.action, WriteFileAction::open);
  EXPECT_EQ(open.write_file.emit, WriteFileFormat::plain);
  // Tested with isnan, since a comparison with nan would fail even for a correct result.
  EXPECT_TRUE(std::isnan(action_parse("set_font_size:nan")->f32));
}

TEST(ActionFormat, WritesEveryKindByItsName) {
  for (uint32_t kind = 0; kind < kBindingActionKindCount; ++kind) {
    std::string_view name = action_name(static_cast<Kind>(kind));
    // action_format_to_slice passes the name on as a bare pointer, so the character just past the
    // view must be a terminator.
    EXPECT_EQ(name.data()[name.size()], '\0');
    if (action_parameter(static_cast<Kind>(kind)) == ActionParameter::none) {
      // Limited to kinds without a parameter, because others may need one before they parse.
      EXPECT_EQ(formatted(*action_parse(name)), name);
    }
  }
  EXPECT_EQ(action_name(Kind::crash), "crash");
  // Built directly, since action_parse refuses the name cursor_key.
  EXPECT_EQ(formatted(BindingAction(Kind::cursor_key)), "<InvalidAction>");
}

TEST(ActionFormat, PassesTheWritersFailureOn) {
  // Eight bytes cannot hold even the 13 characters of "set_font_size", so the error must come from
  // the writer and reach the caller unchanged.
  uint8_t buffer[8];
  ByteWriter writer = byte_writer_fixed(buffer);
  EXPECT_EQ(action_format(*action_parse("set_font_size:14.5"), writer).error(), Error::NoSpaceLeft);
}

// Equality goes by value and not by spelling, so 14 equals 14.0 and an omitted default equals the
// same value written out. Kinds count too: text:a and csi:a differ although their parameters
// match.
TEST(ActionEqual, ComparesKindsAndParameters) {
  struct Case {
    std::string_view a, b;
    bool equal;
  } cases[] = {
      {"set_font_size:14", "set_font_size:14.0", true},
      {"set_font_size:0", "set_font_size:-0", true},
      {"set_font_size:nan", "set_font_size:nan", false},
      {"text:a", "text:b", false},
      {"text:a", "csi:a", false},
      {"new_window", "new_tab", false},
      {"write_screen_file:open", "write_screen_file:open,plain", true},
      {"write_screen_file:open", "write_scrollback_file:open", false},
      {"resize_split:up,10", "resize_split:up,11", false},
      {"copy_to_clipboard", "copy_to_clipboard:mixed", true},
  };
  for (const Case& c : cases) {
    BindingAction a = *action_parse(c.a);
    BindingAction b = *action_parse(c.b);
    EXPECT_EQ(action_equal(a, b), c.equal) << c.a << " " << c.b;
    // Equal actions must hash alike, which matters most for 0 and -0, whose bits differ. Unequal
    // actions may share a hash, so nothing is asked of them.
    if (c.equal) {
      EXPECT_EQ(action_hash(a), action_hash(b)) << c.a << " " << c.b;
    }
  }
}

// Valid printable sequences such as c3 a9 pass through unchanged. The malformed rows cover a stray
// continuation byte, a cut-off sequence, an overlong form (c0 80), a surrogate (ed a0 80) and a
// code point above U+10FFFF (f4 90 80 80). In "\x80z" the z must survive, so an escape may not
// swallow the byte after it.
TEST(FormatEscapedText, EscapesWhatAReaderCannotSee) {
  struct Case {
    std::string_view input;
    std::string_view output;
  } cases[] = {
      {"a\tb\"c\x01", "a\\tb\\\"c\\x01"},
      {"\n\r\\\x7f", "\\n\\r\\\\\\x7f"},
      {"\xc3\xa9", "\xc3\xa9"},
      {"\xe2\x80\xa8", "\\xe2\\x80\\xa8"},
      {"\xc2\x85\xef\xbb\xbf", "\\xc2\\x85\\xef\\xbb\\xbf"},
      {"\xff", "\\xff"},
      {"\x80z", "\\x80z"},
      {"\xc3", "\\xc3"},
      {"\xc0\x80", "\\xc0\\x80"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
  };
  // The message prints the expected output because it is readable, while the input may hold
  // control bytes.
  for (const Case& c : cases) EXPECT_EQ(escaped(c.input), c.output) << c.output;
}

}  // namespace
}  // namespace plinket::input
