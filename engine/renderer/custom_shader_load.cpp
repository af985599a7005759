// The load in the order the shaders run; glslang's plain-function interface
// for SPIR-V, then SPIRV-Cross's for the GLSL 4.30 the OpenGL layer builds
// (resources keep the bindings the prelude declares).
#include "engine/renderer/custom_shader_load.h"

#include <dlfcn.h>
#include <glslang/Include/glslang_c_interface.h>
#include <glslang/Public/resource_limits_c.h>
#include <spirv_cross/spirv_cross_c.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/log.h"
#include "engine/configuration/load/config_open_file.h"

namespace plinket::renderer {

namespace {

constexpr std::string_view kShadertoyScope = "shadertoy";

// SPIRV-Cross's C library, opened with the first shader it translates
// rather than with the program, which a terminal without custom shaders
// never needs. All calls are bound, or it counts as missing.
struct SpvcLibrary {
  // decltype only names the function and makes no call, so each pointer gets its exact signature
  // from the header while the program itself needs no link to the library.
  decltype(&spvc_context_create) context_create;
  decltype(&spvc_context_destroy) context_destroy;
  decltype(&spvc_context_set_error_callback) context_set_error_callback;
  decltype(&spvc_context_parse_spirv) context_parse_spirv;
  decltype(&spvc_context_create_compiler) context_create_compiler;
  decltype(&spvc_compiler_create_compiler_options) compiler_create_compiler_options;
  decltype(&spvc_compiler_options_set_uint) compiler_options_set_uint;
  decltype(&spvc_compiler_options_set_bool) compiler_options_set_bool;
  decltype(&spvc_compiler_install_compiler_options) compiler_install_compiler_options;
  decltype(&spvc_compiler_compile) compiler_compile;
};

// The pointer type is deduced from the field, but nothing ties the name to it: a name paired with
// the wrong field still compiles whenever the two signatures match.
template <typename Function>
bool spvc_bind(void* library, const char* name, Function& into) {
  into = reinterpret_cast<Function>(dlsym(library, name));
  return into != nullptr;
}

// Null when the library or one of its calls is missing; kept for the
// process's life.
const SpvcLibrary* spvc_library_open() {
  // RTLD_NOW resolves the library's own symbols here, so a broken install fails at this call and
  // not in the middle of a translation. RTLD_LOCAL keeps its names out of symbol lookup for other
  // libraries.
  void* library = dlopen("libspirv-cross-c-shared.so.0", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    log_warn(kShadertoyScope, "spirv-cross library missing error={}", why != nullptr ? why : "");
    return nullptr;
  }
  // Static because the caller keeps a pointer to it after this function returns.
  static SpvcLibrary spvc{};
  // The chain stops at the first missing call and leaves the later pointers null, which is why a
  // partly filled table is never handed out.
  const bool bound =
      spvc_bind(library, "spvc_context_create", spvc.context_create) &&
      spvc_bind(library, "spvc_context_destroy", spvc.context_destroy) &&
      spvc_bind(library, "spvc_context_set_error_callback", spvc.context_set_error_callback) &&
      spvc_bind(library, "spvc_context_parse_spirv", spvc.context_parse_spirv) &&
      spvc_bind(library, "spvc_context_create_compiler", spvc.context_create_compiler) &&
      spvc_bind(library, "spvc_compiler_create_compiler_options", spvc.compiler_create_compiler_options) &&
      spvc_bind(library, "spvc_compiler_options_set_uint", spvc.compiler_options_set_uint) &&
      spvc_bind(library, "spvc_compiler_options_set_bool", spvc.compiler_options_set_bool) &&
      spvc_bind(library, "spvc_compiler_install_compiler_options", spvc.compiler_install_compiler_options) &&
      spvc_bind(library, "spvc_compiler_compile", spvc.compiler_compile);
  if (!bound) log_warn(kShadertoyScope, "spirv-cross library incomplete");
  return bound ? &spvc : nullptr;
}

// The static is set once, even with several threads calling. A failure is remembered as well:
// later shaders get null at once, with no second attempt and no second warning.
const SpvcLibrary* spvc_library() {
  static const SpvcLibrary* const library = spvc_library_open();
  return library;
}

// The file's bytes after the prelude and two line feeds, NUL-terminated;
// `length` leaves the NUL out.
Result<std::span<char>> read_source(const Allocator& allocator, int fd, size_t& length) {
  // Room for the prelude, the two line feeds and a first 4096 bytes that include the NUL. With a
  // prelude of 1631 bytes that makes 5729.
  std::span<char> text = allocator.alloc_array<char>(kCustomShaderPrelude.size() + 2 + 4096);
  if (text.empty()) return fail(Error::OutOfMemory);
  // Counts the bytes filled so far, prelude included. It stays below text.size() throughout, which
  // keeps one byte free for the NUL.
  size_t used = kCustomShaderPrelude.size() + 2;
  std::memcpy(text.data(), kCustomShaderPrelude.data(), kCustomShaderPrelude.size());
  text[used - 2] = '\n';
  text[used - 1] = '\n';
  for (;;) {
    // Only the NUL's byte is left. In a buffer of 5729 bytes this happens at used = 5728, after
    // 4095 bytes of the file.
    if (used + 1 == text.size()) {
      // Checking before each growth keeps an endless or huge file from doubling the buffer without
      // limit.
      if (used - kCustomShaderPrelude.size() - 2 > kCustomShaderMaxBytes) {
        allocator.free_array(text);
        return fail(Error::FileTooBig);
      }
      std::span<char> bigger = allocator.alloc_array<char>(text.size() * 2);
      if (bigger.empty()) {
        allocator.free_array(text);
        return fail(Error::OutOfMemory);
      }
      std::memcpy(bigger.data(), text.data(), used);
      allocator.free_array(text);
      text = bigger;
    }
    // The length is at least 1 because a full buffer was grown above. A read of length 0 would
    // return 0 and be taken for the end of the file.
    ssize_t got = ::read(fd, text.data() + used, text.size() - 1 - used);
    // A signal interrupted the read before any byte arrived, so it is simply tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      allocator.free_array(text);
      return fail(Error::Unexpected);
    }
    if (got == 0) break;
    used += static_cast<size_t>(got);
  }
  // The file may end before the next growth check, so the limit is tested once more. Exactly
  // kCustomShaderMaxBytes passes and one byte more fails; the prelude and line feeds are not
  // counted.
  if (used - kCustomShaderPrelude.size() - 2 > kCustomShaderMaxBytes) {
    allocator.free_array(text);
    return fail(Error::FileTooBig);
  }
  text[used] = '\0';
  length = used;
  return text;
}

// Set up with the first shader rather than with the process: its keyword
// tables and the code that fills them stay out of a terminal that has none.
bool glslang_process() {
  // Runs once, and a failed start is remembered, so every later shader fails in the same way.
  static const bool ready = glslang_initialize_process() != 0;
  return ready;
}

// One file; `skipped` for an optional one that does not exist.
Result<std::span<char>> load_one(const Allocator& allocator, const config::Path& path, bool& skipped) {
  skipped = false;
  auto opened = config::file_open_read(path.text);
  if (!opened) {
    // Optional excuses only a file that is not there. One that exists but cannot be opened, for
    // lack of permission for example, still fails the load.
    if (opened.error() == Error::FileNotFound && path.kind == config::PathKind::optional) {
      skipped = true;
      return std::span<char>{};
    }
    return fail(opened.error());
  }
  // This function owns the descriptor and closes it right after the read, whether or not the read
  // worked.
  const int fd = *opened;
  size_t length = 0;
  auto source = read_source(allocator, fd, length);
  ::close(fd);
  if (!source) return fail(source.error());
  // A view into the source buffer without its NUL, so the buffer has to live until the compile is
  // done.
  std::string_view text(source->data(), length);
  auto spirv = custom_shader_spirv(allocator, path.text, text);
  if (!spirv) {
    allocator.free_array(*source);
    return fail(spirv.error());
  }
  // The GLSL comes back in a buffer of its own, so the words and the source can be freed before
  // the result is looked at.
  auto glsl = custom_shader_cross(allocator, *spirv);
  allocator.free_array(*spirv);
  allocator.free_array(*source);
  if (!glsl) return fail(glsl.error());
  log_info(kShadertoyScope, "loaded custom shader path={}", path.text);
  return *glsl;
}

}  // namespace

void spvc_error_callback(void*, const char* message) {
  log_warn(kDefaultScope, "spirv-cross error message={}", message != nullptr ? message : "");
}

// Preprocesses, parses, links and generates, then copies the words into memory the caller must
// free. glslang's logs and words belong to its shader and program objects, so they are read before
// those are deleted on each way out.
Result<std::span<uint32_t>> custom_shader_spirv(const Allocator& allocator, std::string_view path,
                                                std::string_view source) {
  if (!glslang_process()) return fail(Error::GlslangInitFailed);
  // glslang takes a NUL-terminated pointer, which a string_view does not promise. The copy must
  // outlive the shader object, whose input points into it.
  std::string code(source);
  glslang_input_t input{};
  input.language = GLSLANG_SOURCE_GLSL;
  input.stage = GLSLANG_STAGE_FRAGMENT;
  input.client = GLSLANG_CLIENT_VULKAN;
  input.client_version = GLSLANG_TARGET_VULKAN_1_2;
  input.target_language = GLSLANG_TARGET_SPV;
  input.target_language_version = GLSLANG_TARGET_SPV_1_5;
  input.code = code.c_str();
  // The default version serves only sources without a #version line. The prelude starts with one,
  // and forcing is off, so the prelude's 430 core applies.
  input.default_version = 100;
  input.default_profile = GLSLANG_NO_PROFILE;
  input.force_default_version_and_profile = 0;
  input.forward_compatible = 0;
  input.messages = GLSLANG_MSG_DEFAULT_BIT;
  input.resource = glslang_default_resource();
  glslang_shader_t* shader = glslang_shader_create(&input);
  if (shader == nullptr) return fail(Error::OutOfMemory);
  // Parsing works on the preprocessed text, so the order is fixed, and a failed preprocess skips
  // the parse.
  if (glslang_shader_preprocess(shader, &input) == 0 || glslang_shader_parse(shader, &input) == 0) {
    log_warn(kShadertoyScope, "spirv error path={} info={} debug={}", path,
             glslang_shader_get_info_log(shader), glslang_shader_get_info_debug_log(shader));
    glslang_shader_delete(shader);
    return fail(Error::GlslangFailed);
  }
  glslang_program_t* program = glslang_program_create();
  glslang_program_add_shader(program, shader);
  if (glslang_program_link(program, GLSLANG_MSG_SPV_RULES_BIT | GLSLANG_MSG_VULKAN_RULES_BIT) == 0) {
    log_warn(kShadertoyScope, "spirv error path={} info={} debug={}", path,
             glslang_program_get_info_log(program), glslang_program_get_info_debug_log(program));
    glslang_program_delete(program);
    glslang_shader_delete(shader);
    return fail(Error::GlslangFailed);
  }
  glslang_program_SPIRV_generate(program, GLSLANG_STAGE_FRAGMENT);
  // The size is a count of 32-bit words, not bytes, which is what alloc_array expects here.
  std::span<uint32_t> words = allocator.alloc_array<uint32_t>(glslang_program_SPIRV_get_size(program));
  if (!words.empty()) glslang_program_SPIRV_get(program, words.data());
  glslang_program_delete(program);
  glslang_shader_delete(shader);
  if (words.empty()) return fail(Error::OutOfMemory);
  return words;
}

// The context owns the parsed module, the compiler, the options and the result text, so destroying
// it frees them all. For that reason the text is copied out first, and no other cleanup is needed
// on failure.
Result<std::span<char>> custom_shader_cross(const Allocator& allocator, std::span<const uint32_t> spirv) {
  const SpvcLibrary* spvc = spvc_library();
  if (spvc == nullptr) return fail(Error::SpvcFailed);
  spvc_context context = nullptr;
  if (spvc->context_create(&context) != SPVC_SUCCESS) return fail(Error::SpvcFailed);
  // Set before the first real call so that a parse failure is reported too.
  spvc->context_set_error_callback(context, spvc_error_callback, nullptr);
  spvc_parsed_ir ir = nullptr;
  spvc_compiler compiler = nullptr;
  spvc_compiler_options options = nullptr;
  const char* result = nullptr;
  // Each step needs the object made by the one before, and the chain stops at the first failure.
  // The compiler takes over the parsed module, so ir must not be used after that step.
  bool ok =
      spvc->context_parse_spirv(context, spirv.data(), spirv.size(), &ir) == SPVC_SUCCESS &&
      spvc->context_create_compiler(context, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP,
                                    &compiler) == SPVC_SUCCESS &&
      spvc->compiler_create_compiler_options(compiler, &options) == SPVC_SUCCESS &&
      spvc->compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 430) == SPVC_SUCCESS &&
      spvc->compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE) == SPVC_SUCCESS &&
      spvc->compiler_install_compiler_options(compiler, options) == SPVC_SUCCESS &&
      spvc->compiler_compile(compiler, &result) == SPVC_SUCCESS;
  if (!ok || result == nullptr) {
    spvc->context_destroy(context);
    return fail(Error::SpvcFailed);
  }
  // The copy includes the NUL, which CustomShaders promises for every text.
  size_t length = std::strlen(result);
  std::span<char> text = allocator.alloc_array<char>(length + 1);
  if (!text.empty()) std::memcpy(text.data(), result, length + 1);
  spvc->context_destroy(context);
  if (text.empty()) return fail(Error::OutOfMemory);
  return text;
}

// All or nothing: the first failing file frees the texts loaded so far and returns its error. The
// texts keep the order of the paths.
Result<CustomShaders> custom_shaders_load(const Allocator& allocator, std::span<const config::Path> paths) {
  CustomShaders shaders{.allocator = allocator};
  // Returning early keeps a request for zero elements from being mistaken for a failed allocation
  // below.
  if (paths.empty()) return shaders;
  shaders.sources = allocator.alloc_array<std::span<char>>(paths.size());
  if (shaders.sources.empty()) return fail(Error::OutOfMemory);
  for (const config::Path& path : paths) {
    bool skipped = false;
    auto source = load_one(allocator, path, skipped);
    if (!source) {
      custom_shaders_deinit(shaders);
      return fail(source.error());
    }
    // Skipped files leave no gap: of three paths with the second one missing and optional, slots 0
    // and 1 are filled and count is 2. Since count covers only filled slots, the cleanup above can
    // run at any point of the loop.
    if (!skipped) shaders.sources[shaders.count++] = *source;
  }
  return shaders;
}

// The texts go before the array that holds their spans, through the allocator kept from the load.
void custom_shaders_deinit(CustomShaders& shaders) {
  for (size_t i = 0; i < shaders.count; ++i) shaders.allocator.free_array(shaders.sources[i]);
  shaders.allocator.free_array(shaders.sources);
  shaders.sources = {};
  shaders.count = 0;
}

// The views borrow the texts and are valid only until custom_shaders_deinit; the array of views is
// the caller's to free. When its allocation fails the loop has nothing to do and the empty span is
// returned.
std::span<std::string_view> custom_shaders_views(const CustomShaders& shaders, const Allocator& allocator) {
  if (shaders.count == 0) return {};
  std::span<std::string_view> views = allocator.alloc_array<std::string_view>(shaders.count);
  for (size_t i = 0; i < views.size(); ++i) {
    // Drops the NUL. Every loaded text has one, so the size is at least 1 and cannot wrap.
    views[i] = std::string_view(shaders.sources[i].data(), shaders.sources[i].size() - 1);
  }
  return views;
}

}  // namespace plinket::renderer
