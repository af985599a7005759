// A test fixture for the toolkit's writers: a Tui whose terminal output is
// collected in memory, freed at the end.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/tui/tui.h"

namespace plinket::tui::test {

struct TuiOutputFixture : ::testing::Test {
  Tui tui;
  Allocator allocator = c_allocator();
  ByteWriterGrowing out{c_allocator()};

  ~TuiOutputFixture() override {
    tui_free_screens(tui, allocator);
    byte_writer_growing_free(out);
  }
  // What was written since the last call.
  std::string take() {
    std::string text(byte_writer_growing_text(out));
    out.writer.end = 0;
    return text;
  }
  // Sized, with the clearing of the area already taken.
  void size(uint16_t cols, uint16_t rows, bool alt) {
    tui.alt_screen = alt;
    ASSERT_TRUE(tui_resize(tui, allocator, out.writer, {rows, cols, 0, 0}));
    take();
  }
};

}  // namespace plinket::tui::test
