/*
 * Creates, configures and tears down the inspector of a surface. The surface holds two separate
 * pointers: the handle, with its UI context, and the shared part of the inspector state, which is
 * swapped under the surface mutex. Attaching publishes the state first and then messages the
 * renderer and io threads; destroying clears it and messages them before the memory is freed.
 */
#include "engine/inspector/inspector_surface.h"

#include "engine/base/futex.h"
#include "engine/font/embedded_fonts.h"
#include "engine/inspector/inspector_render.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"
#include "pkg/dcimgui/dcimgui.h"

namespace plinket::inspector {

namespace {

using runtime::Surface;

// The docking flag of later versions of the library; 1.86 has no docking
// and leaves the bit alone.
constexpr ImGuiConfigFlags kConfigFlagDocking = 1 << 7;
constexpr float kFontPixels = 32.0f;

// The renderer draws the overlays while an inspector exists; the io thread
// keeps the flag for itself.
void tell_threads(Surface& surface, bool present) {
  if (surface.renderer_mailbox != nullptr) {
    runtime::RendererMessage message;
    message.tag = runtime::RendererMessageTag::inspector;
    message.flag = present;
    runtime::renderer_mailbox_push(surface.renderer_mailbox, message, kPushForever);
    // Notified after the push, so that the woken thread finds the message in its mailbox.
    if (surface.renderer_wakeup != nullptr) (void)async_notify(surface.renderer_wakeup);
  }
  if (surface.io.mailbox != nullptr) {
    runtime::termio_queue_write(surface.io,
                                termio::termio_message(termio::TermioMessageTag::inspector_attached, present),
                                nullptr);
    runtime::termio_notify_writer(surface.io.wakeup);
  }
}

void set_shared(Surface& surface, runtime::Inspector* shared) {
  futex_mutex_lock(&surface.mutex);
  surface.renderer_state.inspector = shared;
  futex_mutex_unlock(&surface.mutex);
}

void attach_state(Surface& surface) {
  // A state already attached is kept, and the threads are not told again.
  if (surface.renderer_state.inspector != nullptr) return;
  Result<Inspector*> made = inspector_create(surface.allocator);
  if (!made) {
    runtime::runtime_log(runtime::RuntimeLog::inspector_activate, made.error());
    return;
  }
  // What is published is the address of a member inside the Inspector, so the Inspector must
  // outlive the pointer.
  set_shared(surface, &(*made)->shared);
  tell_threads(surface, true);
}

InspectorHandle* handle_of(const Surface& surface) { return static_cast<InspectorHandle*>(surface.inspector); }

}  // namespace

// Everything here is set through GetIO, which follows the current context, hence the switch first.
// The context stays current on return, also after a failure.
bool inspector_ui_configure(ImGuiContext* context) {
  ImGui::SetCurrentContext(context);
  ImGuiIO& io = ImGui::GetIO();
  io.BackendPlatformName = "plinket_embedded";
  io.ConfigFlags |= kConfigFlagDocking | ImGuiConfigFlags_IsSRGB;
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  if (!dcimgui::input_queue_install(io)) return false;
  ImFontConfig config;
  ImFontConfig_ImFontConfig(&config);
  // Without this the atlas would free the font bytes itself, and they were not allocated by it.
  config.FontDataOwnedByAtlas = false;
  std::span<const uint8_t> font = font::embedded_font_jetbrains_mono_regular();
  // The atlas only borrows the font, which lives in the program's data.
  io.Fonts->AddFontFromMemoryTTF(const_cast<uint8_t*>(font.data()), int(font.size()), kFontPixels, &config,
                                 io.Fonts->GetGlyphRangesDefault());
  return true;
}

InspectorHandle* inspector_surface_get(Surface& surface) {
  if (InspectorHandle* existing = handle_of(surface)) return existing;
  auto* handle = surface.app_allocator.create<InspectorHandle>();
  // A failed handle allocation leaves the context null too, so one branch below deals with all
  // three failures.
  ImGuiContext* context = handle == nullptr ? nullptr : ImGui::CreateContext(nullptr);
  if (context == nullptr || !inspector_ui_configure(context)) {
    if (context != nullptr) ImGui::DestroyContext(context);
    surface.app_allocator.destroy(handle);
    runtime::runtime_log(runtime::RuntimeLog::inspector_init, Error::OutOfMemory);
    return nullptr;
  }
  // Runs once the context is known to be good, so a failure above has no attached state to undo.
  attach_state(surface);
  *handle = InspectorHandle{.previous_frame_ns = std::nullopt,
                            .surface = &surface,
                            .ui = context,
                            .content_scale = 1.0,
                            .backend_initialised = false};
  surface.inspector = handle;
  return handle;
}

Inspector* inspector_surface_state(const Surface& surface) {
  runtime::Inspector* shared = surface.renderer_state.inspector;
  // Goes back from the shared member to the Inspector around it, the reverse of the address taken
  // in attach_state.
  return shared == nullptr ? nullptr : &inspector_from_shared(*shared);
}

void inspector_destroy(Surface& surface) {
  InspectorHandle* handle = handle_of(surface);
  if (handle == nullptr) return;
  if (Inspector* state = inspector_surface_state(surface)) {
    set_shared(surface, nullptr);
    tell_threads(surface, false);
    inspector_free(state);
  }
  // The backend shutdown and GetIO below act on the current context, which may belong to another
  // surface's inspector. Both must come before DestroyContext.
  inspector_handle_make_current(*handle);
  inspector_backend_shutdown(*handle);
  dcimgui::input_queue_uninstall(ImGui::GetIO());
  ImGui::DestroyContext(handle->ui);
  surface.app_allocator.destroy(handle);
  // With the pointer cleared, a second call returns early and a later request makes a new handle.
  surface.inspector = nullptr;
}

}  // namespace plinket::inspector
