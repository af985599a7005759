// Text the host hands a surface besides key events: committed input-method
// text, text to paste as if from the clipboard, and the modifiers the
// host's input method may use to turn a key into text (alt removed where
// alt acts as alt).
#include "engine/runtime/surface_text.h"

#include "engine/base/crash.h"
#include "engine/runtime/key_encode.h"
#include "engine/runtime/clipboard/surface_complete_clipboard_request.h"
#include "engine/runtime/keymap.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_key_lookup.h"
#include "engine/runtime/surface_paste.h"

namespace plinket::runtime {

input::Mods surface_key_translation_mods(const Surface& surface, input::Mods mods) {
  const input::Mods without_alt = mods & ~input::kModAlt;
  const bool right = (mods & input::kModSideAlt) != 0;
  std::optional<OptionAsAlt> option = surface_config(surface).macos_option_as_alt;
  if (!option) return keymap_option_as_alt() ? without_alt : mods;
  switch (*option) {
    case OptionAsAlt::false_:
      return mods;
    case OptionAsAlt::true_:
      return without_alt;
    case OptionAsAlt::left:
      return right ? mods : without_alt;
    case OptionAsAlt::right:
      return right ? without_alt : mods;
  }
  return mods;
}

}  // namespace plinket::runtime

using namespace plinket::runtime;

extern "C" void plinket_surface_text(plinket_surface_t handle, const char* text, uintptr_t len) {
  Surface& surface = *surface_from_handle(handle);
  plinket::crash_context_set(plinket::CrashThreadKind::main, &surface.size);
  std::string_view bytes = len == 0 ? std::string_view{} : std::string_view(text, len);
  if (auto pasted = surface_complete_paste(surface, bytes, PasteSafety::allow_unsafe); !pasted) {
    runtime_log(RuntimeLog::key_text, pasted.error());
  }
  plinket::crash_context_clear();
}

// A paste request completed at once with the text as the clipboard's, so
// that unsafe text goes to the host for confirmation like any paste.
extern "C" void plinket_surface_paste_text(plinket_surface_t handle, const char* text, uintptr_t len) {
  if (len == 0) return;
  Surface& surface = *surface_from_handle(handle);
  plinket::crash_context_set(plinket::CrashThreadKind::main, &surface.size);
  ClipboardHostRequest* request = clipboard_host_request_new(
      surface.app_allocator, PLINKET_CLIPBOARD_REQUEST_PASTE, PLINKET_CLIPBOARD_STANDARD);
  if (request == nullptr) {
    runtime_log(RuntimeLog::paste_alloc, plinket::Error::OutOfMemory);
  } else {
    const plinket_clipboard_content_s content{"text/plain", text, len};
    const plinket_clipboard_complete_s completion{.contents = &content, .contents_len = 1};
    surface_complete_clipboard_request_from_host(surface, completion, request);
  }
  plinket::crash_context_clear();
}

extern "C" plinket_input_mods_e plinket_surface_key_translation_mods(plinket_surface_t handle,
                                                                     plinket_input_mods_e mods) {
  const auto low = static_cast<plinket::input::Mods>(mods & 0xFFFF);
  return static_cast<plinket_input_mods_e>(surface_key_translation_mods(*surface_from_handle(handle), low));
}
