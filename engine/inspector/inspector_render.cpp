/*
 * Runs the inspector's UI frames and binds, uses and drops its drawing backend. A render makes the
 * handle's context current and builds two frames, and the draw data left by the second goes to the
 * backend if one is bound. The frame clock lives in the handle and moves on at each pass.
 */
#include "engine/inspector/inspector_render.h"

#include <time.h>

#include <algorithm>

#include "engine/base/async.h"
#include "engine/base/log.h"
#include "engine/inspector/inspector_frame.h"
#include "engine/inspector/inspector_surface.h"
#include "engine/runtime/surface.h"
#include "pkg/dcimgui/dcimgui.h"

namespace plinket::inspector {

int64_t inspector_uptime_ns() {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC_RAW, &now) != 0) return 0;
  return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

float inspector_frame_delta(InspectorHandle& handle, int64_t now_ns) {
  float delta = kFirstFrameDelta;
  // A gap of 16 ms gives 0.016. A clock that fails and returns 0 after a real reading gives a
  // negative gap, which the floor turns positive, as Dear ImGui requires.
  if (handle.previous_frame_ns) {
    delta = std::max(float(double(now_ns - *handle.previous_frame_ns) / 1e9), kMinimumFrameDelta);
  }
  handle.previous_frame_ns = now_ns;
  return delta;
}

void inspector_frame_pass(InspectorHandle& handle, int64_t now_ns) {
  ImGuiIO& io = ImGui::GetIO();
  io.DeltaTime = inspector_frame_delta(handle, now_ns);
  // Without a drawing backend nobody else builds the atlas.
  if (!io.Fonts->IsBuilt()) {
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  }
  // Queued input goes in before NewFrame, which works out the frame's mouse and key state from it.
  dcimgui::input_queue_apply(io);
  ImGui::NewFrame();
  runtime::Surface& surface = *handle.surface;
  // Without a state the pass still runs NewFrame and Render as a pair and gives an empty frame.
  if (Inspector* state = inspector_surface_state(surface)) {
    inspector_render_frame(*state, surface, state->shared.last_pointer);
    if (surface.renderer_wakeup != nullptr) (void)async_notify(surface.renderer_wakeup);
  }
  ImGui::Render();
}

void inspector_render(InspectorHandle& handle) {
  inspector_handle_make_current(handle);
  for (int pass = 0; pass < 2; ++pass) inspector_frame_pass(handle, inspector_uptime_ns());
}

bool inspector_backend_init(InspectorHandle& handle) {
  inspector_handle_make_current(handle);
  // Drops a backend bound earlier, whose resources would otherwise be lost when gpu is overwritten
  // below.
  inspector_backend_shutdown(handle);
  handle.gpu = inspector_gpu_init(ImGui::GetIO());
  if (!handle.gpu) {
    log_warn("embedded_window", "failed to initialize opengl backend");
    return false;
  }
  handle.backend_initialised = true;
  return true;
}

void inspector_backend_render(InspectorHandle& handle, orvane::metal::Texture& target) {
  inspector_render(handle);
  if (handle.gpu) (void)inspector_gpu_draw(*handle.gpu, *ImGui::GetDrawData(), target);
}

void inspector_backend_shutdown(InspectorHandle& handle) {
  if (!handle.backend_initialised) return;
  if (handle.gpu) inspector_gpu_shutdown(*handle.gpu);
  handle.gpu.reset();
  handle.backend_initialised = false;
}

}  // namespace plinket::inspector
