// The screenshot verb's answer: a PNG of a pane in base64, and the bounds
// that every capture of a whole history or page keeps within.
#pragma once

#include <cstdint>
#include <string>

#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {

struct Screenshot {
  static constexpr int64_t heightLimit = 16000;  // points, before scaling
  static constexpr double pixelLimit = 48000000;

  int64_t version = 1;
  std::string id;
  int64_t width = 0;
  int64_t height = 0;
  bool truncated = false;
  std::string png;  // standard base64, padded, one line

  // The tallest capture, in points, of a pane `width` points wide at
  // `scale`, so that the image never exceeds pixelLimit pixels.
  static int64_t heightBound(int64_t width, int64_t scale);

  bool operator==(const Screenshot&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<Screenshot> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<Screenshot>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("version", self.version);
    v("id", self.id);
    v("width", self.width);
    v("height", self.height);
    v("truncated", self.truncated);
    v("png", self.png);
  }
};

}  // namespace orvane
