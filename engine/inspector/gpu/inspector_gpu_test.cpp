#include "engine/inspector/gpu/inspector_gpu.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/inspector/headless_ui_test_util.h"
#include "platform/metal/device_test_util.h"
#include "platform/metal/render_pass.h"

namespace plinket::inspector {
namespace {

namespace metal = orvane::metal;

class InspectorGpuTest : public metal::DeviceTest {};

// A window at (10, 10) of 40 x 30 on a black 120 x 80 target, with a
// rectangle drawn far past its edges: the window's pixels change, those
// outside its clip rectangle stay black.
TEST_F(InspectorGpuTest, DrawsTheFrameInsideItsClipRectangles) {
  HeadlessUi ui;
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(120, 80);
  std::optional<InspectorGpu> gpu = inspector_gpu_init(io);
  ASSERT_TRUE(gpu);
  for (int frame = 0; frame < 2; ++frame) {
    ui.begin_frame();
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::SetNextWindowSize(ImVec2(40, 30));
    ImGui::Begin("w", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoDecoration);
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(-100, -100), ImVec2(500, 500), IM_COL32(255, 255, 255, 255));
    ImGui::End();
    ui.end_frame();
  }
  const ImDrawData& data = *ImGui::GetDrawData();
  EXPECT_GT(inspector_gpu_vertex_count(data), 0u);

  auto target = metal::texture_create(metal::TextureFormat::bgra8, 120, 80);
  ASSERT_TRUE(target);
  auto clear = metal::render_pass_begin(*target, metal::ClearColor{0, 0, 0, 1});
  ASSERT_TRUE(clear);
  metal::render_pass_end(*clear);
  ASSERT_TRUE(inspector_gpu_draw(*gpu, data, *target));
  std::vector<uint8_t> pixels(size_t(120) * 80 * 4);
  ASSERT_TRUE(metal::texture_read(*target, pixels));
  auto at = [&](int x, int y) { return pixels[(size_t(y) * 120 + size_t(x)) * 4]; };
  EXPECT_GT(at(30, 25), 200);  // inside the window
  EXPECT_EQ(at(5, 5), 0);      // above and left of it
  EXPECT_EQ(at(100, 70), 0);   // below and right of it
  metal::texture_release(*target);
  inspector_gpu_shutdown(*gpu);
}

// Half-covering white over black is mid grey, and the target stays
// opaque: the UI's straight alpha is not added in full.
TEST_F(InspectorGpuTest, BlendsTheUisTranslucentColoursOverTheTarget) {
  HeadlessUi ui;
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(40, 40);
  std::optional<InspectorGpu> gpu = inspector_gpu_init(io);
  ASSERT_TRUE(gpu);
  for (int frame = 0; frame < 2; ++frame) {
    ui.begin_frame();
    ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(40, 40), IM_COL32(255, 255, 255, 128));
    ui.end_frame();
  }
  auto target = metal::texture_create(metal::TextureFormat::bgra8, 40, 40);
  ASSERT_TRUE(target);
  auto clear = metal::render_pass_begin(*target, metal::ClearColor{0, 0, 0, 1});
  ASSERT_TRUE(clear);
  metal::render_pass_end(*clear);
  ASSERT_TRUE(inspector_gpu_draw(*gpu, *ImGui::GetDrawData(), *target));
  std::vector<uint8_t> pixels(size_t(40) * 40 * 4);
  ASSERT_TRUE(metal::texture_read(*target, pixels));
  const size_t middle = (size_t(20) * 40 + 20) * 4;
  EXPECT_NEAR(pixels[middle], 128, 3);
  EXPECT_EQ(pixels[middle + 3], 255);
  metal::texture_release(*target);
  inspector_gpu_shutdown(*gpu);
}

}  // namespace
}  // namespace plinket::inspector
