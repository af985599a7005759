/*
 * Checks the gap buffer through tables of strings in which a bar marks the cursor: made turns such
 * a string into an input, an edit or a key runs on it, and shown turns the result back into a
 * string to compare. Two more tests look at the buffer itself, one as it grows and one as a growth
 * fails. An input owns its buffer, so the tests release it with text_input_deinit.
 */
#include "engine/tui/text_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/tui/tui_test_util.h"

namespace plinket::tui {
namespace {

// Text with "|" at the cursor.
std::string shown(const TextInput& input) {
  return std::string(text_input_before_cursor(input)) + "|" + std::string(text_input_after_cursor(input));
}

// The two parts go in one after the other, which leaves the cursor at the end, and it then walks
// back until first_len is the byte offset of the bar. The bar must be there, and between two
// clusters: without it find gives npos, npos + 1 is 0, the text goes in twice and the last check
// fails.
TextInput made(std::string_view with_cursor) {
  TextInput input;
  const size_t bar = with_cursor.find('|');
  EXPECT_TRUE(text_input_insert_slice(input, with_cursor.substr(0, bar)));
  EXPECT_TRUE(text_input_insert_slice(input, with_cursor.substr(bar + 1)));
  while (input.first_len > bar) text_input_move_left(input);
  EXPECT_EQ(shown(input), with_cursor);
  return input;
}

struct EditCase {
  std::string before;
  void (*edit)(TextInput&);
  std::string after;
};

TEST(TextInput, EditsAtTheCursor) {
  const std::string family = test::utf8(U"\U0001F44D\U0001F3FD");  // thumbs up, skin tone
  const std::string e_acute = test::utf8(U"e\u0301");
  // Cases with the same start show how the deletions differ: from "x a.b|" the word one stops at
  // the dot and leaves "x a.|", while the whitespace one takes "a.b" whole and leaves "x |".
  const std::vector<EditCase> cases = {
      {"|  foo bar", text_input_move_word_forward, "  foo| bar"},
      {"  foo bar|", text_input_move_word_backward, "  foo |bar"},
      {"|snake_case-word", text_input_move_word_forward, "snake_case|-word"},
      {"|a.b", text_input_move_word_forward, "a|.b"},
      {"foo bar  |", text_input_delete_to_whitespace_backward, "foo |"},
      {"foo bar  |", text_input_delete_word_backward, "foo |"},
      {"x a.b|", text_input_delete_word_backward, "x a.|"},
      {"x a.b|", text_input_delete_to_whitespace_backward, "x |"},
      {"|  foo bar", text_input_delete_word_forward, "| bar"},
      {"a|" + family + "b", text_input_move_right, "a" + family + "|b"},
      {"a" + family + "|b", text_input_move_left, "a|" + family + "b"},
      {"a" + e_acute + "|b", text_input_delete_backward, "a|b"},
      {"a|" + e_acute + "b", text_input_delete_forward, "a|b"},
      {"|ab", text_input_move_left, "|ab"},
      {"ab|", text_input_move_right, "ab|"},
      {"ab|cd", text_input_move_start, "|abcd"},
      {"ab|cd", text_input_move_end, "abcd|"},
      {"ab|cd", text_input_delete_to_end, "ab|"},
      {"ab|cd", text_input_delete_to_start, "|cd"},
      {"|", text_input_delete_word_backward, "|"},
      {"caf\xc3\xa9|", text_input_move_word_backward, "|caf\xc3\xa9"},   // a letter outside ASCII
      {"a\xff" "b|", text_input_move_word_backward, "a\xff|" "b"},       // a malformed byte is no letter
      {"a\xe2\x80\x83" "b|", text_input_delete_to_whitespace_backward, "a\xe2\x80\x83|"},  // em space
  };
  for (const EditCase& c : cases) {
    TextInput input = made(c.before);
    c.edit(input);
    EXPECT_EQ(shown(input), c.after) << c.before;
    text_input_delete_word_forward(input);  // the gap never reaches past the buffer
    EXPECT_LE(input.first_len + input.gap_len, input.buffer.size());
    text_input_deinit(input);
  }
}

TEST(TextInput, InsertingKeepsAClusterWholeAndGrowsWithSlack) {
  TextInput input = made("ab|cd");
  const size_t capacity = input.buffer.size();
  const std::string cluster = test::utf8(U"\U0001F44B\U0001F3FF");
  // The line already holds four letters and a cluster, so a text as long as the first buffer can't
  // fit beside them in that size: the buffer must have grown by the end, with text on both sides
  // of the gap.
  const std::string long_text(capacity, 'x');
  ASSERT_TRUE(text_input_insert_slice(input, cluster));
  EXPECT_EQ(shown(input), "ab" + cluster + "|cd");
  text_input_move_left(input);
  EXPECT_EQ(shown(input), "ab|" + cluster + "cd");
  ASSERT_TRUE(text_input_insert_slice(input, long_text));
  EXPECT_EQ(shown(input), "ab" + long_text + "|" + cluster + "cd");
  EXPECT_GE(input.gap_len, 1u);
  text_input_deinit(input);
}

TEST(TextInput, AFailedGrowthKeepsWhatWasInserted) {
  FailingAllocator failing;
  failing.fail_index = 1;  // the first growth succeeds, the next fails
  TextInput input;
  input.allocator = failing.allocator();
  const std::string text(600, 'y');
  EXPECT_EQ(text_input_insert_slice(input, text).error(), Error::OutOfMemory);
  // The letters go in one at a time until the buffer from the first growth has a single free byte
  // left, so the text kept is one byte shorter than the buffer.
  EXPECT_EQ(text_input_before_cursor(input), std::string(input.buffer.size() - 1, 'y'));
  text_input_deinit(input);
}

struct KeyCase {
  std::string_view before;
  TuiKey key;
  bool taken;
  std::string_view after;
};

TEST(TextInput, SearchFieldKeys) {
  const auto key = [](char32_t c, uint8_t mods = 0) { return TuiKey{c, {}, {}, {mods}, {}}; };
  const auto typed = [](std::string_view text) {
    return TuiKey{char32_t(text[0]), {}, {}, {}, text};
  };
  const uint8_t ctrl = TuiKeyMods::ctrl;
  const uint8_t alt = TuiKeyMods::alt;
  // On "ab-cd|" Alt with backspace stops at the hyphen, while Control with w finds no whitespace
  // and clears the line. Both refused keys are at the end: up carries no text, and the last one
  // carries text that is a control character.
  const KeyCase cases[] = {
      {"ab|c", key(tui_key::backspace), true, "a|c"},
      {"ab|c", key(tui_key::delete_key), true, "ab|"},
      {"ab|c", key('d', ctrl), true, "ab|"},
      {"ab|c", key(tui_key::left), true, "a|bc"},
      {"ab|c", key('f', ctrl), true, "abc|"},
      {"ab|c", key(tui_key::home), true, "|abc"},
      {"ab|c", key('e', ctrl), true, "abc|"},
      {"ab|c", key('k', ctrl), true, "ab|"},
      {"ab|c", key('u', ctrl), true, "|c"},
      {"ab cd|", key('b', alt), true, "ab |cd"},
      {"|ab cd", key(tui_key::right, alt), true, "ab| cd"},
      {"ab-cd|", key(tui_key::backspace, alt), true, "ab-|"},
      {"ab-cd|", key('w', ctrl), true, "|"},
      {"|ab cd", key('d', alt), true, "| cd"},
      {"ab|", typed("x"), true, "abx|"},
      {"ab|", key(tui_key::up), false, "ab|"},
      {"ab|", typed("\x1c"), false, "ab|"},
  };
  for (const KeyCase& c : cases) {
    TextInput input = made(c.before);
    auto taken = text_input_handle_key(input, c.key);
    // The outer result tells whether the call failed, the inner bool whether the key was used; a
    // refused key must leave the text as it was.
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, c.taken) << c.before << " " << uint32_t(c.key.codepoint);
    EXPECT_EQ(shown(input), c.after) << c.before << " " << uint32_t(c.key.codepoint);
    text_input_deinit(input);
  }
}

}  // namespace
}  // namespace plinket::tui
