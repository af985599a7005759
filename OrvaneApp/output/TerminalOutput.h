// Taking text out of a terminal pane for the output tools: what part of
// the output (all, visible, selection), its plain text, the selection with
// its styles, and the one error all output tools share. The six save and
// open actions map onto a scope and a destination here too.
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/plinket.h"

namespace orvane {

class TerminalView;

enum class TerminalOutputScope : uint8_t { all, visible, selection };

enum class TerminalOutputError : uint8_t { unavailable, busy };

std::string_view terminalOutputErrorMessage(TerminalOutputError error);

template <class T>
using TerminalOutputResult = std::expected<T, TerminalOutputError>;

// The plain text of a scope as UTF-8. Main thread only.
TerminalOutputResult<std::string> terminalCaptureOutput(const TerminalView& view, TerminalOutputScope scope);
// Whether a capture of the scope can succeed now; reads nothing.
bool terminalCanCaptureOutput(const TerminalView& view, TerminalOutputScope scope);

// The selection in two forms: the plain capture, and the styled text in
// which colours and attributes are SGR sequences.
struct StyledSelection {
  std::string plain;
  std::string styled;
  static TerminalOutputResult<StyledSelection> make(const TerminalView& pane);
};

// The engine's styled readers, in one table so that tests can stand in for
// them; none when the engine read failed, empty text when it gave none.
struct TerminalStyledReads {
  std::function<std::optional<std::string>(plinket_surface_t)> selection;
  // viewport only, row limit (0: none); sets `truncated` when the engine
  // stopped at the limit.
  std::function<std::optional<std::string>(plinket_surface_t, bool, size_t, bool& truncated)> rows;
  static TerminalStyledReads engine();
};
TerminalStyledReads& terminalStyledReads();

// For the six output actions: the scope they take and whether the text
// goes to the editor (true) or to a file the user picks.
struct TerminalOutputExport {
  TerminalOutputScope scope;
  bool editor;
  friend bool operator==(const TerminalOutputExport&, const TerminalOutputExport&) = default;
};
std::optional<TerminalOutputExport> terminalOutputExport(std::string_view action);

}  // namespace orvane
