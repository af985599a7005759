#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/base/failing_allocator.h"
#include "engine/terminal/formatter/formatter_test_util.h"
#include "engine/terminal/page/page_compression.h"
#include "engine/terminal/page/page_node.h"

namespace plinket::terminal {
namespace formatter_pin_map_test {

struct Formatted {
  std::string bytes;
  std::vector<Pin> pins;
};

Formatted format_with_map(Screen& screen, const FormatterOptions& options) {
  FormatterPinMap map;
  ByteWriterGrowing out(c_allocator());
  ScreenFormatter f{.screen = &screen, .options = options, .pin_map = FormatterPinMapRef{c_allocator(), &map}};
  EXPECT_TRUE(formatter_format_screen(f, out.writer).has_value());
  Formatted result{std::string(byte_writer_growing_text(out)), {}};
  for (size_t i = 0; i < map.coordinates.length; ++i) result.pins.push_back(formatter_pin_map_pin(map, i));
  EXPECT_EQ(map.coordinates.length, result.bytes.size());
  byte_writer_growing_free(out);
  formatter_pin_map_deinit(map, c_allocator());
  return result;
}

// Styles, wide characters, graphemes, links, soft wraps and line breaks.
std::string random_screen_bytes(std::mt19937& random, size_t pieces) {
  constexpr std::string_view kPieces[] = {
      "abc",   "x",      "  ",        "\xe4\xb8\xad",         "e\xcc\x81",           "\x1b[1m",
      "\x1b[0m", "\x1b[38;5;3m", "\x1b[48;2;1;2;3m", "\x1b[41m\x1b[2X\x1b[0m", "\x1b]8;;http://l\x1b\\",
      "\x1b]8;;\x1b\\", "\r\n", "\r\n\r\n", "0123456789abcdefghij", "<&>",
  };
  std::string bytes = "\x1b[?2027h";
  std::uniform_int_distribution<size_t> pick(0, std::size(kPieces) - 1);
  for (size_t i = 0; i < pieces; ++i) bytes += kPieces[pick(random)];
  return bytes;
}

TEST(FormatterPinMapTest, RandomScreensMapEveryByte) {
  std::mt19937 random(7);
  const CodepointMapEntry unused[] = {{0x10FFFD, 0x10FFFD, uint32_t{'?'}}};
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    StreamTerminalTest t(12, 4);
    PageList& pages = t.screen().pages;
    t.feed(random_screen_bytes(random, 200));
    while (pages.first->next == nullptr || pages.first->next->next == nullptr) {
      t.feed(random_screen_bytes(random, 200));
    }
    if (round % 2 == 1) page_node_compress(pages, *pages.first->next);
    for (auto format : {FormatterFormat::plain, FormatterFormat::vt, FormatterFormat::html}) {
      for (bool unwrap : {false, true}) {
        SCOPED_TRACE(static_cast<int>(format) * 2 + unwrap);
        FormatterOptions options{.format = format, .unwrap = unwrap};
        Formatted fast = format_with_map(t.screen(), options);
        options.codepoint_map = unused;
        Formatted per_cell = format_with_map(t.screen(), options);
        EXPECT_EQ(fast.bytes, per_cell.bytes);
        EXPECT_EQ(fast.pins, per_cell.pins);
        for (size_t i = 0; i < fast.pins.size(); ++i) {
          const Pin& pin = fast.pins[i];
          ASSERT_NE(pin.node, nullptr);
          Page& page = page_node_page(*pin.node);
          ASSERT_LT(pin.y, page.size.rows);
          ASSERT_LT(pin.x, page.size.cols);
          char c = fast.bytes[i];
          // A letter in plain form stands on the cell that holds it.
          if (format == FormatterFormat::plain && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            ASSERT_EQ(page_cell(page, pin.y, pin.x).codepoint(), static_cast<uint32_t>(c)) << i;
          }
        }
      }
    }
  }
}

TEST(FormatterPinMapTest, BlankRowsAtTheEndPointAtThemselves) {
  StreamTerminalTest t(4, 4);
  t.feed("ab");
  Formatted vt = format_with_map(t.screen(), {.format = FormatterFormat::vt});
  ASSERT_EQ(vt.bytes, "ab\r\n\r\n\r\n");
  EXPECT_EQ(vt.pins[2].x, 1);
  EXPECT_EQ(vt.pins[3].y, 0);
  EXPECT_EQ(vt.pins[4].y, 1);
  EXPECT_EQ(vt.pins[4].x, 0);
  EXPECT_EQ(vt.pins[6].y, 2);
}

TEST(FormatterPinMapTest, FailuresKeepWhatWasWritten) {
  StreamTerminalTest t(10, 3);
  t.feed("\x1b[1mab\x1b[0m\r\n\x1b]8;;http://x\x1b\\cd\r\nef");
  for (auto format : {FormatterFormat::plain, FormatterFormat::vt, FormatterFormat::html}) {
    SCOPED_TRACE(static_cast<int>(format));
    FormatterOptions options{.format = format};
    std::string full = format_screen_text(t.screen(), options);
    for (size_t k : {size_t{0}, size_t{1}, full.size() / 2, full.size() - 1}) {
      std::string buffer(k, '\0');
      ByteWriter writer = byte_writer_fixed({reinterpret_cast<uint8_t*>(buffer.data()), buffer.size()});
      auto result = formatter_format_screen({.screen = &t.screen(), .options = options}, writer);
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error(), Error::NoSpaceLeft);
      EXPECT_EQ(buffer, full.substr(0, k));
    }
    FailingAllocator failing{.fail_index = 0};
    FormatterPinMap map;
    ByteWriterGrowing out(c_allocator());
    auto result = formatter_format_screen(
        {.screen = &t.screen(), .options = options, .pin_map = FormatterPinMapRef{failing.allocator(), &map}},
        out.writer);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), Error::OutOfMemory);
    EXPECT_TRUE(full.starts_with(byte_writer_growing_text(out)));
    formatter_pin_map_deinit(map, failing.allocator());
    byte_writer_growing_free(out);
  }
}

}  // namespace formatter_pin_map_test
}  // namespace plinket::terminal
