/*
 * Turns a fixed pixel budget into a height in points.
 */
#include "OrvaneApp/base/Screenshot.h"

#include <algorithm>
#include <cmath>

namespace orvane {

int64_t Screenshot::heightBound(int64_t width, int64_t scale) {
  if (width < 1 || scale < 1) return heightLimit;
  // Scale stretches both axes: width 4000 at scale 2 gives 48000000 / 16000 = 3000.
  double byPixels = std::floor(pixelLimit / (double(width) * double(scale) * double(scale)));
  return std::clamp(static_cast<int64_t>(std::min(byPixels, double(heightLimit))), int64_t{0}, heightLimit);
}

}  // namespace orvane
