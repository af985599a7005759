// A bitmap that terminal screenshots, selection images and preview
// snapshots draw into: premultiplied 8-bit RGBA pixels in a cairo image
// surface, `scale` pixels per point, with its size in points beside its
// size in pixels. PNG bytes come from cairo's encoder (libpng).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace orvane {

namespace iosurface {
struct Frame;
}

struct TerminalImageSize {
  double width = 0;
  double height = 0;
};

class TerminalBitmap {
 public:
  // The most pixels a side may have: a cairo image surface holds no more.
  static constexpr int kMaxSide = 32767;

  // Runs `draw` with a context in points (origin top-left, y down) over a
  // new transparent bitmap of the size at the scale; none when either
  // side rounds below one pixel or the bitmap cannot be made.
  static std::optional<TerminalBitmap> render(TerminalImageSize size, double scale,
                                              const std::function<void(cairo_t*, TerminalImageSize)>& draw);

  int pixelWidth() const;
  int pixelHeight() const;
  TerminalImageSize size() const { return size_; }
  cairo_surface_t* surface() const { return surface_.get(); }
  // Straight (not premultiplied) RGBA of one pixel, for checks.
  uint32_t pixel(int x, int y) const;
  std::optional<std::string> png() const;
  // A new frame of the pixels, as miniatures show pictures: the caller
  // holds one reference; none when no frame can be made.
  iosurface::Frame* makeFrame() const;

  // The screenshot reply, encoded off the main thread; the completion runs
  // on the main queue with the JSON bytes or a sentence.
  void encodeScreenshot(
      std::string id, bool truncated,
      std::function<void(std::optional<std::string> json, std::string error)> completion) const;
  // The same, synchronously.
  std::optional<std::string> screenshotJSON(const std::string& id, bool truncated) const;

 private:
  std::shared_ptr<cairo_surface_t> surface_;
  TerminalImageSize size_;
};

}  // namespace orvane
