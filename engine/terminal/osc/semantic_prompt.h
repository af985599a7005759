// What OSC 133 marks tell the host: a prompt, input or output starting, or a
// command ending, with what some marks carry.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace plinket::terminal {

enum class PromptKind : uint8_t { initial, right, continuation, secondary };

// Values of the terminal's 2-bit prompt-redraw setting.
enum class PromptRedraw : uint8_t { yes, no, last };

enum class SemanticPromptEventKind : uint8_t { prompt_start = 1, input_start = 2, output_start = 3, command_end = 4 };

// Borrowed for the callback's duration only.
struct SemanticPromptEvent {
  std::string_view command_line;  // output_start
  std::string_view error;         // command_end
  std::optional<int32_t> exit_code;
  SemanticPromptEventKind kind = SemanticPromptEventKind::prompt_start;
  uint8_t prompt_kind = 0;  // PromptKind, for prompt_start
};

}  // namespace plinket::terminal
