// A Dear ImGui context for tests, with no GPU: the font atlas is built in
// memory, frames begin and end as the inspector's do, and the text drawn
// inside a window is captured through the library's log so that a test can
// read it (the library ends its log at the End of every top-level window).
// Debian's library keeps its assertions, so a Begin without its End aborts.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

namespace plinket::inspector {

struct HeadlessUi {
  ImGuiContext* context = nullptr;

  HeadlessUi() {
    context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(1600, 1200);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  }
  ~HeadlessUi() { ImGui::DestroyContext(context); }
  HeadlessUi(const HeadlessUi&) = delete;
  HeadlessUi& operator=(const HeadlessUi&) = delete;

  void begin_frame() {
    ImGui::SetCurrentContext(context);
    ImGui::NewFrame();
  }

  void end_frame() { ImGui::Render(); }

  // Inside a window: the text `draw` draws.
  template <class Draw>
  std::string capture(Draw&& draw) {
    ImGui::LogToBuffer();
    draw();
    std::string text = context->LogBuffer.c_str();
    ImGui::LogFinish();
    return text;
  }

  // Two frames of one large window around `draw` (a window draws nothing
  // in its first frame); the text of the second.
  template <class Draw>
  std::string window_text(Draw&& draw) {
    std::string text;
    for (int frame = 0; frame < 2; ++frame) {
      begin_frame();
      ImGui::SetNextWindowSize(ImVec2(1500, 1100));
      ImGui::Begin("test window");
      text = capture(draw);
      ImGui::End();
      end_frame();
    }
    return text;
  }

  int vertices() const { return ImGui::GetDrawData()->TotalVtxCount; }
};

}  // namespace plinket::inspector
