/*
 * Limits how tall a screenshot may be and converts the finished one to and from JSON.
 */
#include "OrvaneApp/Screenshot.h"

#include <algorithm>
#include <cmath>

namespace orvane {

int64_t Screenshot::heightBound(int64_t width, int64_t scale) {
  if (width < 1 || scale < 1) return heightLimit;
  // Pixels grow with the square of the scale, so scale 2 allows a quarter of the height of scale
  // 1. Working in double keeps the product from overflowing.
  double byPixels = std::floor(pixelLimit / (double(width) * double(scale) * double(scale)));
  // The minimum is taken before the cast, so the value fits an integer. A very wide image can get
  // a bound of 0.
  return std::clamp(static_cast<int64_t>(std::min(byPixels, double(heightLimit))), int64_t{0}, heightLimit);
}

JsonOut Screenshot::toJSON() const {
  JsonOut out = JsonOut::object();
  out["version"] = version;
  out["id"] = id;
  out["width"] = width;
  out["height"] = height;
  out["truncated"] = truncated;
  out["png"] = png;
  return out;
}

Decoded<Screenshot> Screenshot::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  Screenshot shot;
  shot.version = in.integer("version");
  shot.id = in.text("id");
  shot.width = in.integer("width");
  shot.height = in.integer("height");
  shot.truncated = in.flag("truncated");
  shot.png = in.text("png");
  return in.finish(std::move(shot));
}

}  // namespace orvane
