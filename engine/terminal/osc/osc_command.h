// The command an OSC string yields when it ends. Text fields are slices into
// the OSC parser's capture: valid until the parser is reset for the next OSC.
// The request lists of a colour operation and of OSC 21 are the only things
// a command owns; the parser frees them on reset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/terminal/osc/parsers/osc_color_request.h"
#include "engine/terminal/osc/parsers/osc_kitty_color_request.h"

namespace plinket::terminal {

// How the OSC ended; a reply ends the same way.
enum class OscTerminator : uint8_t { st, bel };

#define PLINKET_OSC_COMMAND_TAGS(X)                                                   \
  X(invalid) X(change_window_title) X(change_window_icon) X(semantic_prompt)          \
  X(clipboard_contents) X(report_pwd) X(mouse_shape) X(color_operation)               \
  X(kitty_color_protocol) X(show_desktop_notification) X(hyperlink_start)             \
  X(hyperlink_end) X(conemu_sleep) X(conemu_show_message_box)                         \
  X(conemu_change_tab_title) X(conemu_progress_report) X(conemu_wait_input)           \
  X(conemu_guimacro) X(conemu_run_process) X(conemu_output_environment_variable)      \
  X(conemu_xterm_emulation) X(conemu_comment) X(kitty_text_sizing)                    \
  X(kitty_clipboard_protocol) X(kitty_dnd_protocol) X(hierarchical_context)           \
  X(kitty_desktop_notification) X(unknown) X(program_status)

enum class OscCommandTag : uint8_t {
#define PLINKET_OSC_COMMAND_ENUM(name) name,
  PLINKET_OSC_COMMAND_TAGS(PLINKET_OSC_COMMAND_ENUM)
#undef PLINKET_OSC_COMMAND_ENUM
};

// An OSC whose number is not recognised, kept as written (number included).
struct OscUnknown {
  std::string_view content;
  bool truncated = false;
  OscTerminator terminator = OscTerminator::st;
};

enum class SemanticPromptAction : uint8_t {
  fresh_line,
  fresh_line_new_prompt,
  new_command,
  prompt_start,
  end_prompt_start_input,
  end_prompt_start_input_terminate_eol,
  end_input_start_output,
  end_command,
};

// OSC 133 (and OSC 9;12). The options are read by the stream handlers.
struct OscSemanticPrompt {
  SemanticPromptAction action = SemanticPromptAction::fresh_line;
  std::string_view options_unvalidated;
};

// OSC 52 and OSC 1337 Copy: `data` is base64 (or "?"), NUL-terminated.
struct OscClipboardContents {
  uint8_t kind = 'c';
  std::string_view data;
  OscTerminator terminator = OscTerminator::st;
};

// terminal.osc.parsers.color: the requests of one OSC, in order.
#define PLINKET_OSC_COLOR_OPS(X)                                                      \
  X(osc_4, 4) X(osc_5, 5) X(osc_10, 10) X(osc_11, 11) X(osc_12, 12) X(osc_13, 13)     \
  X(osc_14, 14) X(osc_15, 15) X(osc_16, 16) X(osc_17, 17) X(osc_18, 18) X(osc_19, 19) \
  X(osc_104, 104) X(osc_105, 105) X(osc_110, 110) X(osc_111, 111) X(osc_112, 112)     \
  X(osc_113, 113) X(osc_114, 114) X(osc_115, 115) X(osc_116, 116) X(osc_117, 117)     \
  X(osc_118, 118) X(osc_119, 119)

enum class OscColorOp : uint8_t {
#define PLINKET_OSC_COLOR_OP_ENUM(name, number) name,
  PLINKET_OSC_COLOR_OPS(PLINKET_OSC_COLOR_OP_ENUM)
#undef PLINKET_OSC_COLOR_OP_ENUM
};

struct OscColorOperation {
  OscColorRequestList requests;
  OscColorOp op = OscColorOp::osc_4;
  OscTerminator terminator = OscTerminator::st;
};

// OSC 21, the requests in the order of the items. Their storage, of
// `capacity` requests from the parser's allocator, belongs to the command.
struct OscKittyColor {
  std::span<const KittyColorRequest> requests;
  OscTerminator terminator = OscTerminator::st;
  size_t capacity = 0;
};

enum class ProgramStatusState : uint8_t { idle, working, done, blocked, error, clear };

// OSC 7501: a query ("?") carries only how it ended; a report the whole
// payload after "7501;", already checked by the parser, and its state.
struct OscProgramStatus {
  enum class Kind : uint8_t { query, report };
  Kind kind = Kind::query;
  OscTerminator terminator = OscTerminator::st;
  ProgramStatusState state = ProgramStatusState::idle;
  std::string_view raw;
};

// Both texts NUL-terminated; the title is empty for OSC 9.
struct OscDesktopNotification {
  std::string_view title;
  std::string_view body;
};

// OSC 8. `uri` is never empty; `id` is the last non-empty id option.
struct OscHyperlinkStart {
  std::optional<std::string_view> id;
  std::string_view uri;
};

struct OscConemuSleep {
  uint16_t duration_ms = 100;  // at most 10000
};

struct OscConemuTabTitle {
  enum class Kind : uint8_t { reset, value };
  Kind kind = Kind::reset;
  std::string_view value;  // NUL-terminated, for `value`
};

enum class ProgressReportState : uint8_t { remove, set, error, indeterminate, pause };

struct ProgressReport {
  ProgressReportState state = ProgressReportState::remove;
  std::optional<uint8_t> progress;  // 0 to 100
};

// ConEmu's xterm keyboard and output emulation switches; absent: unchanged.
struct OscConemuXtermEmulation {
  std::optional<bool> keyboard;
  std::optional<bool> output;
};

// The kitty clipboard (OSC 5522) and drag-and-drop (OSC 72) protocols: the
// metadata before the first ';' and, when there is one, the payload after it.
struct OscKittyProtocol {
  std::string_view metadata;
  std::optional<std::string_view> payload;
  OscTerminator terminator = OscTerminator::st;
};

// OSC 66: a text and how a program asks for it to be drawn. The text ends
// in a NUL inside the capture; the fields keep their defaults where the
// metadata gave no valid value.
struct KittyTextSizing {
  enum class VAlign : uint8_t { top, bottom, center };
  enum class HAlign : uint8_t { left, right, center };

  std::string_view text;
  uint8_t scale = 1;        // 1 to 7
  uint8_t width = 0;        // 0 to 7
  uint8_t numerator = 0;    // 0 to 15
  uint8_t denominator = 0;  // 0 to 15
  VAlign valign = VAlign::top;
  HAlign halign = HAlign::left;
};

// OSC 3008: a context starts or ends. `id` is 1 to 64 printable ASCII bytes;
// `metadata` (possibly empty) is whatever followed the ';' after it.
struct HierarchicalContext {
  enum class Action : uint8_t { start, end };

  Action action = Action::start;
  std::string_view id;
  std::string_view metadata;
};

// OSC 99: split at the first ';'. The payload is within its size cap and
// escape-code safe UTF-8; the handlers read the metadata keys.
struct KittyDesktopNotification {
  std::string_view metadata;
  std::string_view payload;
  OscTerminator terminator = OscTerminator::st;
};

// Tagged union: `tag` says which member is live; commands without a payload
// (hyperlink_end, conemu_wait_input) use none. A text payload has a NUL
// stored after it in the capture, not counted in its length.
struct OscCommand {
  OscCommand() : none(0) {}

  OscCommandTag tag = OscCommandTag::invalid;
  union {
    uint8_t none;
    std::string_view change_window_title;
    std::string_view change_window_icon;
    OscSemanticPrompt semantic_prompt;
    OscClipboardContents clipboard_contents;
    std::string_view report_pwd;
    std::string_view mouse_shape;
    OscColorOperation color_operation;
    OscDesktopNotification show_desktop_notification;
    OscHyperlinkStart hyperlink_start;
    OscConemuSleep conemu_sleep;
    std::string_view conemu_show_message_box;
    OscConemuTabTitle conemu_change_tab_title;
    ProgressReport conemu_progress_report;
    std::string_view conemu_guimacro;
    std::string_view conemu_run_process;
    std::string_view conemu_output_environment_variable;
    OscConemuXtermEmulation conemu_xterm_emulation;
    std::string_view conemu_comment;
    KittyTextSizing kitty_text_sizing;
    OscKittyProtocol kitty_clipboard_protocol;
    OscKittyProtocol kitty_dnd_protocol;
    HierarchicalContext hierarchical_context;
    KittyDesktopNotification kitty_desktop_notification;
    OscUnknown unknown;
    OscKittyColor kitty_color_protocol;
    OscProgramStatus program_status;
  };
};

}  // namespace plinket::terminal
