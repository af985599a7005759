/*
 * Checks the text of selections byte for byte, the map from bytes back to cells, and what is left
 * after a failed allocation. Each test feeds a small terminal, builds an untracked selection from
 * two pins and asks a counting allocator whether any bytes are still live after the text is freed.
 */
#include "engine/runtime/selection_string.h"

#include <gtest/gtest.h>

#include <string_view>

#include "engine/base/failing_allocator.h"
#include "engine/runtime/selection_test_util.h"

namespace plinket::runtime {
namespace {

using terminal::PointTag;

// Both ends are cells of the active area and both are included: an end at column 2 of "abc" takes
// the c.
struct TextCase {
  uint16_t x0;
  uint32_t y0;
  uint16_t x1;
  uint32_t y1;
  bool rectangle;
  bool trim;
  std::string_view text;
};

TEST(SelectionStringTest, PlainTextOfSelections) {
  SelectionTerminal t(10, 4);
  // Row 0 wraps into row 1; row 2 has trailing blanks; row 3 a wide
  // character and a grapheme.
  t.feed(
      "0123456789abc\r\nxy   z   \r\n\xe4\xb8\xad"
      "e\xcc\x81");
  // The block case reads columns 1 to 2 of rows 0 to 2, giving "12", "bc" and "y " with the space
  // that was written. The trimmed case drops the three blanks after the z but keeps those before
  // it.
  const TextCase cases[] = {
      {0, 0, 2, 1, false, false, "0123456789abc"},  // the soft wrap is joined
      {2, 1, 0, 0, false, false, "0123456789abc"},  // ends in either order
      {5, 0, 1, 2, false, false, "56789abc\nxy"},
      {0, 2, 9, 2, false, false, "xy   z   "},  // spaces written are text
      {0, 3, 2, 3, false, false,
       "\xe4\xb8\xad"
       "e\xcc\x81"},
      {1, 0, 2, 2, true, false, "12\nbc\ny "},  // a block keeps its rows apart
      {0, 1, 9, 2, false, true, "abc\nxy   z"},
  };
  for (const TextCase& c : cases) {
    // A new allocator for each case, so the live bytes counted below are this text's alone.
    FailingAllocator allocator;
    terminal::Selection selection =
        terminal::selection_untracked(t.pin(c.x0, c.y0), t.pin(c.x1, c.y1), c.rectangle);
    Result<SelectionText> text =
        selection_string(t.screen(), allocator.allocator(), {.selection = selection, .trim = c.trim});
    ASSERT_TRUE(text);
    EXPECT_EQ(std::string_view(text->text, text->length), c.text) << c.x0 << "," << c.y0;
    EXPECT_EQ(text->text[text->length], '\0');
    EXPECT_EQ(allocator.live_bytes, text->length + 1);  // exactly what the text is freed with
    selection_text_free(*text, nullptr, allocator.allocator());
    EXPECT_EQ(allocator.live_bytes, 0u);
  }
}

TEST(SelectionStringTest, PinMapNamesTheCellOfEveryByte) {
  SelectionTerminal t(10, 4);
  t.feed("0123456789ab\r\n\xe4\xb8\xad");
  FailingAllocator allocator;
  terminal::FormatterPinMap map;
  // The second end is the right half of the wide character, which still comes out whole and once.
  terminal::Selection selection = terminal::selection_untracked(t.pin(8, 0), t.pin(1, 2), false);
  Result<SelectionText> text =
      selection_string(t.screen(), allocator.allocator(), {.selection = selection}, &map);
  ASSERT_TRUE(text);
  ASSERT_EQ(std::string_view(text->text, text->length), "89ab\n\xe4\xb8\xad");
  // One coordinate per byte, the newline included: 2 bytes from row 0, 2 from row 1, the newline
  // at 4, and the wide character's 3 at 5 to 7.
  ASSERT_EQ(map.coordinates.length, text->length);
  EXPECT_EQ(t.point(terminal::formatter_pin_map_pin(map, 0)), "8,0");
  EXPECT_EQ(t.point(terminal::formatter_pin_map_pin(map, 2)), "0,1");  // across the soft wrap
  EXPECT_EQ(t.point(terminal::formatter_pin_map_pin(map, 6)), "0,2");  // every byte of the wide character
  EXPECT_EQ(t.point(terminal::formatter_pin_map_pin(map, 7)), "0,2");
  selection_text_free(*text, &map, allocator.allocator());
  EXPECT_EQ(allocator.live_bytes, 0u);
}

TEST(SelectionStringTest, OutOfMemoryLeavesNothing) {
  SelectionTerminal t(10, 4);
  t.feed("some text on a row\r\nand more");
  // The first line's 18 characters wrap at column 10 into rows 0 and 1, and "and more" is row 2.
  // The selection runs on to the empty row 3, which adds no newline to the expected text.
  terminal::Selection selection = terminal::selection_untracked(t.pin(0, 0), t.pin(9, 3), false);
  // Moves the failure one allocation further each round. A late index may never be reached, so
  // success is accepted too, with the text checked in full.
  for (size_t fail = 0; fail < 8; ++fail) {
    FailingAllocator allocator{.fail_index = fail};
    Result<SelectionText> text =
        selection_string(t.screen(), allocator.allocator(), {.selection = selection});
    if (text) {
      EXPECT_EQ(std::string_view(text->text, text->length), "some text on a row\nand more");
      selection_text_free(*text, nullptr, allocator.allocator());
    } else {
      EXPECT_EQ(text.error(), Error::OutOfMemory) << fail;
    }
    // After a failure there is no record to free, so zero here means the call released its own
    // buffer.
    EXPECT_EQ(allocator.live_bytes, 0u) << fail;
  }
}

}  // namespace
}  // namespace plinket::runtime
