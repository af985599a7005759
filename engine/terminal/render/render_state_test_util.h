// Test helpers: a terminal with a render state whose memory is counted (and
// can be made to fail), the renderer's side of a frame, and which rows an
// update captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/base/global_state.h"
#include "engine/terminal/render/render_state.h"
#include "engine/terminal/terminal_probe_test_util.h"

namespace plinket::terminal {

// Checks at the end that deinit gave back every byte.
struct TestRender {
  TestTerminal t;
  Terminal& terminal = t.terminal;
  FailingAllocator memory;
  RenderState state;

  TestRender(uint16_t cols, uint16_t rows) : t(cols, rows) {}
  ~TestRender() {
    render_state_deinit(state, memory.allocator());
    EXPECT_EQ(memory.live_bytes, 0u);
  }
  TestRender(const TestRender&) = delete;
  TestRender& operator=(const TestRender&) = delete;

  Screen& screen() { return *terminal.active; }
  Result<void> try_update() { return render_state_update(state, memory.allocator(), terminal); }
  // One frame as the renderer runs it, up to drawing.
  void update() {
    ASSERT_TRUE(try_update());
    render_state_apply_row_spans(state);
  }
  // What the renderer does once it has drawn the frame.
  void drawn() {
    state.dirty = RenderDirty::false_;
    for (uint32_t i = 0; i < state.row_list.count; ++i) state.row_list.dirty[i] = false;
  }
  // The rows marked dirty since the last drawn().
  std::vector<uint32_t> dirty_rows() const {
    std::vector<uint32_t> rows;
    for (uint32_t i = 0; i < state.row_list.count; ++i) {
      if (state.row_list.dirty[i]) rows.push_back(i);
    }
    return rows;
  }
  void run(const std::vector<ProbeOp>& script) { probe_run(terminal, script); }
  Pin active_row(uint32_t y) { return page_list_pin(screen().pages, Point{0, y, PointTag::active}).value(); }
  Page& page_of(Pin pin) { return page_node_page(*pin.node); }
  // The captured text of a row (codepoints only).
  std::u32string row_text(uint32_t index) const {
    std::u32string text;
    const RenderCells& cells = state.row_list.cells[index];
    for (uint32_t x = 0; x < cells.count; ++x) {
      if (cells.raw[x].codepoint() != 0) text += char32_t(cells.raw[x].codepoint());
    }
    return text;
  }
};

inline std::string capture_log(auto&& action) {
  global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  ::testing::internal::CaptureStderr();
  action();
  return ::testing::internal::GetCapturedStderr();
}

}  // namespace plinket::terminal
