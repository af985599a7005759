/*
 * Prepares a host's key event and routes it. Conversion comes first and may point the text into
 * the caller's scratch, so the scratch must live until dispatch returns.
 */
#include "engine/runtime/key_event_dispatch.h"

#include "engine/runtime/key_text.h"

namespace plinket::runtime {

namespace {

// Keys whose own text is a control byte.
bool key_sends_control_text(input::Key key) {
  using input::Key;
  return key == Key::enter || key == Key::numpad_enter || key == Key::tab || key == Key::backspace ||
         key == Key::escape;
}

}  // namespace

Result<KeyEvent> key_event_from_host(const plinket_input_key_s& key, KeyTextScratch& scratch) {
  Result<KeyEvent> converted = key_event_from_c(key);
  if (!converted) return converted;
  KeyEvent& event = *converted;
  const bool ctrl = (event.mods & ~event.consumed_mods & input::kModCtrl) != 0;
  const uint32_t base = event.unshifted_codepoint;
  // Any doubt leaves the event as converted. Ctrl+i with text 0x09 becomes "i", while the tab key
  // keeps its 0x09.
  if (!ctrl || event.text.size() != 1 || static_cast<uint8_t>(event.text[0]) >= 0x20 ||
      key_sends_control_text(event.key) || base < 0x20 || base >= 0x7F) {
    return converted;
  }
  char c = static_cast<char>(base);
  // Only ASCII letters change: shift with base '1' stays '1', since the shifted symbol depends on
  // the layout.
  if ((event.mods & input::kModShift) != 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  scratch[0] = c;
  event.text = {scratch.data(), 1};
  return converted;
}

Result<KeyResult> key_event_dispatch(EmbeddedApp& app, Surface* surface, bool to_surface,
                                     const KeyEvent& event) {
  if (to_surface) return surface_key_callback(*surface, event);
  return app_key_callback(app, event);
}

}  // namespace plinket::runtime
