/*
 * Takes colours from sRGB bytes through linear light and XYZ to Lab, and back by the same steps in
 * reverse. The helpers come in inverse pairs that must change together, or a round trip shifts
 * colours.
 */
#include "engine/runtime/srgb_lab.h"

#include <algorithm>
#include <cmath>

namespace plinket::runtime {

namespace {

// Each matrix row in the forward conversion sums to its white value, so RGB 255, 255, 255 gives
// ratios of about 1 and a Lab of about 100, 0, 0.
constexpr double kWhiteX = 0.95047;
constexpr double kWhiteY = 1.0;
constexpr double kWhiteZ = 1.08883;
constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;

double to_linear(uint8_t channel) {
  double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double from_linear(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055; }

// The two branches meet at the threshold: the cube root of 216/24389 is 6/29, and (8 + 16) / 116
// is the same.
double lab_f(double t) { return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0; }

double lab_f_inverse(double f) {
  double cube = f * f * f;
  return cube > kEpsilon ? cube : (116.0 * f - 16.0) / kKappa;
}

uint8_t to_byte(double c) {
  // NaN clamps to 0 as well.
  double clamped = c > 0 ? std::min(c, 1.0) : 0.0;
  // Halves round up: 0.5 becomes 127.5 and then 128.
  return static_cast<uint8_t>(std::lround(clamped * 255.0));
}

}  // namespace

Lab srgb_lab_from_rgb(config::Rgb rgb) {
  double r = to_linear(rgb.r);
  double g = to_linear(rgb.g);
  double b = to_linear(rgb.b);
  double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
  double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
  double fx = lab_f(x / kWhiteX);
  double fy = lab_f(y / kWhiteY);
  double fz = lab_f(z / kWhiteZ);
  return Lab{static_cast<float>(116.0 * fy - 16.0), static_cast<float>(500.0 * (fx - fy)),
             static_cast<float>(200.0 * (fy - fz))};
}

config::Rgb srgb_lab_to_rgb(Lab lab) {
  double fy = (lab.l + 16.0) / 116.0;
  double fx = fy + lab.a / 500.0;
  double fz = fy - lab.b / 200.0;
  double x = lab_f_inverse(fx) * kWhiteX;
  double y = lab_f_inverse(fy) * kWhiteY;
  double z = lab_f_inverse(fz) * kWhiteZ;
  double r = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
  double g = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
  double b = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
  // A Lab colour can lie outside sRGB; negative channels are cut here, those above 1 in `to_byte`.
  return config::Rgb{to_byte(from_linear(std::max(r, 0.0))), to_byte(from_linear(std::max(g, 0.0))),
                     to_byte(from_linear(std::max(b, 0.0)))};
}

Lab srgb_lab_lerp(Lab a, Lab z, float t) {
  // `t` is not clamped, so values outside 0..1 run past the two ends.
  return Lab{a.l + (z.l - a.l) * t, a.a + (z.a - a.a) * t, a.b + (z.b - a.b) * t};
}

}  // namespace plinket::runtime
