// The inspector as the io-reader sees it: while one is attached, every byte
// of program output is handed to its recorder before the stream applies it.
// The recorder keeps its own parser state and never changes the terminal.
#pragma once

#include <cstdint>

namespace plinket::terminal {
struct Terminal;
}

namespace plinket::runtime {

struct Inspector {
  void* userdata = nullptr;
  void (*record_vt_byte)(void* userdata, terminal::Terminal& terminal, uint8_t byte) = nullptr;
};

inline void inspector_record_vt_action(Inspector& inspector, terminal::Terminal& terminal, uint8_t byte) {
  if (inspector.record_vt_byte != nullptr) inspector.record_vt_byte(inspector.userdata, terminal, byte);
}

}  // namespace plinket::runtime
