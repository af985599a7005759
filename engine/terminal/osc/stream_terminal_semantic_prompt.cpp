#include "engine/terminal/osc/stream_terminal_semantic_prompt.h"

#include <charconv>

#include "engine/base/log.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_cursor_motion.h"
#include "engine/terminal/terminal_index.h"

namespace plinket::terminal {

namespace {

using A = SemanticPromptAction;

Result<void> fresh_line(Terminal& terminal) {
  Screen& screen = *terminal.active;
  const uint16_t left = terminal.scroll_region.left;
  const uint16_t start = screen.cursor.x < left ? 0 : left;
  if (screen.cursor.x == start) return {};
  terminal_carriage_return(terminal);
  return terminal_index(terminal);
}

std::optional<PromptKind> prompt_kind(std::string_view options) {
  std::optional<std::string_view> k = semantic_prompt_option(options, "k");
  if (!k || k->size() != 1) return std::nullopt;
  switch ((*k)[0]) {
    case 'i': return PromptKind::initial;
    case 'r': return PromptKind::right;
    case 'c': return PromptKind::continuation;
    case 's': return PromptKind::secondary;
    default: return std::nullopt;
  }
}

std::optional<PromptRedraw> prompt_redraw(std::string_view options) {
  std::optional<std::string_view> value = semantic_prompt_option(options, "redraw");
  if (value == "1") return PromptRedraw::yes;
  if (value == "0") return PromptRedraw::no;
  if (value == "last") return PromptRedraw::last;
  return std::nullopt;
}

std::optional<PromptClick> prompt_click(std::string_view options) {
  std::optional<std::string_view> events = semantic_prompt_option(options, "click_events");
  if (events == "1") return PromptClick::click_events_absolute;
  if (events == "2") return PromptClick::click_events_relative;
  std::optional<std::string_view> cl = semantic_prompt_option(options, "cl");
  if (cl == "line") return PromptClick::cl_line;
  if (cl == "m") return PromptClick::cl_multiple;
  if (cl == "v") return PromptClick::cl_conservative_vertical;
  if (cl == "w") return PromptClick::cl_smart_vertical;
  return std::nullopt;
}

void set_content(Screen& screen, uint8_t content, bool input_ends_at_eol) {
  screen.cursor.semantic_content = content;
  screen.cursor.semantic_flag = input_ends_at_eol;
}

constexpr uint8_t kContentOutput = 0;
constexpr uint8_t kContentInput = 1;
constexpr uint8_t kContentPrompt = 2;

void prompt_start(Screen& screen, std::string_view options) {
  const std::optional<PromptKind> kind = prompt_kind(options);
  screen.semantic_seen = true;
  set_content(screen, kContentPrompt, false);
  const bool continuation = kind == PromptKind::continuation || kind == PromptKind::secondary;
  screen.cursor.page_row->semantic_prompt = continuation ? SemanticPrompt::prompt_continuation : SemanticPrompt::prompt;
}

void new_prompt_options(Terminal& terminal, std::string_view options) {
  if (options.empty()) return;
  if (std::optional<PromptRedraw> redraw = prompt_redraw(options)) terminal.flags.prompt_redraw = uint8_t(*redraw);
  if (std::optional<PromptClick> click = prompt_click(options)) terminal.active->prompt_click = *click;
}

std::optional<int32_t> exit_status(std::string_view options) {
  const std::string_view text = options.substr(0, options.find(';'));
  int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Into a buffer as long as the options, which holds any decoded value.
std::string_view command_line(std::string_view options, std::span<char> out) {
  if (std::optional<std::string_view> cmdline = semantic_prompt_option(options, "cmdline")) {
    return semantic_prompt_decode_cmdline(*cmdline, out).value_or(std::string_view{});
  }
  if (std::optional<std::string_view> url = semantic_prompt_option(options, "cmdline_url")) {
    return semantic_prompt_decode_cmdline_url(*url, out).value_or(std::string_view{});
  }
  return {};
}

void send_output_start(StreamTerminalHandler& handler, std::string_view options) {
  const Allocator& allocator = handler.terminal->active->allocator;
  char* buffer = nullptr;
  if (!options.empty()) {
    buffer = static_cast<char*>(allocator.alloc(options.size(), 1));
    if (buffer == nullptr) {
      log_warn(StreamTerminalHandler::kLogScope, "error allocating semantic prompt command line err={}",
               Error::OutOfMemory);
    }
  }
  SemanticPromptEvent event{.kind = SemanticPromptEventKind::output_start};
  if (buffer != nullptr) event.command_line = command_line(options, {buffer, options.size()});
  handler.callbacks.semantic_prompt(handler, event);
  allocator.free(buffer, options.size(), 1);
}

}  // namespace

Result<void> terminal_semantic_prompt(Terminal& terminal, const OscSemanticPrompt& command) {
  Screen& screen = *terminal.active;
  const std::string_view options = command.options_unvalidated;
  // The shell has moved on from a submitted input: what it marks now is its own.
  if (command.action != A::fresh_line) screen.prompt_submitted = false;
  switch (command.action) {
    case A::fresh_line:
      return fresh_line(terminal);
    case A::fresh_line_new_prompt:
    case A::new_command:
      if (Result<void> ok = fresh_line(terminal); !ok) return ok;
      prompt_start(*terminal.active, options);
      new_prompt_options(terminal, options);
      return {};
    case A::prompt_start:
      prompt_start(screen, options);
      return {};
    case A::end_prompt_start_input:
    case A::end_prompt_start_input_terminate_eol:
      screen.semantic_seen = true;
      set_content(screen, kContentInput, command.action == A::end_prompt_start_input_terminate_eol);
      return {};
    case A::end_input_start_output:
      set_content(screen, kContentOutput, false);
      if (screen.cursor.x == 0 && screen.cursor.page_row->semantic_prompt != SemanticPrompt::none) {
        screen.cursor.page_row->semantic_prompt = SemanticPrompt::none;
      }
      return {};
    case A::end_command:
      set_content(screen, kContentOutput, false);
      return {};
  }
  return {};
}

void stream_terminal_semantic_prompt(StreamTerminalHandler& handler, const OscSemanticPrompt& command) {
  if (Result<void> ok = terminal_semantic_prompt(*handler.terminal, command); !ok) {
    return log_stream_terminal_action_error(handler, StreamActionTag::semantic_prompt, ok.error());
  }
  const auto callback = handler.callbacks.semantic_prompt;
  if (callback == nullptr) return;
  const std::string_view options = command.options_unvalidated;
  switch (command.action) {
    case A::fresh_line:
      return;
    case A::fresh_line_new_prompt:
    case A::new_command:
    case A::prompt_start:
      return callback(handler, SemanticPromptEvent{.kind = SemanticPromptEventKind::prompt_start,
                                                   .prompt_kind = uint8_t(prompt_kind(options).value_or(PromptKind{}))});
    case A::end_prompt_start_input:
    case A::end_prompt_start_input_terminate_eol:
      return callback(handler, SemanticPromptEvent{.kind = SemanticPromptEventKind::input_start});
    case A::end_command:
      return callback(handler, SemanticPromptEvent{.error = semantic_prompt_option(options, "err").value_or(""),
                                                   .exit_code = exit_status(options),
                                                   .kind = SemanticPromptEventKind::command_end});
    case A::end_input_start_output:
      return send_output_start(handler, options);
  }
}

}  // namespace plinket::terminal
