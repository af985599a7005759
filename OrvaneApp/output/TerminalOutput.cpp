/*
 * Reads text from a terminal surface, as plain text through the view or as styled text through a
 * replaceable table of engine readers. A capture first checks that there is a surface, and a
 * selection where the scope needs one; a missing one and a failed read both come back as
 * unavailable. The lookup of output actions touches no terminal and only maps a name to a scope
 * and a destination.
 */
#include "OrvaneApp/output/TerminalOutput.h"

#include <array>
#include <cstddef>

#include "OrvaneApp/terminal/TerminalSurfaceReads.h"
#include "OrvaneApp/terminal/TerminalView.h"

namespace orvane {

std::string_view terminalOutputErrorMessage(TerminalOutputError error) {
  switch (error) {
    case TerminalOutputError::unavailable:
      return "The requested terminal output is no longer available.";
    case TerminalOutputError::busy:
      return "Two terminal exports are already pending. Finish or cancel an export, then try again.";
  }
  // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
  // about an enumerator it does not handle.
  return "The requested terminal output is no longer available.";
}

TerminalStyledReads TerminalStyledReads::engine() {
  TerminalStyledReads reads;
  reads.selection = [](plinket_surface_t surface) -> std::optional<std::string> {
    plinket_string_s out{};
    if (!zindle_surface_read_styled_selection(surface, &out)) return std::nullopt;
    return terminalEngineText(out);
  };
  reads.rows = [](plinket_surface_t surface, bool viewportOnly, size_t limit,
                  bool& truncated) -> std::optional<std::string> {
    // Cleared first, so a true left over from an earlier read does not survive into this one.
    truncated = false;
    plinket_string_s out{};
    if (!zindle_surface_read_styled_rows(surface, viewportOnly, limit, &truncated, &out)) return std::nullopt;
    return terminalEngineText(out);
  };
  return reads;
}

TerminalStyledReads& terminalStyledReads() {
  // Built on first use and then shared. Callers get a mutable reference, so a replaced reader
  // stays in effect until someone puts the old one back.
  static TerminalStyledReads reads = TerminalStyledReads::engine();
  return reads;
}

TerminalOutputResult<std::string> terminalCaptureOutput(const TerminalView& view, TerminalOutputScope scope) {
  plinket_surface_t surface = view.surface();
  if (!surface) return std::unexpected(TerminalOutputError::unavailable);
  // The screen range already stands for the all scope, which is why that case changes nothing.
  TerminalTextRange range = TerminalTextRange::screen();
  switch (scope) {
    case TerminalOutputScope::all:
      break;
    case TerminalOutputScope::visible:
      range = TerminalTextRange::viewport();
      break;
    case TerminalOutputScope::selection:
      if (!plinket_surface_has_selection(surface)) return std::unexpected(TerminalOutputError::unavailable);
      range = TerminalTextRange::selection();
      break;
  }
  auto data = view.readTextData(range);
  if (!data) return std::unexpected(TerminalOutputError::unavailable);
  return std::move(*data);
}

// True is no promise: the capture itself can still fail when the text is read.
bool terminalCanCaptureOutput(const TerminalView& view, TerminalOutputScope scope) {
  plinket_surface_t surface = view.surface();
  if (!surface) return false;
  return scope != TerminalOutputScope::selection || plinket_surface_has_selection(surface);
}

TerminalOutputResult<StyledSelection> StyledSelection::make(const TerminalView& pane) {
  plinket_surface_t surface = pane.surface();
  if (!surface || !plinket_surface_has_selection(surface))
    return std::unexpected(TerminalOutputError::unavailable);
  auto plain = pane.readTextData(TerminalTextRange::selection());
  if (!plain) return std::unexpected(TerminalOutputError::unavailable);
  // Going through the table lets a replaced reader take effect here. Both reads must succeed, so a
  // result never holds just one of the two forms.
  auto styled = terminalStyledReads().selection(surface);
  if (!styled) return std::unexpected(TerminalOutputError::unavailable);
  return StyledSelection{std::move(*plain), std::move(*styled)};
}

std::optional<TerminalOutputExport> terminalOutputExport(std::string_view action) {
  // One trailing colon is dropped, so "saveAllOutput:" and "saveAllOutput" find the same row.
  if (action.ends_with(':')) action.remove_suffix(1);
  struct Row {
    std::string_view action;
    TerminalOutputExport value;
  };
  static constexpr std::array<Row, 6> kRows = {{
      {"saveAllOutput", {TerminalOutputScope::all, false}},
      {"saveVisibleOutput", {TerminalOutputScope::visible, false}},
      {"saveOutputSelection", {TerminalOutputScope::selection, false}},
      {"openAllOutput", {TerminalOutputScope::all, true}},
      {"openVisibleOutput", {TerminalOutputScope::visible, true}},
      {"openOutputSelection", {TerminalOutputScope::selection, true}},
  }};
  for (const auto& row : kRows) {
    if (row.action == action) return row.value;
  }
  return std::nullopt;
}

}  // namespace orvane
