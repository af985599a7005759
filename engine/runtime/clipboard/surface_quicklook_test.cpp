// The word under the pointer for the desktop's look-up, with the default
// word characters (the colon is one, the hyphen is not).
#include <gtest/gtest.h>

#include <string>

#include "engine/base/global_state.h"
#include "engine/runtime/runtime_test_util.h"
#include "engine/runtime/surface_read_text.h"
#include "engine/terminal/stream_terminal.h"

namespace plinket::runtime {
namespace {

TEST(SurfaceQuicklook, TheWordUnderThePointer) {
  TestApp app;
  TestSurface ts{app, 20, 4};
  terminal::TerminalStream stream;
  stream.handler.terminal = &ts.t.terminal;
  stream_next_slice(stream, "foo-bar a:b");
  struct Case {
    uint16_t column;
    std::optional<std::string> word;
  };
  const Case cases[] = {{1, "foo-bar"}, {8, "a"}, {10, "b"}, {15, std::nullopt}};
  for (const Case& c : cases) {
    // Cells are 10 by 20 pixels with no padding.
    ts.surface.mouse.pointer_x = float(c.column * 10 + 5);
    ts.surface.mouse.pointer_y = 10;
    plinket_text_result_s result{};
    const bool found = plinket_surface_quicklook_word(&ts.surface, &result);
    EXPECT_EQ(found, c.word.has_value()) << c.column;
    if (found) {
      EXPECT_EQ(std::string(result.text, result.text_length), *c.word);
      surface_read_text_free(result, global_state().allocator);
    }
  }
  ts.surface.mouse.pointer_x = -1;
  plinket_text_result_s untouched{};
  EXPECT_FALSE(plinket_surface_quicklook_word(&ts.surface, &untouched));
  stream_terminal_deinit(stream);
}

}  // namespace
}  // namespace plinket::runtime
