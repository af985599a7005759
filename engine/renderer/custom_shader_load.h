// Loading the user's custom shaders: each file is read, put behind the
// shader-toy prelude, compiled to SPIR-V by glslang, and turned into GLSL
// the OpenGL layer builds a pipeline from. A required file that is missing,
// or any file that does not compile, ends the whole load: the terminal then
// draws without custom shaders.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/config/values/path.h"

namespace plinket::renderer {

// The text put before every custom shader, as shader authors write against.
extern const std::string_view kCustomShaderPrelude;

inline constexpr size_t kCustomShaderMaxBytes = 4194304;

// The first `count` of `sources` are GLSL texts from the allocator, each
// ending in a NUL.
struct CustomShaders {
  Allocator allocator;
  std::span<std::span<char>> sources;
  size_t count = 0;
};

// Paths are opened relative to the working directory. Errors: FileNotFound
// for a required file, FileTooBig, GlslangFailed, SpvcFailed, OutOfMemory,
// or the open or read error; each failing compile logs why.
Result<CustomShaders> custom_shaders_load(const Allocator& allocator, std::span<const config::Path> paths);
void custom_shaders_deinit(CustomShaders& shaders);
// The texts as pipelines take them (from `allocator`; empty on failure).
std::span<std::string_view> custom_shaders_views(const CustomShaders& shaders, const Allocator& allocator);

// glslang: the fragment stage's SPIR-V words of prelude + file text.
Result<std::span<uint32_t>> custom_shader_spirv(const Allocator& allocator, std::string_view path,
                                                std::string_view source);
// SPIR-V to GLSL for the OpenGL layer.
Result<std::span<char>> custom_shader_cross(const Allocator& allocator, std::span<const uint32_t> spirv);

// The SPIR-V translator's error callback: a warning in the default scope.
void spvc_error_callback(void* user_data, const char* message);

}  // namespace plinket::renderer
