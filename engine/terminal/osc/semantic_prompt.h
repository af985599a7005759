// What OSC 133 marks tell the host: a prompt, input or output starting, or a
// command ending, with what some marks carry; and how a mark's options are
// read (key=value segments, the command line quoted or percent-encoded).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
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

// The value of the first `key=value` segment bearing the key.
std::optional<std::string_view> semantic_prompt_option(std::string_view options, std::string_view key);

// The command line of a cmdline option (shell-quoted) into `out`, which
// holds at least the value's length; none when it is malformed.
std::optional<std::string_view> semantic_prompt_decode_cmdline(std::string_view value, std::span<char> out);
// The same for cmdline_url (percent-encoded).
std::optional<std::string_view> semantic_prompt_decode_cmdline_url(std::string_view value, std::span<char> out);

}  // namespace plinket::terminal
