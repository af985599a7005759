/*
 * Draws a caller's picture into an off-screen cairo image surface and turns the pixels into a PNG,
 * a JSON screenshot reply or an iosurface frame. render() supplies the surface that the other
 * methods read. Copies of a bitmap share that surface through its shared_ptr, so
 * encodeScreenshot() can pass one to a background queue without duplicating pixels.
 */
#include "OrvaneApp/ui/TerminalBitmap.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <span>

#include "OrvaneApp/base/Base64.h"
#include "OrvaneApp/base/Screenshot.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/iosurface/frame.h"

namespace orvane {

namespace {

// Cairo may deliver the PNG in several pieces, so each call appends to the string behind
// `closure`.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::optional<TerminalBitmap> TerminalBitmap::render(
    TerminalImageSize size, double scale, const std::function<void(cairo_t*, TerminalImageSize)>& draw) {
  double width = std::round(size.width * scale), height = std::round(size.height * scale);
  // Rejecting zero sizes here also keeps the divisions in cairo_scale() below from dividing by
  // zero. The upper bound keeps the int conversions in range; sides that pass it but exceed
  // cairo's own limit fail the surface status check.
  if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1 || width > 1e6 ||
      height > 1e6) {
    return std::nullopt;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  cairo_t* cr = cairo_create(surface);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  // Scales by the rounded pixel size, not by `scale`, so the drawing fills the bitmap exactly:
  // 10.3 points at scale 2 round to 21 pixels, a factor of about 2.04.
  cairo_scale(cr, width / size.width, height / size.height);
  cairo_save(cr);
  draw(cr, size);
  cairo_restore(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  TerminalBitmap bitmap;
  bitmap.surface_ = std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy);
  bitmap.size_ = size;
  return bitmap;
}

// Cairo's premultiplied ARGB words are the frame's BGRA bytes, row by row
// past cairo's stride.
iosurface::Frame* TerminalBitmap::makeFrame() const {
  const int width = pixelWidth(), height = pixelHeight();
  iosurface::Frame* frame = iosurface::frame_create(uint32_t(width), uint32_t(height));
  if (frame == nullptr) return nullptr;
  cairo_surface_flush(surface_.get());
  const unsigned char* rows = cairo_image_surface_get_data(surface_.get());
  const int stride = cairo_image_surface_get_stride(surface_.get());
  const std::span<uint8_t> pixels = iosurface::frame_pixels(frame);
  for (int y = 0; y < height; ++y) {
    // Frame rows are packed at four bytes a pixel while cairo's may be padded, so the two offsets
    // differ: at width 3, row 2 starts at byte 24 of the frame but at 2 * stride in the surface.
    std::memcpy(pixels.data() + size_t(y) * size_t(width) * 4, rows + size_t(y) * size_t(stride), size_t(width) * 4);
  }
  iosurface::frame_pixels_changed(frame);
  return frame;
}

int TerminalBitmap::pixelWidth() const { return cairo_image_surface_get_width(surface_.get()); }
int TerminalBitmap::pixelHeight() const { return cairo_image_surface_get_height(surface_.get()); }

uint32_t TerminalBitmap::pixel(int x, int y) const {
  const unsigned char* data = cairo_image_surface_get_data(surface_.get());
  int stride = cairo_image_surface_get_stride(surface_.get());
  uint32_t argb = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
  uint32_t a = argb >> 24, r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
  // Undoes the premultiplication, rounding down: alpha 128 with a stored red of 64 gives 64 * 255
  // / 128 = 127. Alpha 0 is skipped because it would divide by zero, and 255 needs no change.
  if (a > 0 && a < 255) {
    r = r * 255 / a;
    g = g * 255 / a;
    b = b * 255 / a;
  }
  return r << 24 | g << 16 | b << 8 | a;
}

std::optional<std::string> TerminalBitmap::png() const {
  std::string bytes;
  if (cairo_surface_write_to_png_stream(surface_.get(), appendBytes, &bytes) != CAIRO_STATUS_SUCCESS) {
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::string> TerminalBitmap::screenshotJSON(const std::string& id, bool truncated) const {
  auto bytes = png();
  if (!bytes) return std::nullopt;
  Screenshot reply;
  reply.version = 1;
  reply.id = id;
  reply.width = pixelWidth();
  reply.height = pixelHeight();
  reply.truncated = truncated;
  reply.png = Base64::encode(*bytes);
  return reply.toJSON().dump();
}

void TerminalBitmap::encodeScreenshot(
    std::string id, bool truncated,
    std::function<void(std::optional<std::string>, std::string)> completion) const {
  // The copy keeps the surface alive if this bitmap is destroyed before encoding ends. The pixels
  // are shared, so they must not be drawn on meanwhile.
  TerminalBitmap copy = *this;
  platform::DispatchQueue::global().async(
      [copy, id = std::move(id), truncated, completion = std::move(completion)] {
        auto json = copy.screenshotJSON(id, truncated);
        platform::DispatchQueue::main().async([json = std::move(json), completion] {
          completion(json, json ? std::string() : std::string("Could not create the image."));
        });
      });
}

}  // namespace orvane
