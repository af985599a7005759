// A selection image: the snapshot's text prepared for the options (size,
// colours, language, redactions, code colouring), then laid out as a card
// with an optional title bar, window buttons, shadow, outline and
// highlighted lines, drawn at twice its size in points.
#pragma once

#include <vector>

#include "OrvaneApp/output/TerminalImageOptions.h"
#include "OrvaneApp/output/TerminalImageSnapshot.h"
#include "OrvaneApp/ui/TerminalBitmap.h"

namespace orvane {

struct TerminalLineRange {
  size_t start = 0;  // UTF-16 units
  size_t end = 0;
  friend bool operator==(const TerminalLineRange&, const TerminalLineRange&) = default;
};

struct TerminalImageRenderer {
  static constexpr size_t kTextLimit = 262144;  // UTF-16 units
  static constexpr size_t kLineLimit = 2000;
  static constexpr double kSideLimit = 8192;
  static constexpr double kAreaLimit = 16000000;

  // Lines end at a line feed; an empty text is one empty line.
  static std::vector<TerminalLineRange> lineRanges(std::string_view text);
  static std::expected<TerminalStyledText, TerminalImageFailure> preparedText(
      const TerminalImageSnapshot& snapshot, const TerminalImageOptions& options);
  static std::expected<TerminalBitmap, TerminalImageFailure> render(const TerminalImageSnapshot& snapshot,
                                                                    const TerminalImageOptions& options);
  static std::expected<TerminalBitmap, TerminalImageFailure> render(const TerminalImageSnapshot& snapshot,
                                                                    double padding);
};

}  // namespace orvane
