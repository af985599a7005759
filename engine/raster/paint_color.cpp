/*
 * Converts paint colours between linear RGB, gamma-encoded RGB and HSL, and blends two sets of
 * colours lane by lane into integer or float blocks. A colour carries a tag for its space, which
 * selects the conversion; going between the encoded and HSL forms passes through linear RGB. For a
 * span, both sets are brought into the interpolation space, blended with premultiplied channels
 * and taken back to linear RGB. The two span functions share that path and part at the final
 * packing, and no state is kept between calls.
 */
#include "engine/raster/paint_color.h"

#include <cmath>

#include "engine/raster/float_ops.h"

namespace plinket::raster {
namespace {

// The srgb space here is a plain power curve of 2.2 and its inverse, not the piecewise sRGB curve.
// Alpha is never put through it.
constexpr float kGamma = 2.2f;
constexpr float kInverseGamma = 0.45454544f;

ColorSpace normalised(ColorSpace space) {
  const uint8_t v = uint8_t(space) & 3;
  // The spare two-bit value 3 counts as HSL, so the `default` branches of the switches below stand
  // for HSL alone.
  return v == 3 ? ColorSpace::hsl : ColorSpace(v);
}

HueMethod normalised(HueMethod hue) { return HueMethod(uint8_t(hue) & 3); }

// fmod into [0, 360) for negative values, the C remainder otherwise.
float wrap_hue(float h) { return h < 0 ? std::fmod(std::fmod(h, 360.0f) + 360.0f, 360.0f) : std::fmod(h, 360.0f); }

float input_hue(float h) {
  // 400 becomes 40 and -30 becomes 330, but 360 stays 360 instead of wrapping to 0. That matters
  // to adjust_hues, which compares the plain numbers.
  if (h < 0 || h > 360) return wrap_hue(h);
  return h;
}

Float4 encode(Float4 c) {
  return {std::pow(c[0], kInverseGamma), std::pow(c[1], kInverseGamma), std::pow(c[2], kInverseGamma), c[3]};
}

Float4 decode(Float4 c) { return {std::pow(c[0], kGamma), std::pow(c[1], kGamma), std::pow(c[2], kGamma), c[3]}; }

Float4 components(const PaintColor& c) { return {c.c[0], c.c[1], c.c[2], c.c[3]}; }

// Transposes the colours: from four channels per colour to one array of lanes per channel,
// converting each colour on the way.
FloatBlock planar(const PaintColors& colors, Float4 (*convert)(const PaintColor&)) {
  FloatBlock block;
  for (int i = 0; i < kLanes; i++) {
    const Float4 v = convert(colors[size_t(i)]);
    for (int ch = 0; ch < 4; ch++) block.c[ch][i] = v[size_t(ch)];
  }
  return block;
}

FloatBlock to_space(ColorSpace space, const PaintColors& colors) {
  switch (normalised(space)) {
    case ColorSpace::linear_rgb: return paint_colors_to_linear_planar(colors);
    case ColorSpace::srgb: return paint_colors_to_srgb_planar(colors);
    default: return paint_colors_to_hsl_planar(colors);
  }
}

// Adds a full turn to one of the hues so that a plain linear blend travels the wanted way round;
// interpolate_lane wraps the result afterwards. For `shorter`, 350 and 10 become 350 and 370, with
// 360, thus 0, halfway.
void adjust_hues(HueMethod method, float& h0, float& h1) {
  const float delta = h1 - h0;
  switch (normalised(method)) {
    case HueMethod::shorter:
      if (delta > 180) h0 += 360;
      else if (delta < -180) h1 += 360;
      break;
    case HueMethod::longer:
      // 10 and 50 become 370 and 50, with 210 halfway. Equal hues have a delta of 0 and take the
      // second branch, so they run through a full turn.
      if (delta > 0 && delta < 180) h0 += 360;
      else if (delta > -180 && delta <= 0) h1 += 360;
      break;
    case HueMethod::increasing:
      if (h0 > h1) h1 += 360;
      break;
    case HueMethod::decreasing:
      if (h1 > h0) h0 += 360;
      break;
  }
}

// One lane interpolated in the space of the two blocks: channels
// premultiplied (the hue of `hsl` apart), alpha straight.
struct Interpolated {
  Float4 p;
  float a;
};

Interpolated interpolate_lane(bool hsl, HueMethod method, const FloatBlock& b0, const FloatBlock& b1,
                              int i, float t) {
  const float a0 = b0.c[3][i], a1 = b1.c[3][i];
  Interpolated r;
  r.a = a0 + t * (a1 - a0);
  for (int ch = 0; ch < 3; ch++) {
    // Weighting by alpha keeps a transparent colour from tinting the blend. Opaque red against
    // green of alpha 0 at t = 0.5 gives red 0.5, green 0 and alpha 0.5, which is still pure red
    // once divided by alpha.
    const float x0 = b0.c[ch][i] * a0;
    const float x1 = b1.c[ch][i] * a1;
    r.p[size_t(ch)] = x0 + t * (x1 - x0);
  }
  // A hue is an angle and must not be scaled by alpha, so the value the loop put in p[0] is
  // replaced by a blend of the plain hues.
  if (hsl) {
    float h0 = b0.c[0][i], h1 = b1.c[0][i];
    adjust_hues(method, h0, h1);
    r.p[0] = wrap_hue(h0 + t * (h1 - h0));
  }
  r.p[3] = r.a;
  return r;
}

// Zero alpha gives 0 rather than a division by zero.
float straight(float p, float a) { return a == 0.0f ? 0.0f : p / a; }

uint16_t q16(float v) { return uint16_t(quantise_255(v)); }

// x ⊗ α: the product divided by 255, rounded down.
uint16_t times_alpha(uint16_t x, uint16_t alpha) { return uint16_t(div255(uint16_t(x * alpha))); }

// The lane as straight linear RGB, for the spaces that divide by alpha.
Float4 straight_linear(ColorSpace space, const Interpolated& r) {
  // The power curve is not linear, so alpha has to be divided out before decoding.
  if (space == ColorSpace::srgb) {
    return decode({straight(r.p[0], r.a), straight(r.p[1], r.a), straight(r.p[2], r.a), r.a});
  }
  // The hue was not multiplied by alpha, so it is the one channel not divided here.
  return hsl_to_rgb({r.p[0], straight(r.p[1], r.a), straight(r.p[2], r.a), r.a});
}

template <typename Emit>
void interpolate_lanes(ColorSpace space, HueMethod hue, const PaintColors& first,
                       const PaintColors& second, const LaneParameters& t, Emit emit) {
  // Resolved once up front, so that the comparisons here and in the `emit` callbacks see a named
  // space.
  space = normalised(space);
  const FloatBlock b0 = to_space(space, first);
  const FloatBlock b1 = to_space(space, second);
  for (int i = 0; i < kLanes; i++) emit(i, space, interpolate_lane(space == ColorSpace::hsl, hue, b0, b1, i, t[size_t(i)]));
}

}  // namespace

PaintColor paint_color_from_input(const PaintColorInput& in) {
  const float* v = in.v;
  switch (in.kind) {
    case PaintColorInputKind::rgb:
      return {{clamp01(v[0]), clamp01(v[1]), clamp01(v[2]), 1.0f}, ColorSpace::linear_rgb};
    case PaintColorInputKind::rgba:
      return {{clamp01(v[0]), clamp01(v[1]), clamp01(v[2]), clamp01(v[3])}, ColorSpace::linear_rgb};
    case PaintColorInputKind::srgb:
      return {{clamp01(v[0]), clamp01(v[1]), clamp01(v[2]), 1.0f}, ColorSpace::srgb};
    case PaintColorInputKind::srgba:
      return {{clamp01(v[0]), clamp01(v[1]), clamp01(v[2]), clamp01(v[3])}, ColorSpace::srgb};
    case PaintColorInputKind::hsl:
      return {{input_hue(v[0]), clamp01(v[1]), clamp01(v[2]), 1.0f}, ColorSpace::hsl};
    case PaintColorInputKind::hsla:
      return {{input_hue(v[0]), clamp01(v[1]), clamp01(v[2]), clamp01(v[3])}, ColorSpace::hsl};
    // Passed on as it is, without clamping and with its own space tag.
    case PaintColorInputKind::paint_color: return in.color;
  }
  return {};
}

Float4 hsl_to_rgb(Float4 hsl) {
  float h = std::fmod(hsl[0], 360.0f);
  if (h < 0) h += 360.0f;
  // The hue is now in steps of 30 degrees, 12 to the turn. The channels read one curve at offsets
  // 0, 8 and 4: hue 120 with s = 1 and l = 0.5 gives h = 4 and m = 0.5, so red 0, green 1, blue 0.
  h = h / 30.0f;
  const float s = hsl[1], l = hsl[2];
  const float m = s * min_num(l, 1.0f - l);
  const auto value = [&](float n) {
    const float k = std::fmod(n + h, 12.0f);
    return l - m * max_num(min_num(min_num(k - 3.0f, 9.0f - k), 1.0f), -1.0f);
  };
  return {value(0), value(8), value(4), hsl[3]};
}

Float4 rgb_to_hsl(Float4 rgb) {
  const float r = rgb[0], g = rgb[1], b = rgb[2];
  const float mx = max_num(max_num(r, g), b);
  const float mn = min_num(min_num(r, g), b);
  const float d = mx - mn;
  const float l = (mn + mx) * 0.5f;
  // Black and white would make the divisor 0, so their saturation is set to 0 directly.
  float s = (l == 0.0f || l == 1.0f) ? 0.0f : (mx - l) / min_num(l, 1.0f - l);
  float h = 0.0f;
  if (d != 0.0f) {
    // Each branch measures from its channel's own hue: red 0, green 120, blue 240. Just below red,
    // q is negative and wraps: (1, 0, 0.5) gives -0.5, then 5.5 and a hue of 330. Equal channels
    // leave the hue at 0.
    if (mx == r) {
      const float q = (g - b) / d;
      h = 60.0f * (q < 0 ? std::fmod(std::fmod(q, 6.0f) + 6.0f, 6.0f) : std::fmod(q, 6.0f));
    } else if (mx == g) {
      h = 60.0f * ((b - r) / d + 2.0f);
    } else if (mx == b) {
      h = 60.0f * ((r - g) / d + 4.0f);
    }
  }
  // A lightness outside 0 to 1 makes the divisor above negative. Half a turn of hue with the sign
  // of s dropped describes the same colour.
  if (s < 0) {
    h = h + 180.0f;
    if (h >= 360.0f) h -= 360.0f;
    s = std::fabs(s);
  }
  return {h, s, l, rgb[3]};
}

Float4 paint_color_to_linear(const PaintColor& color) {
  switch (normalised(color.space)) {
    case ColorSpace::linear_rgb: return components(color);
    case ColorSpace::srgb: return decode(components(color));
    default: return hsl_to_rgb(components(color));
  }
}

Float4 paint_color_to_srgb(const PaintColor& color) {
  switch (normalised(color.space)) {
    case ColorSpace::linear_rgb: return encode(components(color));
    case ColorSpace::srgb: return components(color);
    default: return encode(hsl_to_rgb(components(color)));
  }
}

// HSL is built on linear RGB, so an encoded colour is decoded first.
Float4 paint_color_to_hsl(const PaintColor& color) {
  switch (normalised(color.space)) {
    case ColorSpace::linear_rgb: return rgb_to_hsl(components(color));
    case ColorSpace::srgb: return rgb_to_hsl(decode(components(color)));
    default: return components(color);
  }
}

FloatBlock paint_colors_to_linear_planar(const PaintColors& colors) { return planar(colors, paint_color_to_linear); }
FloatBlock paint_colors_to_srgb_planar(const PaintColors& colors) { return planar(colors, paint_color_to_srgb); }
FloatBlock paint_colors_to_hsl_planar(const PaintColors& colors) { return planar(colors, paint_color_to_hsl); }

FloatBlock srgb_decode_planar(const FloatBlock& block) {
  // The copy carries alpha over unchanged, as the loop touches three channels.
  FloatBlock out = block;
  for (int ch = 0; ch < 3; ch++) {
    for (int i = 0; i < kLanes; i++) out.c[ch][i] = std::pow(block.c[ch][i], kGamma);
  }
  return out;
}

IntBlock interpolate_span_int(ColorSpace space, HueMethod hue, const PaintColors& first,
                              const PaintColors& second, const LaneParameters& t) {
  IntBlock out;
  interpolate_lanes(space, hue, first, second, t, [&](int i, ColorSpace s, const Interpolated& r) {
    const uint16_t alpha = q16(r.a);
    out.c[3][i] = alpha;
    // The blended channels are already premultiplied linear RGB and can be quantised directly.
    if (s == ColorSpace::linear_rgb) {
      for (int ch = 0; ch < 3; ch++) out.c[ch][i] = q16(r.p[size_t(ch)]);
      return;
    }
    const Float4 rgb = straight_linear(s, r);
    // Alpha was divided out for the conversion and goes back in as 8-bit values: channel 200 with
    // alpha 128 gives 25600 / 255, so 100. The largest product, 65025, fits in 16 bits.
    for (int ch = 0; ch < 3; ch++) out.c[ch][i] = times_alpha(q16(rgb[size_t(ch)]), alpha);
  });
  return out;
}

FloatBlock interpolate_span_float(ColorSpace space, HueMethod hue, const PaintColors& first,
                                  const PaintColors& second, const LaneParameters& t) {
  FloatBlock out;
  interpolate_lanes(space, hue, first, second, t, [&](int i, ColorSpace s, const Interpolated& r) {
    out.c[3][i] = r.a;
    // The float result has straight alpha, so the linear space needs the division here too, unlike
    // in the integer version.
    const Float4 rgb = s == ColorSpace::linear_rgb
                           ? Float4{straight(r.p[0], r.a), straight(r.p[1], r.a), straight(r.p[2], r.a), r.a}
                           : straight_linear(s, r);
    for (int ch = 0; ch < 3; ch++) out.c[ch][i] = rgb[size_t(ch)];
  });
  return out;
}

}  // namespace plinket::raster
