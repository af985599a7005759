/*
 * Turns the policy's decision about a link into what is to be done with it, depending on whether a
 * preview was asked for, and places the label that previews a link within its panel.
 */
#include "OrvaneApp/terminal/TerminalLinkOutcome.h"

#include <algorithm>

namespace orvane {

namespace {

bool isFileURL(const std::string& url) {
  constexpr std::string_view kFile = "file:";
  if (url.size() < kFile.size()) return false;
  for (size_t i = 0; i < kFile.size(); ++i) {
    const char c = url[i];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != kFile[i]) return false;
  }
  return true;
}

}  // namespace

TerminalLinkOutcome terminalLinkOutcome(const TerminalLinkDecision& decision, bool preview, bool fileQuickLook,
                                        bool isFolder) {
  using Kind = TerminalLinkOutcome::Kind;
  switch (decision.kind) {
    case TerminalLinkDecision::Kind::deny: return {.kind = Kind::deny, .message = decision.message};
    case TerminalLinkDecision::Kind::reveal: return {.kind = Kind::reveal, .url = decision.url};
    case TerminalLinkDecision::Kind::confirm:
      // Previewing must not raise a question, so it ends in the default outcome; denials and
      // reveals above are the same with or without preview.
      if (preview) return {};
      return {.kind = Kind::confirm, .url = decision.url};
    case TerminalLinkDecision::Kind::open:
      break;
  }
  if (!isFileURL(decision.url)) {
    if (preview) return {};
    return {.kind = Kind::open, .url = decision.url};
  }
  // Folders open in the file manager even when files are previewed.
  if (preview || (fileQuickLook && !isFolder)) return {.kind = Kind::quickLook, .url = decision.url};
  return {.kind = Kind::open, .url = decision.url};
}

platform::Rect LinkPreviewLabel::frameIn(platform::Size panel, platform::Size size,
                                         std::optional<platform::Point> avoiding) {
  const double width = std::min(std::max(panel.width - 16, 0.0), size.width);
  platform::Rect frame = platform::makeRect(8, panel.height - size.height - 6, width, size.height);
  if (avoiding) {
    const platform::Rect guard = platform::makeRect(frame.minX() - 4, frame.minY() - 12, frame.size.width + 8,
                                                    frame.size.height + 24);
    // In a panel 400 wide and 300 high, a label of 200 by 20 starts at (8, 274) and its guard
    // spans 4 to 212 by 262 to 306. A point at (100, 280) moves it to x = 192; a narrow panel
    // keeps x at 8.
    if (guard.contains(*avoiding)) frame.origin.x = std::max(panel.width - width - 8, 8.0);
  }
  return frame;
}

}  // namespace orvane
