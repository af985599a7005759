/*
 * Turns a parsed OSC command into key and value text for the inspector's event metadata. A switch
 * on the command's tag picks the entries, and a small writer passes them to the map on the given
 * arena. The writer remembers the first failure and ignores later entries, so the cases can chain
 * their calls without checking each one. That stored result is what the caller gets back.
 */
#include "engine/inspector/osc_metadata.h"

#include <array>
#include <optional>
#include <string_view>

#include "engine/base/format_to.h"

namespace plinket::inspector {

namespace {

using terminal::OscCommand;
using terminal::OscCommandTag;

constexpr std::string_view kUnset = "(unset)";

// Indexed by the action's numeric value, so the order must follow the enumeration; a reordered
// action would show under another's name.
constexpr std::array<std::string_view, 8> kSemanticPromptActions = {
    "fresh_line",
    "fresh_line_new_prompt",
    "new_command",
    "prompt_start",
    "end_prompt_start_input",
    "end_prompt_start_input_terminate_eol",
    "end_input_start_output",
    "end_command",
};

// The list macro expands to one quoted name per operation, which keeps the names in step with the
// enumeration's own order. The array size is fixed by hand: more than 24 operations would not
// compile, while fewer would leave empty names at the end.
constexpr std::array<std::string_view, 24> kColorOps = {
#define PLINKET_OSC_COLOR_OP_NAME(name, number) #name,
    PLINKET_OSC_COLOR_OPS(PLINKET_OSC_COLOR_OP_NAME)
#undef PLINKET_OSC_COLOR_OP_NAME
};

// These three are indexed by enumeration value as well, so their order matters in the same way.
constexpr std::array<std::string_view, 5> kProgressStates = {"remove", "set", "error", "indeterminate", "pause"};
constexpr std::array<std::string_view, 3> kVAligns = {"top", "bottom", "center"};
constexpr std::array<std::string_view, 3> kHAligns = {"left", "right", "center"};

// Any terminator other than st reads as bel.
std::string_view terminator_name(terminal::OscTerminator terminator) {
  return terminator == terminal::OscTerminator::st ? "st" : "bel";
}

std::string_view bool_name(bool value) { return value ? "true" : "false"; }

// Keeps three cases apart: true, false and not given.
std::string_view optional_bool_name(std::optional<bool> value) { return value ? bool_name(*value) : kUnset; }

// Small decimals are formatted on the stack; the map copies them.
struct Decimal {
  char text[24];
  size_t len;
  explicit Decimal(uint64_t value) {
    // The largest 64-bit value has 20 digits, so 24 bytes always hold the text and the end pointer
    // gives its true length. No terminator is written.
    len = size_t(fmt::format_to_n(text, sizeof text, "{}", value).out - text);
  }
  // Points into this object, so the view must not outlive it.
  std::string_view view() const { return {text, len}; }
};

// Each call returns the writer itself, which allows put(a, b)(c, d) chains. It holds references,
// so the arena and the map must outlive it.
struct Writer {
  const Allocator& arena;
  VtMetadata& map;
  Result<void> result{};

  Writer& operator()(std::string_view key, std::string_view value) {
    // After a failed put this is skipped, so the first error is kept and nothing more is added.
    if (result) result = vt_metadata_put(map, arena, key, value);
    return *this;
  }
  // The temporary Decimal lives until the whole call has returned, long enough for the map to copy
  // its text.
  Writer& operator()(std::string_view key, uint64_t value) { return (*this)(key, Decimal(value).view()); }
};

// Shared by the clipboard and drag-and-drop commands, which carry the same three fields.
void kitty_protocol(Writer& put, const terminal::OscKittyProtocol& protocol) {
  put("metadata", protocol.metadata)("payload", protocol.payload.value_or(kUnset))(
      "terminator", terminator_name(protocol.terminator));
}

void put_entries(Writer& put, const OscCommand& c) {
  // There is no default case, so a compiler that warns about unhandled enumerators points out a
  // newly added tag.
  switch (c.tag) {
    // These commands carry nothing to show and leave the map as it was.
    case OscCommandTag::invalid:
    case OscCommandTag::hyperlink_end:
    case OscCommandTag::conemu_wait_input:
      return;
    case OscCommandTag::change_window_title:
      put("data", c.change_window_title);
      return;
    case OscCommandTag::change_window_icon:
      put("data", c.change_window_icon);
      return;
    case OscCommandTag::semantic_prompt:
      put("action", kSemanticPromptActions[size_t(c.semantic_prompt.action)])(
          "options_unvalidated", c.semantic_prompt.options_unvalidated);
      return;
    case OscCommandTag::clipboard_contents:
      // The kind is shown as its number, not as a character or a name.
      put("kind", uint64_t(c.clipboard_contents.kind))("data", c.clipboard_contents.data)(
          "terminator", terminator_name(c.clipboard_contents.terminator));
      return;
    case OscCommandTag::report_pwd:
      put("value", c.report_pwd);
      return;
    case OscCommandTag::mouse_shape:
      put("value", c.mouse_shape);
      return;
    case OscCommandTag::color_operation:
      put("op", kColorOps[size_t(c.color_operation.op)])(
          "requests", "datastruct.segmented_list.SegmentedList(terminal.osc.parsers.color.Request,2)")(
          "terminator", terminator_name(c.color_operation.terminator));
      return;
    case OscCommandTag::kitty_color_protocol:
      put("list", "array_list.Aligned(terminal.kitty.color.OSC.Request,null)")(
          "terminator", terminator_name(c.kitty_color_protocol.terminator));
      return;
    case OscCommandTag::show_desktop_notification:
      put("title", c.show_desktop_notification.title)("body", c.show_desktop_notification.body);
      return;
    case OscCommandTag::hyperlink_start:
      put("id", c.hyperlink_start.id.value_or(kUnset))("uri", c.hyperlink_start.uri);
      return;
    case OscCommandTag::conemu_sleep:
      put("duration_ms", uint64_t(c.conemu_sleep.duration_ms));
      return;
    case OscCommandTag::conemu_show_message_box:
      put("data", c.conemu_show_message_box);
      return;
    case OscCommandTag::conemu_change_tab_title:
      // The key depends on the case: a reset gives data = reset, a new title gives value = the
      // title.
      if (c.conemu_change_tab_title.kind == terminal::OscConemuTabTitle::Kind::reset) {
        put("data", "reset");
      } else {
        put("value", c.conemu_change_tab_title.value);
      }
      return;
    case OscCommandTag::conemu_progress_report:
      put("state", kProgressStates[size_t(c.conemu_progress_report.state)]);
      // An absent progress still gets an entry, so it can be told from a reported 0.
      if (c.conemu_progress_report.progress) {
        put("progress", uint64_t(*c.conemu_progress_report.progress));
      } else {
        put("progress", kUnset);
      }
      return;
    case OscCommandTag::conemu_guimacro:
      put("data", c.conemu_guimacro);
      return;
    case OscCommandTag::conemu_run_process:
      put("data", c.conemu_run_process);
      return;
    case OscCommandTag::conemu_output_environment_variable:
      put("data", c.conemu_output_environment_variable);
      return;
    case OscCommandTag::conemu_xterm_emulation:
      put("keyboard", optional_bool_name(c.conemu_xterm_emulation.keyboard))(
          "output", optional_bool_name(c.conemu_xterm_emulation.output));
      return;
    case OscCommandTag::conemu_comment:
      put("data", c.conemu_comment);
      return;
    case OscCommandTag::kitty_text_sizing: {
      const terminal::KittyTextSizing& t = c.kitty_text_sizing;
      // The numeric fields are widened to 64 bits to select the writer's number overload.
      put("scale", uint64_t(t.scale))("width", uint64_t(t.width))("numerator", uint64_t(t.numerator))(
          "denominator", uint64_t(t.denominator))("valign", kVAligns[size_t(t.valign)])(
          "halign", kHAligns[size_t(t.halign)])("text", t.text);
      return;
    }
    case OscCommandTag::kitty_clipboard_protocol:
      kitty_protocol(put, c.kitty_clipboard_protocol);
      return;
    case OscCommandTag::kitty_dnd_protocol:
      kitty_protocol(put, c.kitty_dnd_protocol);
      return;
    case OscCommandTag::hierarchical_context:
      put("action", c.hierarchical_context.action == terminal::HierarchicalContext::Action::start ? "start" : "end")(
          "id", c.hierarchical_context.id)("metadata", c.hierarchical_context.metadata);
      return;
    case OscCommandTag::kitty_desktop_notification:
      put("metadata", c.kitty_desktop_notification.metadata)("payload", c.kitty_desktop_notification.payload)(
          "terminator", terminator_name(c.kitty_desktop_notification.terminator));
      return;
    case OscCommandTag::unknown:
      put("content", c.unknown.content)("truncated", bool_name(c.unknown.truncated))(
          "terminator", terminator_name(c.unknown.terminator));
      return;
    case OscCommandTag::program_status:
      // A report and a query use different keys, so an event has one or the other. The query's
      // value is its terminator.
      if (c.program_status.kind == terminal::OscProgramStatus::Kind::report) {
        put("report", "terminal.osc.parsers.program_status.Report");
      } else {
        put("query", terminator_name(c.program_status.terminator));
      }
      return;
  }
}

}  // namespace

// On failure the entries put before the failing one stay in the map.
Result<void> osc_metadata_put(const Allocator& arena, VtMetadata& map, const OscCommand& command) {
  Writer put{arena, map};
  put_entries(put, command);
  return put.result;
}

}  // namespace plinket::inspector
