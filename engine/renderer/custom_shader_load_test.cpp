/*
 * Runs the custom shader load on real files in the temporary directory and checks its results, its
 * errors and the exact log lines. The fixture writes the files and removes them after each test,
 * while a LogCapture collects what is logged during its lifetime. The compile tests go through the
 * real glslang and SPIRV-Cross, so both must work where the tests run.
 */
#include "engine/renderer/custom_shader_load.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/renderer/metal_test_util.h"

namespace plinket::renderer {
namespace {

class CustomShaderLoadTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const std::string& path : files_) std::filesystem::remove(path);
  }
  // The process id in the name keeps test processes running at the same time from overwriting each
  // other's files.
  std::string file(std::string_view name, std::string_view body) {
    std::string path = std::filesystem::temp_directory_path() /
                       (std::string(name) + "-" + std::to_string(getpid()) + ".glsl");
    // The stream is a temporary that closes at the end of the statement, so the whole body is
    // written before the path is handed out.
    std::ofstream(path, std::ios::binary) << body;
    files_.push_back(path);
    return path;
  }
  std::vector<std::string> files_;
};

// Uses iTime and has no main, so it compiles only behind the prelude, which supplies both.
constexpr std::string_view kPlain = "void mainImage(out vec4 c, in vec2 p) { c = vec4(iTime); }\n";

TEST_F(CustomShaderLoadTest, ThePreludeIsTheTextShaderAuthorsWriteAgainst) {
  // An exact size, so any edit to the prelude, even in white space, has to be made here as well.
  EXPECT_EQ(kCustomShaderPrelude.size(), 1631u);
  EXPECT_TRUE(kCustomShaderPrelude.starts_with("#version 430 core\n\nlayout(binding = 1, std140) uniform Globals {\n"));
  EXPECT_TRUE(kCustomShaderPrelude.ends_with("void main() { mainImage (_fragColor, gl_FragCoord.xy); }\n"));
}

TEST_F(CustomShaderLoadTest, MissingFilesAreSkippedOnlyWhenOptional) {
  const std::string good = file("good", kPlain);
  const std::string missing = std::filesystem::temp_directory_path() / "no-such-shader.glsl";
  struct Case {
    config::PathKind missing_kind;
    std::optional<Error> error;
    size_t loaded;
  };
  const Case cases[] = {
      {config::PathKind::optional, std::nullopt, 1},
      {config::PathKind::required, Error::FileNotFound, 0},
  };
  for (const Case& c : cases) {
    LogCapture log;
    // The good file comes first, so in the required case the load fails with one text already
    // held.
    const config::Path paths[] = {{config::PathKind::required, good}, {c.missing_kind, missing}};
    auto loaded = custom_shaders_load(c_allocator(), paths);
    if (c.error) {
      ASSERT_FALSE(loaded);
      EXPECT_EQ(loaded.error(), *c.error);
      continue;
    }
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->count, c.loaded);
    // One line for the good file; skipping the optional one logs nothing.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].message, "shadertoy: loaded custom shader path=" + good);
    std::string_view text(loaded->sources[0].data(), loaded->sources[0].size() - 1);
    // Whether SPIRV-Cross rewrote it or the prelude was joined to it, the
    // text has an entry point and no Vulkan-only declaration.
    EXPECT_NE(text.find("void main"), std::string_view::npos);
    EXPECT_EQ(text.find("in vec4 gl_FragCoord"), std::string_view::npos);
    custom_shaders_deinit(*loaded);
  }
}

TEST_F(CustomShaderLoadTest, AFileOverFourMebibytesAbortsTheLoad) {
  // One byte over the limit. The size check comes before the compile, so the spaces never reach
  // glslang.
  std::string body(kCustomShaderMaxBytes + 1, ' ');
  const std::string huge = file("huge", body);
  const config::Path paths[] = {{config::PathKind::required, huge}};
  auto loaded = custom_shaders_load(c_allocator(), paths);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error(), Error::FileTooBig);
}

TEST_F(CustomShaderLoadTest, GlslangErrorsAreLoggedWithThePath) {
  // The missing expression after the equals sign is a syntax error, so the load stops at glslang's
  // parse.
  const std::string broken = file("broken", "void mainImage(out vec4 c, in vec2 p) { c = ; }\n");
  LogCapture log;
  const config::Path paths[] = {{config::PathKind::required, broken}};
  auto loaded = custom_shaders_load(c_allocator(), paths);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error(), Error::GlslangFailed);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(log.lines[0].message.starts_with("shadertoy: spirv error path=" + broken + " info=")) << log.lines[0].message;
  EXPECT_EQ(log.lines[0].type, macos::kLogTypeError);
}

TEST_F(CustomShaderLoadTest, TheSpirvCrossCallbackWarnsInTheDefaultScope) {
  LogCapture log;
  spvc_error_callback(nullptr, "bad id");
  ASSERT_EQ(log.lines.size(), 1u);
  // No scope prefix here, unlike the shadertoy lines above.
  EXPECT_EQ(log.lines[0].message, "spirv-cross error message=bad id");
}

}  // namespace
}  // namespace plinket::renderer
