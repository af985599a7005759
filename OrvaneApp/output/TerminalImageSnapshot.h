// A terminal selection as an image needs it: the selected text with the
// terminal's styles turned into styled runs, the default colours, and the
// regular font at point size. Taken once when the export window opens and
// never re-read; rendering it is in TerminalImageRendering.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "OrvaneApp/base/TerminalStyledText.h"
#include "OrvaneApp/output/TerminalOutput.h"

namespace orvane {

class TerminalView;

struct TerminalImageFailure {
  std::string message;
  friend bool operator==(const TerminalImageFailure&, const TerminalImageFailure&) = default;
};

// The image tools fail with their own sentence or with the output tools'
// error of the terminal read.
struct TerminalImageError {
  std::string message;
  static TerminalImageError of(TerminalImageFailure failure) { return {std::move(failure.message)}; }
  static TerminalImageError of(TerminalOutputError error) {
    return {std::string(terminalOutputErrorMessage(error))};
  }
  friend bool operator==(const TerminalImageError&, const TerminalImageError&) = default;
};

template <class T>
using TerminalImageResult = std::expected<T, TerminalImageError>;

struct TerminalImageSnapshot {
  static constexpr size_t kPlainLimit = 262144;

  TerminalStyledText text;
  TerminalImageColor background;
  TerminalImageColor foreground;
  TerminalImageFont font;

  static TerminalImageFailure tooLarge() {
    return {"This selection is too large for an image. Select fewer lines and try again."};
  }

  // The current selection of the pane. Main thread only.
  static TerminalImageResult<TerminalImageSnapshot> make(const TerminalView& pane);
  // Styled bytes the caller already holds.
  static TerminalImageSnapshot make(std::string_view styled, TerminalImageFont font,
                                    TerminalImageColor foreground, TerminalImageColor background);
  // The pane's regular face at its size in points.
  static TerminalOutputResult<TerminalImageFont> fontOf(const TerminalView& pane);
  // Styled bytes (UTF-8 with SGR sequences) to runs; never fails.
  static TerminalStyledText decode(std::string_view styled, const TerminalImageFont& font,
                                   TerminalImageColor foreground, TerminalImageColor background);
};

}  // namespace orvane
