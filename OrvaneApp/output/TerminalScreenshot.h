// Pictures of a terminal for automation callers: the terminal's rows taken
// from the engine as styled text and drawn line by line with its font and
// colours, the visible screen or the whole history, kept within a height
// and a pixel limit by leaving out the oldest rows.
#pragma once

#include <expected>
#include <functional>
#include <string>

#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/output/TerminalImageSnapshot.h"
#include "OrvaneApp/ui/TerminalBitmap.h"

namespace orvane {

class TerminalView;

struct TerminalScreenshotRender {
  TerminalBitmap bitmap;
  bool truncated = false;
};

struct TerminalScreenshotPNG {
  std::string png;
  int64_t width = 0;
  int64_t height = 0;
  bool truncated = false;
};

// What a picture is drawn from, apart from the view: the tests give it
// directly.
struct TerminalScreenshotSource {
  TerminalImageFont font;
  plinket_surface_metrics_s metrics{};
  double backingScale = 2;
  TerminalImageColor background;
  TerminalImageColor foreground;
  // Reads the styled rows: viewport only, row limit, truncated out.
  std::function<std::optional<std::string>(bool, size_t, bool&)> rows;
};

TerminalImageResult<TerminalScreenshotRender> terminalRenderScreenshot(const TerminalScreenshotSource& source,
                                                                       bool full, int64_t scale);
// Main thread only.
TerminalImageResult<TerminalScreenshotRender> terminalRenderScreenshot(const TerminalView& view, bool full,
                                                                       int64_t scale);
TerminalImageResult<TerminalScreenshotPNG> terminalScreenshot(const TerminalView& view, bool full,
                                                              int64_t scale);
// The screenshot verb's reply: drawn on the main thread, encoded off it,
// and the Screenshot record's JSON (or the sentence) given on the main queue.
void terminalScreenshotReply(const TerminalView& view, bool full, int64_t scale,
                             std::function<void(std::expected<std::string, QueryFailure>)> done);

}  // namespace orvane
