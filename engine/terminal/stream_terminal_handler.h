// The handler that applies every stream action directly to one `Terminal`,
// with no pseudo-terminal behind it (tmux panes, benchmarks, tests). What
// only a host can do goes through an optional callback; with a slot empty
// the host part is dropped and the action still completes.
//
// The per-stream states of the string protocols (APC, DCS, kitty clipboard)
// join this record with those protocols.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/base/error.h"
#include "engine/terminal/apc/apc_handler.h"
#include "engine/terminal/osc/clipboard.h"
#include "engine/terminal/dcs_handler.h"
#include "engine/terminal/kitty/kitty_clipboard.h"
#include "engine/terminal/osc/osc_command.h"
#include "engine/terminal/osc/semantic_prompt.h"
#include "engine/terminal/screen/screen_set_attributes.h"
#include "engine/terminal/stream_action.h"
#include "engine/terminal/terminal_index.h"
#include "engine/terminal/terminal_print.h"
#include "engine/terminal/terminal_print_cells.h"
#include "engine/terminal/terminal_print_slice.h"

namespace plinket::terminal {

struct Terminal;
struct StreamTerminalHandler;

// Records of protocols that land later; a callback that takes one is
// declared with it already so the slot set stays as designed.
struct KittyDndEvent;
struct ClipboardWriteRequest;
struct ClipboardReadRequest;
struct SemanticPromptEvent;

// An OSC 7501 report as the program_status callback receives it.
struct ProgramStatusReport {
  std::string_view text;
  uint8_t state = 0;
};

struct DesktopNotification {
  std::string_view title;
  std::string_view body;
};

// What the device-attributes callback answers.
struct DeviceAttributes {
  struct Primary {
    uint16_t conformance_level = 0;
    std::span<const uint16_t> features;
  } primary;
  struct Secondary {
    uint16_t device_type = 0;
    uint16_t firmware_version = 0;
    uint16_t rom_cartridge = 0;
  } secondary;
  struct Tertiary {
    uint32_t unit_id = 0;
  } tertiary;
};

// What the size callback answers.
struct TerminalSize {
  uint32_t cell_width_px = 0;
  uint32_t cell_height_px = 0;
  uint16_t rows = 0;
  uint16_t columns = 0;
};

enum class ColorScheme : uint8_t { light = 0, dark = 1 };

struct UnclaimedString {
  std::span<const uint8_t> data;
  bool flag = false;   // cut at its limit
  uint8_t source = 0;  // 0: APC, 1: OSC
};

// Every slot is optional and receives the handler first; `userdata` is the
// host's own, untouched by the handler.
struct HostCallbacks {
  void* userdata = nullptr;
  void (*write)(StreamTerminalHandler&, std::span<const uint8_t> bytes) = nullptr;
  void (*bell)(StreamTerminalHandler&) = nullptr;
  void (*desktop_notification)(StreamTerminalHandler&, const DesktopNotification&) = nullptr;
  void (*kitty_dnd)(StreamTerminalHandler&, const KittyDndEvent&) = nullptr;
  std::optional<ColorScheme> (*color_scheme)(StreamTerminalHandler&) = nullptr;
  DeviceAttributes (*device_attributes)(StreamTerminalHandler&) = nullptr;
  std::span<const uint8_t> (*enquiry)(StreamTerminalHandler&) = nullptr;
  std::optional<TerminalSize> (*size)(StreamTerminalHandler&) = nullptr;
  void (*title_changed)(StreamTerminalHandler&) = nullptr;
  void (*pwd_changed)(StreamTerminalHandler&) = nullptr;
  void (*progress_report)(StreamTerminalHandler&, const ProgressReport&) = nullptr;
  void (*program_status)(StreamTerminalHandler&, const ProgramStatusReport&) = nullptr;
  void (*semantic_prompt)(StreamTerminalHandler&, const SemanticPromptEvent&) = nullptr;
  void (*full_reset)(StreamTerminalHandler&) = nullptr;
  void (*resize)(StreamTerminalHandler&, WindowSize size) = nullptr;
  void (*clipboard_write)(StreamTerminalHandler&, const ClipboardWriteRequest&) = nullptr;
  void (*clipboard_read)(StreamTerminalHandler&, const ClipboardReadRequest&) = nullptr;
  std::span<const uint8_t> (*xtversion)(StreamTerminalHandler&) = nullptr;
  void (*synchronized_output)(StreamTerminalHandler&, bool begin) = nullptr;
};

// Created inline by its owner: set `terminal`, leave the rest as it is.
struct StreamTerminalHandler {
  static constexpr std::string_view kLogScope = "stream_terminal";

  Terminal* terminal = nullptr;
  HostCallbacks callbacks;
  ApcHandler apc = kApcHandlerInitial;
  DcsHandler dcs;  // limit kDcsDefaultMaxBytes
  KittyClipboardState kitty_clipboard;
  void (*unclaimed_string)(StreamTerminalHandler&, const UnclaimedString&) = nullptr;
  std::optional<std::span<const uint8_t>> terminal_name;  // XTGETTCAP TN
  bool action_failed = false;  // set by the action-error log, read by nobody
  bool title_report_enabled = false;
  bool checksum_reports_enabled = false;

  // Applies one action. A failure is logged here with the action's tag, so
  // the stream never sees one.
  Result<void> vt(const StreamAction& action);
  // The `set_attributes` action, the ASCII `print_slice`, the linefeed (LF,
  // VT, FF), CR, CR LF and lines of text after CR LF, reached from the
  // stream without vt.
  void set_attributes(const AttributeParams& attributes);
  void print_ascii(std::span<const uint8_t> bytes);
  void linefeed();
  void carriage_return();
  void carriage_return_linefeed();
  size_t print_ascii_lines(std::span<const uint8_t> input, size_t first);
  size_t print_sgr_runs(std::span<const uint8_t> input);
  size_t print_ideographs(std::span<const uint8_t> input);
  // Rows written past the cache are ordered before the slice's caller goes on.
  void end_slice() { terminal_print_cells_fence(); }
};

// Sets `action_failed` and logs "error handling VT action action=.<tag>
// err=error.<name>" (warning, scope stream_terminal).
void log_stream_terminal_action_error(StreamTerminalHandler& handler, StreamActionTag tag,
                                      Error error);

// The operations the handler applies itself. Those that can fail log the
// failure with their action's tag and go on.
void stream_terminal_horizontal_tab(StreamTerminalHandler& handler, uint16_t count);
void stream_terminal_horizontal_tab_back(StreamTerminalHandler& handler, uint16_t count);
void stream_terminal_linefeed(StreamTerminalHandler& handler);
void stream_terminal_carriage_return_linefeed(StreamTerminalHandler& handler);
void stream_terminal_index(StreamTerminalHandler& handler);
void stream_terminal_next_line(StreamTerminalHandler& handler);
void stream_terminal_scroll_up(StreamTerminalHandler& handler, uint16_t count);
void stream_terminal_decaln(StreamTerminalHandler& handler);
// RIS: the terminal's reset, then the host is told in order: synchronized
// output ended (when mode 2026 was set), progress and program status
// cleared, full reset.
void stream_terminal_full_reset(StreamTerminalHandler& handler);

// Inline, so that the stream reaches the SGR walk in one call.
inline void StreamTerminalHandler::set_attributes(const AttributeParams& attributes) {
  if (Result<void> done = terminal_set_attributes(*terminal, attributes.params, attributes.params_sep); !done)
      [[unlikely]] {
    log_stream_terminal_action_error(*this, StreamActionTag::set_attributes, done.error());
  }
}

// Inline, so that the stream reaches the run writer in one call.
inline void StreamTerminalHandler::print_ascii(std::span<const uint8_t> bytes) {
  if (Result<void> printed = terminal_print_ascii_run(*terminal, bytes.data(), bytes.size()); !printed) [[unlikely]] {
    log_stream_terminal_action_error(*this, StreamActionTag::print_slice, printed.error());
  }
}

// Inline, so that the stream reaches the free-row newline in one call. No
// look at linefeed mode: there, the LF's own carriage return would find the
// cursor on column 0 already.
inline void StreamTerminalHandler::carriage_return_linefeed() {
  if (!terminal_newline_into_free_row(*terminal)) [[unlikely]] stream_terminal_carriage_return_linefeed(*this);
}

// Lines of text after CR LF, in one call to the terminal.
inline size_t StreamTerminalHandler::print_ascii_lines(std::span<const uint8_t> input, size_t first) {
  return terminal_print_ascii_lines(*terminal, input, first);
}

// SGRs and the text between them in one call to the terminal; a failed
// commit is logged as the SGR's own.
inline size_t StreamTerminalHandler::print_sgr_runs(std::span<const uint8_t> input) {
  Result<void> result;
  const size_t used = terminal_print_sgr_runs(*terminal, input.data(), input.size(), result);
  if (!result) [[unlikely]] {
    log_stream_terminal_action_error(*this, StreamActionTag::set_attributes, result.error());
  }
  return used;
}

// Ideographs from their UTF-8 in one call to the terminal; a failed soft
// wrap is logged as the print's own.
inline size_t StreamTerminalHandler::print_ideographs(std::span<const uint8_t> input) {
  Result<void> result;
  const size_t used = terminal_print_ideograph_bytes(*terminal, input, result);
  if (!result) [[unlikely]] log_stream_terminal_action_error(*this, StreamActionTag::print_slice, result.error());
  return used;
}

// Sends a reply through the write callback, when one is set.
inline void stream_terminal_write(StreamTerminalHandler& handler, std::span<const uint8_t> bytes) {
  if (handler.callbacks.write != nullptr) handler.callbacks.write(handler, bytes);
}

}  // namespace plinket::terminal
