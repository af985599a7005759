#include "platform/metal/pipeline.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

#include "platform/metal/device_test_util.h"
#include "platform/metal/render_pass.h"

namespace orvane::metal {
namespace {

// One triangle over the whole target.
constexpr std::string_view kCoverVertex = R"(#version 430 core
void main() {
  gl_Position = vec4(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID >> 1) * 4 - 1), 0.0, 1.0);
}
)";

// A green fragment stage, its text made distinct by `tag`.
std::string green_fragment(int tag) {
  return "#version 430 core\n// " + std::to_string(tag) +
         "\nout vec4 result;\nvoid main() { result = vec4(0.0, 1.0, 0.0, 1.0); }\n";
}

Pipeline make_pipeline(const std::string& fragment) {
  std::string log;
  auto pipeline = pipeline_create({kCoverVertex, fragment, std::nullopt, false}, &log);
  EXPECT_TRUE(pipeline) << log;
  return pipeline.value_or(Pipeline{});
}

// The BGRA of a 1 x 1 target drawn with `pipeline` over red.
std::array<uint8_t, 4> draw_one_pixel(const Pipeline& pipeline) {
  std::array<uint8_t, 4> pixel{};
  auto target = texture_create(TextureFormat::bgra8, 1, 1);
  EXPECT_TRUE(target);
  if (!target) return pixel;
  auto pass = render_pass_begin(*target, ClearColor{1, 0, 0, 1});
  EXPECT_TRUE(pass);
  if (pass) {
    render_pass_set_pipeline(*pass, pipeline);
    render_pass_draw(*pass, Primitive::triangle, 3, 1);
    render_pass_end(*pass);
  }
  EXPECT_TRUE(texture_read(*target, pixel));
  texture_release(*target);
  return pixel;
}

constexpr std::array<uint8_t, 4> kGreen{0, 255, 0, 255};

// A surface's device links a program once for the process: another device,
// on another thread, gets the same program and draws with it after the
// first released its pipeline.
TEST(SharedPrograms, DevicesOnTwoThreadsUseOneLinkedProgram) {
  device_test_environment();
  std::string failure;
  Device* first = device_create(&failure);
  if (first == nullptr) GTEST_SKIP() << "no OpenGL device through EGL: " << failure;
  Device* second = device_create(&failure);
  ASSERT_NE(second, nullptr) << failure;
  const std::string fragment = green_fragment(1);

  Pipeline on_first;
  {
    DrawingScope scope(first);
    on_first = make_pipeline(fragment);
    EXPECT_TRUE(on_first.shared_program);
  }
  std::thread renderer([&] {
    DrawingScope scope(second);
    EXPECT_TRUE(glIsProgram(on_first.program)) << "the contexts share no objects";
    Pipeline on_second = make_pipeline(fragment);
    EXPECT_EQ(on_second.program, on_first.program);
    {
      DrawingScope back(first);
      pipeline_release(on_first);
    }
    EXPECT_EQ(draw_one_pixel(on_second), kGreen);
    pipeline_release(on_second);
    EXPECT_EQ(device_take_error(second), 0u);
  });
  renderer.join();
  device_release(second);
  device_release(first);
}

// Programs no pipeline uses stay linked up to a bound, the longest unused
// going first; one in use stays whatever is released around it, and a kept
// one is found again rather than linked anew.
using SharedProgramsTest = DeviceTest;

TEST_F(SharedProgramsTest, KeepsAFewUnusedAndNeverOneInUse) {
  Pipeline in_use = make_pipeline(green_fragment(100));
  std::vector<uint32_t> released;
  const int count = int(kKeptUnusedPrograms) + 2;
  for (int tag = 101; tag <= 100 + count; ++tag) {
    Pipeline pipeline = make_pipeline(green_fragment(tag));
    released.push_back(pipeline.program);
    pipeline_release(pipeline);
  }
  EXPECT_FALSE(glIsProgram(released[0]));
  EXPECT_FALSE(glIsProgram(released[1]));
  EXPECT_TRUE(glIsProgram(released.back()));
  EXPECT_TRUE(glIsProgram(in_use.program));
  EXPECT_EQ(draw_one_pixel(in_use), kGreen);

  Pipeline again = make_pipeline(green_fragment(100 + count));
  EXPECT_EQ(again.program, released.back());
  pipeline_release(again);
  pipeline_release(in_use);
}

// The driver's compiler lets go of what it kept and is back for the next
// program; a program linked before still draws.
TEST_F(SharedProgramsTest, ProgramsLinkAndDrawAfterTheCompilerIsReleased) {
  Pipeline before = make_pipeline(green_fragment(200));
  pipeline_compiler_release();
  Pipeline after = make_pipeline(green_fragment(201));
  EXPECT_EQ(draw_one_pixel(before), kGreen);
  EXPECT_EQ(draw_one_pixel(after), kGreen);
  pipeline_release(after);
  pipeline_release(before);
}

}  // namespace
}  // namespace orvane::metal
