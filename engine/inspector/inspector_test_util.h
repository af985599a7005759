// A terminal and an attached inspector state for tests, with the program's
// output fed through both streams one byte at a time as the io-reader does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/inspector/inspector.h"
#include "engine/terminal/terminal.h"

namespace plinket::inspector {

// A copy of a recorded event that owns its description, so it can be kept and compared after the
// inspector's buffer has moved on.
struct RecordedEvent {
  uint64_t seq;
  VtEventKind kind;
  std::string description;

  friend bool operator==(const RecordedEvent&, const RecordedEvent&) = default;
  // GoogleTest finds this by argument-dependent lookup and prints it when a comparison fails.
  friend void PrintTo(const RecordedEvent& e, std::ostream* os) {
    *os << e.seq << " " << vt_event_kind_name(e.kind) << " \"" << e.description << "\"";
  }
};

// Owns the terminal and the inspector for the length of a test. Both results are dereferenced
// unchecked, as a test has no use for a world that failed to build.
struct InspectorWorld {
  Allocator allocator = c_allocator();
  terminal::Terminal terminal;
  Inspector* inspector = nullptr;

  explicit InspectorWorld(uint16_t cols = 80, uint16_t rows = 24) {
    terminal::TerminalOptions options;
    options.cols = cols;
    options.rows = rows;
    terminal = *terminal::terminal_init_from_options(allocator, allocator, options);
    inspector = *inspector_create(allocator);
  }
  ~InspectorWorld() {
    inspector_free(inspector);
    terminal::terminal_deinit(terminal, allocator);
  }

  void feed(std::string_view bytes) {
    // Goes through the same shared callback for each byte, so escape sequences are always split
    // across calls.
    for (char byte : bytes) inspector->shared.record_vt_byte(inspector, terminal, uint8_t(byte));
  }

  // Oldest first.
  std::vector<RecordedEvent> events() const {
    std::vector<RecordedEvent> out;
    auto it = circular_buffer_iterate(inspector->vt_events, true);
    while (const InspectorVtEvent* event = it.next()) {
      out.push_back({event->seq, event->kind, std::string(vt_event_description(*event))});
    }
    return out;
  }

  const InspectorVtEvent& event(uint32_t i) const { return circular_buffer_at(inspector->vt_events, i); }
};

// Gives each test a fresh world of 80 by 24 cells.
struct InspectorFixture : ::testing::Test, InspectorWorld {};

}  // namespace plinket::inspector
