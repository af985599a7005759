#include "engine/terminal/osc/stream_terminal_osc_text.h"

#include <array>

#include "engine/base/log.h"
#include "engine/terminal/reply_writer.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

namespace {

using T = StreamActionTag;

// The title is valid UTF-8 and stays so: a cut never splits a character.
size_t utf8_boundary_at_or_before(std::string_view text, size_t cut) {
  while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

}  // namespace

void stream_terminal_set_title(StreamTerminalHandler& handler, std::string_view title) {
  if (title.size() > kTitleMaxLength) {
    log_warn(StreamTerminalHandler::kLogScope, "title length {} exceeds max length {}, truncating", title.size(),
             kTitleMaxLength);
    title = title.substr(0, utf8_boundary_at_or_before(title, kTitleMaxLength));
  }
  if (Result<void> stored = terminal_set_title(*handler.terminal, title); !stored) {
    return log_stream_terminal_action_error(handler, T::window_title, stored.error());
  }
  if (handler.callbacks.title_changed != nullptr) handler.callbacks.title_changed(handler);
}

void stream_terminal_report_pwd(StreamTerminalHandler& handler, std::string_view url) {
  if (url.size() > kPwdMaxLength) {
    log_warn(StreamTerminalHandler::kLogScope, "pwd url length {} exceeds max length {}, truncating", url.size(),
             kPwdMaxLength);
    url = url.substr(0, kPwdMaxLength);
  }
  if (Result<void> stored = terminal_set_pwd(*handler.terminal, url); !stored) {
    return log_stream_terminal_action_error(handler, T::report_pwd, stored.error());
  }
  if (handler.callbacks.pwd_changed != nullptr) handler.callbacks.pwd_changed(handler);
}

void write_program_status_capabilities(StreamTerminalHandler& handler, const OscProgramStatus& status) {
  const HostCallbacks& callbacks = handler.callbacks;
  if (callbacks.program_status == nullptr) return;
  if (status.kind == OscProgramStatus::Kind::report) {
    callbacks.program_status(handler, ProgramStatusReport{.text = status.raw, .state = uint8_t(status.state)});
    return;
  }
  if (callbacks.write == nullptr) return;
  std::array<uint8_t, 96> buffer;
  ReplyWriter writer(buffer);
  const std::string_view end = status.terminator == OscTerminator::bel ? "\x07" : "\x1b\\";
  if (!reply_write(writer, kProgramStatusCapabilities) || !reply_write(writer, end)) return;
  reply_send(handler, writer);
}

}  // namespace plinket::terminal
