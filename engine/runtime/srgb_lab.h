// Colours between 8-bit sRGB and CIELAB (D65 white point, the sRGB transfer
// curve), for the palette that the io thread's configuration snapshot
// generates from the background, the foreground and the first six colours.
#pragma once

#include "engine/config/color.h"

namespace plinket::runtime {

struct Lab {
  float l = 0;
  float a = 0;
  float b = 0;
};

Lab srgb_lab_from_rgb(config::Rgb rgb);

// Each channel clamped to 0..1, then rounded to the nearest 8-bit value.
config::Rgb srgb_lab_to_rgb(Lab lab);

// A + (Z - A) × t on each component.
Lab srgb_lab_lerp(Lab a, Lab z, float t);

}  // namespace plinket::runtime
