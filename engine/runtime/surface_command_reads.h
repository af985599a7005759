// A terminal's shell history read by the semantic marks shell integration
// writes: the command lines of the last prompts, one command with its
// output, and whether the shell waits at its prompt with bracketed paste
// on. Every walk starts at the bottom of the primary screen. The caller
// holds the terminal mutex and has cleared the records.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/plinket.h"
#include "engine/terminal/page/pin.h"

namespace plinket::terminal {
struct Screen;
struct Terminal;
}  // namespace plinket::terminal

namespace plinket::runtime {

struct CellRange {
  terminal::Pin start;
  terminal::Pin end;
};

// From the first to the last input cell after the prompt at `prompt`,
// before any output text and the next prompt; none without input.
std::optional<CellRange> prompt_input_range(const terminal::Screen& screen, terminal::Pin prompt);

// zindle_surface_read_command_inputs: entries newest first, each ended by
// a NUL byte.
bool surface_read_command_inputs(terminal::Terminal& terminal, uint64_t max_entries,
                                 const Allocator& allocator, plinket_string_s& out);

struct LastCommandRead {
  bool styled = false;
  uint64_t lines = 0;     // of the output; 0 for all
  uint64_t position = 1;  // 1 the newest completed command; 0 counts as 1
};

struct LastCommand {
  bool found = false;
  bool truncated = false;
  plinket_string_s command{};
  plinket_string_s output{};
};

// zindle_surface_read_last_command: false only when formatting failed,
// and then both records are cleared.
bool surface_read_last_command(terminal::Terminal& terminal, const LastCommandRead& read,
                               const Allocator& allocator, LastCommand& out);

}  // namespace plinket::runtime
