/*
 * Reads text out of a terminal surface, either plain through the view or through a replaceable set
 * of read functions, and maps menu action names to export requests. A capture first checks that
 * the surface, and where needed a selection, exists, then reads; a missing piece at either stage
 * becomes the unavailable error. The read functions live in one process-wide object that is filled
 * with the engine's versions on first use.
 */
#include "OrvaneApp/TerminalOutput.h"

#include <array>

#include "OrvaneApp/TerminalView.h"

namespace orvane {

namespace {

// A null range means the current selection. The result is empty both when the read fails and when
// it succeeds without a text pointer.
std::optional<std::string> plainText(plinket_surface_t surface, const plinket_text_range_s* range) {
  plinket_text_result_s result{};
  bool read = range ? plinket_surface_read_text(surface, range, &result)
                    : plinket_surface_read_selection(surface, &result);
  if (!read) return std::nullopt;
  std::optional<std::string> text;
  // The text is copied by its length before the engine's buffer is released, so the returned
  // string does not depend on the surface.
  if (result.text) text.emplace(result.text, result.text_length);
  plinket_surface_free_text(surface, &result);
  return text;
}

// The last `limit` lines of a text; `truncated` when lines were left out.
std::string lastLines(std::string text, size_t limit, bool& truncated) {
  // A limit of 0 means no limit. Otherwise the scan runs backwards and cuts just after the line
  // break that would begin one line too many: "a\nb\nc\n" with limit 2 gives "b\nc\n".
  if (limit == 0) return text;
  size_t end = text.size();
  // A final line break ends the last line and does not start another, so it is left out of the
  // count but stays in the result.
  if (end > 0 && text[end - 1] == '\n') --end;
  size_t lines = 1;
  for (size_t i = end; i > 0; --i) {
    if (text[i - 1] != '\n') continue;
    if (++lines > limit) {
      truncated = true;
      return text.substr(i);
    }
  }
  return text;
}

plinket_text_range_s wholeRange(plinket_point_tag_e tag) {
  return {{tag, PLINKET_POINT_COORD_TOP_LEFT, 0, 0}, {tag, PLINKET_POINT_COORD_BOTTOM_RIGHT, 0, 0}, false};
}

}  // namespace

std::string_view terminalOutputErrorMessage(TerminalOutputError error) {
  switch (error) {
    case TerminalOutputError::unavailable:
      return "The requested terminal output is no longer available.";
    case TerminalOutputError::busy:
      return "Two terminal exports are already pending. Finish or cancel an export, then try again.";
  }
  return "The requested terminal output is no longer available.";
}

TerminalStyledReads TerminalStyledReads::engine() {
  TerminalStyledReads reads;
  reads.selection = [](plinket_surface_t surface) { return plainText(surface, nullptr); };
  reads.rows = [](plinket_surface_t surface, bool viewportOnly, size_t limit,
                  bool& truncated) -> std::optional<std::string> {
    // lastLines only ever sets this flag to true, so it has to be cleared before each read.
    truncated = false;
    auto range = wholeRange(viewportOnly ? PLINKET_POINT_VIEWPORT : PLINKET_POINT_SCREEN);
    auto text = plainText(surface, &range);
    if (!text) return std::nullopt;
    return lastLines(std::move(*text), viewportOnly ? 0 : limit, truncated);
  };
  return reads;
}

// The reference is mutable, so replacing a function here changes what StyledSelection::make uses
// from then on.
TerminalStyledReads& terminalStyledReads() {
  static TerminalStyledReads reads = TerminalStyledReads::engine();
  return reads;
}

TerminalOutputResult<std::string> terminalCaptureOutput(const TerminalView& view, TerminalOutputScope scope) {
  plinket_surface_t surface = view.surface();
  if (!surface) return std::unexpected(TerminalOutputError::unavailable);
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

// Makes the same checks as terminalCaptureOutput but reads no text. A true answer can still be
// followed by an unavailable error if the read itself fails.
bool terminalCanCaptureOutput(const TerminalView& view, TerminalOutputScope scope) {
  plinket_surface_t surface = view.surface();
  if (!surface) return false;
  return scope != TerminalOutputScope::selection || plinket_surface_has_selection(surface);
}

// The plain and the styled text come from two separate reads of the selection, and the result
// exists only if both succeed.
TerminalOutputResult<StyledSelection> StyledSelection::make(const TerminalView& pane) {
  plinket_surface_t surface = pane.surface();
  if (!surface || !plinket_surface_has_selection(surface))
    return std::unexpected(TerminalOutputError::unavailable);
  auto plain = pane.readTextData(TerminalTextRange::selection());
  if (!plain) return std::unexpected(TerminalOutputError::unavailable);
  auto styled = terminalStyledReads().selection(surface);
  if (!styled) return std::unexpected(TerminalOutputError::unavailable);
  return StyledSelection{std::move(*plain), std::move(*styled)};
}

std::optional<TerminalOutputExport> terminalOutputExport(std::string_view action) {
  // One trailing colon is dropped, so "saveAllOutput:" and "saveAllOutput" find the same row. The
  // rest must match exactly, including case.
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
