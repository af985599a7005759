// Samplers for shaders that sample with normalised coordinates (the custom
// shaders' input); the built-in shaders fetch texels by pixel instead.
#pragma once

#include <cstdint>
#include <optional>

namespace orvane::metal {

enum class Filter : uint8_t { nearest = 0, linear = 1 };
enum class AddressMode : uint8_t { clamp_to_edge = 0, repeat = 2, clamp_to_zero = 4 };

struct SamplerDescriptor {
  Filter min_filter = Filter::nearest;
  Filter mag_filter = Filter::nearest;
  AddressMode s = AddressMode::clamp_to_edge;
  AddressMode t = AddressMode::clamp_to_edge;
};

struct Sampler {
  uint32_t name = 0;
};

std::optional<Sampler> sampler_create(const SamplerDescriptor& descriptor);
void sampler_release(Sampler& sampler);

}  // namespace orvane::metal
