// Colours the rasterizer computes with rather than copies as pixels: the
// stops of gradients and the colour of a dither. A colour lives in linear
// RGB, sRGB (a pure 2.2 power law) or HSL over linear RGB, always with
// straight alpha; two colours interpolate in any of the three and come out
// in linear RGB, 16 lanes at a time, at integer or float precision.
#pragma once

#include <array>
#include <cstdint>

#include "engine/raster/planar_block.h"

namespace plinket::raster {

// Only the low two bits count; 3 behaves as `hsl`.
enum class ColorSpace : uint8_t {
  linear_rgb = 0,
  srgb = 1,
  hsl = 2,
};

// Only the low two bits count; matters only when interpolating in `hsl`.
enum class HueMethod : uint8_t {
  shorter = 0,
  longer = 1,
  increasing = 2,
  decreasing = 3,
};

struct InterpolationMethod {
  ColorSpace space = ColorSpace::linear_rgb;
  HueMethod hue = HueMethod::shorter;
};

// Red, green, blue, alpha, or for `hsl` hue (degrees), saturation,
// lightness, alpha.
struct PaintColor {
  float c[4] = {};
  ColorSpace space = ColorSpace::linear_rgb;
};

enum class PaintColorInputKind : uint8_t {
  rgb = 0,
  rgba = 1,
  srgb = 2,
  srgba = 3,
  hsl = 4,
  hsla = 5,
  paint_color = 6,
};

// How a caller gives a colour: components in `v` (the three-component kinds
// ignore v[3]), or a `PaintColor` taken as it is.
struct PaintColorInput {
  PaintColorInputKind kind = PaintColorInputKind::rgb;
  float v[4] = {};
  PaintColor color;
};

using Float4 = std::array<float, 4>;
using PaintColors = std::array<PaintColor, kLanes>;
using LaneParameters = std::array<float, kLanes>;

PaintColor paint_color_from_input(const PaintColorInput& input);

Float4 paint_color_to_linear(const PaintColor& color);
Float4 paint_color_to_srgb(const PaintColor& color);
Float4 paint_color_to_hsl(const PaintColor& color);

FloatBlock paint_colors_to_linear_planar(const PaintColors& colors);
FloatBlock paint_colors_to_srgb_planar(const PaintColors& colors);
FloatBlock paint_colors_to_hsl_planar(const PaintColors& colors);

// Channels 0 to 2 raised to the power 2.2; alpha copied.
FloatBlock srgb_decode_planar(const FloatBlock& block);

// Lane i interpolates first[i] toward second[i] by t[i]. The integer result
// is premultiplied linear RGB 0..255, the float result straight alpha.
IntBlock interpolate_span_int(ColorSpace space, HueMethod hue, const PaintColors& first,
                              const PaintColors& second, const LaneParameters& t);
FloatBlock interpolate_span_float(ColorSpace space, HueMethod hue, const PaintColors& first,
                                  const PaintColors& second, const LaneParameters& t);

// Linear RGB to HSL and back, as the conversions use them.
Float4 rgb_to_hsl(Float4 rgb);
Float4 hsl_to_rgb(Float4 hsl);

}  // namespace plinket::raster
